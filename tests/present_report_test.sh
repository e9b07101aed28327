#!/usr/bin/env bash
# The game's present report for the benchmarks: brimwald on the dummy driver
# with BRIMWALD_PRESENT_REPORT set, asked to quit by SIGTERM after a second,
# quits with status 0 and leaves the count and the time of the first present;
# without the variable it writes nothing.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# run SECONDS [VAR=VALUE...]: the game on the open assets, then SIGTERM.
run() {
  local seconds=$1
  shift
  env "$@" SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy "$build/brimwald" --original --assets "$build/assets" \
    >"$work/out" 2>"$work/err" &
  local pid=$!
  sleep "$seconds"
  kill -TERM "$pid"
  wait "$pid"
}

run 1.5 BRIMWALD_PRESENT_REPORT="$work/report"
status=$?
if [ "$status" != 0 ]; then
  echo "FAIL: status $status after SIGTERM"; cat "$work/err"; failures=$((failures + 1))
fi
presents=$(awk '$1 == "presents" { print $2 }' "$work/report" 2>/dev/null)
first=$(awk '$1 == "first_present_ns" { print $2 }' "$work/report" 2>/dev/null)
cpu=$(awk '$1 == "cpu_at_first_present_us" { print $2 }' "$work/report" 2>/dev/null)
# The title scrolls in, then its attract sequence draws a new picture every
# game frame: well over 10 presents in a second and a half, and far fewer
# than one a millisecond.
if [ -z "$presents" ] || [ "$presents" -lt 10 ] || [ "$presents" -gt 1500 ]; then
  echo "FAIL: presents '${presents}'"; cat "$work/report" 2>/dev/null; failures=$((failures + 1))
fi
if [ -z "$first" ] || [ "$first" -le 0 ] || [ -z "$cpu" ] || [ "$cpu" -le 0 ]; then
  echo "FAIL: first present '${first}', CPU by then '${cpu}'"; failures=$((failures + 1))
fi

rm -f "$work/report"
run 0.5
if [ -e "$work/report" ] || ls "$work" | grep -qv -e '^out$' -e '^err$'; then
  echo "FAIL: a file was written without the variable:"; ls "$work"; failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "present report: ok"
[ "$failures" = 0 ]
