#!/usr/bin/env bash
# Builds Quenmar (Release, into build/) and starts it in the working folder
# ${XDG_DATA_HOME:-$HOME/.local/share}/quenmar, where the core library, the
# projects, Quenmar.ini and the help text live.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j2

# The working folder: the program itself creates it and copies the shipped
# files from data/ into it, never over a file that is already there, so that
# projects, Quenmar.ini and library edits survive rebuilds.
work="${XDG_DATA_HOME:-$HOME/.local/share}/quenmar"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Нет графического дисплея (DISPLAY и WAYLAND_DISPLAY пусты): окно программы не открыть."
  echo "Расчет без окна: $build/cli/quenmar-cli ПРОЕКТ (в папке $work)."
  echo "Пример проекта Example.sav:"
  if [ -f "$work/Example.sav" ]; then
    cd "$work"
    exec "$build/cli/quenmar-cli" Example.sav
  fi
  # The window has not made the folder yet: the shipped files themselves.
  exec "$build/cli/quenmar-cli" --lib "$root/data/BaseRingCores.txt" "$root/data/Example.sav"
fi

if [ ! -x "$build/ui/quenmar" ]; then
  echo "Программа с окном не собрана ($build/ui/quenmar). Расчет без окна: $build/cli/quenmar-cli ПРОЕКТ" >&2
  exit 1
fi
exec "$build/ui/quenmar" --user-folder
