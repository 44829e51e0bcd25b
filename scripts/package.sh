#!/usr/bin/env bash
# Builds the Debian package of Quenmar (Release, installed under /usr) in
# build-package/ and leaves quenmar_<version>_<arch>.deb in the repository
# root. Install it with
#   sudo apt install ./quenmar_*.deb
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}" "${QUENMAR_PACKAGE_PACKAGES[@]}"

build="$root/build-package"
# Only what the package holds is built (the tests are test.sh's business), so
# installing must not wait for the whole tree.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUENMAR_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build "$build" -j2 --target quenmar_package

rm -f "$build"/quenmar_*.deb
(cd "$build" && cpack -G DEB)
for deb in "$build"/quenmar_*.deb; do
  mv -f "$deb" "$root/"
  echo "Пакет: $root/$(basename "$deb")"
  echo "Установка: sudo apt install ./$(basename "$deb")   (в папке $root)"
done
