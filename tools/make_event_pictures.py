#!/usr/bin/env python3
"""Draws the event calendar's icons and the winter window's pictures (RGBA PNG):

  EventCalendar/invaders      64 x 64   a dark raider ship with red sails
  EventCalendar/pearl_x3      64 x 64   three pearls with a "3" mark
  EventCalendar/winter        64 x 64   a snowflake
  EventCalendar/champions     64 x 64   a golden cup
  WinterEvent/door            64 x 96   a wooden calendar door with a wreath
  WinterEvent/calendar_bg    424 x 253  a snowy night over a harbour (stretched over the doors)
  WinterEvent/reward_art     100 x 102  a wrapped gift
  WinterEvent/puzzle_ship    324 x 234  a sailing ship on a winter sea (the puzzle's picture)

Run once after changing a picture: python3 tools/make_event_pictures.py
The output is deterministic. Drawn from boxes, lines and circles and dedicated to the public
domain (CC0 1.0), see data/PICTURES_LICENSE.txt."""
import math
from pathlib import Path

from make_winter_gift_pictures import box_dist, gift, seg_dist
from picture_kit import clamp01, over, png, to_bytes

DATA = Path(__file__).resolve().parent.parent / "data"


def disc(col, px, py, cx, cy, r, c):
    return over(col, c + (clamp01(r - math.hypot(px - cx, py - cy) + 0.5) * (c[3] if len(c) > 3 else 1),)) \
        if len(c) == 3 else over(col, c[:3] + (clamp01(r - math.hypot(px - cx, py - cy) + 0.5) * c[3],))


