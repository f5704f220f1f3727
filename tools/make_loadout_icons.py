#!/usr/bin/env python3
"""Draws the depot icons of the cannon, sail and pirate tables into data/ (RGBA PNG, 32 x 32).

Run once after changing an icon: python3 tools/make_loadout_icons.py
The output is deterministic, so a re-run reproduces the committed files. Every icon is drawn
here from circles, lines and boxes; they are dedicated to the public domain (CC0 1.0), see
data/PICTURES_LICENSE.txt.

  Combat/Cannons/<cannonId>   a barrel on a wheeled carriage, metal, length and bands by kind;
                              the heal cannons carry a green cross, the dragon a muzzle flame
  Loadout/Sails/<sailId>      a mast with a square sail, cloth colour and patching by kind
  Loadout/Pirates/<pirateId>  a head with a bandana, bandana colour and extras by kind
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def over(base, top, a):
    return lerp(base, top, clamp01(a))


# --- cannons: a tapered barrel on a wheeled carriage; metal, length, bore and bands mark the kind ---

def barrel_cover(px, py, ax, ay, bx, by, ra, rb):
    """Coverage of a barrel from (ax, ay), radius ra, to (bx, by), radius rb; also its length
    fraction and the signed distance from the axis over the radius (1 = the upper edge)."""
    dx, dy = bx - ax, by - ay
    length = math.hypot(dx, dy)
    t = ((px - ax) * dx + (py - ay) * dy) / (length * length)
    side = ((py - ay) * dx - (px - ax) * dy) / length
    if t < 0 or t > 1:
        return 0.0, t, 0.0
    r = ra + (rb - ra) * t
    end = min(t, 1 - t) * length
    return clamp01(min(r + 0.5 - abs(side), end + 0.5)), t, side / r


def cannon(metal, trim, wood=(112, 72, 38), muzzle=27.0, breech_r=4.2, muzzle_r=3.0, bands=1,
           cross=None, flame=False):
    ax, ay, by_ = 6.5, 13.5, 13.5 + (muzzle - 6.5) * 0.26

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        body, t, side = barrel_cover(px, py, ax, ay, muzzle, by_, breech_r, muzzle_r)
        knob = clamp01(1.9 + 0.5 - math.hypot(px - (ax - 1.6), py - (ay - 0.4)))
        block = clamp01(0.5 - round_rect(px - 5, py - 6, 15, 6, 1.5))
        wheel_d = math.hypot(px - 11.5, py - 7)
        wheel = clamp01(1.3 + 0.5 - abs(wheel_d - 4.2))
        hub = clamp01(1.4 + 0.5 - wheel_d)
        spokes = max(segment(px, py, 8.5, 4, 14.5, 10, 0.5), segment(px, py, 8.5, 10, 14.5, 4, 0.5)) \
            if wheel_d < 4.2 else 0
        fire = clamp01(3.0 + 0.5 - math.hypot(px - (muzzle + 2.2), py - (by_ + 0.6))) if flame else 0
        plus = 0.0
        if cross is not None:
            cx, cy, arm = 7.5, 25, 2.6 + 1.8 * cross
            plus = max(clamp01(0.5 - round_rect(px - (cx - arm), py - (cy - 1.3 - cross), 2 * arm, 2.6 + 2 * cross, 0.6)),
                       clamp01(0.5 - round_rect(px - (cx - 1.3 - cross), py - (cy - arm), 2.6 + 2 * cross, 2 * arm, 0.6)))
        a = max(body, knob, block, wheel, hub, spokes, fire, plus)
        if a <= 0:
            return (0, 0, 0, 0)
        c = over((0, 0, 0), wood, max(block, wheel, hub))
        c = over(c, tuple(v * 0.6 for v in wood), spokes)
        c = over(c, tuple(v * 0.55 for v in wood), clamp01(0.5 - abs(wheel_d - 4.2) + 0.8) * wheel)
        shade = 0.72 + 0.34 * clamp01((side + 1) / 2) if body > 0 else 0.8
        m = tuple(min(255, v * shade) for v in metal)
        if body > 0:
            for k in range(bands):
                at = 0.18 + 0.5 * k / max(bands, 1)
                m = over(m, trim, clamp01(1.0 - abs(t - at) * (muzzle - ax)))
            m = over(m, trim, clamp01(1.0 - (1 - t) * (muzzle - ax) / 1.4))  # the muzzle ring
            bore = clamp01(0.9 - (1 - t) * (muzzle - ax)) * clamp01(1 - abs(side) * 1.6)
            m = over(m, (16, 14, 12), bore)
        c = over(c, m, max(body, knob))
        if flame:
            d = math.hypot(px - (muzzle + 2.2), py - (by_ + 0.6))
            c = over(c, lerp((250, 230, 120), (230, 90, 30), clamp01(d / 3.2)), fire)
        if cross is not None:
            c = over(c, (80, 200, 110), plus)
            c = over(c, (235, 255, 235), plus * clamp01(1.2 - abs(px - 7.5) - abs(py - 25) * 0.5) * 0.6)
        return (*c, a * 255)
    return pixel


CANNONS = [
    ("cannon_bronze", dict(metal=(206, 132, 58), trim=(140, 84, 34))),
    ("cannon_iron", dict(metal=(104, 106, 114), trim=(60, 62, 70))),
    ("cannon_long", dict(metal=(84, 96, 116), trim=(46, 54, 68), muzzle=30.5, breech_r=3.6, muzzle_r=2.4, bands=2)),
    ("cannon_carronade", dict(metal=(58, 58, 64), trim=(30, 30, 34), wood=(84, 54, 30), muzzle=21.5,
                              breech_r=5.0, muzzle_r=4.6)),
    ("cannon_steel", dict(metal=(184, 194, 210), trim=(92, 104, 124), bands=2)),
    ("cannon_royal", dict(metal=(232, 192, 84), trim=(160, 40, 52), wood=(132, 34, 44), bands=3)),
    ("cannon_dragon", dict(metal=(150, 44, 34), trim=(232, 190, 80), wood=(40, 30, 28), bands=3, flame=True)),
    ("cannon_heal_light", dict(metal=(216, 226, 216), trim=(70, 170, 100), wood=(150, 120, 84), cross=0.0)),
    ("cannon_heal_grand", dict(metal=(232, 204, 112), trim=(60, 160, 90), wood=(150, 120, 84), bands=2, cross=1.0)),
]


# --- sails: a mast and yard with a bellied square sail; stripes and a trim mark the grade ---

def sail(cloth, trim, stripes=0, patches=False):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        mast = segment(px, py, 16, 2, 16, 30, 1.1)
        yard = segment(px, py, 6, 26, 26, 26, 1.0)
        # The sail bellies to the right: its right edge bows out with the height.
        t = clamp01((26 - py) / 19)
        bow = 3.2 * math.sin(t * math.pi)
        inside = 7 <= px <= 25 + bow and 7 <= py <= 25.5
        edge = 0.0
        if inside:
            edge = clamp01(1.2 - min(px - 7, 25 + bow - px, py - 7, 25.5 - py))
        a = max(mast, yard, 1.0 if inside else 0.0)
        if a <= 0:
            return (0, 0, 0, 0)
        shade = 0.75 + 0.25 * clamp01((px - 7) / 20)
        c = tuple(v * shade for v in cloth) if inside else (92, 58, 30)
        if inside and stripes:
            band = math.floor((py - 7) / (18.5 / (2 * stripes + 1)))
            if band % 2 == 1:
                c = over(c, trim, 0.85)
        if inside and patches:
            patch = max(clamp01(0.5 - round_rect(px - 10, py - 10, 5, 4, 1)),
                        clamp01(0.5 - round_rect(px - 17, py - 17, 4, 5, 1)))
            c = over(c, (150, 124, 84), patch)
        c = over(c, trim, edge)
        c = over(c, (92, 58, 30), max(mast, yard) if not inside else 0)
        return (*c, a * 255)
    return pixel


SAILS = [
    ("sail_patched", (196, 178, 140), (120, 96, 64), 0, True),
    ("sail_canvas", (226, 214, 184), (150, 120, 78), 0, False),
    ("sail_linen", (240, 236, 222), (96, 120, 150), 1, False),
    ("sail_silk", (236, 222, 236), (150, 60, 120), 1, False),
    ("sail_storm", (120, 136, 156), (230, 230, 236), 2, False),
    ("sail_royal", (150, 30, 40), (232, 190, 80), 2, False),
]


# --- pirates: a face with a bandana; the strong kinds wear a scar, a hat or a gold earring ---

def pirate(bandana, skin=(222, 176, 132), scar=False, hat=False, earring=False, patch=False):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        face = clamp01(9.5 + 0.5 - math.hypot(px - 16, py - 14))
        cloth = clamp01(0.5 - round_rect(px - 6, py - 15, 20, 8, 4)) if py > 15 else 0
        knot = max(segment(px, py, 24, 19, 28.5, 22, 1.3), segment(px, py, 24, 19, 29, 16.5, 1.3))
        brim = clamp01(0.5 - round_rect(px - 3, py - 20, 26, 3, 1.5)) if hat else 0
        crown = clamp01(0.5 - round_rect(px - 8, py - 21, 16, 9, 3)) if hat else 0
        a = max(face, cloth, knot, brim, crown)
        if a <= 0:
            return (0, 0, 0, 0)
        c = lerp(tuple(v * 0.8 for v in skin), skin, clamp01((py - 4) / 20))
        eyes = max(clamp01(1.5 - math.hypot(px - 12.5, py - 14)), clamp01(1.5 - math.hypot(px - 19.5, py - 14)))
        c = over(c, (30, 20, 16), eyes)
        if patch:
            c = over(c, (24, 20, 18), max(clamp01(3.2 - math.hypot(px - 19.5, py - 14)),
                                          segment(px, py, 10, 19, 23, 11, 0.6)))
        mouth = segment(px, py, 13, 9, 19, 9, 0.7)
        c = over(c, (110, 50, 40), mouth)
        if scar:
            c = over(c, (170, 70, 70), segment(px, py, 9.5, 17, 13, 10, 0.6))
        if earring:
            c = over(c, (240, 200, 70), clamp01(1.2 - abs(math.hypot(px - 7, py - 10) - 1.6)))
        c = over(c, bandana, max(cloth, knot))
        if hat:
            c = over(c, (40, 32, 28), max(brim, crown))
            c = over(c, (232, 216, 180), clamp01(1.6 - math.hypot(px - 16, py - 25.5)))
        return (*c, a * 255)
    return pixel


PIRATES = [
    ("pirate_deckhand", dict(bandana=(170, 40, 40))),
    ("pirate_swabbie", dict(bandana=(50, 90, 160), skin=(196, 146, 104))),
    ("pirate_cutlass", dict(bandana=(40, 120, 70), scar=True)),
    ("pirate_veteran", dict(bandana=(120, 70, 140), patch=True, earring=True)),
    ("pirate_boardmaster", dict(bandana=(30, 30, 30), hat=True, scar=True, earring=True)),
]


def main():
    for cannon_id, look in CANNONS:
        write_png(f"Combat/Cannons/{cannon_id}", 32, 32, cannon(**look))
    for sail_id, cloth, trim, stripes, patches in SAILS:
        write_png(f"Loadout/Sails/{sail_id}", 32, 32, sail(cloth, trim, stripes, patches))
    for pirate_id, look in PIRATES:
        write_png(f"Loadout/Pirates/{pirate_id}", 32, 32, pirate(**look))


if __name__ == "__main__":
    main()
