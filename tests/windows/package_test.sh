#!/bin/bash
# The Windows package under Wine: the zip holds what it should, runs where it
# is unpacked, and the installer installs, makes its Start-menu entry and
# uninstalls, leaving the scores. Arguments: the Windows build folder, the
# zip, the installer.
set -u
build=$(cd "$1" && pwd)
zip=$2
setup=$3
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "SKIPPED: Wine is missing"; exit 77; }
export WINEPREFIX=$build/wine WINEDEBUG=-all SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

size=$(stat -c %s "$zip")
[ "$size" -lt 5000000 ] || fail "the zip has $size bytes, 5 MB or more"
unzip -q "$zip" -d "$work/unpacked"
top=$(ls "$work/unpacked")
dir=$work/unpacked/$top
shipped=(brimwald.exe brimwald-cli.exe brimwald_view.exe SDL3.dll README.txt LICENSE.txt assets licences)
for f in "${shipped[@]}" assets/manifest.jsn licences/SDL3.txt licences/cJSON.txt licences/stb.txt; do
  [ -e "$dir/$f" ] || fail "the zip has no $f"
done
beyond() { ls "$1" | grep -v -x "${shipped[@]/#/-e}"; }
extra=$(beyond "$dir")
[ -z "$extra" ] || fail "the zip holds more: $extra"

# README.txt says what this build does with a TORVEN.RSC: extract it after
# checking the digest the build knows, or, knowing none, nothing.
digest=$(sed -n 's/^BRIMWALD_RSC_SHA256:STRING=//p' "$build/CMakeCache.txt")
readme=$(tr -d '\r' <"$dir/README.txt" | tr '\n' ' ' | sed 's/  */ /g')
if [ -n "$digest" ]; then
  [[ "$readme" == *"${digest:0:32} ${digest:32}"* ]] || fail "README.txt does not name the digest the build knows"
else
  [[ "$readme" == *"without the SHA-256 digest"* && "$readme" != *"--extract --force"* ]] ||
    fail "README.txt tells a build without the digest to extract TORVEN.RSC"
fi

# The game's two forms: one a GUI program (no console window opens), the
# other a console program, which cmd and PowerShell wait for.
subsystem() {  # the PE header's subsystem field: 2 GUI, 3 console
  local pe
  pe=$(od -A n -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  od -A n -t u2 -j $((pe + 92)) -N 2 "$1" | tr -d ' '
}
[ "$(subsystem "$dir/brimwald.exe")" = 2 ] || fail "brimwald.exe is no GUI program"
[ "$(subsystem "$dir/brimwald-cli.exe" 2>/dev/null)" = 3 ] || fail "brimwald-cli.exe is no console program"

# Unpacked, the game finds its assets beside itself from any folder; it
# plays until stopped, so four seconds without a word is a start. It reads
# its high scores from %APPDATA%\brimwald as it starts (Wine's trace of the
# files opened shows which score.dat), where its name entry stores them too.
scores_opened() {  # the score.dat files a trace of opened files names
  grep -a ':trace:file:NtCreateFile' "$1" | grep -a -o -i 'name=L"[^"]*score\.dat"' | sort -u
}
appdata_scores='name=L"\\??\\C:\\users\\'$(id -un)'\\AppData\\Roaming\\brimwald\\score.dat"'
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && WINEDEBUG=-all,trace+file timeout 4 "$wine" "$dir/brimwald.exe" >"$work/out" 2>"$work/trace")
status=$?
grep -a -v -e ':trace:' -e '^[0-9a-f]*:fixme:' "$work/trace" >"$work/err"
[ "$status" = 124 ] || fail "the unpacked game stopped with status $status: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the unpacked game said: $(cat "$work/err")"
[ -z "$(beyond "$dir")" ] || fail "the game wrote beside itself: $(ls "$dir")"
[ -z "$(ls "$work/elsewhere")" ] || fail "the game wrote in the current folder: $(ls "$work/elsewhere")"
opened=$(scores_opened "$work/trace")
[ "$opened" = "$appdata_scores" ] || fail "the unpacked game's scores are not in %APPDATA%\brimwald: ${opened:-none}"

# A recording's name beyond ASCII, up a folder, into a folder with a space:
# the file is made under that very name (its header is written at once).
mkdir "$work/Jürgen Spiele"
(cd "$work/elsewhere" && timeout 4 "$wine" "$dir/brimwald.exe" --record '..\Jürgen Spiele\ゲーム wü.dem' \
  >/dev/null 2>"$work/err")
[ -s "$work/Jürgen Spiele/ゲーム wü.dem" ] ||
  fail "--record wrote no '..\Jürgen Spiele\ゲーム wü.dem': $(ls "$work" "$work/Jürgen Spiele"; cat "$work/err")"

# The console form, from cmd: each line in order before the next command,
# and the program's own exit status in %ERRORLEVEL%. Its usage line is the
# GUI program's, which goes to a standard error that leads somewhere.
cli=Z:$(tr / \\\\ <<<"$dir/brimwald-cli.exe")
cp "$(dirname "$0")/../demos/lobby_and_level_2_original.dem" "$work/elsewhere/walk.dem"
printf '%s\r\n' '@echo off' "\"$cli\" --version" 'echo status %ERRORLEVEL%' "\"$cli\" --verify walk.dem" \
  'echo status %ERRORLEVEL%' "\"$cli\" --no-such-option" 'echo status %ERRORLEVEL%' >"$work/elsewhere/run.bat"
