#!/usr/bin/env bash
# Every content generator (those writing through generated.py) run with --check: each file it
# writes must be exactly what the generator writes now, so no hand edit can hide in one.
set -euo pipefail
cd "$(dirname "$0")"
status=0
for g in $(grep -l "generated.emit" ./*.py); do
  python3 "$g" --check || status=1
done
exit $status
