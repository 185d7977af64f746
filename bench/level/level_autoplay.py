#!/usr/bin/env python3
"""Times real levels played by the playtest bot, headless, from the game's own frame statistics.

    bench/level/level_autoplay.py [--bin BUILD/app/steelwarden] [--runs 3] [LEVEL ...]

Each level is played --runs times (steelwarden --headless --level N --autoplay --stats, in a fresh
data folder); one JSON line per level gives the medians: frame mean, p50, p99 and max, the split
into logic, physics, animation, rendering and audio (ms per frame), resident memory at the end,
the frames played, the wall time of a run and whether the bot completed the level.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BIN = os.path.join(HERE, "..", "..", "build", "release", "app", "steelwarden")

FRAMES = re.compile(r"frames (\d+): mean ([\d.]+) ms, p50 ([\d.]+) ms, p99 ([\d.]+) ms, max ([\d.]+) ms; "
                    r"over 16.7 ms (\d+), over 100 ms (\d+)")
SPLIT = re.compile(r"(logic|physics|animation|rendering|audio) ([\d.]+) ms")
MEMORY = re.compile(r"memory: resident (\d+) MB, peak (\d+) MB")


def play(binary, level):
    with tempfile.TemporaryDirectory(prefix="sw-level-bench-") as data:
        began = time.monotonic()
        run = subprocess.run([binary, "--headless", "--data-dir", data, "--level", str(level), "--autoplay",
                              "--stats"], capture_output=True, text=True)
        wall = time.monotonic() - began
    frames = FRAMES.search(run.stdout)
    memory = MEMORY.search(run.stdout)
    split_line = next((line for line in run.stdout.splitlines() if line.startswith("split per frame:")), "")
    if not frames or not memory or not split_line:
        sys.exit(f"level {level}: no statistics in the output (exit {run.returncode}):\n{run.stderr[-2000:]}")
    figures = {
        "frames": int(frames[1]),
        "frame_mean_ms": float(frames[2]),
        "frame_p50_ms": float(frames[3]),
        "frame_p99_ms": float(frames[4]),
        "frame_max_ms": float(frames[5]),
        "frames_over_16_7_ms": int(frames[6]),
        "frames_over_100_ms": int(frames[7]),
        "resident_mb": int(memory[1]),
        "peak_resident_mb": int(memory[2]),
        "wall_s": round(wall, 3),
    }
    for part, ms in SPLIT.findall(split_line):
        figures[part + "_ms"] = float(ms)
    figures["completed"] = run.returncode == 0
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=DEFAULT_BIN)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("levels", nargs="*", type=int, default=[1])
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    for level in args.levels:
        runs = [play(args.bin, level) for _ in range(args.runs)]
        line = {"level": level, "runs": args.runs}
        for key, value in runs[0].items():
            if key == "completed":
                line[key] = all(r[key] for r in runs)
            else:
                line[key] = statistics.median(r[key] for r in runs)
        print(json.dumps(line), flush=True)


if __name__ == "__main__":
    main()
