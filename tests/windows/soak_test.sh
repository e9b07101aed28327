#!/bin/bash
# The soak under Wine plays what the Linux build plays: the same seeds give
# the same figures, frame for frame, in either mode.
# Arguments: the Windows build folder, the Linux build folder, the Wine program.
set -u
win="$1"
linux="$2"
wine="${3:-}"
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "SKIPPED: Wine is missing (tools/setup installs wine64)"
    exit 77
fi
if [ ! -x "$linux/brimwald_soak" ]; then
    echo "SKIPPED: no Linux build in $linux to compare with (cmake --build --preset default)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for mode in "--spread --frames 2000 --run-frames 100 --jobs 4" "--original --frames 2000 --run-frames 700 --jobs 2"; do
    # The first line holds the real time taken; the figures follow it. Into
    # files, not the test's pipes: Wine's own processes started here (its
    # server, its services) would hold those open until they end.
    # shellcheck disable=SC2086
    "$wine" "$win/brimwald_soak.exe" $mode >"$work/raw" 2>"$work/err" || cat "$work/err"
    tr -d '\r' <"$work/raw" | tail -n +2 >"$work/windows"
    # shellcheck disable=SC2086
    "$linux/brimwald_soak" $mode | tail -n +2 >"$work/linux"
    if ! grep -q "heap allocations in play: 0" "$work/linux"; then
        echo "FAIL the Linux soak ($mode) gave no figures:"
        cat "$work/linux"
        failures=$((failures + 1))
    elif ! diff "$work/linux" "$work/windows"; then
        echo "FAIL the soak $mode differs under Wine (above: < Linux, > Windows)"
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ] && echo "the soak's figures under Wine are the Linux build's"
exit $((failures > 0))
