#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize). Prints the build dir.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"; extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"; extra=(-DZELT_SANITIZE=ON)
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELT_WERROR=ON "${extra[@]}" >&2
cmake --build "$dir" >&2
echo "$dir"
