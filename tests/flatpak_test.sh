#!/usr/bin/env bash
# The Flatpak manifest as flatpak-builder's own parser reads it (no runtime is
# needed for that): the application id the desktop files carry, the command,
# what a game with a window, sound and gamepads must be granted, the SDL
# release the other editions are built with, and a build of the programs alone.
# $1 is the build folder.
set -u
build=$(cd "${1:?the build folder}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
manifest=$source_dir/dist/flatpak/org.brimwald.Brimwald.yml
if ! command -v flatpak-builder >/dev/null; then
  echo "flatpak_test: flatpak-builder is not installed (apt-get install flatpak-builder); not run"
  exit 77
fi
# The parser leaves a .flatpak-builder folder where it runs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! json=$(flatpak-builder --show-manifest "$manifest" 2>&1); then
  echo "FAIL flatpak-builder does not read the manifest:"; echo "$json"; exit 1
fi
app_id=$(sed -n 's/.*HOST_APP_ID = "\(.*\)";$/\1/p' "$source_dir/src/host/host.h")
sdl_dir=$(sed -n 's/^SDL3_DIR:PATH=//p' "$build/CMakeCache.txt")
sdl_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$sdl_dir/SDL3ConfigVersion.cmake" 2>/dev/null)
APP_ID=$app_id SDL_VERSION=$sdl_version MANIFEST_DIR=$(dirname "$manifest") SOURCE_DIR=$source_dir node -e '
  const fs = require("fs"), path = require("path");
  const m = JSON.parse(fs.readFileSync(0, "utf8"));
  const fail = [];
  const want = (ok, what) => { if (!ok) fail.push(what); };
  want(m.id === process.env.APP_ID, "the id is " + m.id + ", not " + process.env.APP_ID);
  want(m.command === "brimwald", "the command is " + m.command);
  for (const grant of ["--socket=wayland", "--socket=fallback-x11", "--share=ipc", "--socket=pulseaudio", "--device=all"])
    want((m["finish-args"] || []).includes(grant), "no " + grant);
  want(!(m["finish-args"] || []).some(a => a.startsWith("--filesystem=")), "a file system grant");
  const mod = name => (m.modules || []).find(x => x.name === name) || {};
  const sdl = (mod("SDL3").sources || [])[0] || {};
  if (process.env.SDL_VERSION) want(sdl.tag === "release-" + process.env.SDL_VERSION,
    "SDL is " + sdl.tag + ", the build has " + process.env.SDL_VERSION);
  const app = mod("brimwald");
  want((app["config-opts"] || []).includes("-DBUILD_TESTING=OFF"), "the game module builds the tests");
  const src = (app.sources || [])[0] || {};
  want(src.type === "dir" && fs.existsSync(path.join(process.env.MANIFEST_DIR, src.path || "", "CMakeLists.txt")) &&
       fs.realpathSync(path.join(process.env.MANIFEST_DIR, src.path)) === fs.realpathSync(process.env.SOURCE_DIR),
       "the game module is not built from this checkout");
  for (const f of fail) console.log("FAIL flatpak: " + f);
  process.exit(fail.length ? 1 : 0);
' <<<"$json" || exit 1
echo "flatpak_test: the manifest reads and grants what the game needs"
