#!/usr/bin/env bash
# Renders the simulation window of the example project, simulated by ngspice,
# on a virtual X display into docs/simulation-window.png, the picture the
# README shows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}" xvfb xauth
build="${QUENMAR_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target quenmar-simulation-screenshot
mkdir -p "$root/docs"
xvfb-run -a -s "-screen 0 1366x768x24" "$build/ui/quenmar-simulation-screenshot" "$root/docs/simulation-window.png"
echo "docs/simulation-window.png"
