#!/bin/bash
# tools/play builds only what it runs: its target, from a clean build folder,
# takes the game, the generator of the open assets and the folder it makes,
# and no test, benchmark or other tool.
set -u
build="$1"
source="$(cd "$(dirname "$0")/.." && pwd)"
status=0
if ! grep -q -- '--target play' "$source/tools/play"; then
    echo "tools/play does not build the play target"
    status=1
fi
# Every command a build from nothing runs, one line each.
play="$(ninja -C "$build" -t commands play)" || exit 1
all="$(ninja -C "$build" -t commands all)" || exit 1
steps=$(grep -c . <<< "$play")
every=$(grep -c . <<< "$all")
echo "play: $steps build steps of $every"
for wanted in " -o brimwald " " -o make_open_assets " "make_open_assets [^ ]*/assets$"; do
    if ! grep -q -- "$wanted" <<< "$play"; then
        echo "the play target lacks: $wanted"
        status=1
    fi
done
for unwanted in brimwald_tests brimwald_bench brimwald_soak brimwald_view show_assets \
                window_check present_floor "--icon" /tests/ /benchmarks/; do
    if grep -q -- "$unwanted" <<< "$play"; then
        echo "the play target builds what the game does not need: $unwanted"
        status=1
    fi
done
if [ $((2 * steps)) -ge "$every" ]; then
    echo "the play target is not much smaller than the whole build"
    status=1
fi
exit $status
