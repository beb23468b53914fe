#!/usr/bin/env bash
# Brings lang/zelt-service_en.ts up to date with the texts of the code (Russian is the source
# language); new texts then wait there for their English translation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=$(command -v lupdate)
cd "$root"
"$lupdate" -locations none -no-obsolete -source-language ru_RU -target-language en_US \
  link database dialogs mainwindow app cli lang -ts lang/zelt-service_en.ts
