#!/usr/bin/env bash
# The regression demos in tests/demos play back to the states they were
# recorded with, and to the level statistics recorded beside them
# (NAME.levelstat). A change that alters play fails here; when the change is
# meant, record them again: build/record_demos (see the README). With
# --update, only the tables are written again, from the recordings as they are.
set -u
build=$1
update=${2:-}
demos=$(cd "$(dirname "$0")/demos" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
count=0
for demo in "$demos"/*.dem; do
  [ -e "$demo" ] || continue
  count=$((count + 1))
  name=$(basename "$demo")
  golden=${demo%.dem}.levelstat
  if ! "$build/brimwald" --assets "$build/assets" --verify "$demo" --levelstat stats >out 2>err </dev/null; then
    echo "FAIL $name:"; cat err; failures=$((failures + 1)); continue
  fi
  if ! grep -qE "^brimwald: .*$name: [0-9]+ frames, level [0-9]+, score [0-9]+, state [0-9a-f]{16}: as recorded$" out ||
     [ -s err ]; then
    echo "FAIL $name: unexpected output:"; cat out err; failures=$((failures + 1)); continue
  fi
  # What --verify prints after its verdict is the table it writes.
  if ! tail -n +2 out | cmp -s - stats; then
    echo "FAIL $name: the table printed is not the one written:"; cat out stats; failures=$((failures + 1)); continue
  fi
  if [ "$update" = --update ]; then
    cp stats "$golden"
  elif [ ! -e "$golden" ]; then
    echo "FAIL $name: no golden table $(basename "$golden")"; failures=$((failures + 1)); continue
  elif ! diff -u "$golden" stats; then
    echo "FAIL $name: the level statistics differ from $(basename "$golden") (above)"; failures=$((failures + 1))
    continue
  fi
  cat out
done
# A playback neither reads nor writes the table where it plays.
if [ -e score.dat ]; then
  echo "FAIL: a playback wrote score.dat"; failures=$((failures + 1))
fi
if [ "$count" -lt 8 ]; then
  echo "FAIL: only $count demos in $demos"; failures=$((failures + 1))
fi
echo "demos: $count verified, $failures failed"
[ "$failures" = 0 ]
