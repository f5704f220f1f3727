#!/usr/bin/env python3
"""Draws the smoke bomb's cloud frames and the smoke-streak particle into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_smoke_pictures.py
The output is deterministic. The pictures are drawn here from soft discs; they are dedicated
to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  Items/Effects/smoke_cloud_<i>    the cloud over a smoked ship, 96 x 96, 8 frames: six grey
                                   puffs turning slowly about the middle and breathing, so the
                                   last frame runs on into the first
  Items/Projectiles/smoke_streak   one particle of the smoke streak, a soft grey blot, 32 x 32
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, write_png  # noqa: E402

FRAMES = 8


def cloud(frame):
    phase = 2 * math.pi * frame / FRAMES
    puffs = []
    for i in range(6):
        ang = phase * 0.25 + i * math.pi / 3
        reach = 20 + 4 * math.sin(phase + i * 1.3)
        radius = 17 + 3 * math.sin(phase + i * 2.1)
        puffs.append((48 + reach * math.cos(ang), 48 + reach * math.sin(ang) * 0.8, radius))
    puffs.append((48, 48, 24 + 2 * math.sin(phase)))

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cover = 0.0
        shade = 0.0
        for cx, cy, r in puffs:
            d = math.hypot(px - cx, py - cy) / r
            c = clamp01((1 - d) * 2.5)
            if c > cover:
                cover = c
                # Lit from the top: each puff a little lighter above its middle.
                shade = clamp01(0.5 + (py - cy) / (2 * r))
        g = lerp((150, 152, 160), (236, 238, 242), shade)
        return (*g, 225 * cover)
    return pixel


def streak(x, y):
    px, py = x + 0.5 - 16, y + 0.5 - 16
    r = math.hypot(px / 1.3, py) / 12
    a = clamp01(1 - r) ** 1.5
    g = lerp((170, 170, 176), (240, 240, 244), clamp01(1 - r * 1.5))
    return (*g, 230 * a)


def main():
    for f in range(FRAMES):
        write_png(f"Items/Effects/smoke_cloud_{f}", 96, 96, cloud(f))
    write_png("Items/Projectiles/smoke_streak", 32, 32, streak)


if __name__ == "__main__":
    main()
