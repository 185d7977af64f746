#!/usr/bin/env bash
# bot_skips_cut_scene.sh BINARY LEVEL [swaps]
# Plays LEVEL with the bot as a second start would (the level's first-start key already set, so
# the skip button shows): the bot skips the cut scene at once, the objective dialog opens once,
# and the level is still finished. With "swaps", the skip itself puts the real criminals in
# place: the bot's first way, as play begins, leads to one of them.
set -u
bin=$1 level=$2 swaps=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script only sets the key; its last step keeps it running until the bot ends the run.
printf '0 set-key 1stTimeL%s 1\n900 quit\n' "$level" >"$work/replay.txt"
out=$("$bin" --data-dir "$work/data" --headless --level "$level" --autoplay --seed 1 --script "$work/replay.txt" 2>&1)
got=$?
fail() { echo "$1"; echo "$out" | grep 'bot:'; exit 1; }
[ "$got" -eq 0 ] || fail "exit status $got, expected 0"
grep -q "bot: .*skipping the cut scene" <<<"$out" || fail "the skip was never offered"
shown=$(grep -c "bot: .*objective shown" <<<"$out")
[ "$shown" -eq 1 ] || fail "the objective dialog opened $shown times"
grep -q "bot: .*level $level complete after" <<<"$out" || fail "level $level not completed"
if [ -n "$swaps" ]; then
  first=$(grep -m1 -E "bot: \[[0-9.]+\] heading for" <<<"$out")
  grep -qE "bot: \[0\.[0-9]\] heading for the (enemy|gunman)" <<<"$first" || fail "no criminal in place at once: $first"
fi
