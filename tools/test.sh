#!/usr/bin/env bash
# Builds and runs every test: tools/test.sh [release|debug|asan] (default release).
# Installs what is missing first, and gives the tests a virtual display when there is none,
# so rendering tests run with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

bash tools/bootstrap.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

jobs=$(nproc 2>/dev/null || echo 2)
# The bot's level scenarios (label "bot") play whole levels: the optimised build runs them, the
# sanitizer build leaves them out; every other scenario runs in both.
skip=()
[ "$preset" = asan ] && skip=(-LE bot)
run_ctest() { ctest --preset "$preset" -j "$jobs" "${skip[@]}" "$@"; }
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export LIBGL_ALWAYS_SOFTWARE=1
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs" "${skip[@]}"
else
  run_ctest
fi
