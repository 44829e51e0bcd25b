#!/usr/bin/env bash
# Renders the ring identification window with the README's worked example on
# a 1366 x 768 screen under openbox into docs/ring-window.png, the picture the
# README shows.
set -euo pipefail
# shellcheck source=scripts/screenshot_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_common.sh"
quenmar_build_targets quenmar-ring-screenshot
quenmar_on_screen 1366 768 1 "$build/ui/quenmar-ring-screenshot" "$root/docs/ring-window.png"
convert "$root/docs/ring-window.png" -colors 256 "PNG8:$root/docs/ring-window.png"
echo "docs/ring-window.png"
