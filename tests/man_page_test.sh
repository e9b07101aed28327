#!/usr/bin/env bash
# The manual page: groff reads it without a single warning, and every option
# that the programs' --help lists is documented there and in the README.
set -u
build=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
page=$source_dir/dist/brimwald.6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

if ! command -v groff >/dev/null; then
    echo "skipped: groff is not installed (apt-get install groff-base)"
    exit 77
fi
if groff -man -ww -z "$page" >"$work/warnings" 2>&1 && [ ! -s "$work/warnings" ]; then
    passes=$((passes + 1))
else
    fail "groff warns about dist/brimwald.6:"; cat "$work/warnings"
fi
groff -man -Tascii -P-cbu "$page" >"$work/page" 2>/dev/null

for program in brimwald brimwald_view; do
    if ! "$build/$program" --help >"$work/help" 2>"$work/err"; then
        fail "$program --help failed"; cat "$work/err"; continue
    fi
    options=$(grep -o '^  --[a-z-]*' "$work/help" | tr -d ' ')
    [ -n "$options" ] || fail "$program --help lists no options"
    for option in $options; do
        if grep -qe "$option\b" "$work/page"; then passes=$((passes + 1)); else fail "the manual page lacks $option"; fi
        if grep -qe "$option\b" "$source_dir/README.md"; then passes=$((passes + 1)); else fail "the README lacks $option"; fi
    done
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
