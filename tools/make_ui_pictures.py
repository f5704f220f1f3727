#!/usr/bin/env python3
"""Draws the small interface pictures the theme kits load by path into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_ui_pictures.py
The output is deterministic, so a re-run reproduces the committed files. Every picture is
drawn here from circles, lines and boxes; they are dedicated to the public domain
(CC0 1.0), see data/PICTURES_LICENSE.txt.

  SettingsUI/checkbox_on, SettingsUI/checkbox_off  32 x 32 toggle boxes (ticked / empty)
  WinterEvent/cookie                               32 x 32 gingerbread man, the event's currency
  Loading/<i+1>_preloader_bmpref<i>, i = 0..7      96 x 96 ship's wheel, one eighth of a spoke
                                                   step per frame (the loading screen's wheel)
"""
import math
import os
from pathlib import Path

from picture_kit import clamp01, png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def write_png(rel, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255 with y = 0 the bottom row, as the game's textures."""
    path = os.path.join(ROOT, rel + ".png")
    # PNG stores the top row first.
    png(Path(path), w, h, lambda x, top: tuple(max(0, min(255, int(round(c)))) for c in pixel(x, h - 1 - top)))
    print(f"{path}: {w} x {h}")


def round_rect(x, y, w, h, r):
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def segment(px, py, ax, ay, bx, by, r):
    abx, aby = bx - ax, by - ay
    t = clamp01(((px - ax) * abx + (py - ay) * aby) / (abx * abx + aby * aby))
    return clamp01(r + 0.5 - math.hypot(px - (ax + t * abx), py - (ay + t * aby)))


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# --- check boxes: a dark box with a bronze rim; the ticked one carries a gold tick ---

def checkbox(ticked):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        s = round_rect(px, py, 32, 32, 5)
        if s > 0.5:
            return (0, 0, 0, 0)
        a = clamp01(0.5 - s) * 255
        rim = clamp01(1 - abs(s + 1.5) / 1.5)
        v = py / 32
        inside = (14 + 14 * v, 13 + 13 * v, 11 + 10 * v)
        c = lerp(inside, (176, 146, 84), rim)
        if ticked:
            tick = max(segment(px, py, 8, 16, 13.5, 9.5, 2.2), segment(px, py, 13.5, 9.5, 24.5, 23, 2.2))
            c = lerp(c, lerp((214, 168, 70), (255, 228, 140), v), tick)
        return (*c, a)
    return pixel


# --- the winter cookie: a gingerbread man with white icing ---

def cookie(x, y):
    px, py = x + 0.5, y + 0.5
    head = clamp01(6.5 + 0.5 - math.hypot(px - 16, py - 23.5))
    body = clamp01(0.5 - round_rect(px - 9.5, py - 6.5, 13, 13, 5))
    arms = segment(px, py, 6, 16.5, 26, 16.5, 3.2)
    legs = max(segment(px, py, 13, 10, 9.5, 3.5, 3.2), segment(px, py, 19, 10, 22.5, 3.5, 3.2))
    a = max(head, body, arms, legs)
    if a <= 0:
        return (0, 0, 0, 0)
    light = clamp01((py - px) / 64 + 0.6)
    c = lerp((120, 62, 24), (196, 118, 56), light)
    eyes = max(clamp01(1.6 - math.hypot(px - 13.5, py - 24.5)), clamp01(1.6 - math.hypot(px - 18.5, py - 24.5)))
    smile = clamp01(0.9 - abs(math.hypot(px - 16, py - 23) - 3)) if py < 22.5 else 0
    buttons = max(clamp01(1.8 - math.hypot(px - 16, py - 15)), clamp01(1.8 - math.hypot(px - 16, py - 10.5)))
    cuffs = max(clamp01(0.9 - abs(px - 8.5)), clamp01(0.9 - abs(px - 23.5))) * arms
    icing = max(eyes, smile, buttons, cuffs)
    c = lerp(c, (250, 246, 236), icing)
    edge = clamp01(1.2 - (a * 2.4))  # a darker baked rim where the coverage falls off
    c = lerp(c, (70, 34, 12), edge * 0.6)
    return (*c, a * 255)


# --- loading frames: the loading screen's ship's wheel, turning ---

def wheel(frame, frames=8, size=96, spokes=8):
    turn = frame / frames * (2 * math.pi / spokes)
    wood, rim = (196, 140, 74, 255), (236, 200, 120, 255)

    def pixel(x, y):
        dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx) - turn
        spoke = abs(math.remainder(a, 2 * math.pi / spokes)) * r
        if 30 < r < 36:
            return rim
        if r < 8 or (spoke < 2.5 and r < 46):
            return wood
        return (0, 0, 0, 0)
    return pixel


def main():
    write_png("SettingsUI/checkbox_on", 32, 32, checkbox(True))
    write_png("SettingsUI/checkbox_off", 32, 32, checkbox(False))
    write_png("WinterEvent/cookie", 32, 32, cookie)
    for i in range(8):
        write_png(f"Loading/{i + 1}_preloader_bmpref{i}", 96, 96, wheel(i))


if __name__ == "__main__":
    main()
