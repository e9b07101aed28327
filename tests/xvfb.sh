# Sourced by the window tests: start_xvfb WORK starts a private X server at
# 1280x1024, sets xvfb_pid and exports DISPLAY; it fails, saying why, when
# the server does not start. The caller's trap ends the server.

start_xvfb() {
  # Xvfb picks a free display and writes its number to the descriptor.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 400); do
    [ -s "$1/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$1/display" ]; then
    echo "Xvfb did not start:"; cat "$1/xvfb.log"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$1/display")"
  # Under a loaded machine the first connections can still be refused: wait
  # until the server answers one.
  for _ in $(seq 200); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
  done
}
