#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang in their own build folder and runs each
# one briefly from a fixed seed. Usage: tests/fuzz/run.sh [build-dir] [seconds]
# where seconds is the time each target runs. Exits non-zero when a target
# crashes, hangs, leaks or fails one of its checks.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${2:-20}"
clang="${CLANGXX:-clang++}"

command -v "$clang" >/dev/null || { echo "run.sh: $clang not found" >&2; exit 1; }
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER="$clang" -DDRUX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j
build="$(cd "$build" && pwd)"

# A <name>.seeds file holds one seed a line as printf %b reads it; lines that
# are empty or start with "# " are notes.
seed() {
  local name="$1" corpus="$2" list="$here/${1#fuzz_}.seeds" line i=0
  if [[ -f "$list" ]]; then
    while IFS= read -r line || [[ -n "$line" ]]; do
      [[ -z "$line" || "$line" == "#" || "$line" == "# "* ]] && continue
      printf '%b' "$line" >"$corpus/seed-$((i++))"
    done <"$list"
  fi
  if [[ "$name" == fuzz_exercise_file || "$name" == fuzz_exercise_check ]]; then
    find "$root/data/ZVK/VAJE" -maxdepth 1 -type f -exec cp {} "$corpus"/ \;
  fi
}

# Each run starts afresh from the seeds, so that the fixed seed makes it
# repeatable; the corpus it grows stays in the build folder. The targets
# run at the same time, each on a core of its own.
run_target() {
  local target="$1" name corpus log
  name="$(basename "$target")"
  corpus="$build/corpus-$name"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  seed "$name" "$corpus"
  options=(-seed=1 -max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="$build/$name-")
  [[ -f "$here/${name#fuzz_}.dict" ]] && options+=(-dict="$here/${name#fuzz_}.dict")
  # The check reads the same files as the reader, with the same words.
  [[ "$name" == fuzz_exercise_check ]] && options+=(-dict="$here/exercise_file.dict")
  # A DOS path past the host's own limit only spends the time on file system
  # look-ups; the other inputs may be as long as a file or a paste.
  if [[ "$name" == fuzz_drive_path ]]; then options+=(-max_len=4096); else options+=(-max_len=65536); fi
  # The fuzzer's running log goes to a file; its tail is shown on failure.
  log="$build/$name.log"
  if (cd "$build" && "$target" "${options[@]}" "$corpus") >"$log" 2>&1; then
    echo "== $name (${seconds}s, $(ls "$corpus" | wc -l) inputs)"
    grep -E '^(stat::number_of_executed_units|Done )' "$log" || true
  else
    echo "== $name"
    tail -n 40 "$log" >&2
    echo "run.sh: $name found a failure (the input is in $build/$name-*)" >&2
    return 1
  fi
}

status=0
ran=0
pids=()
for target in "$build"/fuzz_*; do
  [[ -x "$target" && -f "$target" ]] || continue
  ran=$((ran + 1))
  run_target "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
if [[ $ran -eq 0 ]]; then
  echo "run.sh: no fuzz target was built in $build" >&2
  exit 1
fi
exit $status
