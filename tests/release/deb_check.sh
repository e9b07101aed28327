#!/usr/bin/env bash
# The Debian package as a Debian 12 user gets it: lintian finds no error or
# warning; apt installs it into a clean Debian 12 (a minimal system that
# debootstrap makes once and keeps in the dependency cache); the installed
# programs answer --version, verify a recording of the suite and check the
# levels; purging it, and the dependencies it brought, leaves the system as
# it was. Needs root (chroot, mount).
#   tests/release/deb_check.sh DEB RECORDING
set -u
deb=$(cd "$(dirname "${1:?the package}")" && pwd)/$(basename "$1")
recording=$(cd "$(dirname "${2:?a recording of the suite}")" && pwd)/$(basename "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cache=$("$source_dir/tools/deps_dir")
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

if [ "$(id -u)" != 0 ]; then
  echo "deb_check: needs root for the chroot; not run"
  exit 0
fi

work=$(mktemp -d)
root=$work/root
cleanup() {
  umount "$root/proc" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

if lintian --fail-on error,warning "$deb" >lintian.out 2>&1; then
  grep -E '^[EW]:' lintian.out && fail "lintian reported the lines above"
else
  cat lintian.out; fail "lintian failed on the package"
fi

base=$cache/debian12-minbase
if [ ! -x "$base/usr/bin/apt-get" ]; then
  rm -rf "$base.new"
  if ! debootstrap --variant=minbase bookworm "$base.new" "$("$source_dir/tools/debian_mirror")" \
      >debootstrap.log 2>&1; then
    tail -n 20 debootstrap.log; echo "FAIL debootstrap could not make a Debian 12 system"; exit 1
  fi
  rm -rf "$base" && mv "$base.new" "$base"
fi

cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" || { echo "FAIL cannot mount /proc in the chroot"; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
# What the system holds, but for apt's and dpkg's own records and logs.
files() {
  in_root find / -xdev \( -path /proc -o -path /tmp -o -path /var/cache/apt -o -path /var/lib/apt \
    -o -path /var/lib/dpkg -o -path /var/log -o -path /var/cache/debconf -o -path /etc/ld.so.cache \) \
    -prune -o -print | sort
}

in_root apt-get update -q >apt.log 2>&1 || { cat apt.log; echo "FAIL apt-get update in the chroot"; exit 1; }
files >before
cp "$deb" "$root/tmp/"
cp "$recording" "$root/tmp/recording.dem"
if ! in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >install.log 2>&1; then
  cat install.log; echo "FAIL apt could not install the package"; exit 1
fi

play() { in_root env HOME=/tmp/home SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy "$@"; }
mkdir -p "$root/tmp/home"
version=$(sed -n 's/^project(brimwald VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
out=$(play /usr/games/brimwald --version 2>&1)
grep -qE "^brimwald $version, SDL 3\.[0-9]+\.[0-9]+$" <<<"$out" || fail "--version said: $out"
out=$(cd /tmp && play /usr/games/brimwald --verify /tmp/recording.dem 2>&1)
grep -qE ": [0-9]+ frames, level [0-9]+, score [0-9]+, state [0-9a-f]{16}: as recorded$" <<<"$out" ||
  fail "--verify said: $out"
out=$(play /usr/games/brimwald_view --check 2>&1) || fail "brimwald_view --check failed: $out"
[ -s "$root/usr/share/doc/brimwald/assets.md" ] || fail "the authors' guide is not in /usr/share/doc/brimwald"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.brimwald.Brimwald.desktop")
[ "$exec_line" = /usr/games/brimwald ] || fail "the desktop entry starts '$exec_line'"
in_root ldd /usr/lib/brimwald/brimwald | grep -q 'libSDL3.so.0 => /usr/lib/brimwald/libSDL3.so.0' ||
  fail "the game does not find the package's own SDL"
[ -z "$(find "$root/usr/lib" "$root/lib" -name 'libSDL3*' -not -path '*/brimwald/*' 2>/dev/null)" ] ||
  fail "an SDL in the system's library folders"

rm -rf "$root/tmp/home"
if ! in_root apt-get purge -y -q --autoremove brimwald >purge.log 2>&1; then
  cat purge.log; fail "apt could not purge the package"
fi
files >after
if ! diff before after >left; then
  fail "purging left the system changed:"; head -n 20 left
fi
in_root dpkg-query -W -f='${Status}' brimwald 2>/dev/null | grep -q installed && fail "dpkg still knows the package"

[ "$failures" = 0 ] && echo "deb_check: the package installs, plays, checks and purges cleanly in Debian 12"
[ "$failures" = 0 ]
