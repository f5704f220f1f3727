#!/usr/bin/env python3
"""Draws the thrown items' flight and impact pictures into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_projectile_item_pictures.py
The output is deterministic. The pictures are drawn here from ellipses, circles and sine
noise; they are dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  Items/Projectiles/<kind>_<i>   a rocket pointing right (+x), its exhaust flickering, 40 x 16,
                                 two frames each: fire (hell_fire), rider (riders_fire), net
                                 (chain_shot_net, a spinning weighted net, 24 x 24)
  Items/Projectiles/smoke_ball_<i>   the smoke bomb in flight, a grey puff ball, 32 x 32, 3 frames
  Items/Projectiles/smoke_trail  the trail texture, soft along its length and across, 64 x 16
  Items/Projectiles/tip_glow     the glow at a rocket's tip, 32 x 32
  Items/Projectiles/<kind>_hit_<i>   the impact, a burst that grows and fades, 72 x 72,
                                 5 frames: fire, rider, net, smoke
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, write_png  # noqa: E402

OUT = "Items/Projectiles/"


def noise(x, y, seed):
    return 0.5 + 0.25 * math.sin(x * 0.9 + seed * 1.7) * math.cos(y * 1.1 - seed) + \
        0.25 * math.sin((x + y) * 0.53 + seed * 2.3)


def rocket(body, flame, frame):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5 - 8
        # The body: a rounded shell from x 14 to 38, nose at the right.
        shell = clamp01(1.5 - math.hypot(max(0, abs(px - 26) - 9) * 1.0, py * 2.4 / 1.6) * 1.2)
        nose = clamp01(4.5 - math.hypot((px - 35) * 1.2, py * 1.5))
        fins = 1.0 if 14 <= px <= 18 and abs(py) <= 6 - (px - 14) * 0.6 else 0.0
        solid = max(shell, nose, fins)
        # The exhaust behind it, flickering with the frame.
        reach = 13 if frame == 0 else 11
        t = clamp01((16 - px) / reach)
        width = 3.6 * (1 - t) + 0.4
        fl = clamp01(width - abs(py) - 0.2 * math.sin(px * 1.3 + frame * 2)) * (1 - t) if px < 16 else 0
        c = lerp(flame, (255, 250, 210), clamp01(1 - t * 1.6))
        if solid > 0:
            shade = 0.75 + 0.25 * clamp01(py / 3 + 0.5)
            bc = tuple(v * shade for v in body)
            bc = lerp(bc, (250, 240, 200), clamp01(1 - abs(py + 1.5) * 1.5) * 0.35)
            out = lerp(c, bc, solid) if fl > 0 else bc
            return (*out, 255 * max(solid, fl))
        return (*c, 255 * fl)
    return pixel


def net(frame):
    ang = frame * math.pi / 4

    def pixel(x, y):
        px, py = x + 0.5 - 12, y + 0.5 - 12
        ca, sa = math.cos(ang), math.sin(ang)
        u, v = px * ca + py * sa, -px * sa + py * ca
        r = math.hypot(px, py)
        if r > 10.5:
            return (0, 0, 0, 0)
        grid = max(clamp01(1 - abs((u % 4) - 2) * 0.9), clamp01(1 - abs((v % 4) - 2) * 0.9)) * 0.0
        line = max(clamp01(1.2 - abs(u - round(u / 4) * 4)), clamp01(1.2 - abs(v - round(v / 4) * 4)))
        rim = clamp01(1.4 - abs(r - 9.5))
        weight = max(clamp01(2.6 - math.hypot(u - 7, v - 7)), clamp01(2.6 - math.hypot(u + 7, v + 7)),
                     clamp01(2.6 - math.hypot(u - 7, v + 7)), clamp01(2.6 - math.hypot(u + 7, v - 7)))
        a = max(line * 0.9, rim, weight, grid)
        c = lerp((150, 120, 80), (70, 70, 78), weight)
        return (*c, 255 * a)
    return pixel


def smoke_ball(frame):
    def pixel(x, y):
        px, py = x + 0.5 - 16, y + 0.5 - 16
        r = math.hypot(px, py) / 13
        n = noise(px * 1.3, py * 1.3, frame * 1.9)
        a = clamp01((1 - r) * 2.2 + (n - 0.5) * 0.9)
        g = 150 + 70 * n + 20 * clamp01(py / 16)
        return (g, g, g * 1.02, 235 * a)
    return pixel


def trail(x, y):
    # Soft across its width; along its length a gentle mottle.
    py = (y + 0.5 - 8) / 8
    n = noise(x * 0.6, y * 0.8, 3)
    a = clamp01(1 - py * py) * (0.65 + 0.35 * n)
    g = 215 + 30 * n
    return (g, g, g, 255 * a)


def tip_glow(x, y):
    r = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 15.5
    a = clamp01(1 - r) ** 1.8
    c = lerp((255, 170, 60), (255, 255, 230), clamp01(1 - r * 2.2))
    return (*c, 255 * a)


def burst(inner, outer, frame, frames=5):
    k = (frame + 1) / frames

    def pixel(x, y):
        px, py = x + 0.5 - 36, y + 0.5 - 36
        r = math.hypot(px, py)
        ang = math.atan2(py, px)
        spikes = 0.75 + 0.25 * math.sin(ang * 7 + frame * 0.8)
        radius = 9 + 24 * k
        d = r / (radius * spikes)
        a = clamp01((1 - d) * 3) * (1 - k * 0.75)
        core = clamp01(1 - d * 1.8)
        c = lerp(outer, inner, core)
        return (*c, 255 * a)
    return pixel


def main():
    kinds = {
        "fire": ((120, 40, 30), (255, 110, 30)),
        "rider": ((60, 70, 110), (255, 190, 60)),
    }
    for name, (body, flame) in kinds.items():
        for f in range(2):
            write_png(f"{OUT}{name}_{f}", 40, 16, rocket(body, flame, f))
    for f in range(2):
        write_png(f"{OUT}net_{f}", 24, 24, net(f))
    for f in range(3):
        write_png(f"{OUT}smoke_ball_{f}", 32, 32, smoke_ball(f))
    write_png(f"{OUT}smoke_trail", 64, 16, trail)
    write_png(f"{OUT}tip_glow", 32, 32, tip_glow)
    hits = {
        "fire": ((255, 245, 190), (230, 70, 20)),
        "rider": ((255, 250, 220), (250, 160, 40)),
        "net": ((230, 220, 190), (140, 110, 70)),
        "smoke": ((235, 235, 235), (150, 150, 155)),
    }
    for name, (inner, outer) in hits.items():
        for f in range(5):
            write_png(f"{OUT}{name}_hit_{f}", 72, 72, burst(inner, outer, f))


if __name__ == "__main__":
    main()
