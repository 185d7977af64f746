#!/usr/bin/env python3
"""Make every sound of content/sounds/sounds.json into the build's sound folder.

Synthesized sounds are always made (synth.py, WAV). Sounds cut from fetched files need the
asset cache's manifest (tools/assets/fetch.py) and sox: they are mixed, trimmed, put through
their sox effects, made into seamless loops where asked, levelled to their RMS target with the
peak kept under -1 dBFS, and written as Ogg Vorbis at 48 kHz. A sound whose files are missing is
skipped with one summary line (the game plays it as silence). Only sounds whose recipe or inputs
changed are made again. CREDITS.md gets one line per sound between its "game sounds" markers.

    build_sounds.py --list FILE --manifest FILE --out DIR [--credits FILE] [--sox PATH]
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import synth  # noqa: E402

BEGIN = "<!-- game sounds: written by tools/sounds/build_sounds.py, do not edit by hand -->"
END = "<!-- end of game sounds -->"
HERE = os.path.dirname(os.path.abspath(__file__))


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(" ".join(cmd) + ": " + r.stderr.strip())
    return r.stderr


def stats(sox, path):
    text = run([sox, path, "-n", "stats"])
    def grab(label):
        m = re.search(label + r"\s+(-?[\d.]+|-inf)", text)
        return float(m.group(1)) if m and m.group(1) != "-inf" else -200.0
    return grab("RMS lev dB"), grab("Pk lev dB"), float(re.search(r"Length s\s+([\d.]+)", text).group(1))


def cut(sox, entry, inputs, out, tmp):
    ch = str(entry.get("channels", 1))
    trim = ["trim", str(entry["trim"][0]), str(entry["trim"][1])] if "trim" in entry else []
    # One source is trimmed as it is read, so a long track is not decoded whole.
    early = trim if len(inputs) == 1 else []
    norm = []
    for i, src in enumerate(inputs):
        p = os.path.join(tmp, f"in{i}.wav")
        run([sox, src, "-b", "24", p, *early, "channels", ch, "rate", "-v", "48k"])
        norm.append(p)
    mixed = os.path.join(tmp, "mixed.wav")
    run([sox, "-m", *norm, mixed] if len(norm) > 1 else [sox, norm[0], mixed])
    shaped = os.path.join(tmp, "shaped.wav")
    run([sox, mixed, shaped, *([] if early else trim), *entry.get("effects", [])])
    if "loopCrossfade" in entry:
        shaped = crossfade_loop(sox, shaped, float(entry["loopCrossfade"]), tmp)
    rms, peak, _ = stats(sox, shaped)
    gain = min(entry.get("level", -16) - rms, -1.0 - peak)
    run([sox, shaped, "-C", "5", out, "gain", f"{gain:.2f}"])


def crossfade_loop(sox, path, x, tmp):
    """The last x seconds fade into the first x: the end then runs straight into what follows
    the start, so the loop has no seam."""
    _, _, length = stats(sox, path)
    body_len = length - 2 * x
    p = lambda n: os.path.join(tmp, n)  # noqa: E731
    run([sox, path, p("body.wav"), "trim", str(x), str(body_len)])
    run([sox, path, p("tail.wav"), "trim", str(length - x), str(x), "fade", "t", "0", str(x), str(x)])
    run([sox, path, p("head.wav"), "trim", "0", str(x), "fade", "t", str(x)])
    run([sox, "-m", "-v", "1", p("tail.wav"), "-v", "1", p("head.wav"), p("joint.wav")])  # no 1/n mix scaling
    run([sox, p("body.wav"), p("joint.wav"), p("loop.wav")])
    return p("loop.wav")


def write_credits(path, rows):
    lines = ["| Sound | Made from | Licence | Copyright |", "| --- | --- | --- | --- |"] + rows
    section = BEGIN + "\n" + "\n".join(lines) + "\n" + END
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Credits\n\n"
    if BEGIN in text and END in text:
        new = text[:text.index(BEGIN)] + section + text[text.index(END) + len(END):]
    else:
        new = text.rstrip("\n") + "\n\n" + section + "\n"
    if new != text:
        open(path, "w", encoding="utf-8").write(new)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--credits")
    ap.add_argument("--sox", default=shutil.which("sox"))
    args = ap.parse_args()

    sounds = json.load(open(args.list, encoding="utf-8"))["sounds"]
    manifest = json.load(open(args.manifest)) if os.path.exists(args.manifest) else {}
    os.makedirs(args.out, exist_ok=True)
    stamp_path = os.path.join(args.out, ".recipes.json")
    stamps = json.load(open(stamp_path)) if os.path.exists(stamp_path) else {}
    tool_hash = hashlib.sha256(open(os.path.join(HERE, "synth.py"), "rb").read() +
                               open(os.path.abspath(__file__), "rb").read()).hexdigest()

    missing, made, credits, complete = [], 0, [], True
    for name, entry in sorted(sounds.items()):
        sources = entry.get("from")
        sources = [sources] if isinstance(sources, str) else (sources or [])
        found = [manifest.get(s) for s in sources]
        key = hashlib.sha256(json.dumps([entry, [f and f["sha256"] for f in found], tool_hash],
                                        sort_keys=True).encode()).hexdigest()
        ext = ".wav" if "synth" in entry else ".ogg"
        out = os.path.join(args.out, name + ext)
        if sources:
            if not all(found) or not args.sox:
                missing.append(name)
                complete = False
                continue
            licences = sorted({f["license"] for f in found})
            holders = sorted({f["copyright"] for f in found})
            origin = ", ".join(f"`{f['member']}` ({f['package']})" for f in found)
            credits.append(f"| `{name}` | {origin} | {' and '.join(licences)} | {'; '.join(holders)} |")
        else:
            credits.append(f"| `{name}` | synthesized by tools/sounds from its recipe in content/sounds/sounds.json | "
                           "the game's own | the Steel Warden team |")
        if stamps.get(name) == key and os.path.exists(out):
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        try:
            if "synth" in entry:
                samples = synth.level(synth.render(name, entry["synth"]), entry.get("level", -18))
                synth.write_wav(out, samples)
            else:
                with tempfile.TemporaryDirectory() as tmp:
                    cut(args.sox, entry, [f["path"] for f in found], out, tmp)
        except (RuntimeError, OSError, KeyError) as e:
            print(f"sounds: {name}: {e}", file=sys.stderr)
            return 1
        stamps[name] = key
        made += 1
    json.dump(stamps, open(stamp_path, "w"), indent=1, sort_keys=True)
    print(f"sounds: {made} made, {len(sounds) - made - len(missing)} up to date"
          + (f", {len(missing)} skipped for want of fetched files or sox: {', '.join(missing)}" if missing else ""))
    if args.credits and complete:
        write_credits(args.credits, credits)
    return 0


if __name__ == "__main__":
    sys.exit(main())
