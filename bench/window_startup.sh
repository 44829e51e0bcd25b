#!/bin/bash
# Time from launch until the main window is mapped, and the resident memory
# once it idles, for the program and for a bare window built the same way
# (bare_window.cpp: same builder and controls, no engine) and for the least
# Qt window there is (label_dialog.cpp: a dialog with one label). Needs Xvfb,
# xdotool and a build tree with the quenmar target.
#
#   bench/window_startup.sh BUILD_DIR [RUNS]
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  # A display of its own: windows of other X clients would stand in the way.
  exec xvfb-run -n $((300 + $$ % 600)) -s "-screen 0 1280x800x24" "$0" "$@"
fi
build=$(realpath "$1")
runs=${2:-10}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The reference program: the builder and the control table, compiled alone.
moc_flags=$(pkg-config --cflags Qt6Widgets)
g++ -std=c++20 -O2 -fPIC -I"$src" $moc_flags "$src/bench/bare_window.cpp" \
  "$src/ui/dialog_layout.cpp" "$src/ui/main_window_layout.cpp" \
  -o "$work/bare_window" $(pkg-config --libs Qt6Widgets)
g++ -std=c++20 -O2 -fPIC $moc_flags "$src/bench/label_dialog.cpp" -o "$work/label_dialog" \
  $(pkg-config --libs Qt6Widgets)
cp "$src/data/BaseRingCores.txt" "$work/"

measure() {  # program -> "milliseconds kilobytes"
  cd "$work"
  rm -f Quenmar.ini
  local start end pid rss
  start=$(date +%s%N)
  "$1" >/dev/null 2>"$work/stderr.txt" &
  pid=$!
  local deadline=$((start + 20000000000))
  until xdotool search --onlyvisible --name '^Quenmar - ' >/dev/null 2>&1; do
    if (( $(date +%s%N) > deadline )) || ! kill -0 $pid 2>/dev/null; then
      echo "$1 showed no window (alive: $(kill -0 $pid 2>/dev/null && echo yes || echo no), $(( ($(date +%s%N) - start) / 1000000 )) ms)" >&2
      kill $pid 2>/dev/null || true
      cat "$work/stderr.txt" >&2
      return 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  sleep 1
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Runs alternate between the two programs so that both see the same load.
declare -A times mems
for _ in $(seq "$runs"); do
  for name in quenmar bare label; do
    program="$build/ui/quenmar"
    [ "$name" = bare ] && program="$work/bare_window"
    [ "$name" = label ] && program="$work/label_dialog"
    # A run whose display went away under it is run again, up to three times.
    for try in 1 2 3; do
      if result=$(measure "$program"); then break; fi
      [ "$try" = 3 ] && exit 1
    done
    read -r t m <<<"$result"
    times[$name]+="$t "
    mems[$name]+="$m "
  done
done
for name in quenmar bare label; do
  printf '%-8s shown after %5s ms, idle RSS %6s kB (medians of %s runs)\n' "$name" \
    "$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)" \
    "$(tr ' ' '\n' <<<"${mems[$name]}" | grep . | median)" "$runs"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
median_of() { tr ' ' '\n' <<<"$1" | grep . | median; }
printf 'quenmar / label: shown %s x, idle RSS %s x\n' \
  "$(ratio "$(median_of "${times[quenmar]}")" "$(median_of "${times[label]}")")" \
  "$(ratio "$(median_of "${mems[quenmar]}")" "$(median_of "${mems[label]}")")"
