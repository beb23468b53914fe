#!/usr/bin/env bash
# Screenshot of the main window after reading device 1 of the demo line, on a virtual
# display. Writes OUT (default: main-window.png in the current folder) from the window
# itself and OUT with "-screen" before the extension from the X screen (ImageMagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-main-window.png}
dir=${ZELT_BUILD_DIR:-$root/build}
if [ ! -x "$dir/bench/shot_main" ]; then
  dir=$(bash "$root/tools/build.sh")
fi
command -v xvfb-run >/dev/null || { echo "shot-main: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
screen="${out%.*}-screen.png"
# shot_main prints the window id once the read is done; the screen is grabbed then.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" "$2" --root | while read -r word id; do
    if [ "$word" = window ] && command -v import >/dev/null; then import -window root "$3"; fi
  done' _ "$dir/bench/shot_main" "$out" "$screen"
echo "$out"
[ -f "$screen" ] && echo "$screen"
exit 0
