#!/usr/bin/env bash
# start_up.sh BINARY SCRIPTS: the start-up flow through the real game, each case from a fresh
# data folder: first launch with Yes to the main menu; the launch after Yes skips consent; after
# No the next launch asks again; a store that can no longer be written is still read.
set -u
bin=$1 scripts=$2
fail() { echo "$*"; exit 1; }
play() {  # data-dir script
  "$bin" --headless --data-dir "$1" --script "$scripts/$2" > "$1/out.log" 2>&1 || { cat "$1/out.log"; fail "$2 failed"; }
}
yes=$(mktemp -d) no=$(mktemp -d)
trap 'rm -rf "$yes" "$no"' EXIT
play "$yes" first_launch.txt
play "$yes" second_launch.txt
# A folder where the journal's shared memory must go: the file reads, but nothing can be written.
rm -f "$yes/settings.sqlite-shm" && mkdir "$yes/settings.sqlite-shm"
play "$yes" unwritable_launch.txt
rmdir "$yes/settings.sqlite-shm"
play "$no" after_no.txt
play "$no" asks_again.txt
exit 0
