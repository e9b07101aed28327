#!/bin/bash
# show_assets renders the open assets folder: twenty level maps and four pictures.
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
            help map title victory; do
    file="$out/$name.png"
    if [ ! -s "$file" ] || [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        echo "missing or not a PNG: $file"
        status=1
    fi
done
# A wrong usage is refused.
if "$build/show_assets" "$build/assets" 2>/dev/null; then
    echo "show_assets accepted a missing argument"
    status=1
fi
exit $status
