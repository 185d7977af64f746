#!/usr/bin/env bash
# Builds the game and runs it: tools/play.sh [game options] (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target steelwarden
exec build/release/app/steelwarden "$@"
