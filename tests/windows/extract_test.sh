#!/bin/bash
# brimwald.exe --extract, run under Wine on a synthetic resource file, writes
# the very folder the Linux build writes from it, and the Linux build loads it.
# Arguments: the Windows build folder, the Linux build folder, the Wine program.
set -u
win="$1"
linux="$2"
wine="${3:-}"
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "SKIPPED: Wine is missing (tools/setup installs wine64)"
    exit 77
fi
if [ ! -x "$linux/make_open_assets" ] || [ ! -x "$linux/show_assets" ]; then
    echo "SKIPPED: no Linux build in $linux to compare with (cmake --build --preset default)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# A folder beyond ASCII: the command line reaches the program as UTF-8.
place="$work/Jürgen"
mkdir -p "$place/orig"
"$linux/make_open_assets" "$work/linux" --rsc "$place/orig/TORVEN.RSC" || { echo "FAIL make_open_assets"; exit 1; }
log="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/brimwald/brimwald.log"

run() {  # runs the program in the work folder; output in $work/out and $work/err
    (cd "$work" && "$wine" "$win/brimwald_fixture.exe" "$@" >"$work/out" 2>"$work/err")
    status=$?
    tr -d '\r' <"$work/out" >"$work/out.txt"
    tr -d '\r' <"$work/err" >"$work/err.txt"
}

run --extract "Jürgen/orig/TORVEN.RSC"
[ "$status" = 0 ] || fail "extraction: status $status: $(cat "$work/err.txt")"
[ "$(cat "$work/out.txt")" = "brimwald: wrote Jürgen/assets" ] || fail "extraction said: $(cat "$work/out.txt")"
if ! diff -r "$work/linux" "$place/assets" >"$work/diff"; then
    fail "the folders differ:"
    head -n 20 "$work/diff"
fi
"$linux/show_assets" "$place/assets" "$work/preview" >/dev/null || fail "the Linux build does not load the folder"

# Again without --force: refused on standard error and in brimwald.log.
want="brimwald: Jürgen/assets already exists and may hold your edits; use --force to replace it"
run --extract "Jürgen/orig/TORVEN.RSC"
[ "$status" = 1 ] || fail "second extraction: status $status"
[ "$(cat "$work/err.txt")" = "$want" ] || fail "second extraction said: $(cat "$work/err.txt")"
[ -f "$log" ] && [ "$(tr -d '\r' <"$log")" = "$want" ] || fail "brimwald.log holds: $(cat "$log" 2>/dev/null)"

# With --force, in another letter case: Windows finds the file all the same.
run --extract "Jürgen/ORIG/torven.rsc" --force
[ "$status" = 0 ] || fail "forced extraction: status $status: $(cat "$work/err.txt")"
diff -r -q "$work/linux" "$place/assets" >/dev/null || fail "the replaced folder differs"
[ -z "$(ls "$place" | grep -v -x -e orig -e assets)" ] || fail "left behind: $(ls "$place")"

if [ "$failures" = 0 ]; then
    echo "brimwald.exe --extract: the folder matches the Linux build's and loads"
    exit 0
fi
exit 1
