#!/usr/bin/env python3
"""Draws the hotbar's small pictures into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_hotbar_pictures.py
The output is deterministic. Every picture is drawn here from circles, lines and boxes; they are
dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  Hotbar/hotbar_key_badge    the round plate behind a slot's key number, 48 x 48
  Hotbar/hotbar_lock_open    the bar's lock button, open, 64 x 64
  Hotbar/hotbar_lock_closed  the bar's lock button, closed, 64 x 64
  Hotbar/hotbar_add          the round button that adds the second bar, 64 x 64
  Hotbar/hotbar_remove       the round button that removes it, 64 x 64
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402

GOLD = (196, 154, 86)
LIGHT = (240, 214, 150)


def disc(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def key_badge(x, y):
    px, py = x + 0.5, y + 0.5
    d = disc(px, py, 24, 24, 22)
    a = clamp01(0.5 - d)
    if a <= 0:
        return (0, 0, 0, 0)
    c = lerp((30, 22, 14), (58, 42, 26), clamp01(py / 48))
    c = lerp(c, GOLD, clamp01(1 - abs(d + 2.5) / 2.5))
    return (*c, 245 * a)


def plate(px, py):
    d = disc(px, py, 32, 32, 29)
    a = clamp01(0.5 - d)
    c = lerp((44, 32, 20), (74, 54, 34), clamp01(py / 64))
    c = lerp(c, GOLD, clamp01(1 - abs(d + 3) / 3))
    return c, a


def lock(closed):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5  # y grows upwards
        c, a = plate(px, py)
        if a <= 0:
            return (0, 0, 0, 0)
        body = round_rect(px - 19, py - 14, 26, 19, 3)
        c = lerp(c, LIGHT, clamp01(0.5 - body))
        # The shackle: an arch over the body; open, it is lifted and its left leg is free.
        lift = 0 if closed else 6
        cy = 38 + lift
        arch = abs(disc(px, py, 32, cy, 8)) - 2.2 if py >= cy else 99
        right = segment(px, py, 40, 32, 40, cy, 2.2)
        left = segment(px, py, 24, 32, 24, cy, 2.2) if closed else segment(px, py, 24, cy - 3, 24, cy, 2.2)
        c = lerp(c, LIGHT, max(clamp01(0.5 - arch), left, right))
        hole = disc(px, py, 32, 23, 2.5)
        c = lerp(c, (44, 32, 20), clamp01(0.5 - hole))
        return (*c, 245 * a)
    return pixel


def sign(plus):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        c, a = plate(px, py)
        if a <= 0:
            return (0, 0, 0, 0)
        bar = segment(px, py, 20, 32, 44, 32, 3.5)
        if plus:
            bar = max(bar, segment(px, py, 32, 20, 32, 44, 3.5))
        c = lerp(c, LIGHT, bar)
        return (*c, 245 * a)
    return pixel


def main():
    write_png("Hotbar/hotbar_key_badge", 48, 48, key_badge)
    write_png("Hotbar/hotbar_lock_open", 64, 64, lock(False))
    write_png("Hotbar/hotbar_lock_closed", 64, 64, lock(True))
    write_png("Hotbar/hotbar_add", 64, 64, sign(True))
    write_png("Hotbar/hotbar_remove", 64, 64, sign(False))


if __name__ == "__main__":
    main()
