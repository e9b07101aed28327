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
for f in brimwald.exe brimwald_view.exe SDL3.dll README.txt LICENSE.txt assets/manifest.jsn \
         licences/SDL3.txt licences/cJSON.txt licences/stb.txt; do
  [ -f "$dir/$f" ] || fail "the zip has no $f"
done
extra=$(cd "$dir" && ls | grep -v -x -e brimwald.exe -e brimwald_view.exe -e SDL3.dll -e README.txt \
  -e LICENSE.txt -e assets -e licences)
[ -z "$extra" ] || fail "the zip holds more: $extra"

# Unpacked, the game finds its assets beside itself from any folder; it
# plays until stopped, so four seconds without a word is a start.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && timeout 4 "$wine" "$dir/brimwald.exe" >"$work/out" 2>"$work/err")
status=$?
[ "$status" = 124 ] || fail "the unpacked game stopped with status $status: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the unpacked game said: $(cat "$work/err")"
[ -z "$(ls "$dir" | grep -v -x -e brimwald.exe -e brimwald_view.exe -e SDL3.dll -e README.txt \
  -e LICENSE.txt -e assets -e licences)" ] || fail "the game wrote beside itself: $(ls "$dir")"

# The installer, silently, into a folder of its own.
drive=$WINEPREFIX/drive_c
rm -rf "$drive/BrimwaldTest"
"$wine" "$setup" /S '/D=C:\BrimwaldTest' || fail "the installer failed"
for f in brimwald.exe brimwald_view.exe SDL3.dll assets/manifest.jsn uninstall.exe; do
  [ -f "$drive/BrimwaldTest/$f" ] || fail "the installer did not install $f"
done
link=$(find "$drive/ProgramData" -name 'Brimwald.lnk' 2>/dev/null | head -n 1)
[ -n "$link" ] || fail "no Start-menu entry"
scores=$drive/users/$(id -un)/AppData/Roaming/brimwald
mkdir -p "$scores"
printf 'scores' >"$scores/score.dat"
"$wine" 'C:\BrimwaldTest\uninstall.exe' /S '_?=C:\BrimwaldTest' || fail "the uninstaller failed"
for f in brimwald.exe brimwald_view.exe SDL3.dll assets; do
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
