#!/usr/bin/env python3
"""Draws the winter gift box's pictures into data/WinterEvent (RGBA PNG, 100 pixels a unit):

  WinterEvent/gift_box_sea_1..3    40 x 40   the box drifting on the sea (its glitter frames),
                                             a twinkle turning over it
  WinterEvent/gift_box_ship_1..4  112 x 112  the carrying ship's look: a big box riding a ring
                                             of foam, bobbing, its bow's sparkle moving round

Run once after changing a picture: python3 tools/make_winter_gift_pictures.py
The output is deterministic. Drawn from boxes, lines and circles and dedicated to the public
domain (CC0 1.0), see data/PICTURES_LICENSE.txt."""
import math
from pathlib import Path

from picture_kit import clamp01, over, png, to_bytes

DATA = Path(__file__).resolve().parent.parent / "data"

PAPER = (0.80, 0.12, 0.16)
PAPER_DARK = (0.52, 0.05, 0.09)
RIBBON = (0.98, 0.80, 0.26)
RIBBON_DARK = (0.74, 0.52, 0.08)


def box_dist(x, y, cx, cy, hw, hh, r):
    """Signed distance to a rounded box centred at (cx, cy): negative inside."""
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy or 1))
    return math.hypot(px - ax - vx * t, py - ay - vy * t)


def gift(px, py, cx, cy, s, col):
    """A wrapped box of half-width s with its ribbon and bow, over `col`."""
    lid_h = s * 0.28
    body = box_dist(px, py, cx, cy + lid_h * 0.5, s * 0.9, s * 0.85 - lid_h * 0.5, s * 0.08)
    lid = box_dist(px, py, cx, cy - s * 0.85 + lid_h * 0.2, s, lid_h * 0.6, s * 0.08)
    for d, light, is_lid in ((body, 0.0, False), (lid, 0.12, True)):
        cover = clamp01(0.5 - d)
        if cover <= 0:
            continue
        shade = clamp01((px - (cx - s)) / (2 * s))
        c = tuple(PAPER[i] * (1 - 0.35 * shade) + PAPER_DARK[i] * 0.35 * shade + light for i in range(3))
        if d > -1.5:
            c = PAPER_DARK
        # Ribbon crossing the box, and its band on the lid.
        if abs(px - cx) < s * 0.16 or (not is_lid and abs(py - (cy + lid_h * 0.5)) < s * 0.14):
            c = RIBBON if abs(px - cx) > s * 0.05 or is_lid else RIBBON_DARK
        col = over(col, c + (cover,))
    # The bow: two loops above the lid.
    top = cy - s * 0.85 - lid_h * 0.35
    for side in (-1, 1):
        lx, ly = cx + side * s * 0.32, top - s * 0.2
        ring = abs(math.hypot((px - lx) / 1.35, py - ly) - s * 0.16)
        col = over(col, RIBBON_DARK + (clamp01(s * 0.09 - ring + 0.5),))
    knot = math.hypot(px - cx, py - top + s * 0.02)
    col = over(col, RIBBON + (clamp01(s * 0.13 - knot + 0.5),))
    return col


def twinkle(px, py, cx, cy, length, angle, col):
    t = 0.0
    for k in range(2):
        a = angle + k * math.pi / 2
        dx, dy = math.cos(a) * length, math.sin(a) * length
        d = seg_dist(px, py, cx - dx, cy - dy, cx + dx, cy + dy)
        t = max(t, clamp01(1.2 - d) * clamp01(1 - math.hypot(px - cx, py - cy) / (length + 0.5)))
    return over(col, (1.0, 1.0, 0.94, t))


def sea_frame(frame):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        col = (0, 0, 0, 0)
        # A soft glow on the water so the box reads on any sea.
        glow = clamp01(1 - math.hypot(px - 20, py - 24) / 19)
        col = over(col, (1.0, 0.92, 0.55, 0.35 * glow * glow))
        col = gift(px, py, 20, 23, 11, col)
        col = twinkle(px, py, 29, 11, 6, frame * math.pi / 6, col)
        return to_bytes(col)
    return pixel


def ship_frame(frame):
    bob = math.sin(frame * math.pi / 2) * 3

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        col = (0, 0, 0, 0)
        # Foam ring and shadow on the water under the box.
        e = math.hypot((px - 56) / 46, (py - 86) / 16)
        col = over(col, (0.02, 0.10, 0.20, 0.35 * clamp01(1 - e)))
        foam = abs(e - 0.9 - 0.04 * math.sin(px * 0.4 + frame * 1.6))
        col = over(col, (0.92, 0.97, 1.0, 0.85 * clamp01(1 - foam * 9)))
        col = gift(px, py, 56, 58 + bob, 34, col)
        a = frame * math.pi / 2
        col = twinkle(px, py, 56 + math.cos(a) * 40, 26 + bob + math.sin(a) * 10, 9, a * 0.5, col)
        return to_bytes(col)
    return pixel


def main():
    for i in range(3):
        png(DATA / "WinterEvent" / f"gift_box_sea_{i + 1}.png", 40, 40, sea_frame(i))
    for i in range(4):
        png(DATA / "WinterEvent" / f"gift_box_ship_{i + 1}.png", 112, 112, ship_frame(i))


if __name__ == "__main__":
    main()
