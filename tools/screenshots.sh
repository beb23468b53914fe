#!/usr/bin/env bash
# Regenerates the screenshots of the README in docs/ with tools/shot-main.sh: the main
# window after reading device 1 of the demo line, the programming dialog of module 1 and its
# calibration window. Needs xvfb-run (and openbox for the window placement); builds when
# needed. With --all DIR it writes every window in both languages at 1366x768 and the main
# window at scale 1.5 on 1280x1024 into DIR instead (display grabs, frames included).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shot="$root/tools/shot-main.sh"
if [ "${1:-}" = "--all" ]; then
  out=${2:?"screenshots: --all needs a folder"}
  mkdir -p "$out"
  for lang in ru en; do
    for w in main port settings password prog kalibr units scan monitor trends compare backups overview journal; do
      bash "$shot" "$out/$w-$lang.png" --window "$w" --lang "$lang" >/dev/null
      echo "$out/$w-$lang-screen.png"
    done
    bash "$shot" "$out/main-$lang-scale15.png" --window main --lang "$lang" --scale 1.5 >/dev/null
    echo "$out/main-$lang-scale15-screen.png"
  done
  exit 0
fi
docs="$root/docs"
mkdir -p "$docs"
bash "$shot" "$docs/main-window.png" --window main --screen 1280x1024 >/dev/null
bash "$shot" "$docs/programming.png" --window prog --screen 1280x1024 >/dev/null
bash "$shot" "$docs/programming-kalibr.png" --window kalibr --screen 1280x1024 >/dev/null
# The screen grabs are for looking at by hand, not for the README.
rm -f "$docs"/*-screen.png
for f in main-window.png programming.png programming-kalibr.png; do
  [ -s "$docs/$f" ] || { echo "screenshots: $docs/$f was not written" >&2; exit 1; }
  echo "$docs/$f"
done
