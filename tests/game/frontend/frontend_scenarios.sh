#!/usr/bin/env bash
# frontend_scenarios.sh BINARY SCRIPTS: the front end through the real game, each script from a
# fresh data folder (consent, splash, menu, level cards, the robot shop, the house adverts).
set -u
bin=$1 scripts=$2
status=0
for script in "$scripts"/*.txt; do
  dir=$(mktemp -d)
  if ! "$bin" --headless --data-dir "$dir" --script "$script" > "$dir/out.log" 2>&1; then
    echo "$(basename "$script") failed:"; grep -E "FAILED|script:" "$dir/out.log" || tail -20 "$dir/out.log"
    status=1
  fi
  rm -rf "$dir"
done
exit $status