(cd "$work/elsewhere" && timeout 120 "$wine" cmd /c run.bat >"$work/out" 2>&1)
mapfile -t said < <(tr -d '\r' <"$work/out" | grep -a -v -e '^[0-9a-f]*:fixme:')
(cd "$work/elsewhere" && "$wine" "$dir/brimwald.exe" --no-such-option >/dev/null 2>"$work/usage")
usage=$(tr -d '\r' <"$work/usage")
# --verify's report may follow its first line; no status comes in between.
n=${#said[@]}
between=$(printf '%s\n' "${said[@]:3:n-6}" | grep -c '^status' || true)
[[ "$n" -ge 6 && "${said[0]}" =~ ^brimwald\ [0-9.]+,\ SDL\ [0-9]+\.[0-9]+\.[0-9]+$ &&
   "${said[1]}" = "status 0" && "${said[2]}" =~ ^brimwald:\ walk\.dem:\ .*:\ as\ recorded$ &&
   "$between" = 0 && "${said[n-3]}" = "status 0" && "${said[n-2]}" = "$usage" &&
   "$usage" =~ ^usage:\ brimwald\  && "${said[n-1]}" = "status 2" ]] ||
  { fail "brimwald-cli.exe from cmd printed (the usage line: $usage):"; printf '    %s\n' "${said[@]}"; }

# Started as a shortcut starts it (no console, no standard streams), a bad
# command line shows that usage line in a message box (Wine's trace of the
# windows made shows its text), waits for it, and ends with status 2.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=:$(cat "$work/display")
  # Wine's desktop process belongs to the server, which started without a
  # display: a server of its own for this start.
  "$(dirname "$wine")/wineserver" -w
  (cd "$work/elsewhere" && env -u SDL_VIDEO_DRIVER DISPLAY="$display" WINEDEBUG=-all,trace+win timeout 60 \
    "$wine" start /wait /unix "$dir/brimwald.exe" --no-such-option </dev/null >/dev/null 2>"$work/windows"
    echo $? >"$work/box_status") &
  started=$!
  box=
  for _ in $(seq 100); do
    box=$(DISPLAY=$display xdotool search --name '^Brimwald$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.2
  done
  if [ -n "$box" ]; then
    sleep 0.5
    grep -a -q -F "L\"$usage\"" "$work/windows" ||
      fail "the message box does not say the usage line: $(grep -a -o 'L"usage[^"]*"' "$work/windows" | head -n 1)"
    DISPLAY=$display xdotool windowfocus --sync "$box" key --window "$box" Return
  else
    fail "a bad command line from a shortcut showed no message box"
  fi
  wait "$started"
  [ "$(cat "$work/box_status" 2>/dev/null)" = 2 ] ||
    fail "after the message box the status was $(cat "$work/box_status" 2>/dev/null), not 2"

  # Beside a TORVEN.RSC it cannot use, with no assets folder, the game's
  # message box says the refusal whole: the 64-digit digest broken into
  # lines the box shows, every word shorter than its width.
  mkdir "$work/rsc"
  cp "$dir/brimwald.exe" "$dir/SDL3.dll" "$work/rsc/"
  head -c 4096 /dev/zero >"$work/rsc/TORVEN.RSC"
  (cd "$work/rsc" && env -u SDL_VIDEO_DRIVER DISPLAY="$display" WINEDEBUG=-all,trace+win timeout 60 \
    "$wine" "$work/rsc/brimwald.exe" >/dev/null 2>"$work/windows") &
  started=$!
  box=
  for _ in $(seq 100); do
    box=$(DISPLAY=$display xdotool search --name '^Brimwald$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.2
  done
  sleep 0.5
  refusal=$(grep -a -o '^brimwald: .*TORVEN\.RSC has sha256 .*' "$work/windows" | head -n 1)
  refusal=${refusal#brimwald: }
  refusal=${refusal%$'\r'}
  shown=$(grep -a -o 'L"[^"]*TORVEN\.RSC has sha256 [^"]*' "$work/windows" | head -n 1)
  shown=${shown#L\"}
  shown=${shown//\\\\/$'\x01'}
  shown=${shown//\\n/$'\n'}
  shown=${shown//$'\x01'/\\}
  longest=$(tr ' ' '\n' <<<"$shown" | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')
  [ -n "$refusal" ] && [ "${shown//$'\n'/}" = "$refusal" ] && [ "$longest" -le 40 ] ||
    fail "the refusal's message box shows (longest word $longest): $shown; standard error: $refusal"
  [ -n "$box" ] && DISPLAY=$display xdotool windowfocus --sync "$box" key --window "$box" Return
  wait "$started"

  # F12 in play saves the picture in the player's own Pictures\Brimwald, not
  # in the current folder, and the log says where. Wine links Pictures to
  # the Unix home: the prefix gets a folder of its own instead.
  pictures=$WINEPREFIX/drive_c/users/$(id -un)/Pictures
  appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/brimwald
  rm -f "$appdata/brimwald.ini"
  if [ -L "$pictures" ]; then rm "$pictures" && mkdir "$pictures"; fi
  rm -rf "$pictures/Brimwald"
  "$(dirname "$wine")/wineserver" -w
  cd "$work/elsewhere"
  env -u SDL_VIDEO_DRIVER DISPLAY="$display" timeout 60 "$wine" "$dir/brimwald.exe" >/dev/null 2>&1 &
  game=$!
  cd - >/dev/null
  window=
  for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Brimwald$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  shot=$pictures/Brimwald/brimwald-0001.png
  if [ -n "$window" ]; then
    # The keys go to the window that has the focus. SDL may make the window
    # again as it picks its renderer, so it is looked up at each try.
    for _ in 1 2 3 4; do
      sleep 2
      window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Brimwald$' 2>/dev/null | tail -n 1)
      DISPLAY=$display xdotool windowfocus "$window" key F12 2>/dev/null
      for _ in $(seq 15); do [ -s "$shot" ] && break; sleep 0.2; done
      [ -s "$shot" ] && break
    done
    # F6 changes a setting, which writes the settings file.
    DISPLAY=$display xdotool key F6
    for _ in $(seq 50); do [ -s "$appdata/brimwald.ini" ] && break; sleep 0.2; done
  else
    fail "the unpacked game showed no window"
  fi
  kill "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  [ "$(head -c 8 "$shot" 2>/dev/null | od -A n -t x1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "F12 saved no picture in Pictures\Brimwald: $(ls "$pictures/Brimwald" 2>&1)"
  [ -z "$(ls "$work/elsewhere" | grep '\.png$')" ] || fail "F12 saved in the current folder: $(ls "$work/elsewhere")"
  log=$appdata/brimwald.log
  # README.txt tells of every file the game keeps.
  for kept in $(ls "$appdata"); do
    grep -q -F "$kept" "$dir/README.txt" || fail "README.txt does not name $kept, which the game keeps"
  done
  [ -f "$appdata/brimwald.ini" ] || fail "F6 wrote no brimwald.ini"
  rm -f "$appdata/brimwald.ini"
  grep -q -x -F 'brimwald: wrote C:\users\'"$(id -un)"'\Pictures\Brimwald\brimwald-0001.png' \
    <(tr -d '\r' <"$log") || fail "the log does not say where the screenshot went: $(cat "$log")"
  rm -rf "$pictures/Brimwald"
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
else
  echo "skipped: the message box of a bad command line and F12 in a window (no Xvfb or xdotool)"
fi

# The installer, silently, into a folder of its own.
drive=$WINEPREFIX/drive_c
rm -rf "$drive/BrimwaldTest"
"$wine" "$setup" /S '/D=C:\BrimwaldTest' || fail "the installer failed"
for f in brimwald.exe brimwald-cli.exe brimwald_view.exe SDL3.dll assets/manifest.jsn uninstall.exe; do
  [ -f "$drive/BrimwaldTest/$f" ] || fail "the installer did not install $f"
done
(cd "$work/elsewhere" && WINEDEBUG=-all,trace+file timeout 4 "$wine" 'C:\BrimwaldTest\brimwald.exe' >/dev/null \
  2>"$work/trace")
opened=$(scores_opened "$work/trace")
[ "$opened" = "$appdata_scores" ] || fail "the installed game's scores are not in %APPDATA%\brimwald: ${opened:-none}"
link=$(find "$drive/ProgramData" -name 'Brimwald.lnk' 2>/dev/null | head -n 1)
[ -n "$link" ] || fail "no Start-menu entry"
# It starts the game in the game's own folder, not in a folder of all users.
start_in=$(strings -e l "$link" | grep -v -x -F -e 'C:\BrimwaldTest\brimwald.exe' | grep -i '^[a-z]:\\')
[ "$start_in" = 'C:\BrimwaldTest' ] || fail "the Start-menu entry starts in ${start_in:-no folder}"
scores=$drive/users/$(id -un)/AppData/Roaming/brimwald
mkdir -p "$scores"
printf 'scores' >"$scores/score.dat"
"$wine" 'C:\BrimwaldTest\uninstall.exe' /S '_?=C:\BrimwaldTest' || fail "the uninstaller failed"
for f in brimwald.exe brimwald-cli.exe brimwald_view.exe SDL3.dll assets; do
  [ ! -e "$drive/BrimwaldTest/$f" ] || fail "the uninstaller left $f"
done
[ -z "$(find "$drive/ProgramData" -name 'Brimwald.lnk' 2>/dev/null)" ] || fail "the Start-menu entry stayed"
[ "$(cat "$scores/score.dat" 2>/dev/null)" = scores ] || fail "the uninstaller took the scores"
rm -rf "$drive/BrimwaldTest" "$scores/score.dat"

if [ "$failures" = 0 ]; then
  echo "package: the zip and the installer behave"
  exit 0
fi
exit 1
