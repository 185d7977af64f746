#!/usr/bin/env bash
# level_scenarios.sh BINARY SCRIPTS: levels played through the real game, headless.
#  - level 2 twice from one data folder: the first start shows no skip button, the second skips,
#    lets the timer run out, restarts and finds the robot placed 0.3 s after the reload; then
#    the pause dialog by button and back key;
#  - level 1 from a fresh folder completed on its final spot, then NEXT into level 2.
set -u
bin=$1 scripts=$2
fail() { echo "$*"; exit 1; }
play() {  # data-dir level script
  "$bin" --headless --data-dir "$1" --level "$2" --script "$scripts/$3" > "$1/out.log" 2>&1 ||
    { cat "$1/out.log"; fail "$3 failed"; }
}
two=$(mktemp -d) one=$(mktemp -d)
trap 'rm -rf "$two" "$one"' EXIT
play "$two" 2 level2_first_start.txt
play "$two" 2 level2_timer_fails.txt
play "$two" 2 level2_pause.txt
play "$one" 1 level1_complete_next.txt
exit 0
