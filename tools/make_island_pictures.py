#!/usr/bin/env python3
"""Draws the guild islands' pictures: the flag banner (IslandBanner/IslandBanner, its pole's
foot at the picture's centre, the cloth 0.9 units above it), the owner label's plates
(IslandBanner/owner_plate_owned, owner_plate_none), the keeps at the islands' centres
(GuildIslands/guild_island, obsidanguild_rock) and the towers seen from above, one stone per
tier: standing with a neutral roof or one of two owned roofs, and wrecked
(Tower/tower_tN_neutral, tower_tN_owned_a, tower_tN_owned_b, tower_tN_wreck). 100 pixels a unit."""
import math
import random
from pathlib import Path

from picture_kit import clamp01, over, png, to_bytes

DATA = Path(__file__).resolve().parent.parent / "data"


def rgb(r, g, b, a=1.0):
    return (r / 255, g / 255, b / 255, a)


def noise(x, y, seed):
    return (math.sin(x * 0.91 + seed) * math.cos(y * 1.13 - seed * 0.7) + math.sin((x + y) * 0.37 + seed * 2.1)) * 0.25


# ---- the flag banner: 100 x 240, the pole's foot at the centre ----
def banner(x, y):
    col = (0, 0, 0, 0)
    fx, fy = x + 0.5, y + 0.5
    # Shadow of the pole's foot on the ground.
    d = math.hypot((fx - 8) / 2.2, fy - 120)
    col = over(col, (0, 0, 0, 0.35 * clamp01(6 - d)))
    # Pole.
    if 5 <= fx <= 10 and 2 <= fy <= 121:
        shade = 0.75 + 0.25 * (1 - abs(fx - 7) / 3)
        col = over(col, rgb(110 * shade, 78 * shade, 44 * shade))
    knob = math.hypot(fx - 7.5, fy - 3)
    col = over(col, rgb(222, 184, 90, clamp01(4 - knob)))
    # Cloth, rows 6..56, waving along its length.
    left, right = 10, 96
    if left <= fx <= right:
        t = (fx - left) / (right - left)
        wave = math.sin(t * math.pi * 1.6) * 2.2 * t
        top, bottom = 6 + wave, 56 + wave - t * 2
        edge = min(fy - top, bottom - fy, right - fx + 1.5 * math.sin(fy * 0.5), fx - left + 1)
        if edge > -0.5:
            a = clamp01(edge + 0.5)
            light = 0.82 + 0.18 * math.cos(t * math.pi * 1.6)
            cloth = rgb(150 * light, 28 * light, 36 * light, a)
            if edge < 3.2:
                cloth = rgb(226 * light, 184 * light, 78 * light, a)
            col = over(col, cloth)
    return to_bytes(col)


def plate(fill, rim):
    def f(x, y):
        w, h, r = 170, 46, 14
        fx, fy = x + 0.5 - w / 2, y + 0.5 - h / 2
        qx, qy = abs(fx) - (w / 2 - r - 1), abs(fy) - (h / 2 - r - 1)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        col = (0, 0, 0, 0)
        col = over(col, fill[:3] + (fill[3] * clamp01(-d),))
        col = over(col, rim[:3] + (clamp01(1.6 - abs(d + 1.6)),))
        return to_bytes(col)
    return f


# ---- keeps: 170 x 170 ----
def keep(stone, dark, roof, seed):
    rnd = random.Random(seed)
    bumps = [rnd.uniform(-0.06, 0.06) for _ in range(16)]

    def f(x, y):
        s = 170
        fx, fy = x + 0.5 - s / 2, y + 0.5 - s / 2
        col = (0, 0, 0, 0)
        r = math.hypot(fx, fy)
        ang = math.atan2(fy, fx)
        k = int((ang + math.pi) / (2 * math.pi) * 16) % 16
        # Ground ring of paving, fading into the land.
        col = over(col, dark[:3] + (0.55 * clamp01((80 - r) / 10),))
        # The keep: an octagon with a crenellated rim.
        oct_r = 58 * (1 + bumps[k]) / math.cos((ang % (math.pi / 4)) - math.pi / 8)
        inside = oct_r - r
        if inside > -1:
            n = noise(fx, fy, seed)
            base = tuple(clamp01(c + n * 0.18) for c in stone[:3])
            col = over(col, base + (clamp01(inside + 1),))
            merlon = (math.sin(ang * 24) > 0.1) and inside < 9
            if merlon:
                col = over(col, tuple(c * 0.62 for c in stone[:3]) + (1.0,))
            elif inside < 11:
                col = over(col, dark[:3] + (0.7,))
        # Roof in the middle.
        rr = 26 - max(abs(fx), abs(fy))
        if rr > -1:
            ridge = 1 - min(abs(fx), abs(fy)) / 26
            col = over(col, tuple(c * (0.7 + 0.3 * ridge) for c in roof[:3]) + (clamp01(rr + 1),))
        return to_bytes(col)
    return f


