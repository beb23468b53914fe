#!/usr/bin/env bash
# Screenshots of the whole line on the demo line, on a virtual 1280x1024 display with openbox:
# docs/line-overview.png and docs/event-journal.png after polling devices 1-4 for S seconds
# (default 90), then, after a restart on the same history, docs/trends-history.png.
# Usage: tools/shot-line.sh [OUTDIR] [SECONDS]. The history and settings live in a temporary
# folder, never the user's own. Also writes the X screen of each as NAME-screen.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs}
seconds=${2:-90}
dir=${ZELT_BUILD_DIR:-$root/build}
[ -x "$dir/bench/shot_line" ] || dir=$(bash "$root/tools/build.sh")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out" "$tmp/data" "$tmp/config"
for run in first trends; do
  extra=(); [ $run = trends ] && extra=(--trends)
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    shot=$1; shift
    wm=""
    if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi
    "$shot" "$@" --root | while read -r word id file; do
      [ "$word" = window ] && command -v import >/dev/null && import -window root "${file%.png}-screen.png"
    done
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi' _ "$dir/bench/shot_line" "$out" --data "$tmp/data" \
      --config "$tmp/config" --seconds "$seconds" "${extra[@]}"
done
ls "$out"/line-overview.png "$out"/event-journal.png "$out"/trends-history.png
