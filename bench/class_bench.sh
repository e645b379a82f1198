#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The class of 30 learners and three school years (about 8 million key
# rows), summarised by drux-razred on one core: its time and peak memory,
# as bench/RESULTS.md keeps them.
#
#   bench/class_bench.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench/ in the repository. The class takes
# about 450 MB under $TMPDIR while it is timed.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRUX_BUILD_TESTS=OFF -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target drux_class_bench drux-razred
class=$(mktemp -d "${TMPDIR:-/tmp}/drux-class-bench.XXXXXX")
trap 'rm -rf "$class"' EXIT
"$build/drux_class_bench" --make "$class"
du -sh "$class"
# Once to bring the files into the page cache, as a teacher's second look
# finds them; then three timed runs of the real program on one core.
"$build/drux-razred" --csv /dev/null "$class" >/dev/null 2>&1
one_core=""
command -v taskset >/dev/null && one_core="taskset -c 0"
for run in 1 2 3; do
  /usr/bin/time -f "drux-razred --csv: %e s wall, %U s user, %S s system, peak %M KiB" \
    $one_core "$build/drux-razred" --csv /dev/null "$class"
done
$one_core "$build/drux_class_bench" --read "$class"
