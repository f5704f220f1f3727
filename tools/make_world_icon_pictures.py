#!/usr/bin/env python3
"""Draws the pictures of the icons over ships in data/WorldIcons/: the cannon and the harpoon
icon (40 x 40) and the reload arrow that circles them (56 x 56, three quarters of a ring
ending in an arrowhead, turning clockwise)."""
import math
from pathlib import Path

from picture_kit import clamp01, over, png, to_bytes

OUT = Path(__file__).resolve().parent.parent / "data" / "WorldIcons"


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


DARK = (0.08, 0.07, 0.06)


def badge(x, y, size):
    """A round dark badge with a gold rim behind each weapon icon."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c)
    r = size / 2 - 1.5
    col = (0, 0, 0, 0)
    col = over(col, (0.12, 0.1, 0.08, 0.82 * clamp01(r - d + 0.5)))
    rim = clamp01(1.2 - abs(d - (r - 0.8)))
    col = over(col, (0.86, 0.68, 0.3, rim))
    return col


def cannon(x, y):
    col = badge(x, y, 40)
    # Barrel from the lower left to the upper right, a wheel under its back.
    d = seg_dist(x + 0.5, y + 0.5, 11, 25, 30, 13)
    col = over(col, DARK + (clamp01(4.6 - d),))
    col = over(col, (0.55, 0.56, 0.6, clamp01(3.0 - d) * 0.9))
    muzzle = math.hypot(x + 0.5 - 30, y + 0.5 - 13)
    col = over(col, DARK + (clamp01(5.2 - muzzle) * (1 - clamp01(2.6 - muzzle)),))
    wheel = math.hypot(x + 0.5 - 15, y + 0.5 - 27)
    col = over(col, (0.42, 0.27, 0.12, clamp01(6.0 - wheel)))
    col = over(col, DARK + (clamp01(1.4 - abs(wheel - 5.0)) + clamp01(1.8 - wheel),))
    return to_bytes(col)


def harpoon(x, y):
    col = badge(x, y, 40)
    # Shaft from the lower left, a barbed head at the upper right.
    d = seg_dist(x + 0.5, y + 0.5, 9, 31, 26, 14)
    col = over(col, (0.5, 0.33, 0.16, clamp01(2.2 - d)))
    px, py = x + 0.5, y + 0.5
    # The head: a triangle pointing up and right.
    u = ((px - 26) + (14 - py)) / math.sqrt(2)      # along the shaft
    v = ((px - 26) - (14 - py)) / math.sqrt(2)      # across it
    head = clamp01(min(u + 0.5, 9.5 - u, (9.5 - u) * 0.55 - abs(v) + 0.5))
    col = over(col, (0.82, 0.84, 0.88, head))
    barb = clamp01(min(u + 3.5, 1.5 - u, 4.5 - abs(abs(v) - 4.0) * 3))
    col = over(col, (0.82, 0.84, 0.88, barb))
    return to_bytes(col)


def arrow(x, y):
    size = 56
    c = (size - 1) / 2
    px, py = x - c, c - y  # y up
    d = math.hypot(px, py)
    ang = math.degrees(math.atan2(py, px)) % 360
    r = 24.0
    col = (0, 0, 0, 0)
    # The ring runs clockwise from 10 degrees round to 100 degrees (a gap at the top right).
    on_arc = not (10 < ang < 100)
    if on_arc:
        band = clamp01(3.4 - abs(d - r))
        col = over(col, DARK + (band,))
        col = over(col, (1.0, 0.86, 0.42, clamp01(2.0 - abs(d - r))))
    # The arrowhead at the clockwise end (100 degrees), pointing clockwise (to the right there).
    a = math.radians(100)
    tx, ty = r * math.cos(a), r * math.sin(a)
    dirx, diry = math.sin(a), -math.cos(a)  # clockwise tangent
    along = (px - tx) * dirx + (py - ty) * diry
    across = (px - tx) * (-diry) + (py - ty) * dirx
    tip = 7.0
    w = (tip - along) * 0.9
    head = clamp01(min(along + 0.5, tip - along + 0.5, w - abs(across) + 0.5))
    col = over(col, DARK + (clamp01(min(along + 1.5, tip + 1.5 - along, w + 1.6 - abs(across))),))
    col = over(col, (1.0, 0.86, 0.42, head))
    return to_bytes(col)


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "cannon_icon.png", 40, 40, cannon)
    png(OUT / "harpoon_icon.png", 40, 40, harpoon)
    png(OUT / "reload_arrow.png", 56, 56, arrow)
