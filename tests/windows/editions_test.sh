#!/bin/bash
# One recording, three editions: a recording made on Linux, in the page or
# under Wine verifies on the other two as on its own, with the same frames,
# level, score, state digest and level statistics, or, for a recording the
# soak cut off, the same last frame matched.
# Arguments: the Windows build folder, the Linux build folder, the Wine program.
set -u
win="$1"
linux="$2"
wine="${3:-}"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
page="${linux%/}-web/brimwald.html"
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "SKIPPED: Wine is missing (tools/setup installs wine64)"
    exit 77
fi
if [ ! -x "$linux/brimwald" ] || [ ! -f "$page" ]; then
    echo "SKIPPED: no Linux build with its page in $linux to compare with (cmake --build --preset default, tools/web)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Each edition verifies FILE from its folder, by its name, so that the lines
# name it alike; "status N" then what it printed, standard error last.
# Wine's output goes to files, not pipes: its own processes would hold those open.
on_linux() {
    (cd "$(dirname "$1")" && "$linux/brimwald" --assets "$linux/assets" --verify "$(basename "$1")" \
        >"$work/out" 2>"$work/err" </dev/null; echo "status $?")
    cat "$work/out" "$work/err"
}
on_windows() {
    (cd "$(dirname "$1")" && "$wine" "$win/brimwald-cli.exe" --assets "$win/assets" --verify "$(basename "$1")" \
        >"$work/out" 2>"$work/err" </dev/null; echo "status $?")
    tr -d '\r' <"$work/out"
    tr -d '\r' <"$work/err"
}
on_page() {
    node "$source_dir/tests/web/page_run.mjs" "$page" verify "$1" >"$work/out" 2>"$work/err"
    local status=$?
    if [ "$status" = 77 ]; then
        cat "$work/err"
        exit 77
    fi
    echo "status $status"
    cat "$work/out" "$work/err"
}

# compare NAME FILE MAKER STATUS: every edition's verification of FILE is the
# one of the edition that made it, which ends with STATUS.
compare() {
    local name=$1 file=$2 maker=$3 status=$4
    "on_$maker" "$file" >"$work/$maker.txt"
    if ! head -n 1 "$work/$maker.txt" | grep -qx "status $status"; then
        echo "FAIL $name: its own edition ($maker) did not verify it with status $status:"
        cat "$work/$maker.txt"
        failures=$((failures + 1))
        return
    fi
    for edition in linux windows page; do
        [ "$edition" = "$maker" ] && continue
        "on_$edition" "$file" >"$work/$edition.txt"
        if ! diff "$work/$maker.txt" "$work/$edition.txt"; then
            echo "FAIL $name verifies otherwise on $edition than on $maker (above: < $maker, > $edition)"
            failures=$((failures + 1))
        fi
    done
}

# Made under Wine: the soak's recording of its first run, cut off at its share.
mkdir -p "$work/windows"
(cd "$work/windows" && "$wine" "$win/brimwald_soak.exe" --frames 1000 --run-frames 1000 --jobs 1 --record . \
    >"$work/soak.log" 2>&1)
if [ -f "$work/windows/seed-1.dem" ]; then
    compare "the soak's recording under Wine" "$work/windows/seed-1.dem" windows 1
    grep -q "what it holds matched" "$work/windows.txt" || { echo "FAIL the soak's recording:"; cat "$work/windows.txt";
        failures=$((failures + 1)); }
else
    echo "FAIL the soak under Wine made no recording:"; cat "$work/soak.log"; failures=$((failures + 1))
fi

# Made on Linux: three of the regression demos, one of them going on from a game
# this build kept (a Linux-made save loaded in the other two).
for demo in lobby_and_level_2_original final_boss_improved continued_improved; do
    cp "$source_dir/tests/demos/$demo.dem" "$work/"
    compare "$demo.dem" "$work/$demo.dem" linux 0
done

# Made in the page: a short game, recorded with its button.
if node "$source_dir/tests/web/page_run.mjs" "$page" record "$work/page.dem" >"$work/record.log" 2>&1; then
    compare "the page's recording" "$work/page.dem" page 0
else
    echo "FAIL the page made no recording:"; cat "$work/record.log"; failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "recordings made on Linux, under Wine and in the page verify alike on all three"
exit $((failures > 0))
