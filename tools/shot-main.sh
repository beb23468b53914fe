#!/usr/bin/env bash
# Screenshots of the program on the demo line, on a virtual display with a window manager
# (openbox, when installed) placing the windows.
# Usage: tools/shot-main.sh OUT.png [--window NAME] [--lang en] [--scale 1.5] [--screen WxH]
#                           [other shot_main options: --login, --device N, --prog M [--kalibr]]
#   --window NAME: main, port, settings, password, prog, kalibr, units, scan, monitor,
#                  trends, compare, backups, overview, journal (the list is
#                  bench/shot_main.cpp's windowShots()).
#   --scale S:     QT_SCALE_FACTOR for the program.
#   --screen WxH:  the display; 1366x768 by default, 1280x1024 with --scale.
# Writes OUT (default: main-window.png) from the window itself and OUT with "-screen" before
# the extension from the whole display (ImageMagick's import), window frame included; with
# --login also the display with the password dialog up, as OUT with "-login".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-main-window.png}
[ $# -gt 0 ] && shift
scale="" screen="" args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[ -n "$screen" ] || { [ -n "$scale" ] && screen=1280x1024 || screen=1366x768; }
dir=${ZELT_BUILD_DIR:-$root/build}
if [ ! -x "$dir/bench/shot_main" ]; then
  dir=$(bash "$root/tools/build.sh")
fi
command -v xvfb-run >/dev/null || { echo "shot-main: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
shots="${out%.*}-screen.png"
[ -n "$scale" ] && export QT_SCALE_FACTOR="$scale"
# shot_main prints the window id once the window is up; the display is grabbed then.
xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
  shot=$1 out=$2 screen=$3; shift 3
  wm=""
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi
  "$shot" "$out" --root "$@" | while read -r word id; do
    command -v import >/dev/null || continue
    if [ "$word" = window ]; then import -window root "$screen"; fi
    if [ "$word" = login ]; then import -window root "${screen%-screen.png}-login.png"; fi
  done
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi' _ "$dir/bench/shot_main" "$out" "$shots" ${args[@]+"${args[@]}"}
echo "$out"
[ -f "$shots" ] && echo "$shots"
[ -f "${out%.*}-login.png" ] && echo "${out%.*}-login.png"
exit 0
