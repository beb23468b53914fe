#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a bounded time.
# Fails on a crash, a leak, a hang (-timeout) or a sanitizer report.
#   tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default 60 s, every target)
# The checked-in seeds in fuzz/corpus/<target> are only read; new inputs go to a
# scratch folder. A failing input is kept in build-fuzz/artifacts/; run the target on it
# (build-fuzz/fuzz/<target> <input>) for a report with the stacks of allocation and release,
# which the timed runs leave out (malloc_context_size=0: recording them costs a tenth or more
# of every input).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${ZELT_FUZZ_SECONDS:-60}}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_reply fuzz_configfile fuzz_parolfile fuzz_linefile)
dir="$root/build-fuzz"
bash "$root/tools/setup.sh" # clang and libFuzzer's runtime come from Debian
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cxx=$(command -v clang++ || command -v clang++-14)
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELT_FUZZ=ON -DZELT_WERROR=ON >&2
cmake --build "$dir" --target "${targets[@]}" >&2

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:malloc_context_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}
mkdir -p "$dir/artifacts"
failed=0
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  log="$dir/$t.log"
  echo "fuzz: $t for ${seconds}s" >&2
  # Longest input worth trying: a reply stream, a configuration file, a password file, a line file.
  case $t in
    fuzz_reply) max_len=1024 ;; fuzz_configfile) max_len=2010 ;; fuzz_parolfile) max_len=16 ;; *) max_len=16384 ;;
  esac
  # -timeout: one input taking longer than 10 s is a hang; -rss_limit_mb: no runaway memory.
  if "$dir/fuzz/$t" "$scratch" "$root/fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$t-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    echo "fuzz: $t passed, ${runs:-?} executions, ${rate:-?} exec/s" >&2
  else
    echo "fuzz: $t FAILED (see $log and $dir/artifacts)" >&2
    tail -40 "$log" >&2
    failed=1
  fi
  rm -rf "$scratch"
done
exit $failed
