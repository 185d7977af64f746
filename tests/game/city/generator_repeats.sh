#!/bin/sh
# Runs the city generator twice into scratch folders and compares them with each other and with
# the committed content.
set -eu
src="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$src/tools/content/make_city.py" --out "$tmp/a" >/dev/null
python3 "$src/tools/content/make_city.py" --out "$tmp/b" >/dev/null
diff -r "$tmp/a" "$tmp/b"
python3 "$src/tools/content/make_city.py" --seed 99 --out "$tmp/c" >/dev/null
if diff -rq "$tmp/a/city" "$tmp/c/city" >/dev/null; then
    echo "another seed wrote the same city"
    exit 1
fi
(cd "$tmp/a" && find . -type f) | while read -r f; do
    cmp -s "$tmp/a/$f" "$src/content/$f" || { echo "content/$f differs from the generator's output"; exit 1; }
done
echo "city generator: same output for the same seed, committed content up to date"
