#!/usr/bin/env bash
# Pictures of the tool windows as a user meets them, under a window manager
# (openbox): on a 1366x768 screen, and on a 1920x1080 screen at scale 1.5.
# Writes docs/tools-<screen>-<window>.png, and the charts saved as PNG and as
# SVG with the SVG rendered by rsvg-convert beside them, to compare the texts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUENMAR_BUILD_DIR:-$root/build}"
cmake --build "$build" -j2 --target quenmar-tool-screenshots
mkdir -p "$root/docs"

shoot() {  # name width height scale
  local name=$1 width=$2 height=$3 scale=$4 display=$((400 + $$ % 500))
  Xvfb ":$display" -screen 0 "${width}x${height}x24" -nolisten tcp &
  local xvfb=$!
  sleep 1
  DISPLAY=":$display" openbox &
  local wm=$!
  sleep 1
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    "$build/ui/quenmar-tool-screenshots" "$root/docs/tools-$name" || status=$?
  kill "$wm" "$xvfb"
  wait "$wm" "$xvfb" 2>/dev/null || true
  return "${status:-0}"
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
