#!/usr/bin/env bash
# Renders the ring identification window with the README's worked example on
# a 1366 x 768 Xvfb screen into docs/ring-window.png, the picture the README shows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}"
build="${QUENMAR_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target quenmar-ring-screenshot
mkdir -p "$root/docs"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/ui/quenmar-ring-screenshot" "$root/docs/ring-window.png"
echo "docs/ring-window.png"
