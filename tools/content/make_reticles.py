#!/usr/bin/env python3
"""Writes the first-person screen images: the aiming reticle (white, and red over an enemy), the
hit marker, the pickup ring and the pain vignette, as small RGBA PNGs under content/textures/."""
import math
import pathlib

from make_city import png

ROOT = pathlib.Path(__file__).resolve().parents[2]
SIZE = 32
C = (SIZE - 1) / 2


def cross(colour):
    def pixel(x, y):
        dx, dy = abs(x - C), abs(y - C)
        arm = (dx < 1.5 and 4 <= dy <= 13) or (dy < 1.5 and 4 <= dx <= 13)
        dot = dx < 1 and dy < 1
        return colour + (255,) if arm or dot else (0, 0, 0, 0)
    return pixel


def hitmarker(x, y):
    dx, dy = x - C, y - C
    on = (abs(dx - dy) < 1.6 or abs(dx + dy) < 1.6) and 5 <= math.hypot(dx, dy) <= 13
    return (255, 255, 255, 255) if on else (0, 0, 0, 0)


def ring(x, y):
    r = math.hypot(x - C, y - C)
    return (255, 255, 255, 255) if 10 <= r <= 13 else (0, 0, 0, 0)


def vignette(x, y):
    # Clear in the middle, thick toward the edges; the overlay's colour tints it red.
    half = 31.5
    r = min(1.0, math.hypot((x - half) / half, (y - half) / half) / 1.2)
    return (255, 255, 255, int(255 * r ** 2))


if __name__ == "__main__":
    out = ROOT / "content/textures"
    png(out / "reticle_aim.png", SIZE, SIZE, cross((255, 255, 255)))
    png(out / "reticle_enemy.png", SIZE, SIZE, cross((235, 40, 30)))
    png(out / "reticle_hit.png", SIZE, SIZE, hitmarker)
    png(out / "reticle_pickup.png", SIZE, SIZE, ring)
    png(out / "pain_vignette.png", 64, 64, vignette)
