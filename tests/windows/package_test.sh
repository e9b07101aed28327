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
[[ "${#said[@]}" = 6 && "${said[0]}" =~ ^brimwald\ [0-9.]+,\ SDL\ [0-9]+\.[0-9]+\.[0-9]+$ &&
   "${said[1]}" = "status 0" && "${said[2]}" =~ ^brimwald:\ walk\.dem:\ .*:\ as\ recorded$ &&
   "${said[3]}" = "status 0" && "${said[4]}" = "$usage" && "$usage" =~ ^usage:\ brimwald\  &&
   "${said[5]}" = "status 2" ]] ||
  { fail "brimwald-cli.exe from cmd printed (the usage line: $usage):"; printf '    %s\n' "${said[@]}"; }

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
