#!/usr/bin/env bash
# Regenerates the screenshots of the README in docs/: the main window after reading
# device 1 of the demo line, the programming dialog of module 1 and its calibration
# window. Needs xvfb-run (and openbox for the window placement); builds when needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
docs="$root/docs"
mkdir -p "$docs"
bash "$root/tools/shot-main.sh" "$docs/main-window.png" >/dev/null
bash "$root/tools/shot-main.sh" "$docs/programming.png" --prog 1 --kalibr >/dev/null
# The screen grabs are for looking at by hand, not for the README.
rm -f "$docs/main-window-screen.png" "$docs/programming-screen.png"
for f in main-window.png programming.png programming-kalibr.png; do
  [ -s "$docs/$f" ] || { echo "screenshots: $docs/$f was not written" >&2; exit 1; }
  echo "$docs/$f"
done
