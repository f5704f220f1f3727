#!/usr/bin/env python3
"""Draws the winter event's gift-box look (data/WinterEvent/gift_box_0..3) as RGBA PNG: the
frames a ship carrying a gift box shows instead of its hull, 128 x 128 like the hulls. A red
box seen from above at an angle, with a golden ribbon and bow and a cap of snow; from frame to
frame the bow lifts a little and two glints wander over the ribbon, so the look breathes when
the frames play forth and back.

Run once after changing a picture: python3 tools/make_winter_gift_pictures.py
The output is deterministic. Everything is drawn from polygons, discs and lines and dedicated
to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.
"""
import math
import os
import pathlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_kit import clamp01, over, png, to_bytes  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "data" / "WinterEvent"
SIZE = 128
FRAMES = 4

RED_FRONT = (0.78, 0.10, 0.14, 1.0)
RED_SIDE = (0.58, 0.06, 0.10, 1.0)
RED_TOP = (0.90, 0.22, 0.24, 1.0)
GOLD = (0.98, 0.80, 0.22, 1.0)
GOLD_DARK = (0.80, 0.56, 0.10, 1.0)
SNOW = (0.96, 0.98, 1.0, 1.0)
SHADOW = (0.0, 0.05, 0.12, 0.35)
OUTLINE = (0.25, 0.03, 0.05, 1.0)
CLEAR = (0.0, 0.0, 0.0, 0.0)


def inside(px, py, poly):
    """Even-odd test of a point in a polygon."""
    hit = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
            hit = not hit
    return hit


def cover(px, py, poly):
    """Four samples a pixel: soft polygon edges."""
    n = 0
    for dx in (0.25, 0.75):
        for dy in (0.25, 0.75):
            n += inside(px + dx, py + dy, poly)
    return n / 4


def disc(px, py, cx, cy, r):
    return clamp01(r - math.hypot(px + 0.5 - cx, py + 0.5 - cy) + 0.5)


def segment(px, py, ax, ay, bx, by, width):
    qx, qy = px + 0.5, py + 0.5
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((qx - ax) * vx + (qy - ay) * vy) / (vx * vx + vy * vy)))
    d = math.hypot(qx - (ax + t * vx), qy - (ay + t * vy))
    return clamp01(width / 2 - d + 0.5)


def with_alpha(c, a):
    return (c[0], c[1], c[2], c[3] * a)


# The box: a top face and two side faces of a cube seen from above and the front right.
TOP = [(64, 30), (104, 48), (64, 66), (24, 48)]
LEFT = [(24, 48), (64, 66), (64, 108), (24, 90)]
RIGHT = [(64, 66), (104, 48), (104, 90), (64, 108)]


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def frame(k):
    lift = 2.5 * math.sin(k / (FRAMES - 1) * math.pi / 2)  # the bow rises over the frames
    glint = k / (FRAMES - 1)
    # Ribbons: across the top face through its centre, and down the middle of each side.
    top_a1, top_b1 = lerp(TOP[0], TOP[1], 0.5), lerp(TOP[3], TOP[2], 0.5)
    top_a2, top_b2 = lerp(TOP[0], TOP[3], 0.5), lerp(TOP[1], TOP[2], 0.5)
    left_top, left_bottom = lerp(LEFT[0], LEFT[1], 0.5), lerp(LEFT[3], LEFT[2], 0.5)
    right_top, right_bottom = lerp(RIGHT[0], RIGHT[1], 0.5), lerp(RIGHT[3], RIGHT[2], 0.5)
    centre = (64, 48)
    glints = [lerp(left_top, left_bottom, 0.2 + 0.6 * glint), lerp(right_bottom, right_top, 0.2 + 0.6 * glint)]

    def px(x, y):
        c = CLEAR
        # A soft shadow on the water under the box.
        sh = clamp01(1 - math.hypot((x + 0.5 - 66) / 46, (y + 0.5 - 104) / 14))
        c = over(c, with_alpha(SHADOW, sh))
        for poly, colour in ((LEFT, RED_SIDE), (RIGHT, RED_FRONT), (TOP, RED_TOP)):
            a = cover(x, y, poly)
            if a > 0:
                c = over(c, with_alpha(colour, a))
        # Snow lying on the top face's back half, with a ragged front edge.
        wave = 3 * math.sin(x * 0.35) + 2 * math.sin(x * 0.9 + 1)
        if cover(x, y, TOP) > 0 and y < 40 + wave + abs(x - 64) * 0.25:
            c = over(c, with_alpha(SNOW, cover(x, y, TOP)))
        # Each ribbon stays on its own face.
        ribbon = max(max(segment(x, y, *top_a1, *top_b1, 9), segment(x, y, *top_a2, *top_b2, 9)) * cover(x, y, TOP),
                     segment(x, y, *left_top, *left_bottom, 9) * cover(x, y, LEFT),
                     segment(x, y, *right_top, *right_bottom, 9) * cover(x, y, RIGHT))
        if ribbon > 0:
            c = over(c, with_alpha(GOLD, ribbon))
        edge = max(segment(x, y, *left_top, *left_bottom, 1.5), segment(x, y, *right_top, *right_bottom, 1.5))
        if edge > 0 and ribbon > 0:
            c = over(c, with_alpha(GOLD_DARK, edge * 0.6))
        # The bow: two loops and a knot over the centre of the top face.
        cx, cy = centre[0], centre[1] - 4 - lift
        loops = max(disc(x, y, cx - 11, cy - 3, 9), disc(x, y, cx + 11, cy - 3, 9))
        holes = max(disc(x, y, cx - 11, cy - 3, 4), disc(x, y, cx + 11, cy - 3, 4))
        if loops > 0:
            c = over(c, with_alpha(GOLD_DARK, loops))
            c = over(c, with_alpha(GOLD, loops * (1 - holes)))
        tails = max(segment(x, y, cx, cy, cx - 9, cy + 14, 5), segment(x, y, cx, cy, cx + 9, cy + 14, 5))
        if tails > 0:
            c = over(c, with_alpha(GOLD, tails))
        knot = disc(x, y, cx, cy, 5)
        if knot > 0:
            c = over(c, with_alpha(GOLD_DARK, knot))
        # The outline of the box, so it reads on light water too.
        line = 0.0
        for poly in (LEFT, RIGHT, TOP):
            for i in range(len(poly)):
                line = max(line, segment(x, y, *poly[i], *poly[(i + 1) % len(poly)], 1.6))
        if line > 0:
            c = over(c, with_alpha(OUTLINE, line * 0.8))
        for gx, gy in glints:
            g = max(segment(x, y, gx - 5, gy, gx + 5, gy, 1.6), segment(x, y, gx, gy - 5, gx, gy + 5, 1.6))
            g = max(g, disc(x, y, gx, gy, 2.2))
            if g > 0:
                c = over(c, with_alpha(SNOW, g))
        return to_bytes(c)

    return px


def main():
    for k in range(FRAMES):
        png(OUT / f"gift_box_{k}.png", SIZE, SIZE, frame(k))


if __name__ == "__main__":
    main()
