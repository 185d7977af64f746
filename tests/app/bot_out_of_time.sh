#!/usr/bin/env bash
# bot_out_of_time.sh BINARY CONTENT_DIR
# Plays level 1 with the bot on a copy of the content whose level timer runs out in a second:
# the level must fail through its fail dialog and the run exit 1.
set -u
bin=$1 content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$content" "$work/content"
hud="$work/content/prefabs/Hud.prefab.json"
python3 - "$hud" <<'PY'
import json, sys
path = sys.argv[1]
doc = json.load(open(path))
def walk(o):
    for c in o.get("components", []):
        if c.get("type") == "GpUiManager":
            c["timeDecreaseAmount"] = 0.5
    for k in o.get("children", []):
        walk(k)
walk(doc["object"])
json.dump(doc, open(path, "w"))
PY
out=$("$bin" --data-dir "$work/data" --content "$work/content" --headless --level 1 --autoplay --seed 1 2>&1)
got=$?
if [ "$got" -ne 1 ]; then echo "exit status $got, expected 1"; echo "$out"; exit 1; fi
if ! grep -q "bot: .*level 1 failed" <<<"$out"; then echo "no failure seen"; echo "$out"; exit 1; fi
exit 0
