#!/usr/bin/env bash
# Screenshot of the main window after reading device 1 of the demo line, on a virtual
# 1280x1024 display with a window manager (openbox, when installed) placing the windows.
# Usage: tools/shot-main.sh [OUT.png] [shot_main options: --login, --device N, --prog M [--kalibr]]
# Writes OUT (default: main-window.png in the current folder) from the window itself and,
# for the main window, OUT with "-screen" before the extension from the X screen
# (ImageMagick's import); with --login also the screen with the password dialog up, as OUT
# with "-login". With --prog M it writes the programming dialog of module M
# instead, and with --kalibr also its calibration window as OUT with "-kalibr".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-main-window.png}
[ $# -gt 0 ] && shift
dir=${ZELT_BUILD_DIR:-$root/build}
if [ ! -x "$dir/bench/shot_main" ]; then
  dir=$(bash "$root/tools/build.sh")
fi
command -v xvfb-run >/dev/null || { echo "shot-main: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
screen="${out%.*}-screen.png"
# shot_main prints the window id once the read is done; the screen is grabbed then.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  shot=$1 out=$2 screen=$3; shift 3
  wm=""
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi
  "$shot" "$out" --root "$@" | while read -r word id; do
    command -v import >/dev/null || continue
    if [ "$word" = window ]; then import -window root "$screen"; fi
    if [ "$word" = login ]; then import -window root "${screen%-screen.png}-login.png"; fi
  done
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi' _ "$dir/bench/shot_main" "$out" "$screen" "$@"
echo "$out"
[ -f "$screen" ] && echo "$screen"
[ -f "${out%.*}-login.png" ] && echo "${out%.*}-login.png"
exit 0
