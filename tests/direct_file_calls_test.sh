#!/usr/bin/env bash
# Every file the programs open, write, rename or list goes through src/base/fs,
# whose Windows forms take wide paths: a narrow call anywhere else breaks names
# like Jürgen on Windows. The linker's view decides, not the source text, so a
# call through a macro, a template or a library header counts too. Argument:
# a build folder (Linux or Windows; its CMakeCache.txt names the nm to use).
set -u
build=$1
nm=$(sed -n 's/^CMAKE_NM:FILEPATH=//p' "$build/CMakeCache.txt")
[ -x "$nm" ] || { echo "FAIL no nm in $build/CMakeCache.txt"; exit 1; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The C library's, POSIX's, the Microsoft C runtime's, Win32's, the C++
# library's and SDL's own ways to reach a file by its name.
calls='fopen|fopen64|freopen|freopen64|fdopen|tmpfile|open|open64|openat|openat64|creat|creat64'
calls+='|rename|renameat|renameat2|remove|unlink|unlinkat|mkdir|mkdirat|rmdir|opendir|fdopendir|scandir'
calls+='|stat|stat64|lstat|lstat64|fstatat|fstatat64|__xstat|__xstat64|__lxstat|__lxstat64|statx'
calls+='|access|faccessat|readlink|readlinkat|symlink|link|truncate|chmod|utimensat|mkstemp|mkfifo|realpath'
calls+='|_w?fopen|_w?freopen|_w?fsopen|_w?open|_w?sopen|_w?sopen_s|_w?stat(32|64|i64)?(i64)?|_w?mkdir|_w?rmdir'
calls+='|_w?rename|_w?remove|_w?unlink|_w?access|_w?findfirst(32|64)?(i64)?|_w?chmod|_w?utime|_lopen|_lcreat'
calls+='|OpenFile|CreateFile[AW2]?|DeleteFile[AW]|MoveFile(Ex)?[AW]|ReplaceFile[AW]|CopyFile(Ex)?[AW]'
calls+='|CreateDirectory(Ex)?[AW]|RemoveDirectory[AW]|FindFirstFile(Ex)?[AW]|GetFileAttributes(Ex)?[AW]'
calls+='|SetFileAttributes[AW]|CreateHardLink[AW]|CreateSymbolicLink[AW]'
calls+='|SDL_IOFromFile|SDL_LoadFile|SDL_SaveFile|SDL_CreateDirectory|SDL_RemovePath|SDL_RenamePath'
calls+='|SDL_CopyFile|SDL_GetPathInfo|SDL_EnumerateDirectory|SDL_GlobDirectory|SDL_LoadBMP|SDL_SaveBMP'
calls+='|SDL_LoadWAV|SDL_Open(Title|User|File)Storage'
cxx='basic_(i|o|)fstream|basic_filebuf|St10filesystem'

# The undefined symbols of an archive or object, one "object symbol" a line,
# without the import prefix and the symbol version.
undefined() {
    "$nm" -A -u "$1" 2>/dev/null | awk '{
        n = split($1, part, ":"); object = part[n - 1]; sub(/.*\//, "", object)
        symbol = $NF; sub(/^__imp_/, "", symbol); sub(/@.*/, "", symbol)
        print object, symbol }'
}
direct() { grep -E " (($calls)|_Z.*($cxx).*)\$"; }

libraries=()
for lib in brimwald_core brimwald_host brimwald_app; do
    [ -f "$build/lib$lib.a" ] || { fail "no lib$lib.a in $build"; continue; }
    libraries+=("$build/lib$lib.a")
done
mains=$(find "$build/CMakeFiles" -path '*/src/app/main_*' \( -name '*.o' -o -name '*.obj' \))
[ -n "$mains" ] || fail "no main objects of the programs in $build"

found=$(for f in "${libraries[@]}" $mains; do undefined "$f"; done | direct | sort -u)
# The file layer itself must show such calls: else these names are not the
# ones this toolchain uses, and the check would find nothing anywhere.
grep -E '^fs\.cpp\.o(bj)? ' <<<"$found" >/dev/null || fail "src/base/fs shows none of the calls; the names are wrong"
# Allowed: a GUI program started from a console takes the console's own
# device as its standard streams (CONOUT$, never a file).
others=$(grep -v -E '^fs\.cpp\.o(bj)? ' <<<"$found" | grep -v -E '^startup\.cpp\.o(bj)? freopen$')
if [ -n "$others" ]; then
    fail "direct file calls outside src/base/fs (object, call):"
    sed 's/^/    /' <<<"$others"
fi

if [ "$failures" = 0 ]; then
    echo "direct file calls: only src/base/fs makes them"
    exit 0
fi
exit 1
