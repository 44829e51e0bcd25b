#!/usr/bin/env bash
# Renders the plots window of the example project offscreen into
# docs/plots-window.png, the picture the README shows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}"
build="${QUENMAR_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target quenmar-plots-screenshot
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/ui/quenmar-plots-screenshot" "$root/docs/plots-window.png"
echo "docs/plots-window.png"
