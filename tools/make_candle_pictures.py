#!/usr/bin/env python3
"""Draws the candle's pictures into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_candle_pictures.py
The output is deterministic. The pictures are drawn here from ellipses and circles; they are
dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  Items/candle_ring   the glowing ring of a candle's zone, drawn stretched to the zone, 128 x 80
  BuffIcons/candle    the candle slot of the active-buff strip, 32 x 32
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, write_png  # noqa: E402


def ring(x, y):
    # An ellipse filling the picture, its rim bright and its inside a faint warm glow.
    px, py = (x + 0.5 - 64) / 63, (y + 0.5 - 40) / 39
    d = math.hypot(px, py)
    rim = clamp01(1 - abs(d - 0.96) * 25)
    glow = clamp01(1 - d) * 0.18 if d < 1 else 0
    c = lerp((255, 170, 60), (255, 230, 150), rim)
    return (*c, max(rim, glow) * 255)


def icon(x, y):
    px, py = x + 0.5, y + 0.5
    a = clamp01(14.5 + 0.5 - math.hypot(px - 16, py - 16))
    if a <= 0:
        return (0, 0, 0, 0)
    c = lerp((40, 30, 24), (70, 52, 36), clamp01(py / 32))
    body = 1.0 if 12 <= px <= 20 and 6 <= py <= 19 else 0.0
    c = lerp(c, (240, 228, 200), body)
    flame = clamp01(3.2 - math.hypot((px - 16) * 1.4, py - 23.5))
    c = lerp(c, (255, 190, 70), flame)
    return (*c, a * 255)


def main():
    write_png("Items/candle_ring", 128, 80, ring)
    write_png("BuffIcons/candle", 32, 32, icon)


if __name__ == "__main__":
    main()
