#!/usr/bin/env bash
# Pictures of the tool windows as a user meets them, under a window manager
# (openbox): on a 1366x768 screen, and on a 1920x1080 screen at scale 1.5.
# Writes docs/tools-<screen>-<window>.png, and the charts saved as PNG and as
# SVG with the SVG rendered by rsvg-convert beside them, to compare the texts.
set -euo pipefail
# shellcheck source=scripts/screenshot_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screenshot_common.sh"
quenmar_build_targets quenmar-tool-screenshots

shoot() {  # name width height scale
  quenmar_on_screen "$2" "$3" "$4" "$build/ui/quenmar-tool-screenshots" "$root/docs/tools-$1"
}

shoot 1366x768 1366 768 1
shoot 1920x1080-scale1.5 1920 1080 1.5
# The saved drawing as an SVG renderer shows it, next to the saved PNG; the
# drawings themselves (some 400 kB each) stay in the build folder, and the
# pictures in docs/ keep 256 colours.
mkdir -p "$build/tool-screenshots"
for name in 1366x768 1920x1080-scale1.5; do
  mv "$root/docs/tools-$name.charts.svg" "$build/tool-screenshots/"
  rsvg-convert "$build/tool-screenshots/tools-$name.charts.svg" -o "$root/docs/tools-$name.charts-svg-rendered.png"
  for png in "$root/docs/tools-$name.charts.png" "$root/docs/tools-$name.charts-svg-rendered.png"; do
    convert "$png" -colors 256 "PNG8:$png"
  done
done
# One pair is enough to compare: the 1366x768 one.
mv "$root"/docs/tools-1920x1080-scale1.5.charts*.png "$build/tool-screenshots/"
ls -l "$root"/docs/tools-*
