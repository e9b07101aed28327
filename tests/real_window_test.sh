#!/usr/bin/env bash
# The level viewer in a real X window: Up twice from level 3, Right held half a
# second, then the window's picture is awaited until it matches the map drawn
# offline, scrolled.
# $1 is the build folder.
set -u
build=${1:?the build folder}

for tool in Xvfb xdotool xwd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (apt-get install -y xvfb xdotool x11-apps)"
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
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$viewer_pid" ] && wait "$viewer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 400); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

# In a sanitizer build the X libraries that SDL loads and unloads again leave
# a few hundred bytes behind whose stacks name no module; the viewer keeps
# every other check, and the unit tests keep leak checking for our own code.
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
  SDL_VIDEO_DRIVER=x11 SDL_AUDIO_DRIVER=dummy "$build/brimwald_view" --assets "$build/assets" 3 \
  >"$work/viewer.log" 2>&1 &
viewer_pid=$!

wid=""
for _ in $(seq 400); do
  wid=$(xdotool search --name "^Brimwald: levels$" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    echo "the viewer ended before its window appeared:"; cat "$work/viewer.log"
    exit 1
  fi
  sleep 0.05
done
if [ -z "$wid" ]; then
  echo "no viewer window appeared"; cat "$work/viewer.log"
  exit 1
fi

# A window wider than 4:3, so the picture needs bars at the sides.
xdotool windowsize "$wid" 1000 600
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key Up Up

# Right held half a second is the input itself; what follows waits for the
# window to show level 5 scrolled to the right in its letterbox, with a
# deadline, instead of trusting any fixed wait to be long enough.
xdotool keydown Right
sleep 0.5
xdotool keyup Right
status=1
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  if xwd -id "$wid" -silent -out "$work/window.xwd" 2>/dev/null &&
     "$build/window_check" "$work/window.xwd" "$build/assets" 5 >"$work/check.log" 2>&1; then
    status=0
    break
  fi
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    echo "the viewer ended early:"; cat "$work/viewer.log"
    break
  fi
  sleep 0.1
done
if [ "$status" != 0 ]; then
  echo "the window never showed level 5 scrolled to the right; the last check said:"
  cat "$work/check.log"
fi

# Escape ends the viewer with status 0.
xdotool key Escape
for _ in $(seq 400); do
  kill -0 "$viewer_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$viewer_pid" 2>/dev/null; then
  echo "the viewer did not end on Escape"
  exit 1
fi
wait "$viewer_pid"
viewer_status=$?
viewer_pid=""
if [ "$viewer_status" != 0 ]; then
  echo "the viewer ended with status $viewer_status:"; cat "$work/viewer.log"
  exit 1
fi
exit $status
