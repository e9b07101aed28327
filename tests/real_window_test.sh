#!/usr/bin/env bash
# The level viewer in a real X window: Down twice from level 3, Right held half
# a second, then the window's picture is awaited until it matches the map
# drawn offline, scrolled. Level 1 has no animated tiles, so the picture then
# stands still and the host presents it again only when the window lost it:
# the window is covered and uncovered, hidden and shown again (what a
# minimise and restore are to an X client), resized, and switched by
# Alt+Enter to fullscreen (the picture letterboxed in the whole screen) and
# back (the former size and place), each time showing the right picture
# again; first with no window manager (the host covers the screen itself
# for fullscreen), then, when evilwm is installed, again under it. Last F12
# twice: two screenshots of that same frame. The window carries its 64 by 64
# icon.
# $1 is the build folder.
set -u
build=$(cd "${1:?the build folder}" && pwd)

for tool in Xvfb xdotool xwd xlogo xprop; do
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
cover_pid=""
finish() {
  [ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$viewer_pid" ] && wait "$viewer_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || exit 1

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

# The mouse goes to a corner where no window comes (Xvfb moves it only once
# a window shows): over the map it changes the viewer's status panel.
xdotool mousemove 0 0
# A window wider than 4:3, so the picture needs bars at the sides.
xdotool windowsize "$wid" 1000 600
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key Down Down
level=1

# Right held half a second is the input itself; what follows waits for the
# window to show level 1 scrolled to the right in its letterbox, with a
# deadline, instead of trusting any fixed wait to be long enough. The lobby
# is mostly black, so a scroll of a column or two still looks unscrolled: on
# a loaded machine the held key repeats less, and Right is pressed again
# every half second until the scroll shows.
xdotool keydown Right
sleep 0.5
xdotool keyup Right
status=1
deadline=$((SECONDS + 20))
tries=0
while [ "$SECONDS" -lt "$deadline" ]; do
  if xwd -id "$wid" -silent -out "$work/window.xwd" 2>/dev/null &&
     "$build/window_check" "$work/window.xwd" "$build/assets" "$level" >"$work/check.log" 2>&1; then
    status=0
    break
  fi
  tries=$((tries + 1))
  if [ $((tries % 5)) = 0 ] && grep -q "looks like the unscrolled map\|not scrolled to the right" "$work/check.log"; then
    xdotool key Right
  fi
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    echo "the viewer ended early:"; cat "$work/viewer.log"
    break
  fi
  sleep 0.1
done
if [ "$status" != 0 ]; then
  echo "the window never showed level $level scrolled to the right; the last check said:"
  cat "$work/check.log"
fi

geometry() { xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/^ *\(Position\|Geometry\): \([0-9x,]*\).*/\2/p' | tr '\n' ' '; }
# await_window WHAT GEOMETRY: waits until the window has that position and
# size (a pattern, "" for any) and its picture passes the check.
await_window() {
  local what=$1 want=$2 deadline=$((SECONDS + 20)) from=${EPOCHREALTIME/./}
  while [ "$SECONDS" -lt "$deadline" ]; do
    # shellcheck disable=SC2053  # the wanted geometry is a pattern
    if { [ -z "$want" ] || [[ "$(geometry)" == $want ]]; } &&
       xwd -id "$wid" -silent -out "$work/window.xwd" 2>/dev/null &&
       "$build/window_check" "$work/window.xwd" "$build/assets" "$level" >"$work/check.log" 2>&1; then
      echo "$what: $(geometry)(shown right after $(((${EPOCHREALTIME/./} - from) / 1000)) ms)"
      return 0
    fi
    sleep 0.1
  done
  echo "$what: the window is at $(geometry), expected ${want:-any}; the last check said:"
  cat "$work/check.log"
  return 1
}

# The window's picture as a dump, for comparing with itself later.
dump() { xwd -id "$wid" -silent -out "$1" 2>/dev/null; }

# A still picture, or the steps below would not show that the window is
# drawn again because it lost its picture.
still_picture() {
  dump "$work/still.xwd" && sleep 0.5 && dump "$work/still-again.xwd" &&
    cmp -s "$work/still.xwd" "$work/still-again.xwd" && return 0
  echo "the picture does not stand still: the steps that need it cannot show anything"
  return 1
}

# covered_and_uncovered WHO: another window over the viewer's spoils its
# dump; once it is gone, the viewer's picture is back, as it was.
covered_and_uncovered() {
  local place deadline
  place=$(geometry | awk '{ split($1, at, ","); printf "%s+%d+%d", $2, at[1], at[2] }')
  dump "$work/before.xwd" || return 1
  xlogo -geometry "$place" >/dev/null 2>&1 &
  cover_pid=$!
  deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    dump "$work/covered.xwd" && ! cmp -s "$work/before.xwd" "$work/covered.xwd" && break
    sleep 0.1
  done
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null
  cover_pid=""
  if cmp -s "$work/before.xwd" "$work/covered.xwd"; then
    echo "covered, $1: another window over the viewer left its dump as it was"
    return 1
  fi
  await_window "uncovered, $1" "$(geometry)" || return 1
  if ! cmp -s "$work/before.xwd" "$work/window.xwd"; then
    echo "uncovered, $1: the window passes the check but is not the picture it showed before"
    return 1
  fi
}

# hidden_and_shown WHO: unmapped and mapped again, the window shows its picture.
hidden_and_shown() {
  xdotool windowunmap --sync "$wid" || return 1
  sleep 0.3
  xdotool windowmap --sync "$wid" || return 1
  await_window "hidden and shown again, $1" "" || return 1
}

# resized WHO W H: a new size, the picture letterboxed in it.
resized() {
  xdotool windowsize --sync "$wid" "$2" "$3" 2>/dev/null || xdotool windowsize "$wid" "$2" "$3"
  await_window "resized to $2x$3, $1" "* $2x$3 " || return 1
}

# all_losses WHO: every way the window loses its picture, one after another.
all_losses() {
  still_picture || return 1
  covered_and_uncovered "$1" || return 1
  hidden_and_shown "$1" || return 1
  resized "$1" "$2" "$3" || return 1
  fullscreen_both_ways "$1" || return 1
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
  all_losses "no window manager" 900 700 || status=1
  if command -v evilwm >/dev/null 2>&1; then
    evilwm -fn fixed >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 0.5
    xdotool windowfocus "$wid" 2>/dev/null
    xdotool mousemove 0 0  # off the map again, whatever the window manager did with it
    all_losses "evilwm" 1000 600 || status=1
  else
    echo "note: evilwm is not installed; the window was not tried under a window manager"
  fi

  xdotool key F12
  sleep 0.2
  xdotool key F12
  deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ] && [ ! -s "$work/run/brimwald-0002.png" ]; do sleep 0.1; done
  for shot in brimwald-0001.png brimwald-0002.png; do
    if ! "$build/window_check" "$work/run/$shot" "$build/assets" "$level" >"$work/check.log" 2>&1; then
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
