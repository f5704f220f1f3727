#!/usr/bin/env python3
"""Draws the tower window's and islands page's pictures: a round badge per tower tier with the
tower seen from above and one pip per tier (Tower/icon_tier0..2, 96 x 96), a side view of each
tier's tower on its rock against the sky (Tower/preview_tier0..2, 200 x 200), and the badge of
an empty or building slot with a dashed rim and a plus (Tower/empty_slot, 96 x 96)."""
import math
from pathlib import Path

from picture_kit import clamp01, over, png, to_bytes
from make_island_pictures import rgb, tower

DATA = Path(__file__).resolve().parent.parent / "data"

TIERS = [(rgb(160, 150, 132), rgb(210, 196, 170), 0.62),
         (rgb(196, 172, 124), rgb(236, 222, 186), 0.76),
         (rgb(84, 86, 98), rgb(226, 184, 78), 0.9)]
ROOF = rgb(48, 86, 150)
RIM = rgb(226, 184, 78)


def badge(inner, pips, dashed=False):
    def f(x, y):
        s = 96
        fx, fy = x + 0.5 - s / 2, y + 0.5 - s / 2
        r = math.hypot(fx, fy)
        col = (0, 0, 0, 0)
        col = over(col, rgb(30, 24, 18, clamp01(45 - r)))
        rim = 2.2 - abs(r - 42.5)
        if rim > -1 and (not dashed or math.sin(math.atan2(fy, fx) * 12) > -0.2):
            col = over(col, RIM[:3] + (clamp01(rim + 1),))
        if r < 40:
            col = over(col, inner(fx, fy))
        for i in range(pips):
            px = (i - (pips - 1) / 2) * 11
            d = 4 - math.hypot(fx - px, fy - 31)
            col = over(col, RIM[:3] + (clamp01(d + 1),))
        return to_bytes(col)
    return f


def top_view(stone, trim, seed):
    f = tower(stone, ROOF, trim, False, seed)

    def inner(fx, fy):
        # The 110-pixel tower drawn into the badge at 0.62 scale, a little above the pips.
        px = int(fx / 0.62 + 55)
        py = int((fy + 5) / 0.62 + 55)
        if not (0 <= px < 110 and 0 <= py < 110):
            return (0, 0, 0, 0)
        b = f(px, py)
        return (b[0] / 255, b[1] / 255, b[2] / 255, b[3] / 255)
    return inner


def empty_inner(fx, fy):
    plus = min(max(abs(fx) - 3, abs(fy) - 16), max(abs(fx) - 16, abs(fy) - 3))
    return rgb(150, 140, 120, 0.8 * clamp01(1 - plus))


def preview(stone, trim, height):
    def f(x, y):
        s = 200
        fx, fy = x + 0.5, y + 0.5
        sky = fy / s
        col = rgb(70 + 60 * sky, 110 + 60 * sky, 150 + 40 * sky)
        # Sea and rock.
        if fy > 168:
            col = rgb(34, 70, 104)
        rock = 22 - math.hypot((fx - 100) / 3.4, (fy - 172) / 1.2)
        if rock > -1:
            col = over(col, rgb(96, 84, 70, clamp01(rock + 1)))
        top = 168 - 130 * height
        half = 24 + 8 * (fy - top) / (168 - top) if fy > top else 24
        if top <= fy <= 166 and abs(fx - 100) <= half:
            shade = 0.7 + 0.3 * (1 - abs(fx - 100 + 8) / half)
            col = tuple(clamp01(c * shade) for c in stone[:3]) + (1.0,)
            if int((fy - top) / 14) % 2 == 0 and abs(fx - 100) < 5 and fy > top + 20:
                col = rgb(30, 24, 18)
        # Battlements and the trim band.
        if top - 10 <= fy < top and abs(fx - 100) <= 28 and int((fx - 72) / 8) % 2 == 0:
            col = stone[:3] + (1.0,)
        if top + 4 <= fy <= top + 8 and abs(fx - 100) <= 26:
            col = trim[:3] + (1.0,)
        # A banner on a pole.
        if abs(fx - 100) <= 1.2 and top - 42 <= fy < top - 10:
            col = rgb(70, 50, 30)
        if 101 <= fx <= 124 and top - 42 <= fy <= top - 28 + (fx - 101) * 0.2:
            col = ROOF[:3] + (1.0,)
        # Rounded corners.
        corner = 14 - math.hypot(max(0, abs(fx - 100) - 86), max(0, abs(fy - 100) - 86))
        return to_bytes(col[:3] + (col[3] * clamp01(corner),))
    return f


def main():
    for tier, (stone, trim, height) in enumerate(TIERS):
        png(DATA / "Tower" / f"icon_tier{tier}.png", 96, 96, badge(top_view(stone, trim, tier), tier + 1))
        png(DATA / "Tower" / f"preview_tier{tier}.png", 200, 200, preview(stone, trim, height))
    png(DATA / "Tower" / "empty_slot.png", 96, 96, badge(empty_inner, 0, dashed=True))


if __name__ == "__main__":
    main()
