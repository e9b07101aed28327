#!/usr/bin/env bash
# cmake --install into a private prefix: the layout, the links, the installed
# programs finding their assets from any folder, the installed game keeping
# its scores in the user's data folder (and the build folder's not), the
# authors' tools and guide, and the
# desktop entry and metainfo checked by their validators where installed, and
# the manual page.
# $1 is the build folder.
set -u
build=$(cd "${1:?the build folder}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
app=org.brimwald.Brimwald
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }

prefix="$work/prefix with space"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    echo "cmake --install failed:"; cat "$work/install.log"
    exit 1
fi

# The layout.
for f in lib/brimwald/brimwald lib/brimwald/brimwald_view lib/brimwald/assets/manifest.jsn \
         lib/brimwald/make_open_assets lib/brimwald/show_assets \
         share/doc/brimwald/assets.md share/doc/brimwald/example-level.png \
         share/doc/brimwald/sheets/tiles-set1.png share/doc/brimwald/sheets/sprites.png \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/128x128/apps/$app.png share/man/man6/brimwald.6; do
    if [ -f "$prefix/$f" ]; then pass; else fail "layout: $f is missing"; fi
done
for pair in brimwald:brimwald brimwald_view:brimwald_view brimwald_make_open_assets:make_open_assets \
            brimwald_show_assets:show_assets; do
    b=${pair%%:*} p=${pair#*:}
    if [ -L "$prefix/bin/$b" ] && [ "$(readlink "$prefix/bin/$b")" = "../lib/brimwald/$p" ] &&
       [ "$prefix/bin/$b" -ef "$prefix/lib/brimwald/$p" ]; then
        pass
    else
        fail "layout: bin/$b is not a link to ../lib/brimwald/$p"
    fi
done
if cmp -s "$source_dir/docs/assets.md" "$prefix/share/doc/brimwald/assets.md"; then pass; else fail "the installed guide is not docs/assets.md"; fi

# An author's first steps with the installed tools, from a folder of their own:
# a fresh folder, checked clean, drawn whole.
mkdir -p "$work/author"
if (cd "$work/author" && "$prefix/bin/brimwald_make_open_assets" mine >"$work/tool.log" 2>&1 &&
    SDL_VIDEO_DRIVER=dummy "$prefix/bin/brimwald_view" --check --assets mine 2 >>"$work/tool.log" 2>&1 &&
    "$prefix/bin/brimwald_show_assets" mine preview >>"$work/tool.log" 2>&1) &&
   [ -s "$work/author/preview/level02.png" ]; then
    pass
else
    fail "the installed authors' tools:"; cat "$work/tool.log"
fi
if cmp -s "$build/assets/manifest.jsn" "$prefix/lib/brimwald/assets/manifest.jsn" &&
   [ "$(cd "$build/assets" && find . -type f | sort)" = "$(cd "$prefix/lib/brimwald/assets" && find . -type f | sort)" ]; then
    pass
else
    fail "layout: the installed assets are not the open assets"
fi
if head -c 24 "$prefix/share/icons/hicolor/128x128/apps/$app.png" | od -An -tx1 | tr -d ' \n' |
   grep -q '^89504e470d0a1a0a0000000d494844520000008000000080$'; then
    pass
else
    fail "the icon is not a 128 by 128 PNG"
fi

# runs NAME SECONDS -- COMMAND...: starts COMMAND in $work/cwd on the dummy
# driver, asks it to end (SIGTERM, which SDL makes a quit request) after that
# long, and checks that it ended with status 0 and said nothing.
runs() {
    local name=$1 seconds=$2
    shift 3
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && exec env SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy "$@") \
        >"$work/out" 2>"$work/err" </dev/null &
    local pid=$!
    sleep "$seconds"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    local status=$?
    if [ "$status" != 0 ] || [ -s "$work/err" ]; then
        fail "$name: status $status"; cat "$work/err"
    else
        pass
    fi
}

# From a folder of its own, through the links: the installed programs find
# the assets beside their real place.
data="$work/data"
XDG_DATA_HOME="$data" runs "installed viewer" 1 -- "$prefix/bin/brimwald_view" 3
[ -e "$data/brimwald" ] && fail "the viewer made a data folder"
XDG_DATA_HOME="$data" runs "installed game" 2 -- "$prefix/bin/brimwald"
if [ -d "$data/brimwald" ]; then pass; else fail "the installed game did not make its data folder $data/brimwald"; fi
rm -rf "$data"
XDG_DATA_HOME="$data" runs "build folder's game" 2 -- "$build/brimwald" --assets "$build/assets"
[ -e "$data/brimwald" ] && fail "the build folder's game made a data folder: its scores belong in the current folder"

# The desktop entry starts the installed game.
entry="$prefix/share/applications/$app.desktop"
if grep -qxF "Exec=\"$prefix/bin/brimwald\"" "$entry" && grep -qxF "Icon=$app" "$entry"; then
    pass
else
    fail "the desktop entry does not start $prefix/bin/brimwald with the icon $app:"; cat "$entry"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
    if desktop-file-validate "$entry" >"$work/validate" 2>&1 && [ ! -s "$work/validate" ]; then
        pass
    else
        fail "desktop-file-validate:"; cat "$work/validate"
    fi
else
    echo "note: desktop-file-validate is not installed (apt-get install desktop-file-utils); the entry was not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    if appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$work/validate" 2>&1; then
        pass
    else
        fail "appstreamcli validate:"; cat "$work/validate"
    fi
else
    echo "note: appstreamcli is not installed (apt-get install appstream); the metainfo was not validated"
fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
