#!/usr/bin/env bash
# store_runs.sh BINARY: what one run of the game stores, the next run reads; a garbage file in
# place of the store is moved aside, defaults are served and the game runs on.
set -u
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
script=$data/check.txt
fail() { echo "$*"; exit 1; }

"$bin" --headless --data-dir "$data" --scene Sandbox --frames 5 >/dev/null 2>&1 || fail "first run failed"
printf '0.2 expect-key sandboxRuns 2\n0.3 quit\n' > "$script"
"$bin" --headless --data-dir "$data" --scene Sandbox --script "$script" 2>"$data/err" || { cat "$data/err"; fail "second run did not read 2"; }

rm -f "$data"/settings.sqlite*
head -c 4096 /dev/urandom > "$data/settings.sqlite"
printf '0.2 expect-key sandboxRuns 1\n0.3 quit\n' > "$script"
"$bin" --headless --data-dir "$data" --scene Sandbox --script "$script" 2>"$data/err" || { cat "$data/err"; fail "run over a garbage store failed"; }
ls "$data" | grep -q 'settings.sqlite.*[0-9]' || { ls "$data"; fail "garbage store was not moved aside"; }
grep -qi 'aside' "$data/err" || { cat "$data/err"; fail "no log line about the damaged store"; }
exit 0
