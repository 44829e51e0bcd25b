#!/usr/bin/env bash
# Builds the Debian package in a configured build folder (cpack -G DEB) and
# checks it as a user would meet it: its control fields and file list, the
# menu entry and the AppStream file against their validators, and the
# programs themselves run from the package unpacked into a temporary folder
# (quenmar-cli on the shipped example; quenmar --user-folder seeding a fresh
# folder and, started again, overwriting nothing).
#
#   bash scripts/package_test.sh BUILD_FOLDER
#
# Ends with "package checks: N passed, 0 failed", or stops non-zero at the
# first failed check.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: package_test.sh BUILD_FOLDER}" && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_PACKAGE_PACKAGES[@]}" "${QUENMAR_PACKAGE_CHECK_PACKAGES[@]}"

app_id=io.github.quenmar.Quenmar
passed=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

pass() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAILED: $*" >&2; exit 1; }

# --- the package
rm -f "$build"/quenmar_*.deb
(cd "$build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
debs=("$build"/quenmar_*_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "one quenmar_<version>_<arch>.deb expected, found: ${debs[*]}"
fi
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
[ "$(basename "$deb")" = "quenmar_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
pass "package built: $(basename "$deb")"

# --- control fields; Depends comes from dpkg-shlibdeps
[ "$(dpkg-deb -f "$deb" Package)" = quenmar ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "Section field"
dpkg-deb -f "$deb" Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer field"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
  [[ "$depends" == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
[[ "$recommends" == *ngspice* ]] || fail "Recommends lacks ngspice (the simulation window): $recommends"
pass "control fields (Depends: $depends)"

# --- the file list: exactly these files, nothing else
expected="$tmp/expected" actual="$tmp/actual"
{
  echo usr/bin/quenmar
  echo usr/bin/quenmar-cli
  # The chart windows' module, in the library folder the build was set up with.
  echo "usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")/quenmar/quenmar-charts.so"
  for f in BaseRingCores.txt ReadMe.txt Example.sav; do echo "usr/share/quenmar/$f"; done
  echo "usr/share/applications/$app_id.desktop"
  echo "usr/share/metainfo/$app_id.metainfo.xml"
  for size in 16 32 48 128; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  echo usr/share/man/man1/quenmar.1.gz
  echo usr/share/man/man1/quenmar-cli.1.gz
  echo usr/share/doc/quenmar/copyright
  echo usr/share/doc/quenmar/changelog.Debian.gz
} | sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$actual"
diff -u "$expected" "$actual" || fail "file list (- expected, + in the package)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { exit 1 }' || fail "files not owned by root"
pass "file list ($(wc -l <"$actual") files)"

# --- unpacked, validated
unpacked="$tmp/root"
dpkg-deb -x "$deb" "$unpacked"
desktop="$unpacked/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=quenmar --user-folder' "$desktop" || fail "the menu entry does not start quenmar --user-folder"
grep -qx "Icon=$app_id" "$desktop" || fail "the menu entry's icon is not $app_id"
pass "desktop-file-validate"
# The Debian changelog names this version in its first entry.
zcat "$unpacked/usr/share/doc/quenmar/changelog.Debian.gz" | head -1 | grep -q "^quenmar ($version)" ||
  fail "changelog.Debian.gz does not start with quenmar ($version): $(zcat "$unpacked/usr/share/doc/quenmar/changelog.Debian.gz" | head -1)"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
pass "appstreamcli validate --no-net"

# --- quenmar-cli from the package on the shipped example
data="$unpacked/usr/share/quenmar"
out="$("$unpacked/usr/bin/quenmar-cli" --lib "$data/BaseRingCores.txt" "$data/Example.sav")" ||
  fail "quenmar-cli on Example.sav"
# N1 = 151: the worked example of the README.
grep -qx 'N1 = 151' <<<"$out" || fail "quenmar-cli: N1 = 151 expected, got: $(grep '^N1 ' <<<"$out")"
pass "quenmar-cli on the shipped Example.sav: N1 = 151"

# --- quenmar --user-folder from the package: starts, loads its chart windows'
# module (or ends with status 3), seeds, closes by itself.
# A mark in the unpacked help text shows that the files came from the moved
# installation, not from a source tree.
printf 'package test\r\n' >>"$data/ReadMe.txt"
export XDG_DATA_HOME="$tmp/data" QT_QPA_PLATFORM=offscreen QUENMAR_CLOSE_AFTER_START=1
folder="$XDG_DATA_HOME/quenmar"
started="$tmp/started"  # the current folder stays untouched
mkdir -p "$started"
start_window() {
  local status=0
  (cd "$started" && timeout 60 "$unpacked/usr/bin/quenmar" --user-folder) >"$tmp/window.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$tmp/window.log"
    fail "quenmar --user-folder, $1: exit status $status (124: still open after 60 s)"
  fi
}
start_window "first start"
for f in BaseRingCores.txt ReadMe.txt Example.sav; do
  cmp -s "$data/$f" "$folder/$f" || fail "first start: $folder/$f is not the shipped $f"
done
[ -f "$folder/Quenmar.ini" ] || fail "first start: the window did not work in $folder (no Quenmar.ini)"
[ -z "$(ls -A "$started")" ] || fail "first start wrote into the folder it was started in: $(ls -A "$started")"
pass "quenmar --user-folder seeds $folder"

# Started again: an edited file stays, a removed one comes back.
printf 'my own notes\r\n' >>"$folder/ReadMe.txt"
cp "$folder/ReadMe.txt" "$tmp/edited"
rm "$folder/Example.sav"
start_window "second start"
cmp -s "$tmp/edited" "$folder/ReadMe.txt" || fail "second start overwrote the edited ReadMe.txt"
cmp -s "$data/Example.sav" "$folder/Example.sav" || fail "second start did not bring back Example.sav"
pass "quenmar --user-folder started again overwrites nothing"

echo "package checks: $passed passed, 0 failed"
