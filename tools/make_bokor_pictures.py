#!/usr/bin/env python3
"""Draws the bokor chalice window's pictures in data/Bokor/ and the event quest icons in
data/Invaders/ and data/WinterEvent/: the chalice icon over the haven's spot (a goblet on a
purple badge), the voodoo crate (a wooden box with a skull-like mark), the title plaque, the
glowing orbs left and right of the banner, a wood grain for the columns, the big chalice, the
raid's quest icon (a crossed-swords badge) with its mark (a gold "!"), and the winter quest
icon (a snowflake badge)."""
import math
from pathlib import Path

from picture_kit import clamp01, over, png, to_bytes

DATA = Path(__file__).resolve().parent.parent / "data"

GOLD = (0.95, 0.78, 0.36)
DARK = (0.07, 0.05, 0.04)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def badge(x, y, size, fill):
    """A round badge of the colour with a gold rim."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c)
    r = size / 2 - 2
    col = over((0, 0, 0, 0), fill + (0.95 * clamp01(r - d + 0.5),))
    return over(col, GOLD + (clamp01(1.6 - abs(d - (r - 1.2))),))


def goblet(col, x, y, cx, top, w, h):
    """A goblet: a bowl (half ellipse) on a stem and a foot, centred on cx, from top down h."""
    px, py = x + 0.5, y + 0.5
    bowl_h = h * 0.45
    if top <= py <= top + bowl_h:
        half = w / 2 * math.sqrt(max(0.0, 1 - ((py - top) / bowl_h) ** 2))
        a = clamp01(half - abs(px - cx) + 0.5)
        shade = 0.75 + 0.25 * (1 - abs(px - cx) / (w / 2 + 1e-6))
        col = over(col, (GOLD[0] * shade, GOLD[1] * shade, GOLD[2] * shade, a))
        # Dark brew at the rim.
        if py - top < bowl_h * 0.18:
            col = over(col, (0.35, 0.08, 0.32, a * 0.9))
    stem = clamp01(w * 0.07 - abs(px - cx) + 0.5) * (1.0 if top + bowl_h <= py <= top + h * 0.85 else 0.0)
    col = over(col, GOLD + (stem,))
    foot = clamp01(w * 0.32 - abs(px - cx) + 0.5) * clamp01(h * 0.08 - abs(py - (top + h * 0.9)) + 0.5)
    return over(col, GOLD + (foot,))


def bokor_icon(x, y):
    col = badge(x, y, 64, (0.22, 0.08, 0.24))
    col = goblet(col, x, y, 31.5, 14, 30, 38)
    # Three green wisps rising from the cup.
    for i, ox in enumerate((-7, 0, 7)):
        d = abs((x + 0.5) - (31.5 + ox + 2.5 * math.sin((y + i * 3) / 3.0)))
        if 6 < y + 0.5 < 15:
            col = over(col, (0.45, 1.0, 0.45, clamp01(1.4 - d) * 0.8))
    return to_bytes(col)


def crate(x, y):
    # 104 x 108 box in a three-quarter view: planks, dark frame, a voodoo mark on the front.
    col = (0, 0, 0, 0)
    if 6 <= x < 98 and 10 <= y < 102:
        plank = (y - 10) // 23
        g = 0.5 + 0.08 * math.sin(x * 0.35 + plank * 2.1) + 0.05 * ((plank % 2) * 2 - 1)
        col = (0.45 * g + 0.12, 0.28 * g + 0.06, 0.12 * g + 0.03, 1.0)
        edge = min(x - 6, 97 - x, y - 10, 101 - y)
        if edge < 6 or abs(((y - 10) % 23) - 0) < 1.2:
            col = over(col, DARK + (0.85,))
        # The mark: a pale skull-like circle with two eyes and crossed bones.
        px, py = x + 0.5 - 52, y + 0.5 - 54
        d = math.hypot(px, py * 1.1)
        col = over(col, (0.93, 0.88, 0.76, clamp01(15 - d)))
        for ex in (-6, 6):
            col = over(col, DARK + (clamp01(3.6 - math.hypot(px - ex, py + 2)),))
        for s in (1, -1):
            col = over(col, (0.93, 0.88, 0.76, clamp01(2.4 - seg_dist(px, py, -22 * s, 16, 22 * s, 30))))
    return to_bytes(col)


def title(x, y):
    # A 107 x 40 gold-edged purple plaque with a row of dots as ornament.
    col = (0, 0, 0, 0)
    inside = min(x - 2, 104 - x, y - 3, 36 - y)
    if inside >= 0:
        col = (0.26, 0.09, 0.26, 1.0)
        if inside < 2.5:
            col = GOLD + (1.0,)
        for i in range(7):
            col = over(col, GOLD + (clamp01(2.2 - math.hypot(x + 0.5 - (17 + i * 12), y + 0.5 - 20)),))
    return to_bytes(col)


def orbs(flip):
    def px(x, y):
        col = (0, 0, 0, 0)
        xs = 77 - x if flip else x
        for cx, cy, r, tint in ((22, 24, 14, (0.55, 1.0, 0.5)), (50, 18, 10, (0.85, 0.45, 1.0)), (40, 36, 8, (1.0, 0.8, 0.35))):
            d = math.hypot(xs + 0.5 - cx, y + 0.5 - cy)
            col = over(col, tint + (clamp01(1 - d / (r * 1.8)) * 0.5,))
            col = over(col, tint + (clamp01(r - d + 0.5) * 0.9,))
            col = over(col, (1, 1, 1, clamp01(r * 0.35 - math.hypot(xs + 0.5 - cx + r * 0.3, y + 0.5 - cy + r * 0.3))))
        return to_bytes(col)
    return px


def wood(x, y):
    # 72 x 80 vertical boards with a soft grain.
    board = x // 18
    g = 0.5 + 0.1 * math.sin(y * 0.21 + board * 1.7 + math.sin(x * 0.4) * 1.3)
    col = (0.32 * g + 0.1, 0.2 * g + 0.06, 0.1 * g + 0.03, 1.0)
    if x % 18 == 0:
        col = over(col, DARK + (0.8,))
    return to_bytes(col)


def chalice(x, y):
    col = (0, 0, 0, 0)
    # A purple glow behind the cup.
    d = math.hypot(x + 0.5 - 67, y + 0.5 - 36)
    col = over(col, (0.6, 0.25, 0.7, clamp01(1 - d / 40) * 0.55))
    return to_bytes(goblet(col, x, y, 67, 12, 62, 74))


def swords_icon(x, y):
    col = badge(x, y, 64, (0.42, 0.1, 0.06))
    px, py = x + 0.5, y + 0.5
    for ax, ay, bx, by in ((16, 46, 46, 16), (48, 46, 18, 16)):
        d = seg_dist(px, py, ax, ay, bx, by)
        col = over(col, DARK + (clamp01(4.0 - d),))
        col = over(col, (0.85, 0.87, 0.9, clamp01(2.4 - d)))
    for gx, gy, hx, hy in ((14, 38, 24, 48), (50, 38, 40, 48)):
        col = over(col, GOLD + (clamp01(2.2 - seg_dist(px, py, gx, gy, hx, hy)),))
    return to_bytes(col)


def mark(x, y):
    # A 32 x 32 gold "!" on a dark round.
    col = badge(x, y, 32, (0.12, 0.08, 0.04))
    px, py = x + 0.5, y + 0.5
    col = over(col, GOLD + (clamp01(2.6 - seg_dist(px, py, 16, 7, 16, 19)),))
    col = over(col, GOLD + (clamp01(2.8 - math.hypot(px - 16, py - 25)),))
    return to_bytes(col)


def snowflake_icon(x, y):
    col = badge(x, y, 64, (0.1, 0.22, 0.42))
    px, py = x + 0.5 - 32, y + 0.5 - 32
    for k in range(6):
        a = math.radians(k * 60)
        ex, ey = math.cos(a) * 20, math.sin(a) * 20
        col = over(col, (0.92, 0.97, 1.0, clamp01(2.0 - seg_dist(px, py, 0, 0, ex, ey))))
        for s in (1, -1):
            b = a + s * math.radians(40)
            mx, my = math.cos(a) * 12, math.sin(a) * 12
            col = over(col, (0.92, 0.97, 1.0, clamp01(1.6 - seg_dist(px, py, mx, my, mx + math.cos(b) * 6, my + math.sin(b) * 6))))
    return to_bytes(col)


if __name__ == "__main__":
    png(DATA / "Bokor" / "bokor_icon.png", 64, 64, bokor_icon)
    png(DATA / "Bokor" / "bokor_crate.png", 104, 108, crate)
    png(DATA / "Bokor" / "bokor_title.png", 107, 40, title)
    png(DATA / "Bokor" / "bokor_orbs_left.png", 78, 46, orbs(False))
    png(DATA / "Bokor" / "bokor_orbs_right.png", 78, 46, orbs(True))
    png(DATA / "Bokor" / "bokor_wood.png", 72, 80, wood)
    png(DATA / "Bokor" / "bokor_chalice.png", 134, 88, chalice)
    png(DATA / "Invaders" / "invaders_quest_icon.png", 64, 64, swords_icon)
    png(DATA / "Invaders" / "invaders_quest_mark.png", 32, 32, mark)
    png(DATA / "WinterEvent" / "winter_quest_icon.png", 64, 64, snowflake_icon)
