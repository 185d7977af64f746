#!/usr/bin/env python3
"""Start-up figures and the longest frames on the way to play, in a window.

    bench/level/start_up.py [--bin BUILD/app/steelwarden] [--runs 3] [--size 1280x720] [PATH ...]

PATH is `menu` (the normal start, consent given on an earlier run, the splash movie skipped by a
tap, then a few seconds of the main menu), `level` (the same, then PlayButton and LevelCard1 and a
few seconds of play) or `direct` (`--scene GamePlay`: a start straight into the main scene). Each
is run --runs times, each in a fresh data folder, through xvfb-run on the software renderer when
there is no display. One JSON line per path gives the medians and every run's figures:

  first_frame_ms   process start to the first presented frame
  menu_ms          process start to the main menu's first presented frame
  watched_s        how long the movie played before the tap
  menu_less_wait_ms  menu_ms less the splash's 2 s wait and the watching: the start's own cost
  max_frame_ms     the run's longest frame (--stats), frames_over_100 how many passed 100 ms
  slow_frames      each frame over 100 ms, as the game logs it (scene and split)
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
SPLASH_WAIT_MS = 2000

CONSENT = "0.5 press YesButton\n1 quit\n"
SCRIPTS = {
    "menu": "0.6 touch 640 360\n0.8 touch 640 360\n6 quit\n",
    "level": "0.6 touch 640 360\n0.8 touch 640 360\n5 press PlayButton\n6.5 press LevelCard1\n10 quit\n",
    "direct": "3 quit\n",
}

FIRST = re.compile(r"start-up: first frame, \S+ presented (\d+) ms after start")
MENU = re.compile(r"start-up: (?:first frame, )?GamePlay presented (\d+) ms after start")
WATCHED = re.compile(r"movie \S+ skipped at ([\d.]+) s")
STATS = re.compile(r"max ([\d.]+) ms; over 16.7 ms \d+, over 100 ms (\d+)")
SLOW = re.compile(r"frame \d+ \(\S+\) took \d+ ms:.*")


def run(binary, path, size):
    with tempfile.TemporaryDirectory(prefix="sw-start-bench-") as data:
        base = [binary, "--data-dir", data, "--window", size, "--stats"]
        if not os.environ.get("DISPLAY"):
            base = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + base
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE=os.environ.get("LIBGL_ALWAYS_SOFTWARE", "1"))
        script = os.path.join(data, "play.txt")
        with open(script, "w") as f:
            f.write(SCRIPTS[path])
        if path == "direct":
            args = base + ["--scene", "GamePlay", "--script", script]
        else:
            consent = os.path.join(data, "consent.txt")
            with open(consent, "w") as f:
                f.write(CONSENT)
            subprocess.run(base + ["--script", consent], capture_output=True, text=True, env=env)
            args = base + ["--script", script]
        out = subprocess.run(args, capture_output=True, text=True, env=env)
    text = out.stdout + out.stderr
    first, menu, stats = FIRST.search(text), MENU.search(text), STATS.search(text)
    if not (first and menu and stats):
        sys.exit(f"{path}: start-up figures missing (exit {out.returncode}):\n{text[-2000:]}")
    watched = WATCHED.search(text)
    fig = {
        "first_frame_ms": int(first[1]),
        "menu_ms": int(menu[1]),
        "max_frame_ms": float(stats[1]),
        "frames_over_100": int(stats[2]),
        "slow_frames": SLOW.findall(text),
    }
    if path != "direct":
        fig["watched_s"] = float(watched[1]) if watched else 0.0
        fig["menu_less_wait_ms"] = round(fig["menu_ms"] - SPLASH_WAIT_MS - fig["watched_s"] * 1000)
    return fig


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=DEFAULT_BIN)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("paths", nargs="*", default=["menu", "level", "direct"])
    a = parser.parse_args()
    for path in a.paths:
        if path not in SCRIPTS:
            sys.exit(f"unknown path {path!r}: menu, level or direct")
        runs = [run(a.bin, path, a.size) for _ in range(a.runs)]
        line = {"path": path, "runs": len(runs)}
        for key in runs[0]:
            if key != "slow_frames":
                line[key] = statistics.median(r[key] for r in runs)
        line["each"] = runs
        print(json.dumps(line), flush=True)


if __name__ == "__main__":
    main()
