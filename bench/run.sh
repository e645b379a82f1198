#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and the engine benchmark for speed and runs both
# benchmarks; the figures are printed and kept in bench/RESULTS.md.
#
#   bench/run.sh [BUILD_DIR] [pty_bench.py options...]
#
# BUILD_DIR defaults to build-bench/ in the repository.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
[ $# -gt 0 ] && shift

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRUX_BUILD_TESTS=OFF -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target drux drux_engine_bench

echo "== the engine on the headless backend"
"$build/drux_engine_bench" --benchmark_out="$build/engine_bench.json" --benchmark_out_format=json

echo "== $build/drux in a pseudo-terminal"
exec python3 "$repo/bench/pty_bench.py" --program "$build/drux" \
  --engine-json "$build/engine_bench.json" --write-results "$@"
