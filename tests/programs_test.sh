#!/usr/bin/env bash
# The two programs' command lines end to end: messages, streams and exit status.
set -u
build=$1
game=$build/brimwald
view=$build/brimwald_view
demos=$(cd "$(dirname "$0")/demos" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0

# expect NAME STATUS STREAM TEXT -- COMMAND...: runs COMMAND and checks its exit
# status and that STREAM (out or err) holds TEXT exactly as a line.
expect() {
    local name=$1 status=$2 stream=$3 text=$4
    shift 5
    "$@" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    if [ "$got" != "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    if ! grep -qxF -- "$text" "$work/$stream"; then
        echo "FAIL $name: $stream lacks: $text"; echo "--- it had:"; cat "$work/$stream"; failures=$((failures + 1)); return
    fi
    passes=$((passes + 1))
}

usage="usage: brimwald [--original] [--fps N] [--assets DIR] [--extract [RSC] [--force]]"
view_usage="usage: brimwald_view [--assets DIR] [LEVEL]     LEVEL is 1 to 20"
missing="brimwald: $work/none/manifest.jsn: not found. brimwald --extract creates the assets folder from your TORVEN.RSC."

expect "fps too low" 2 err "$usage" -- "$game" --fps 9
expect "fps too high" 2 err "$usage" -- "$game" --fps 501
expect "fps last" 2 err "$usage" -- "$game" --fps
expect "force alone" 2 err "$usage" -- "$game" --force
expect "bare name" 2 err "$usage" -- "$game" TORVEN.RSC
expect "joined value" 2 err "$usage" -- "$game" --fps=30
expect "level 21" 2 err "$usage" -- "$game" --level 21
expect "place without level" 2 err "$usage" -- "$game" --at 3,4
expect "viewer level 0" 2 err "$view_usage" -- "$view" 0
expect "viewer level 21" 2 err "$view_usage" -- "$view" 21
expect "viewer trailing assets" 2 err "$view_usage" -- "$view" --assets
expect "check of level 21" 2 err "$view_usage" -- "$view" --check 21
expect "check of two open levels" 0 out "2 levels checked: 0 errors, 0 warnings" -- "$view" --check --assets "$build/assets" 2 3
expect "check without manifest" 1 out "error: $work/none/manifest.jsn: not found. brimwald --extract creates the assets folder from your TORVEN.RSC." -- "$view" --check --assets "$work/none"
expect "play without a file" 2 err "$usage" -- "$game" --play
expect "record and verify" 2 err "$usage" -- "$game" --record a.dem --verify b.dem
expect "verify a missing recording" 1 err "brimwald: $work/none.dem: cannot open the recording (No such file or directory)" -- "$game" --assets "$build/assets" --verify "$work/none.dem"
expect "level statistics of a playback" 2 err "$usage" -- "$game" --play a.dem --levelstat s.txt
expect "level statistics that cannot be written" 1 err "brimwald: $work/none/s.txt: cannot write the level statistics (No such file or directory)" -- "$game" --assets "$build/assets" --verify "$demos/hopping_boss_original.dem" --levelstat "$work/none/s.txt"
expect "verify without a manifest" 1 err "$missing" -- "$game" --assets "$work/none" --verify "$work/none.dem"
expect "game without manifest" 1 err "$missing" -- "$game" --assets "$work/none"
expect "viewer without manifest" 1 err "$missing" -- "$view" --assets "$work/none" 3
mkdir -p "$work/broken"
printf '{ "version": 1 }\n}' >"$work/broken/manifest.jsn"
expect "broken manifest" 1 err "brimwald: $work/broken/manifest.jsn: not valid JSON near line 2" -- "$game" --assets "$work/broken"
# The viewer starts on it all the same, says why once, and ends when asked.
SDL_VIDEO_DRIVER=dummy "$view" --assets "$work/broken" 2 >"$work/out" 2>"$work/err" </dev/null &
viewer_pid=$!
sleep 1.5
kill -TERM "$viewer_pid"
wait "$viewer_pid"
got=$?
if [ "$got" = 0 ] && [ "$(cat "$work/err")" = "brimwald: $work/broken/manifest.jsn: not valid JSON near line 2" ]; then
    passes=$((passes + 1))
else
    echo "FAIL viewer on a broken folder: status $got, standard error:"; cat "$work/err"; failures=$((failures + 1))
fi
# The search covers the program's folder and two above it: a copy of the
# program in a folder of the test's own cannot find a TORVEN.RSC or orig/
# that happens to stand beside the checkout.
mkdir -p "$work/a/b/bin"
cp "$game" "$work/a/b/bin/brimwald"
expect "nothing to extract" 1 err "brimwald: There is no TORVEN.RSC here, in orig/, beside the program or up to two folders above it. Name it: --extract PATH" -- "$work/a/b/bin/brimwald" --extract
[ -e "$work/assets" ] && { echo "FAIL nothing to extract: it made an assets folder"; failures=$((failures + 1)); }
expect "missing named file" 1 err "brimwald: cannot read $work/orig/TORVEN.RSC: No such file or directory" -- "$game" --extract "$work/orig/TORVEN.RSC"
printf 'not the file' >"$work/TORVEN.RSC"
if "$game" --extract "$work/TORVEN.RSC" >"$work/out" 2>"$work/err"; then
    echo "FAIL wrong file: extraction succeeded"; failures=$((failures + 1))
elif ! grep -q "^brimwald: $work/TORVEN.RSC \(is not the TORVEN.RSC this game knows: sha256 [0-9a-f]\{64\}, expected [0-9a-f]\{64\}\|has sha256 [0-9a-f]\{64\}, but this build knows no digest to check it against; whoever builds the game sets it with cmake -DBRIMWALD_RSC_SHA256=DIGEST, as the README says\)$" "$work/err"; then
    echo "FAIL wrong file: unexpected message"; cat "$work/err"; failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
[ -e "$work/assets" ] && { echo "FAIL wrong file: it made an assets folder"; failures=$((failures + 1)); }

# --help and --version answer on standard output with status 0, whatever follows.
expect "help" 0 out "  --no-settings      start with the default settings and write no settings file" -- "$game" --help --fps 9
expect "viewer help" 0 out "$view_usage" -- "$view" --help
if "$game" --version >"$work/out" 2>"$work/err" && grep -qx "brimwald [0-9][0-9.]*, SDL 3\.[0-9]*\.[0-9]*" "$work/out"; then
    passes=$((passes + 1))
else
    echo "FAIL version: unexpected answer"; cat "$work/out" "$work/err"; failures=$((failures + 1))
fi

# The settings file is read before anything else of the start; --no-settings
# does not read it.
mkdir -p "$work/config/brimwald"
printf 'mode = ORIGINAL\nfps = fast\n' >"$work/config/brimwald/brimwald.ini"
expect "broken setting" 1 err "brimwald: $work/config/brimwald/brimwald.ini:2: fps must be a whole number from 10 to 500; the line is ignored" \
    -- env XDG_CONFIG_HOME="$work/config" "$game" --assets "$work/none"
expect "no settings" 1 err "$missing" -- env XDG_CONFIG_HOME="$work/config" "$game" --no-settings --assets "$work/none"
if grep -q "brimwald.ini" "$work/err"; then
    echo "FAIL no settings: the file was read"; cat "$work/err"; failures=$((failures + 1))
fi

# A video driver that does not exist: the window cannot open (status 1), and
# without a display the message goes to standard error only.
if [ -e "$build/assets/manifest.jsn" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEO_DRIVER=no_such_driver \
        "$game" --assets "$build/assets" >"$work/out" 2>"$work/err" </dev/null
    got=$?
    if [ "$got" != 1 ]; then
        echo "FAIL window failure: status $got, expected 1"; cat "$work/err"; failures=$((failures + 1))
    elif ! grep -q "^brimwald: cannot open a window: ." "$work/err"; then
        echo "FAIL window failure: unexpected message"; cat "$work/err"; failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
