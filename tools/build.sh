#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize). Prints the build dir.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"; extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"; extra=(-DZELT_SANITIZE=ON)
fi
# ccache (when present) shares objects between checkouts and build kinds.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELT_WERROR=ON "${extra[@]}" >&2
cmake --build "$dir" >&2
echo "$dir"
