# shellcheck shell=bash
# Sourced by the screenshot scripts: the source and build folders, the build
# of the picture-taking programs, and a virtual screen with a window manager
# (openbox) as a user's desktop has, frames and title bars included.
#
#   QUENMAR_BUILD_DIR   the build folder (default: build/ in the source tree)
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUENMAR_BUILD_DIR:-$root/build}"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}" xvfb xauth openbox imagemagick librsvg2-bin

# quenmar_build_targets TARGET...: configures the build folder when it is
# new and builds the named programs; docs/ is there afterwards.
quenmar_build_targets() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
  fi
  cmake --build "$build" -j2 --target "$@"
  mkdir -p "$root/docs"
}

# quenmar_on_screen WIDTH HEIGHT SCALE COMMAND...: runs the command on a fresh
# WIDTHxHEIGHT X screen under openbox, Qt scaled by SCALE; returns its status.
quenmar_on_screen() {
  local width=$1 height=$2 scale=$3 display status=0
  shift 3
  display=$((400 + ($$ + RANDOM) % 500))
  Xvfb ":$display" -screen 0 "${width}x${height}x24" -nolisten tcp &
  local xvfb=$!
  sleep 1
  DISPLAY=":$display" openbox &
  local wm=$!
  sleep 1
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$@" || status=$?
  kill "$wm" "$xvfb"
  wait "$wm" "$xvfb" 2>/dev/null || true
  return "$status"
}
