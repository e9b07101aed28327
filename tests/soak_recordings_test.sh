#!/usr/bin/env bash
# The soak's random play, recorded through the game's recorder (which must
# allocate nothing in play either), plays back to the same states: a run that
# quit verifies as recorded; a run the soak cut off at its share of frames
# verifies up to where it stops.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for mode in improved original; do
  flag=""
  [ "$mode" = original ] && flag=--original
  mkdir -p "$work/$mode"
  if ! "$build/brimwald_soak" $flag --frames 3000 --run-frames 1000 --jobs 2 --record "$work/$mode" \
       >"$work/soak.log" 2>&1; then
    echo "FAIL: the soak in $mode mode failed:"; tail -n 20 "$work/soak.log"; failures=$((failures + 1))
  fi
done
count=0
for demo in "$work"/*/*.dem; do
  [ -e "$demo" ] || continue
  count=$((count + 1))
  "$build/brimwald" --assets "$build/assets" --verify "$demo" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [ "$status" = 0 ] && grep -qE ": as recorded$" "$work/out"; then
    continue
  fi
  if [ "$status" = 1 ] && grep -qE "the recording stops at frame [0-9]+ without its end .*what it holds matched" "$work/err"; then
    continue
  fi
  echo "FAIL $(basename "$demo"): status $status"; cat "$work/out" "$work/err"; failures=$((failures + 1))
done
[ "$count" -ge 6 ] || { echo "FAIL: only $count recordings"; failures=$((failures + 1)); }
echo "soak recordings: $count verified, $failures failed"
[ "$failures" = 0 ]
