#!/usr/bin/env python3
"""A small additive synthesizer for the game's UI sounds and jingles.

A recipe is a list of layers summed into one mono 48 kHz signal. A layer has:
  wave      sine | square | triangle | saw | noise
  freq      Hz, or [from, to] for an exponential glide over the layer
  start     seconds (0), dur seconds
  notes     [[start, dur, freq], ...] instead of start/dur/freq: one copy of the layer per note
  amp       peak amplitude before levelling (1)
  attack    linear rise, seconds; release: linear fall at the end, seconds
  decay     exponential fall time constant, seconds (none: sustained)
  lowpass / highpass   one-pole filters, Hz
  am        [rate Hz, depth 0..1]: amplitude wobble (engine cranking, paper rustle)
  vibrato   [rate Hz, depth as a fraction of the frequency]
Noise is seeded from the sound's name, so every build makes the same file.
"""

import math
import random
import struct
import wave

RATE = 48000


def _layer(out, layer, rng):
    notes = layer.get("notes") or [[layer.get("start", 0.0), layer["dur"], layer.get("freq", 440.0)]]
    for start, dur, freq in notes:
        f0, f1 = (freq, freq) if not isinstance(freq, list) else freq
        n = int(dur * RATE)
        first = int(start * RATE)
        if first + n > len(out):
            out.extend([0.0] * (first + n - len(out)))
        amp = layer.get("amp", 1.0)
        attack, release = layer.get("attack", 0.0), layer.get("release", 0.0)
        decay = layer.get("decay")
        am = layer.get("am")
        vib = layer.get("vibrato")
        lp, hp = layer.get("lowpass"), layer.get("highpass")
        a_lp = 1 - math.exp(-2 * math.pi * lp / RATE) if lp else None
        a_hp = math.exp(-2 * math.pi * hp / RATE) if hp else None
        wave_kind = layer.get("wave", "sine")
        phase, lp_state, hp_prev_in, hp_state = 0.0, 0.0, 0.0, 0.0
        for i in range(n):
            t = i / RATE
            f = f0 * (f1 / f0) ** (i / max(1, n - 1)) if f0 != f1 else f0
            if vib:
                f *= 1 + vib[1] * math.sin(2 * math.pi * vib[0] * t)
            phase = (phase + f / RATE) % 1.0
            if wave_kind == "sine":
                s = math.sin(2 * math.pi * phase)
            elif wave_kind == "square":
                s = 1.0 if phase < 0.5 else -1.0
            elif wave_kind == "triangle":
                s = 4 * abs(phase - 0.5) - 1
            elif wave_kind == "saw":
                s = 2 * phase - 1
            else:
                s = rng.uniform(-1, 1)
            if a_lp is not None:
                lp_state += a_lp * (s - lp_state)
                s = lp_state
            if a_hp is not None:
                hp_state = a_hp * (hp_state + s - hp_prev_in)
                hp_prev_in = s
                s = hp_state
            g = amp
            if attack > 0 and t < attack:
                g *= t / attack
            if release > 0 and dur - t < release:
                g *= max(0.0, (dur - t) / release)
            if decay:
                g *= math.exp(-t / decay)
            if am:
                g *= 1 - am[1] * (0.5 - 0.5 * math.cos(2 * math.pi * am[0] * t))
            out[first + i] += s * g
        # A hard end on a sustained tone clicks: ramp the last 3 ms of every note.
        tail = min(n, int(0.003 * RATE))
        for k in range(tail):
            out[first + n - tail + k] *= 1 - (k + 1) / tail


def render(name, layers):
    rng = random.Random(name)
    out = []
    for layer in layers:
        _layer(out, layer, rng)
    out.extend([0.0] * int(0.005 * RATE))
    return out


def level(samples, rms_db, peak_db=-1.0):
    """Scales to the target RMS, but never past the peak limit."""
    peak = max((abs(s) for s in samples), default=0.0)
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
    if peak == 0 or rms == 0:
        return samples
    gain = min(10 ** (rms_db / 20) / rms, 10 ** (peak_db / 20) / peak)
    return [s * gain for s in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples))
