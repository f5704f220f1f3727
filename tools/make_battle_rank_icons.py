#!/usr/bin/env python3
"""Draws the battle-rank icons of data/tables/battle_ranks.json into data/BattleRanks (RGBA PNG,
32 x 32).

Run once after changing an icon: python3 tools/make_battle_rank_icons.py
The output is deterministic. Every icon is a round badge with one to five chevrons; the badge
turns from bronze through silver to gold as the ranks rise. They are dedicated to the public
domain (CC0 1.0), see data/PICTURES_LICENSE.txt.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, segment, write_png  # noqa: E402

BRONZE = (176, 112, 60)
SILVER = (176, 182, 192)
GOLD = (232, 188, 72)
RIM = (48, 36, 24)


def badge(rank):
    fill = BRONZE if rank <= 3 else SILVER if rank <= 6 else GOLD
    chevrons = (rank - 1) % 3 + 1 if rank <= 9 else 5
    star = rank >= 10

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 16, py - 16)
        a = clamp01(14.5 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        shade = 0.75 + 0.25 * clamp01((py - 4) / 24)
        c = tuple(v * shade for v in fill)
        c = lerp(c, RIM, clamp01(d - 12))
        mark = 0.0
        top = 16 - 3.5 * (chevrons - 1) / 2 - 2 if not star else 7
        for i in range(chevrons):
            cy = top + i * 3.5
            mark = max(mark, segment(px, py, 9, cy, 16, cy + 4, 1.2), segment(px, py, 16, cy + 4, 23, cy, 1.2))
        if star:
            ang = math.atan2(py - 23, px - 16)
            r = math.hypot(px - 16, py - 23)
            edge = 3.2 + 1.6 * math.cos(5 * (ang - math.pi / 2))
            mark = max(mark, clamp01(edge - r + 0.5))
        c = lerp(c, (40, 26, 14), clamp01(mark))
        return (*c, a * 255)
    return pixel


def main():
    for rank in range(1, 11):
        write_png(f"BattleRanks/battle_rank_{rank}", 32, 32, badge(rank))


if __name__ == "__main__":
    main()
