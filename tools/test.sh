#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# With --sanitize the suite is built and run under AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
dir=$(bash "$root/tools/build.sh" "$@")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}
cd "$dir" && ctest --output-on-failure -j2
