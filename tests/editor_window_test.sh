#!/usr/bin/env bash
# The viewer's level editor in a real X window, driven by the mouse and keys
# as an author drives it: a tile picked from the palette, a click and a drag
# on level 2's map, S: the level's file holds exactly that pattern; Z twice
# and S: the file is as it was; a wall painted over the level's door and
# saved: brimwald_view --check names the door at its tile, and the window's
# picture (F12) shows the check's mark, in the error's colour, on that tile.
# Last a change left unsaved: Escape asks first, N leaves.
# $1 is the build folder.
set -u
build=$(cd "${1:?the build folder}" && pwd)

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (apt-get install -y xvfb xdotool)"
    exit 77
  fi
done
for need in "$build/brimwald_view" "$build/window_check" "$build/assets/manifest.jsn"; do
  if [ ! -e "$need" ]; then
    echo "skipped: $need has not been built"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
viewer_pid=""
finish() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null && wait "$viewer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
failures=0
passes=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }

. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || exit 1

cp -r "$build/assets" "$work/mine"
level="$work/mine/levels/lev02.txt"
cp "$level" "$work/original.txt"
mkdir "$work/run"
(cd "$work/run" && ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
  SDL_VIDEO_DRIVER=x11 SDL_AUDIO_DRIVER=dummy exec "$build/brimwald_view" --assets "$work/mine" 2) \
  >"$work/viewer.log" 2>&1 &
viewer_pid=$!
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name "^Brimwald: levels$" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.05
done
if [ -z "$wid" ]; then
  echo "no viewer window appeared"; cat "$work/viewer.log"
  exit 1
fi
# Exactly 4:3, so a page pixel is 3 by 3.6 window pixels with no bars.
xdotool windowsize --sync "$wid" 960 720 2>/dev/null || xdotool windowsize "$wid" 960 720
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.5

# at PX PY: the window point over the middle of that page pixel.
at() { echo "$(( ($1 * 960 + 480) / 320 )) $(( ($2 * 720 + 360) / 200 ))"; }
move() { xdotool mousemove --window "$wid" $(at "$1" "$2"); sleep 0.05; }
# The middle of map tile C, R (unscrolled), and of palette tile T (six a row
# of 17 pixels from 214, 10).
tile() { echo "$((16 + 16 * $1 + 8)) $((16 + 16 * $2 + 8))"; }
cell() { echo "$((214 + 17 * ($1 % 6) + 8)) $((10 + 17 * ($1 / 6) + 8))"; }
click() { move "$1" "$2"; xdotool mousedown 1; sleep 0.05; xdotool mouseup 1; sleep 0.1; }
drag() {
  move "$1" "$2"; xdotool mousedown 1; sleep 0.05
  move "$3" "$4"; xdotool mouseup 1; sleep 0.1
}
key() { xdotool key --window "$wid" "$@"; sleep 0.2; }
# The level's text with tiles replaced: C R TT ...
replaced() {
  awk -v changes="$*" 'BEGIN { n = split(changes, c, " "); for (i = 1; i <= n; i += 3) set[c[i + 1] + 1, c[i] + 1] = c[i + 2] }
    { for (f = 1; f <= NF; f++) if ((NR, f) in set) $f = set[NR, f]; print }' "$work/original.txt"
}
# await_file EXPECTED: the level file becomes that within a few seconds.
await_file() {
  for _ in $(seq 60); do
    cmp -s "$level" "$1" && return 0
    sleep 0.1
  done
  return 1
}

key e
click $(cell 19)                 # tile 13
click $(tile 3 2)
drag $(tile 4 3) $(tile 6 3)     # 5 is painted on the way
key s
replaced 3 2 13 4 3 13 5 3 13 6 3 13 >"$work/expected.txt"
if await_file "$work/expected.txt"; then pass; else fail "the painted pattern was not saved as expected:"; diff "$work/expected.txt" "$level"; fi

key z z s
if await_file "$work/original.txt"; then pass; else fail "undo did not bring the level back:"; diff "$work/original.txt" "$level"; fi

click $(cell 1)                  # tile 01, solid
drag $(tile 5 6) $(tile 5 7)     # over the door of level 2
key s
replaced 5 6 01 5 7 01 >"$work/walled.txt"
if await_file "$work/walled.txt"; then pass; else fail "the wall was not saved:"; diff "$work/walled.txt" "$level"; fi
line="level 2, column 5, row 6: error: object 1 (a door to warp 5) lies inside the solid tile at column 5, row 6"
if SDL_VIDEO_DRIVER=dummy "$build/brimwald_view" --check --assets "$work/mine" 2 | grep -qxF "$line"; then
  pass
else
  fail "the check does not name the walled-in door"
fi
# The mark: light red round that tile (the move keeps the mouse off it).
move 100 190
sleep 0.5
key F12
mark=""
for _ in $(seq 40); do
  [ -s "$work/run/brimwald-0001.png" ] && mark=$("$build/window_check" --pixel "$work/run/brimwald-0001.png" $((16 + 16 * 5)) $((16 + 16 * 6))) && break
  sleep 0.1
done
if [ "$mark" = "FF5555" ]; then pass; else fail "no error's mark on column 5, row 6 of the picture (found ${mark:-no screenshot})"; fi

# A change left unsaved: Escape asks, and the viewer stays until N.
click $(tile 8 1)
key Escape
sleep 0.5
if kill -0 "$viewer_pid" 2>/dev/null; then pass; else fail "Escape left unsaved changes without asking"; fi
key n
status=""
for _ in $(seq 50); do
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    wait "$viewer_pid"
    status=$?
    viewer_pid=""
    break
  fi
  sleep 0.1
done
if [ "$status" = 0 ]; then pass; else fail "N did not end the viewer with status 0 (${status:-still running})"; cat "$work/viewer.log"; fi
if cmp -s "$level" "$work/walled.txt"; then pass; else fail "the change dropped with N reached the file"; fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
