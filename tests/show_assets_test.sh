#!/bin/bash
# show_assets renders the open assets folder: twenty level maps, four
# pictures and the numbered sheets of the tile sets and the sprites.
set -u
build="$1"
out="$build/preview"
rm -rf "$out"
if ! "$build/show_assets" "$build/assets" "$out"; then
    echo "show_assets failed"
    exit 1
fi
status=0
for name in level01 level02 level03 level04 level05 level06 level07 level08 level09 level10 \
            level11 level12 level13 level14 level15 level16 level17 level18 level19 level20 \
            help map title victory tiles-set1 tiles-set2 tiles-set3 tiles-set4 tiles-set5 tiles-set6 sprites; do
    file="$out/$name.png"
    if [ ! -s "$file" ] || [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        echo "missing or not a PNG: $file"
        status=1
    fi
done
# The guide shows the open assets' sheets: they are what the tool draws now
# (make them again with: build/show_assets build/assets OUT, then copy
# tiles-set*.png and sprites.png into docs/sheets).
docs="$(dirname "$0")/../docs/sheets"
for name in tiles-set1 tiles-set2 tiles-set3 tiles-set4 tiles-set5 tiles-set6 sprites; do
    if ! cmp -s "$out/$name.png" "$docs/$name.png"; then
        echo "docs/sheets/$name.png is not the sheet show_assets draws of the open assets"
        status=1
    fi
done
# A wrong usage is refused.
if "$build/show_assets" "$build/assets" 2>/dev/null; then
    echo "show_assets accepted a missing argument"
    status=1
fi
exit $status