def tri(px, py, a, b, c):
    """Coverage of a point in the triangle abc (hard edge, a little soft)."""
    def side(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    inside = (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return 1.0 if inside else 0.0


def ship(col, px, py, cx, base, s, hull, sail):
    """A ship of scale s whose waterline is at y = base, centred on cx."""
    hull_d = box_dist(px, py, cx, base - 0.12 * s, 0.62 * s, 0.14 * s, 0.06 * s)
    if py > base - 0.2 * s:
        taper = abs(px - cx) / (0.62 * s)
        if py - (base - 0.26 * s) > (1.1 - taper) * 0.3 * s:
            hull_d = 1
    col = over(col, hull + (clamp01(0.5 - hull_d),))
    col = over(col, (0.25, 0.16, 0.08, clamp01(1.2 - abs(px - cx)) if base - 1.1 * s < py < base - 0.2 * s else 0))
    for dx, h, w in ((-0.28, 0.75, 0.22), (0.0, 0.95, 0.3), (0.28, 0.7, 0.2)):
        mx = cx + dx * s
        cov = tri(px, py, (mx, base - h * s - 0.25 * s), (mx, base - 0.3 * s), (mx + w * s, base - 0.3 * s))
        col = over(col, sail + (cov,))
    return col


def icon_invaders(x, y):
    px, py = x + 0.5, y + 0.5
    col = disc((0, 0, 0, 0), px, py, 32, 32, 30, (0.10, 0.06, 0.08, 0.85))
    col = ship(col, px, py, 30, 46, 40, (0.16, 0.10, 0.08), (0.78, 0.10, 0.10))
    return to_bytes(col)


def icon_pearl(x, y):
    px, py = x + 0.5, y + 0.5
    col = (0, 0, 0, 0)
    for cx, cy in ((20, 40), (44, 40), (32, 22)):
        d = math.hypot(px - cx, py - cy)
        shade = clamp01(1 - math.hypot(px - cx + 4, py - cy + 4) / 14)
        col = over(col, (0.78 + 0.22 * shade, 0.80 + 0.2 * shade, 0.86 + 0.14 * shade, clamp01(11 - d + 0.5)))
    # "x3": two strokes of a cross and a three of arcs, bottom right.
    d = min(seg_dist(px, py, 42, 50, 50, 60), seg_dist(px, py, 50, 50, 42, 60))
    col = over(col, (1.0, 0.84, 0.25, clamp01(2.2 - d)))
    for cy in (52, 58):
        r = abs(math.hypot(px - 55, py - cy) - 3)
        col = over(col, (1.0, 0.84, 0.25, clamp01(1.6 - r) if px > 54 else 0))
    return to_bytes(col)


def icon_winter(x, y):
    px, py = x + 0.5, y + 0.5
    col = disc((0, 0, 0, 0), px, py, 32, 32, 30, (0.10, 0.22, 0.36, 0.8))
    d = 99.0
    for k in range(6):
        a = k * math.pi / 3
        ex, ey = 32 + math.cos(a) * 24, 32 + math.sin(a) * 24
        d = min(d, seg_dist(px, py, 32, 32, ex, ey))
        for t in (0.55, 0.8):
            bx, by = 32 + math.cos(a) * 24 * t, 32 + math.sin(a) * 24 * t
            for side in (-1, 1):
                b = a + side * 0.7
                d = min(d, seg_dist(px, py, bx, by, bx + math.cos(b) * 7, by + math.sin(b) * 7))
    col = over(col, (0.92, 0.97, 1.0, clamp01(2.4 - d)))
    return to_bytes(col)


def icon_champions(x, y):
    px, py = x + 0.5, y + 0.5
    col = (0, 0, 0, 0)
    gold, dark = (1.0, 0.80, 0.22), (0.70, 0.50, 0.08)
    # The bowl, the handles, the stem and the foot.
    if 10 < py < 34:
        w = 18 * math.sqrt(clamp01(1 - ((py - 10) / 26) ** 2))
        col = over(col, gold + (clamp01(w - abs(px - 32) + 0.5),))
    for side in (-1, 1):
        r = abs(math.hypot(px - (32 + side * 19), py - 18) - 6)
        col = over(col, dark + (clamp01(2 - r) if side * (px - 32) > 18 else 0,))
    col = over(col, dark + (clamp01(3.5 - abs(px - 32)) if 33 < py < 46 else 0,))
    col = over(col, gold + (clamp01(0.5 - box_dist(px, py, 32, 50, 13, 4, 2)),))
    col = over(col, (1, 1, 0.9, 0.6 * clamp01(3 - math.hypot(px - 25, py - 17))))
    return to_bytes(col)


def door(x, y):
    px, py = x + 0.5, y + 0.5
    col = (0.30, 0.16, 0.07, 1.0)
    plank = (px // 16) % 2
    col = over(col, (0.42, 0.24, 0.11, 0.5 if plank else 0.2))
    col = over(col, (0.18, 0.09, 0.04, clamp01(1.5 - abs(px % 16 - 0.5))))
    frame = min(px, py, 64 - px, 96 - py)
    col = over(col, (0.62, 0.44, 0.20, clamp01(4.5 - frame)))
    ring = abs(math.hypot(px - 32, py - 34) - 13)
    col = over(col, (0.10, 0.42, 0.18, clamp01(4 - ring)))
    for a in range(6):
        bx, by = 32 + math.cos(a * 1.05) * 13, 34 + math.sin(a * 1.05) * 13
        col = over(col, (0.85, 0.12, 0.12, clamp01(2.2 - math.hypot(px - bx, py - by))))
    col = over(col, (0.95, 0.80, 0.35, clamp01(2.6 - math.hypot(px - 52, py - 60))))
    return to_bytes(col)


def calendar_bg(x, y):
    px, py = x + 0.5, y + 0.5
    t = py / 253
    col = (0.05 + 0.08 * t, 0.10 + 0.16 * t, 0.22 + 0.18 * t, 1.0)
    # Hills of snow and a row of houses with lit windows.
    hill = 200 + 14 * math.sin(px * 0.021) + 8 * math.sin(px * 0.057 + 1)
    col = over(col, (0.86, 0.90, 0.96, clamp01(py - hill + 0.5)))
    for i in range(7):
        hx = 20 + i * 60
        roof = 168 - (i % 3) * 8
        body = box_dist(px, py, hx + 18, roof + 22, 18, 14, 1)
        col = over(col, (0.20, 0.14, 0.16, clamp01(0.5 - body)))
        col = over(col, (0.90, 0.92, 0.98, tri(px, py, (hx - 4, roof + 9), (hx + 18, roof - 8), (hx + 40, roof + 9))))
        col = over(col, (1.0, 0.80, 0.35, clamp01(0.5 - box_dist(px, py, hx + 18, roof + 22, 4, 4, 1))))
    # Falling snow: a fixed scatter of dots.
    for k in range(90):
        sx, sy = (k * 97.3) % 424, (k * 53.7 + (k % 5) * 19) % 200
        col = over(col, (1, 1, 1, 0.8 * clamp01(1.4 - math.hypot(px - sx, py - sy))))
    return to_bytes(col)


def reward_art(x, y):
    px, py = x + 0.5, y + 0.5
    col = disc((0, 0, 0, 0), px, py, 50, 54, 46, (0.98, 0.88, 0.50, 0.25))
    return to_bytes(gift(px, py, 50, 60, 30, col))


def puzzle_ship(x, y):
    px, py = x + 0.5, y + 0.5
    t = py / 234
    col = (0.55 + 0.3 * t, 0.70 + 0.2 * t, 0.86 + 0.1 * t, 1.0)
    if py > 160:
        wave = 2 * math.sin(px * 0.09 + py * 0.3)
        col = (0.10, 0.26 + 0.05 * math.sin(py), 0.42 + 0.02 * wave, 1.0)
    col = disc(col, px, py, 262, 48, 22, (1.0, 0.97, 0.88, 0.9))
    col = ship(col, px, py, 150, 172, 150, (0.34, 0.20, 0.10), (0.96, 0.94, 0.88))
    # Ice floes in the water.
    for fx, fy, fw in ((40, 200, 26), (280, 210, 34), (230, 186, 14)):
        col = over(col, (0.90, 0.96, 1.0, clamp01(0.5 - box_dist(px, py, fx, fy, fw, 4, 3))))
    return to_bytes(col)


def main():
    png(DATA / "EventCalendar" / "invaders.png", 64, 64, icon_invaders)
    png(DATA / "EventCalendar" / "pearl_x3.png", 64, 64, icon_pearl)
    png(DATA / "EventCalendar" / "winter.png", 64, 64, icon_winter)
    png(DATA / "EventCalendar" / "champions.png", 64, 64, icon_champions)
    png(DATA / "WinterEvent" / "door.png", 64, 96, door)
    png(DATA / "WinterEvent" / "calendar_bg.png", 424, 253, calendar_bg)
    png(DATA / "WinterEvent" / "reward_art.png", 100, 102, reward_art)
    png(DATA / "WinterEvent" / "puzzle_ship.png", 324, 234, puzzle_ship)


if __name__ == "__main__":
    main()
