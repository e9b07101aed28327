#!/bin/bash
# A save made by the Linux build loads in the Windows build under Wine and
# plays on to the digest the Linux run reached, and the other way round.
# Arguments: the Windows build folder, the Linux build folder, the Wine program.
set -u
win="$1"
linux="$2"
wine="${3:-}"
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "SKIPPED: Wine is missing (tools/setup installs wine64)"
    exit 77
fi
if [ ! -x "$linux/brimwald_tests" ]; then
    echo "SKIPPED: no Linux build in $linux to compare with (cmake --build --preset default)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
filter=--gtest_filter=SaveReplays.ASaveMadeByAnotherEditionPlaysOnToItsDigest
linux_run() { BRIMWALD_SAVE_EXCHANGE="$1" "$linux/brimwald_tests" "$filter" >"$work/log" 2>&1; }
# Into files, not the test's pipes: Wine's own processes would hold those open.
windows_run() {
    (cd "$win" && BRIMWALD_SAVE_EXCHANGE="$1" "$wine" "$win/brimwald_tests.exe" "$filter" >"$work/log" 2>&1)
}
failures=0
for way in "linux windows" "windows linux"; do
    set -- $way
    folder="$work/$1-to-$2"
    mkdir -p "$folder"
    if ! "${1}_run" "$folder" || [ ! -s "$folder/expected.txt" ]; then
        echo "FAIL the $1 build made no save:"; tr -d '\r' <"$work/log" | tail -n 20
        failures=$((failures + 1)); continue
    fi
    if ! "${2}_run" "$folder" || grep -q "SKIPPED\|FAILED" "$work/log"; then
        echo "FAIL the $2 build did not play the $1 build's save on to $(cat "$folder/expected.txt"):"
        tr -d '\r' <"$work/log" | tail -n 20
        failures=$((failures + 1)); continue
    fi
    echo "the $1 build's save plays on in the $2 build to $(cat "$folder/expected.txt")"
done
exit $((failures > 0))