# ---- towers from above: 110 x 110 ----
def tower(stone, roof, trim, wreck, seed):
    rnd = random.Random(seed)
    cracks = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0.3, 0.7)) for _ in range(7)]
    rubble = [(rnd.uniform(-44, 44), rnd.uniform(-44, 44), rnd.uniform(3, 8)) for _ in range(26)]

    def f(x, y):
        s = 110
        fx, fy = x + 0.5 - s / 2, y + 0.5 - s / 2
        r = math.hypot(fx, fy)
        ang = math.atan2(fy, fx)
        col = (0, 0, 0, 0)
        # Shadow.
        col = over(col, (0, 0, 0, 0.35 * clamp01((50 - math.hypot(fx - 4, fy - 5)) / 6)))
        n = noise(fx, fy, seed)
        if not wreck:
            ring = 40 - r
            if ring > -1:
                col = over(col, tuple(clamp01(c + n * 0.16) for c in stone[:3]) + (clamp01(ring + 1),))
                if ring < 8 and math.sin(ang * 16) > 0.05:
                    col = over(col, tuple(c * 0.6 for c in stone[:3]) + (1.0,))
                if 8 <= ring < 10.5:
                    col = over(col, trim[:3] + (1.0,))
            cone = 24 - r
            if cone > -1:
                light = 0.72 + 0.28 * math.cos(ang - 2.2)
                col = over(col, tuple(c * light for c in roof[:3]) + (clamp01(cone + 1),))
            col = over(col, trim[:3] + (clamp01(4.5 - r),))
        else:
            # A broken ring, scorched ground and rubble.
            col = over(col, (0.08, 0.06, 0.05, 0.75 * clamp01((46 - r) / 8)))
            broken = any(abs(((ang - a + math.pi) % (2 * math.pi)) - math.pi) < w * 0.5 for a, w in cracks[:3])
            ring = 6 - abs(r - 35)
            if ring > -1 and not broken:
                col = over(col, tuple(clamp01(c * 0.7 + n * 0.14) for c in stone[:3]) + (clamp01(ring + 1),))
            for bx, by, br in rubble:
                d = br - math.hypot(fx - bx, fy - by)
                if d > -1 and math.hypot(bx, by) < 46:
                    col = over(col, tuple(clamp01(c * 0.55 + n * 0.1) for c in stone[:3]) + (clamp01(d + 1),))
            ember = clamp01((12 - r) / 12) * (0.5 + 0.5 * math.sin(fx * 0.7) * math.cos(fy * 0.6))
            col = over(col, (0.95, 0.42, 0.1, 0.7 * ember))
        return to_bytes(col)
    return f


def main():
    png(DATA / "IslandBanner" / "IslandBanner.png", 100, 240, banner)
    png(DATA / "IslandBanner" / "owner_plate_owned.png", 170, 46, plate(rgb(36, 30, 18, 0.86), rgb(226, 184, 78)))
    png(DATA / "IslandBanner" / "owner_plate_none.png", 170, 46, plate(rgb(28, 30, 36, 0.78), rgb(150, 156, 166)))
    png(DATA / "GuildIslands" / "guild_island.png", 170, 170,
        keep(rgb(168, 160, 146), rgb(88, 80, 70), rgb(150, 64, 40), 3))
    png(DATA / "GuildIslands" / "obsidanguild_rock.png", 170, 170,
        keep(rgb(74, 62, 92), rgb(34, 28, 44), rgb(112, 48, 140), 7))
    tiers = [(rgb(160, 150, 132), rgb(210, 196, 170)),
             (rgb(196, 172, 124), rgb(236, 222, 186)),
             (rgb(84, 86, 98), rgb(226, 184, 78))]
    roofs = {"neutral": rgb(128, 84, 48), "owned_a": rgb(48, 86, 150), "owned_b": rgb(150, 40, 44)}
    for tier, (stone, trim) in enumerate(tiers):
        for name, roof in roofs.items():
            png(DATA / "Tower" / f"tower_t{tier}_{name}.png", 110, 110, tower(stone, roof, trim, False, tier))
        png(DATA / "Tower" / f"tower_t{tier}_wreck.png", 110, 110, tower(stone, roofs["neutral"], trim, True, tier + 10))

if __name__ == "__main__":
    main()
