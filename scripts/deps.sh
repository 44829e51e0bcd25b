# shellcheck shell=bash
# Sourced by run.sh and test.sh: installs the Debian 12 packages that are not
# installed yet (apt-get, through sudo when not root).
quenmar_install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs.
# shellcheck disable=SC2034  # used by the scripts that source this file
# The window is laid out for Liberation Sans (DejaVu Sans is the fallback);
# Qt's own buttons and menus speak Russian with qt6-translations-l10n.
QUENMAR_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxkbcommon-dev libgtest-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core qt6-translations-l10n)
# The plots window: Qt Charts (which needs Qt's OpenGL headers) and Qt SVG.
QUENMAR_BUILD_PACKAGES+=(qt6-charts-dev libqt6opengl6-dev qt6-svg-dev)
# The simulation of the designed flyback and its tests run ngspice.
QUENMAR_BUILD_PACKAGES+=(ngspice)

# What building the Debian package needs besides: dpkg-shlibdeps (dpkg-dev),
# which CPack runs on the files that file(1) finds to be programs.
# shellcheck disable=SC2034
QUENMAR_PACKAGE_PACKAGES=(dpkg-dev file)
# What checking the package needs besides: the validators of the menu entry and
# of the AppStream file.
# shellcheck disable=SC2034
QUENMAR_PACKAGE_CHECK_PACKAGES=(desktop-file-utils appstream)
