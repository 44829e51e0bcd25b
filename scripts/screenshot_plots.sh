#!/usr/bin/env bash
# Renders the plots window of the example project on a 1366 x 768 screen
# under openbox into docs/plots-window.png, the picture the README shows.
set -euo pipefail
# shellcheck source=scripts/screenshot_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_common.sh"
quenmar_build_targets quenmar-plots-screenshot
quenmar_on_screen 1366 768 1 "$build/ui/quenmar-plots-screenshot" "$root/docs/plots-window.png"
echo "docs/plots-window.png"
