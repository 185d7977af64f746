#!/usr/bin/env bash
# run_game.sh BINARY EXPECTED_STATUS EXPECTED_OUTPUT_REGEX ARGS...
# Runs the game with a fresh data folder and checks its exit status and what it printed.
set -u
bin=$1 want=$2 pattern=$3
shift 3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$bin" --data-dir "$data" "$@" 2>&1)
got=$?
if [ "$got" -ne "$want" ]; then
  echo "exit status $got, expected $want"; echo "$out"; exit 1
fi
if ! grep -Eq -- "$pattern" <<<"$out"; then
  echo "output lacks /$pattern/"; echo "$out"; exit 1
fi
exit 0
