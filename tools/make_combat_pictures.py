#!/usr/bin/env python3
"""Draws the combat visuals' pictures into data/Combat/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_combat_pictures.py
The output is deterministic (fixed seeds), so a re-run reproduces the committed files. Every
picture is drawn here from discs, rings and lines; they are dedicated to the public domain
(CC0 1.0), see data/PICTURES_LICENSE.txt.

  Combat/Effects/explosion_0 .. 15   a fireball turning to smoke, 16 fps on the ship templates, 128 x 128
  Combat/Effects/fire_0 .. 5         the flame loop over a badly damaged ship, 12 fps, 64 x 64
  Combat/Effects/hit_0 .. 5          the flash of a hit, 24 fps, 64 x 64
  Combat/Effects/heal_0 .. 7         the green heal burst, 24 fps, 64 x 64
  Combat/Effects/victory_0 .. 11     the winner's golden stars, 24 fps, 96 x 96
  Combat/Ammo/<id>                   ammunition icons, 32 x 32
  Combat/Ammo/*_fly*                 projectile pictures in flight, 16 x 16 (the chain a 2-frame strip,
                                     the bloody shot three fixed variants), the ice impact 48 x 48
  Combat/Popup/powder_icon, shield_icon   the damage pop-up's icons, 16 x 16
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, segment, write_png  # noqa: E402


def disc(px, py, cx, cy, r):
    return clamp01(r + 0.5 - math.hypot(px - cx, py - cy))


def ring(px, py, cx, cy, r, width):
    return clamp01(width / 2 + 0.5 - abs(math.hypot(px - cx, py - cy) - r))


def over(dst, src):
    """Source-over of two (r, g, b, a) colours with a in 0..1."""
    sa = src[3]
    da = dst[3] * (1 - sa)
    a = sa + da
    if a <= 0:
        return (0, 0, 0, 0)
    rgb = tuple((s * sa + d * da) / a for s, d in zip(src[:3], dst[:3]))
    return (*rgb, a)


def to_png(c):
    return (c[0], c[1], c[2], c[3] * 255)


def explosion(frame, frames=16, size=128):
    rng = random.Random(40 + frame)
    t = frame / (frames - 1)
    c = size / 2
    fire_r = 12 + 40 * math.sqrt(t)
    heat = clamp01(1.2 - t * 1.4)
    puffs = [(c + rng.uniform(-1, 1) * 34 * t, c + rng.uniform(-1, 1) * 30 * t + 10 * t,
              8 + rng.uniform(6, 14) * (0.4 + t)) for _ in range(9)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        col = (0, 0, 0, 0)
        smoke_a = 0.0
        for sx, sy, sr in puffs:
            smoke_a = max(smoke_a, disc(px, py, sx, sy, sr))
        smoke_a *= clamp01(t * 2.2) * clamp01((1 - t) * 2.5) * 0.85
        col = over(col, (70, 64, 60, smoke_a))
        d = math.hypot(px - c, py - c) / max(fire_r, 1)
        if d < 1:
            core = lerp((255, 250, 210), (255, 150, 30), clamp01(d * 1.3))
            core = lerp(core, (190, 40, 10), clamp01(d * 1.6 - 0.6))
            col = over(col, (*core, heat * clamp01((1 - d) * 4)))
        return to_png(col)
    return pixel


def flame(frame, frames=6, size=64):
    rng = random.Random(7 + frame)
    tongues = [(size / 2 + rng.uniform(-12, 12), rng.uniform(22, 40), rng.uniform(6, 10)) for _ in range(5)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = 0.0
        heat = 0.0
        for tx, th, tw in tongues:
            if py < 6 or py > 6 + th:
                continue
            k = (py - 6) / th
            w = tw * (1 - k) * (1 + 0.25 * math.sin(k * 9 + frame * 1.7))
            dx = abs(px - tx - math.sin(k * 5 + frame) * 3)
            a = max(a, clamp01(w + 0.5 - dx))
            heat = max(heat, clamp01(1 - dx / max(w, 0.5)) * (1 - k))
        colr = lerp((200, 40, 10), (255, 160, 30), clamp01(heat * 1.5))
        colr = lerp(colr, (255, 240, 170), clamp01(heat * 2 - 1))
        return (*colr, a * 235)
    return pixel


def flash(frame, frames=6, size=64):
    t = frame / (frames - 1)
    c = size / 2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        ang = math.atan2(py - c, px - c)
        d = math.hypot(px - c, py - c)
        spike = (0.55 + 0.45 * abs(math.cos(ang * 4))) * (10 + 18 * t)
        a = clamp01((spike - d) / 4) * (1 - t)
        col = lerp((255, 255, 230), (255, 170, 60), clamp01(d / max(spike, 1)))
        return (*col, a * 255)
    return pixel


def heal(frame, frames=8, size=64):
    t = frame / (frames - 1)
    c = size / 2
    rng = random.Random(3)
    motes = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.5, 1.0)) for _ in range(10)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = ring(px, py, c, c, 6 + 20 * t, 3) * (1 - t)
        for ang, sp in motes:
            r = 4 + 24 * t * sp
            a = max(a, disc(px, py, c + math.cos(ang) * r, c + math.sin(ang) * r + 8 * t, 2.2) * (1 - t * 0.7))
        cross = max(segment(px, py, c, c - 7, c, c + 7, 2.2), segment(px, py, c - 7, c, c + 7, c, 2.2))
        a = max(a, cross * (1 - t))
        return (110, 255, 140, a * 255)
    return pixel


def star_alpha(px, py, cx, cy, r):
    ang = math.atan2(py - cy, px - cx)
    d = math.hypot(px - cx, py - cy)
    edge = r * (0.45 + 0.55 * abs(math.cos(ang * 2.5)))
    return clamp01(edge + 0.5 - d)


def victory(frame, frames=12, size=96):
    t = frame / (frames - 1)
    c = size / 2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = 0.0
        for k in range(5):
            ang = k * 2 * math.pi / 5 + t * 1.2
            r = 10 + 30 * t
            a = max(a, star_alpha(px, py, c + math.cos(ang) * r, c + math.sin(ang) * r, 7 * (1 - 0.4 * t)))
        a = max(a, star_alpha(px, py, c, c, 12 * (1 - t) + 4))
        fade = clamp01((1 - t) * 3)
        return (255, 215, 70, a * fade * 255)
    return pixel


def ball(body, rim, size=16, r=6.5):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = disc(px, py, size / 2, size / 2, r)
        hi = clamp01(1 - math.hypot(px - size / 2 + 2, py - size / 2 - 2) / 3.5)
        col = lerp(lerp(rim, body, clamp01(1 - math.hypot(px - size / 2, py - size / 2) / r)), (250, 250, 250), hi * 0.7)
        return (*col, a * 255)
    return pixel


def chain(frame, size=16):
    ang = frame * math.pi / 2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        dx, dy = math.cos(ang) * 4.5, math.sin(ang) * 4.5
        a = max(disc(px, py, 8 - dx, 8 - dy, 3.2), disc(px, py, 8 + dx, 8 + dy, 3.2),
                segment(px, py, 8 - dx, 8 - dy, 8 + dx, 8 + dy, 0.8))
        return (60, 60, 66, a * 255)
    return pixel


def icon(symbol, tint, size=32):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = disc(px, py, 16, 16, 14.5)
        if a <= 0:
            return (0, 0, 0, 0)
        base = lerp((24, 30, 44), (40, 52, 70), clamp01(py / 32))
        base = lerp(base, tint, ring(px, py, 16, 16, 13.5, 2))
        sa = symbol(px, py)
        col = lerp(base, tint, sa)
        return (*col, a * 255)
    return pixel


def sym_ball(px, py):
    return disc(px, py, 16, 16, 6)


def sym_pair(px, py):
    return max(disc(px, py, 11, 16, 4), disc(px, py, 21, 16, 4), segment(px, py, 11, 16, 21, 16, 1))


def sym_ring(px, py):
    return ring(px, py, 16, 16, 6, 3)


def sym_flake(px, py):
    a = 0.0
    for k in range(3):
        ang = k * math.pi / 3
        dx, dy = math.cos(ang) * 8, math.sin(ang) * 8
        a = max(a, segment(px, py, 16 - dx, 16 - dy, 16 + dx, 16 + dy, 1.1))
    return a


def sym_heart(px, py):
    x, y = (px - 16) / 8, (py - 15) / 8
    v = (x * x + y * y - 1) ** 3 - x * x * y ** 3
    return clamp01(-v * 6)


def sym_cross(px, py):
    return max(segment(px, py, 16, 9, 16, 23, 2.2), segment(px, py, 9, 16, 23, 16, 2.2))


def sym_star(px, py):
    return star_alpha(px, py, 16, 16, 8)


def ice_hit(size=48):
    c = size / 2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = ring(px, py, c, c, 12, 3) * 0.8
        for k in range(6):
            ang = k * math.pi / 3
            a = max(a, segment(px, py, c, c, c + math.cos(ang) * 18, c + math.sin(ang) * 18, 1.2))
        return (190, 235, 255, a * 255)
    return pixel


def powder_icon(size=16):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = max(disc(px, py, 8, 6.5, 5), segment(px, py, 8, 11, 11, 14, 0.9))
        spark = disc(px, py, 11.5, 14.5, 1.6)
        col = lerp((45, 40, 40), (255, 180, 40), spark)
        return (*col, max(a, spark) * 255)
    return pixel


def shield_icon(size=16):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        k = clamp01((14 - py) / 12)
        half = 6 * (1 - k ** 2.2) + 0.5
        a = clamp01(half + 0.5 - abs(px - 8)) * clamp01(14.5 - py) * clamp01(py - 1.5)
        col = lerp((70, 140, 230), (200, 230, 255), clamp01(1 - abs(px - 8) / 4) * 0.5)
        return (*col, a * 255)
    return pixel


def main():
    for i in range(16):
        write_png(f"Combat/Effects/explosion_{i}", 128, 128, explosion(i))
    for i in range(6):
        write_png(f"Combat/Effects/fire_{i}", 64, 64, flame(i))
    for i in range(6):
        write_png(f"Combat/Effects/hit_{i}", 64, 64, flash(i))
    for i in range(8):
        write_png(f"Combat/Effects/heal_{i}", 64, 64, heal(i))
    for i in range(12):
        write_png(f"Combat/Effects/victory_{i}", 96, 96, victory(i))

    icons = {
        "ball": (sym_ball, (150, 150, 160)), "hollow_shot": (sym_ring, (170, 150, 120)),
        "chain_stream": (sym_pair, (140, 140, 150)), "veteran_shot": (sym_star, (230, 190, 80)),
        "hunter_shot": (sym_ball, (120, 190, 110)), "ammo_ice": (sym_flake, (170, 220, 255)),
        "ice": (sym_flake, (120, 200, 255)), "burning_ice": (sym_flake, (255, 150, 90)),
        "heartbreaker": (sym_heart, (235, 80, 110)), "bloodyammo": (sym_ball, (200, 40, 40)),
        "heal_light": (sym_cross, (110, 230, 130)), "heal_capped": (sym_cross, (230, 220, 110)),
        "confetti": (sym_star, (240, 120, 220)), "flares": (sym_ring, (255, 120, 60)),
    }
    for name, (sym, tint) in icons.items():
        write_png(f"Combat/Ammo/{name}", 32, 32, icon(sym, tint))
    write_png("Combat/Ammo/ball_fly", 16, 16, ball((70, 70, 78), (25, 25, 30)))
    write_png("Combat/Ammo/hollow_shot_fly", 16, 16, ball((140, 110, 70), (60, 45, 30)))
    write_png("Combat/Ammo/chain_fly_1", 16, 16, chain(0))
    write_png("Combat/Ammo/chain_fly_2", 16, 16, chain(1))
    for i, body in enumerate([(190, 30, 30), (150, 20, 60), (210, 70, 20)]):
        write_png(f"Combat/Ammo/bloody_fly_{i}", 16, 16, ball(body, (60, 10, 10)))
    write_png("Combat/Ammo/ice_hit", 48, 48, ice_hit())
    write_png("Combat/Popup/powder_icon", 16, 16, powder_icon())
    write_png("Combat/Popup/shield_icon", 16, 16, shield_icon())


if __name__ == "__main__":
    main()
