#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz preset: tests/fuzz/run.sh [SCALE] [TARGET...]
# Each target first replays every file of its committed corpus (tests/fuzz/corpus/TARGET, the
# reproducers included), then tries its fixed number of new inputs times SCALE (default 1, the
# CI amount) from a fixed seed. New inputs worth keeping land in build/fuzz/found/TARGET, a
# crashing one in build/fuzz/crashes/; add it to the corpus once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/../.."
scale=${1:-1}
shift || true
bin=build/fuzz/tests/fuzz
[ -d "$bin" ] || { echo "fuzz: build the fuzz preset first (cmake --preset fuzz && cmake --build --preset fuzz -j4)"; exit 2; }

# target  inputs per CI run  longest input
# (each about 10 to 60 s on a shared 15-core machine: about 2.5 min in all)
targets=(
  "fuzz_content 30000 16384"
  "fuzz_script  100000 8192"
  "fuzz_config  20000 4096"
  "fuzz_time    1000000 64"
  "fuzz_net     300000 16384"
  "fuzz_options 500000 512"
  "fuzz_promo   200000 16384"
)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p build/fuzz/crashes
status=0
for line in "${targets[@]}"; do
  read -r name runs maxlen <<<"$line"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  corpus=tests/fuzz/corpus/${name#fuzz_}
  found=build/fuzz/found/${name#fuzz_}
  mkdir -p "$found"
  dict=()
  [ -f "tests/fuzz/${name#fuzz_}.dict" ] && dict=(-dict="tests/fuzz/${name#fuzz_}.dict")
  start=$(date +%s)
  if ! "$bin/$name" -runs=0 "$corpus" >"build/fuzz/$name.replay.log" 2>&1 \
     || ! "$bin/$name" -seed=1 -runs=$((runs * scale)) -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
          -artifact_prefix="build/fuzz/crashes/$name-" -print_final_stats=1 "${dict[@]}" "$found" "$corpus" \
          >"build/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED (see build/fuzz/$name.log and build/fuzz/crashes/)"
    tail -30 "build/fuzz/$name.log" "build/fuzz/$name.replay.log" 2>/dev/null || true
    status=1
    continue
  fi
  execs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$name.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $name: corpus replayed, $execs inputs in $(( $(date +%s) - start )) s"
done
exit $status
