#!/usr/bin/env python3
"""Resident memory in play, in a window, the way a player gets there.

    bench/level/memory_in_play.py [--bin BUILD/app/steelwarden] [--runs 3] [--frames 900]
                                  [--size 1280x720] [PATH ...]

PATH is a level number (`--level N --autoplay --seed 1`, straight into play) or `menu` (the normal
start: consent given, then a tap on the main menu and a tap on the level card, and play until the
run ends). Each is run --runs times, each in a fresh data folder, through xvfb-run on the software
renderer when there is no display; one JSON line per path gives the medians of the game's own
"memory: resident N MB, peak N MB" at the end of the run, and every run's figure.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BIN = os.path.join(HERE, "..", "..", "build", "release", "app", "steelwarden")
MEMORY = re.compile(r"memory: resident (\d+) MB, peak (\d+) MB")

CONSENT = "0.5 press YesButton\n"
MENU_TO_PLAY = "0.6 touch 640 360\n0.8 touch 640 360\n{seconds} quit\n"


def run(binary, path, frames, size):
    with tempfile.TemporaryDirectory(prefix="sw-memory-bench-") as data:
        base = [binary, "--data-dir", data, "--window", size, "--stats"]
        if not os.environ.get("DISPLAY"):
            base = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + base
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE=os.environ.get("LIBGL_ALWAYS_SOFTWARE", "1"))
        if path == "menu":
            consent = os.path.join(data, "consent.txt")
            play = os.path.join(data, "play.txt")
            with open(consent, "w") as f:
                f.write(CONSENT + "1 quit\n")
            with open(play, "w") as f:
                f.write(MENU_TO_PLAY.format(seconds=max(2.0, frames / 60)))
            subprocess.run(base + ["--script", consent], capture_output=True, text=True, env=env)
            args = base + ["--script", play]
        else:
            args = base + ["--level", str(path), "--autoplay", "--seed", "1", "--frames", str(frames)]
        out = subprocess.run(args, capture_output=True, text=True, env=env)
    memory = MEMORY.search(out.stdout)
    if not memory:
        sys.exit(f"{path}: no memory figure in the output (exit {out.returncode}):\n{out.stderr[-2000:]}")
    return int(memory[1]), int(memory[2])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=DEFAULT_BIN)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--frames", type=int, default=900, help="frames of play (the menu path: seconds x 60)")
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("paths", nargs="*", default=["1", "12", "17", "menu"])
    args = parser.parse_args()
    if args.runs < 1 or args.frames < 1:
        parser.error("--runs and --frames must be at least 1")
    if not re.fullmatch(r"\d+x\d+", args.size):
        parser.error("--size is WxH")
    for path in args.paths:
        if path != "menu" and not path.isdigit():
            parser.error(f"{path}: a level number or 'menu'")
        runs = [run(args.bin, path, args.frames, args.size) for _ in range(args.runs)]
        print(json.dumps({
            "path": path,
            "runs": args.runs,
            "frames": args.frames,
            "resident_mb": statistics.median(r[0] for r in runs),
            "peak_resident_mb": statistics.median(r[1] for r in runs),
            "resident_mb_each": [r[0] for r in runs],
        }), flush=True)


if __name__ == "__main__":
    main()
