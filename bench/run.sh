#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and the engine benchmark for speed, and a second drux
# as the Debian package builds it (the C++ runtime shared, the
# distribution's flags), then runs the benchmarks; the figures are printed
# and kept in bench/RESULTS.md. GNU Typist is measured beside when it is
# installed (sh .ci/deps.sh --bench).
#
#   bench/run.sh [--classroom] [BUILD_DIR] [pty_bench.py options...]
#
# --classroom also runs the classroom (bench/classroom.py: 100, 300 and
# 1,000 learners; a few minutes, and at least 3 CPUs). BUILD_DIR defaults
# to build-bench/ in the repository; the package's build goes beside it.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
classroom=false
if [ "${1:-}" = --classroom ]; then
  classroom=true
  shift
fi
build=${1:-$repo/build-bench}
[ $# -gt 0 ] && shift
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRUX_BUILD_TESTS=OFF -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target drux drux_engine_bench

package=""
if command -v dpkg-buildflags >/dev/null 2>&1; then
  # As debian/rules configures it.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$repo" -B "$build-package" -DCMAKE_BUILD_TYPE=None -DDRUX_STATIC_RUNTIME=OFF \
    -DDRUX_SOURCE_TREE_DATA=OFF -DDRUX_BUILD_BENCH=OFF -DDRUX_BUILD_TESTS=OFF \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build "$build-package" -j "$jobs" --target drux
  package="--package-program=$build-package/drux"
else
  echo "dpkg-buildflags is missing (dpkg-dev): the package's build is left out" >&2
fi

echo "== the engine on the headless backend"
"$build/drux_engine_bench" --benchmark_out="$build/engine_bench.json" --benchmark_out_format=json

echo "== $build/drux in a pseudo-terminal, beside GNU Typist and the floor"
# shellcheck disable=SC2086
python3 "$repo/bench/pty_bench.py" --program "$build/drux" $package \
  --engine-json "$build/engine_bench.json" --write-results "$@"

if $classroom; then
  echo "== a classroom"
  python3 "$repo/bench/classroom.py" --program "$build/drux" --write-results
fi
