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
# Every command a build of target $1 from nothing runs, one line each, from
# Ninja or from CMake's default Makefiles (whose links stand in link.txt files).
commands() {
    if [ -f "$build/build.ninja" ]; then
        ninja -C "$build" -t commands "$1"
        return
    fi
    local line dir
    make -C "$build" --no-print-directory -n -B "$1" | grep -v 'cmake_echo_color\|cmake_progress' |
    while IFS= read -r line; do
        if [[ $line =~ cmake_link_script\ ([^ ]+) ]]; then
            dir=$(sed -n 's/^cd \([^ ]*\) &&.*/\1/p' <<< "$line")
            cat "${dir:-$build}/${BASH_REMATCH[1]}"
        else
            printf '%s\n' "$line"
        fi
    done
}
play="$(commands play)" || exit 1
all="$(commands all)" || exit 1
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
