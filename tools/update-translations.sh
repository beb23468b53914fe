#!/usr/bin/env bash
# Brings lang/zelt-service_en.ts up to date with the texts of the code (Russian is the source
# language); new texts then wait there for their English translation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=$(command -v lupdate)
cd "$root"
"$lupdate" -locations none -no-obsolete -source-language ru_RU -target-language en_US \
  $(for d in */; do [ -f "$d/CMakeLists.txt" ] && echo "${d%/}"; done | grep -vE "^(tests|bench|fuzz|sim|packaging|build.*)$") -ts lang/zelt-service_en.ts
