#!/usr/bin/env bash
# tools/bench's exit status on a short run of the built programs: 0 when every
# figure was measured, whatever the figures say; 1 when a program of the
# whole-process measurement fails, which the report names.
# $1 is the build folder.
set -u
build=$(cd "${1:?the build folder}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if grep -q "sanitize=" "$build/CMakeCache.txt" 2>/dev/null; then
  echo "skipped: the benchmarks measure the build without sanitizers"
  exit 77
fi
for need in brimwald brimwald_bench present_floor bench_run libheap_rate.so assets record_demos; do
  if [ ! -e "$build/$need" ]; then
    echo "skipped: $build/$need has not been built"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# bench FOLDER LOG: the bench on that folder's programs, two seconds a run and two rounds,
# the benchmarks' own runs cut short; its status.
bench() {
  BRIMWALD_BENCH_BUILD=$1 BRIMWALD_BENCH_ARGS=--benchmark_min_time=0.01 BRIMWALD_BENCH_ROUNDS=2 \
    "$source_dir/tools/bench" 2 >"$2" 2>&1
}

bench "$build" "$work/whole.log"
status=$?
if [ "$status" != 0 ] || grep -q "not measured" "$work/whole.log" ||
   ! grep -q "dummy    brimwald IMPROVED over the floor" "$work/whole.log"; then
  echo "FAIL: a run of the built programs ended with status $status:"; cat "$work/whole.log"
  failures=$((failures + 1))
fi

# The same programs, but a floor that cannot run.
mkdir "$work/broken"
for name in brimwald brimwald_bench bench_run libheap_rate.so assets record_demos; do ln -s "$build/$name" "$work/broken/$name"; done
printf '#!/bin/sh\necho "present_floor: no window today" >&2\nexit 1\n' >"$work/broken/present_floor"
chmod +x "$work/broken/present_floor"
bench "$work/broken" "$work/broken.log"
status=$?
if [ "$status" != 1 ] || ! grep -q "no window today" "$work/broken.log"; then
  echo "FAIL: with a floor that fails the bench ended with status $status:"; cat "$work/broken.log"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "bench exit status: ok"
[ "$failures" = 0 ]
