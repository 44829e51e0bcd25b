#!/usr/bin/env bash
# Renders the simulation window of the example project, simulated by ngspice,
# on a 1366 x 768 screen under openbox into docs/simulation-window.png, the
# picture the README shows.
set -euo pipefail
# shellcheck source=scripts/screenshot_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_common.sh"
quenmar_build_targets quenmar-simulation-screenshot
quenmar_on_screen 1366 768 1 "$build/ui/quenmar-simulation-screenshot" "$root/docs/simulation-window.png"
echo "docs/simulation-window.png"
