#!/usr/bin/env bash
# The level viewer in a real X window: Up twice from level 3, Right held half a
# second, then the window's picture is awaited until it matches the map drawn
# offline, scrolled. Then Alt+Enter to fullscreen (the picture letterboxed in
# the whole screen) and back (the former size and place), first with no
# window manager (the host covers the screen itself), then, when evilwm is
# installed, again under it (the window manager does it); and F12 twice: two
# screenshots of that same frame. The window carries its 64 by 64 icon.
# $1 is the build folder.
set -u
build=$(cd "${1:?the build folder}" && pwd)

for tool in Xvfb xdotool xwd xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (apt-get install -y xvfb xdotool x11-apps x11-utils)"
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
wm_pid=""
finish() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$viewer_pid" ] && wait "$viewer_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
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
# Under a loaded machine the first connections can still be refused: wait
# until the server answers one.
for _ in $(seq 200); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done

# In a sanitizer build the X libraries that SDL loads and unloads again leave
# a few hundred bytes behind whose stacks name no module; the viewer keeps
# every other check, and the unit tests keep leak checking for our own code.
# Its current folder is where the screenshots go.
mkdir "$work/run"
assets=$(cd "$build/assets" && pwd)
start_viewer() {
  (cd "$work/run" && ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
    SDL_VIDEO_DRIVER=x11 SDL_AUDIO_DRIVER=dummy exec "$build/brimwald_view" --assets "$assets" 3) \
    >"$work/viewer.log" 2>&1 &
  viewer_pid=$!
}

# await_viewer: the viewer's window id, or nothing.
await_viewer() {
  local id
  for _ in $(seq 400); do
    id=$(xdotool search --name "^Brimwald: levels$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    kill -0 "$viewer_pid" 2>/dev/null || break
    grep -q "cannot open a window" "$work/viewer.log" && break
    sleep 0.05
  done
  echo "$id"
}

# Now and then, on a loaded machine, the viewer's first connection to the
# server fails although xdotool's went through ("x11 not available"): once,
# that is the test machine's, and the viewer is started again.
start_viewer
wid=$(await_viewer)
if [ -z "$wid" ] && grep -q "cannot open a window" "$work/viewer.log"; then
  echo "note: the viewer could not reach the X server at first:"; cat "$work/viewer.log"
  kill "$viewer_pid" 2>/dev/null
  wait "$viewer_pid" 2>/dev/null
  start_viewer
  wid=$(await_viewer)
fi
if [ -z "$wid" ]; then
  echo "no viewer window appeared"; cat "$work/viewer.log"
  echo "the X server ($DISPLAY) said:"; cat "$work/xvfb.log"
  exit 1
fi
# The first window of that name may be gone by now; take the one that shows.
sleep 0.3
wid=$(xdotool search --onlyvisible --name "^Brimwald: levels$" 2>/dev/null | head -n 1)

# The icon: width and height, then 4096 pixels as 0xAARRGGBB, some of them
# the player's opaque colours and the rest clear.
icon=$(xprop -id "$wid" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2>/dev/null |
  tr -d ' ' | sed 's/^_NET_WM_ICON=//' | tr ',' '\n')
icon_status=0
if [ "$(sed -n 1,2p <<< "$icon" | tr '\n' ' ')" != "64 64 " ] || [ "$(grep -c . <<< "$icon")" != 4098 ]; then
  echo "the window has no 64 by 64 icon: $(head -c 200 <<< "$icon")"
  icon_status=1
else
  opaque=$(sed 1,2d <<< "$icon" | awk '$1 >= 4278190080' | wc -l)
  clear=$(sed 1,2d <<< "$icon" | grep -cx 0)
  echo "icon: 64 by 64, $opaque opaque pixels, $clear clear"
  if [ "$opaque" -lt 500 ] || [ "$clear" -lt 500 ] || [ $((opaque + clear)) != 4096 ]; then
    echo "the icon is not the player on a clear ground"
    icon_status=1
  fi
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

geometry() { xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/^ *\(Position\|Geometry\): \([0-9x,]*\).*/\2/p' | tr '\n' ' '; }
# await_window WHAT GEOMETRY: waits until the window has that position and
# size ("" for any) and its picture passes the check.
await_window() {
  local what=$1 want=$2 deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if { [ -z "$want" ] || [ "$(geometry)" = "$want" ]; } &&
       xwd -id "$wid" -silent -out "$work/window.xwd" 2>/dev/null &&
       "$build/window_check" "$work/window.xwd" "$build/assets" 5 >"$work/check.log" 2>&1; then
      echo "$what: $(geometry)"
      return 0
    fi
    sleep 0.1
  done
  echo "$what: the window is at $(geometry), expected ${want:-any}; the last check said:"
  cat "$work/check.log"
  return 1
}

# fullscreen_both_ways WHO: Alt+Enter, the whole screen; Alt+Enter, the window
# as it was.
fullscreen_both_ways() {
  local windowed screen_size
  windowed=$(geometry)
  screen_size=$(xdotool getdisplaygeometry | tr ' ' x)
  xdotool key alt+Return
  await_window "fullscreen, $1" "0,0 $screen_size " || return 1
  xdotool key alt+Return
  await_window "windowed again, $1" "$windowed" || return 1
}

if [ "$status" = 0 ]; then
  fullscreen_both_ways "no window manager" || status=1
  if command -v evilwm >/dev/null 2>&1; then
    evilwm -fn fixed >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 0.5
    xdotool windowfocus "$wid" 2>/dev/null
    fullscreen_both_ways "evilwm" || status=1
  else
    echo "note: evilwm is not installed; fullscreen was not tried under a window manager"
  fi

  xdotool key F12
  sleep 0.2
  xdotool key F12
  deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ] && [ ! -s "$work/run/brimwald-0002.png" ]; do sleep 0.1; done
  for shot in brimwald-0001.png brimwald-0002.png; do
    if ! "$build/window_check" "$work/run/$shot" "$build/assets" 5 >"$work/check.log" 2>&1; then
      echo "the screenshot $shot is not the frame on screen:"; cat "$work/check.log"
      status=1
    fi
  done
  if [ -e "$work/run/brimwald-0003.png" ] || [ "$(ls "$work/run" | wc -l)" != 2 ]; then
    echo "F12 twice wrote other files than two screenshots:"; ls -l "$work/run"
    status=1
  fi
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
if ! grep -qxF "brimwald: wrote brimwald-0002.png" "$work/viewer.log"; then
  echo "the viewer did not say which screenshots it wrote:"; cat "$work/viewer.log"
  status=1
fi
[ "$icon_status" = 0 ] || status=1
exit $status
