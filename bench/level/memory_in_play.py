#!/usr/bin/env python3
"""Resident memory in play, in a window, the way a player gets there.

    bench/level/memory_in_play.py [--bin BUILD/app/steelwarden] [--runs 3] [--frames 900]
                                  [--size 1280x720] [PATH ...]

PATH is a level number (`--level N --autoplay --seed 1`, straight into play), `menu` (consent
given, then two taps that skip the movie and start the first level, and play until the run ends)
or `play` (the way a player gets there: consent given in one run; in the next the movie plays
through, about 6 s, then PlayButton at 8 s and LevelCard1 at 10 s, late enough for a busy machine;
the level is in play by about 12 s and the run quits after --frames / 60 seconds more). Each is
run --runs times, each in a fresh data folder, through xvfb-run on the software renderer when
there is no display; one JSON line per path gives the medians of the game's own "memory: resident
N MB, peak N MB" at the end of the run, every run's figure, and the median of what its live
textures hold ("textures: ... N MB").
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
TEXTURES = re.compile(r"textures: \d+ alive, \d+ uploaded, ([\d.]+) MB")

CONSENT = "0.5 press YesButton\n"
MENU_TO_PLAY = "0.6 touch 640 360\n0.8 touch 640 360\n{seconds} quit\n"
PLAYER_TO_PLAY = "8 press PlayButton\n10 press LevelCard1\n{seconds} quit\n"


def run(binary, path, frames, size):
    with tempfile.TemporaryDirectory(prefix="sw-memory-bench-") as data:
        base = [binary, "--data-dir", data, "--window", size, "--stats"]
        if not os.environ.get("DISPLAY"):
            base = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + base
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE=os.environ.get("LIBGL_ALWAYS_SOFTWARE", "1"))
        if path in ("menu", "play"):
            consent = os.path.join(data, "consent.txt")
            play = os.path.join(data, "play.txt")
            with open(consent, "w") as f:
                f.write(CONSENT + ("1 quit\n" if path == "menu" else "3 quit\n"))
            with open(play, "w") as f:
                if path == "menu":
                    f.write(MENU_TO_PLAY.format(seconds=max(2.0, frames / 60)))
                else:
                    f.write(PLAYER_TO_PLAY.format(seconds=12 + max(2.0, frames / 60)))
            subprocess.run(base + ["--script", consent], capture_output=True, text=True, env=env)
            args = base + ["--script", play]
        else:
            args = base + ["--level", str(path), "--autoplay", "--seed", "1", "--frames", str(frames)]
        out = subprocess.run(args, capture_output=True, text=True, env=env)
    memory = MEMORY.search(out.stdout)
    if not memory:
        sys.exit(f"{path}: no memory figure in the output (exit {out.returncode}):\n{out.stderr[-2000:]}")
    if path == "play" and "FAILED" in out.stderr:
        # A tap that found no button (the menu not up yet) never reached the level.
        sys.exit(f"play: the script did not reach the level:\n{out.stderr[-2000:]}")
    textures = TEXTURES.search(out.stdout)
    return int(memory[1]), int(memory[2]), float(textures[1]) if textures else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=DEFAULT_BIN)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--frames", type=int, default=900, help="frames of play (the menu and play paths: seconds x 60)")
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("paths", nargs="*", default=["1", "12", "17", "menu", "play"])
    args = parser.parse_args()
    if args.runs < 1 or args.frames < 1:
        parser.error("--runs and --frames must be at least 1")
    if not re.fullmatch(r"\d+x\d+", args.size):
        parser.error("--size is WxH")
    for path in args.paths:
        if path not in ("menu", "play") and not path.isdigit():
            parser.error(f"{path}: a level number, 'menu' or 'play'")
        runs = [run(args.bin, path, args.frames, args.size) for _ in range(args.runs)]
        print(json.dumps({
            "path": path,
            "runs": args.runs,
            "frames": args.frames,
            "resident_mb": statistics.median(r[0] for r in runs),
            "peak_resident_mb": statistics.median(r[1] for r in runs),
            "resident_mb_each": [r[0] for r in runs],
            "textures_mb": statistics.median(r[2] for r in runs) if all(r[2] is not None for r in runs) else None,
        }), flush=True)


if __name__ == "__main__":
    main()
