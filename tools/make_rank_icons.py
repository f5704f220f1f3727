#!/usr/bin/env python3
"""Draws the daily rank tier icons into data/RankIcons/ (RGBA PNG, 32 x 32).

Run once after changing a picture: python3 tools/make_rank_icons.py
The output is deterministic. Each tier is a shield with as many chevrons as its step above the
lowest tier; the old set is bronze to gold, the new set a blue enamel. Drawn from boxes and
lines only; dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  RankIcons/rank_<id>_old   tiers 11..19
  RankIcons/rank_<id>_new   tiers 13..19 (tiers 11 and 12 show their old icon)
"""
import math
import os
from pathlib import Path

from picture_kit import clamp01, png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
SIZE = 32


def shield(x, y):
    """Coverage of a shield: a box on top, a point at the bottom (y = 0 the bottom row)."""
    cx = SIZE / 2
    half = 12 if y > 12 else 12 * (y - 1) / 11
    return clamp01(half - abs(x + 0.5 - cx) + 0.5) * clamp01(29.5 - y)


def chevrons(x, y, count):
    cover = 0.0
    for i in range(count % 5 if count > 4 else count):
        cy = 22 - i * 4
        d = abs(y - (cy - abs(x + 0.5 - SIZE / 2) * 0.5))
        if abs(x + 0.5 - SIZE / 2) < 8:
            cover = max(cover, clamp01(1.2 - d))
    return cover


def star(x, y):
    return clamp01(3.5 - math.hypot(x + 0.5 - SIZE / 2, y - 8))


def draw(rank, new):
    step = rank - 11
    if new:
        base = (40 + step * 10, 90 + step * 12, 190, 255)
    else:
        t = step / 8
        base = (150 + 90 * t, 95 + 110 * t, 50 + 10 * t, 255)
    trim = (250, 245, 220)

    def pixel(x, y):
        s = shield(x, y)
        if s <= 0:
            return (0, 0, 0, 0)
        c = max(chevrons(x, y, step + 1), star(x, y) if step >= 5 else 0)
        rgb = tuple(base[i] * (1 - c) + trim[i] * c for i in range(3))
        return (*rgb, 255 * s)

    rel = f"RankIcons/rank_{rank}_{'new' if new else 'old'}.png"
    path = Path(ROOT) / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    png(path, SIZE, SIZE, lambda x, top: tuple(max(0, min(255, int(round(v)))) for v in pixel(x, SIZE - 1 - top)))
    print(f"{path}: {SIZE} x {SIZE}")


for rank in range(11, 20):
    draw(rank, False)
    if rank >= 13:
        draw(rank, True)
