#!/usr/bin/env bash
# Draws the rooms and programs as the build links them (docs/architecture.svg): CMake's own
# graph of targets (cmake --graphviz) without Qt, tests, benchmarks and helper targets,
# rendered by Graphviz's dot. Run it after adding a room or changing what a room links.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v dot >/dev/null || bash "$root/tools/setup.sh" # graphviz
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "zelt-service")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^tst_" "^bench_" "^shot_" "^fuzz_" "_autogen" "_resources" "_lrelease" "_lupdate" "^update_translations" "^release_translations")
OPTIONS
cmake -S "$root" -B "$tmp" -G Ninja --graphviz="$tmp/targets.dot" >/dev/null
# Without CMake's legend; programs on top, the lowest rooms at the bottom (an octagon is a
# room's library, an egg a program). tred leaves out each link that a longer path already
# implies, so an arrow means "uses directly" and what a room may use is what it reaches.
sed -e '/^subgraph clusterLegend {/,/^}/d' \
  -e 's/^digraph "zelt-service" {/digraph "zelt-service" {\n  node [fontname = "DejaVu Sans"];/' \
  "$tmp/targets.dot" | tred >"$tmp/rooms.dot"
dot -Tsvg "$tmp/rooms.dot" -o "$root/docs/architecture.svg"
echo "$root/docs/architecture.svg"
