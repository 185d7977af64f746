#!/usr/bin/env python3
"""Times real levels played by the playtest bot, headless, from the game's own frame statistics.

    bench/level/level_autoplay.py [--bin BUILD/app/steelwarden] [--runs 3] [--window WxH] [--seed N] [LEVEL ...]

Each level is played --runs times (steelwarden --headless --level N --autoplay --stats, in a fresh
data folder); one JSON line per level gives the medians: frame mean, p50, p99 and max, the split
into logic, physics, animation, rendering and audio (ms per frame), resident memory at the end,
the frames played, the wall time of a run, the processor time a frame took on all the game's
threads (the software rasteriser's included: the work a frame costs, which a busy machine's wall
clock hides) and whether the bot completed the level. --seed N is handed to the game, which picks
the weather with it.

With --window WxH the level is drawn in a window of that size with software GL
(LIBGL_ALWAYS_SOFTWARE=1) instead of headless, and the line also gives the frames per second; it
needs a display, for example xvfb-run -a -s "-screen 0 1280x720x24" bench/level/level_autoplay.py
--window 1280x720 12 17.
"""
import argparse
import json
import os
import resource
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


def children_cpu_s():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime


def play(binary, level, window, seed):
    env = dict(os.environ)
    if window:
        display = ["--window", window]
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
    else:
        display = ["--headless"]
    with tempfile.TemporaryDirectory(prefix="sw-level-bench-") as data:
        seeded = ["--seed", str(seed)] if seed is not None else []
        began, cpu_before = time.monotonic(), children_cpu_s()
        run = subprocess.run([binary, *display, "--data-dir", data, "--level", str(level), "--autoplay", "--stats",
                              *seeded], capture_output=True, text=True, env=env)
        wall, cpu = time.monotonic() - began, children_cpu_s() - cpu_before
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
        "cpu_ms_per_frame": round(1000.0 * cpu / max(int(frames[1]), 1), 2),
    }
    for part, ms in SPLIT.findall(split_line):
        figures[part + "_ms"] = float(ms)
    if window:
        figures["fps"] = round(1000.0 / figures["frame_mean_ms"], 1) if figures["frame_mean_ms"] > 0 else 0.0
    figures["completed"] = run.returncode == 0
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=DEFAULT_BIN)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--window", metavar="WxH", help="draw in a window of this size (software GL)")
    parser.add_argument("--seed", type=int, help="seed the game's random source (the weather)")
    parser.add_argument("levels", nargs="*", type=int, default=[1])
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if args.window is not None:
        if not re.fullmatch(r"[1-9]\d*x[1-9]\d*", args.window):
            parser.error("--window needs WIDTHxHEIGHT, for example 1280x720")
        if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
            parser.error("--window needs a display: run it under xvfb-run -a -s \"-screen 0 1280x720x24\"")
    for level in args.levels:
        runs = [play(args.bin, level, args.window, args.seed) for _ in range(args.runs)]
        line = {"level": level, "runs": args.runs}
        if args.seed is not None:
            line["seed"] = args.seed
        if args.window:
            line["window"] = args.window
        for key, value in runs[0].items():
            if key == "completed":
                line[key] = all(r[key] for r in runs)
            else:
                line[key] = statistics.median(r[key] for r in runs)
        print(json.dumps(line), flush=True)


if __name__ == "__main__":
    main()
