#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds drux_history_bench for speed and times F11 at 0, 100 k, 1 M and
# 10 M rows on drive A, printing the table that bench/RESULTS.md keeps.
#
#   bench/history_bench.sh [BUILD_DIR] [drux_history_bench options...]
#
# BUILD_DIR defaults to build-bench/ in the repository. The 10 M rows take
# about half a gigabyte under $TMPDIR while they are timed.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
[ $# -gt 0 ] && shift

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRUX_BUILD_TESTS=OFF -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target drux_history_bench
exec "$build/drux_history_bench" --markdown "$@"
