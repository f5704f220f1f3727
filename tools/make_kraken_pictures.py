#!/usr/bin/env python3
"""Draws the kraken event's pictures (data/Kraken) as RGBA PNG: the five HUD icons, the poison
tick frames, the tentacle's facings and damaged twins, the kraken's rise frames and final pose
for both sides, and the two loot kinds with their sparkle.

Run once after changing a picture: python3 tools/make_kraken_pictures.py
The output is deterministic. Everything is drawn from circles and thick curves and dedicated to
the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.
"""
import math
import os
import pathlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_kit import clamp01, over, png, to_bytes  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "data" / "Kraken"

FLESH = (0.55, 0.22, 0.50, 1.0)
FLESH_DARK = (0.30, 0.10, 0.30, 1.0)
SUCKER = (0.93, 0.76, 0.85, 1.0)
POISON = (0.35, 0.85, 0.20, 1.0)
POISON_DARK = (0.10, 0.40, 0.08, 1.0)
CLEAR = (0.0, 0.0, 0.0, 0.0)


def disc(px, py, cx, cy, r):
    """Cover of a disc, with a one-pixel soft edge."""
    return clamp01(r - math.hypot(px - cx, py - cy) + 0.5)


def ring(px, py, cx, cy, r, width):
    return clamp01(width / 2 - abs(math.hypot(px - cx, py - cy) - r) + 0.5)


def with_alpha(c, a):
    return (c[0], c[1], c[2], c[3] * a)


def tentacle_curve(t, base_x, base_y, height, sway, lean):
    """Point of a tentacle's spine at t in 0..1 (0 at the water), and its half-width."""
    x = base_x + lean * t * height * 0.35 + math.sin(t * math.pi * 1.3 + sway) * height * 0.12 * t
    y = base_y - t * height
    return x, y, (1 - t) * height * 0.11 + 1.0


def draw_tentacle(px, py, base_x, base_y, height, sway, lean, dark):
    """Colour of a tentacle at a pixel: a thick curve with suckers on one side."""
    col = CLEAR
    steps = 48
    best = None
    for i in range(steps + 1):
        t = i / steps
        x, y, hw = tentacle_curve(t, base_x, base_y, height, sway, lean)
        d = math.hypot(px - x, py - y)
        if d <= hw + 0.5 and (best is None or d - hw < best[0]):
            best = (d - hw, t, x, y, hw)
    if best is None:
        return col
    _, t, x, y, hw = best
    cover = clamp01(-best[0] + 0.5)
    shade = clamp01((px - x) / (hw + 0.01) * 0.5 + 0.5)
    body = tuple(FLESH[k] * (1 - shade * 0.5) + FLESH_DARK[k] * shade * 0.5 for k in range(3)) + (1.0,)
    if dark:
        body = tuple(v * 0.6 for v in body[:3]) + (1.0,)
    col = over(col, with_alpha(body, cover))
    # suckers along the inner edge
    if int(t * 10) % 2 == 0 and hw > 2:
        sx = x - hw * 0.55
        col = over(col, with_alpha(SUCKER, disc(px, py, sx, y, max(0.8, hw * 0.28)) * 0.9))
    return col


def water_line(px, py, y, w):
    """A light foam band where a creature meets the water."""
    return with_alpha((0.85, 0.95, 1.0, 1.0), clamp01(1.5 - abs(py - y)) * 0.7 *
                      clamp01(1 - abs(px - w / 2) / (w * 0.45)))


def tentacle_picture(right, top, damaged, sway_shift=0.0):
    w, h = 48, 64
    lean = 1 if right else -1
    sway = (0.6 if top else 2.2) + sway_shift

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        c = draw_tentacle(px, py, w / 2, h - 6, h - 10, sway, lean, damaged)
        c = over(c, water_line(px, py, h - 6, w))
        if damaged:
            # scars
            for sx, sy in ((w / 2 + 2 * lean, 28), (w / 2 - lean, 40)):
                c = over(c, with_alpha((0.2, 0.05, 0.05, 1), clamp01(1.2 - abs((px - sx) - (py - sy) * 0.6)) *
                                       clamp01(4 - abs(py - sy))))
        return to_bytes(c)
    return w, h, pixel


def kraken_picture(rise, mirrored, bob=0.0):
    """The kraken at rise stage `rise` (0..1; 1 is the final pose), facing right unless mirrored;
    `bob` lifts it a little for the idle frames."""
    w, h = 128, 112
    sx = -1 if mirrored else 1
    water = h - 14 - bob
    head_r = 26 * rise + 4

    def pixel(x, y):
        px = (x + 0.5 - w / 2) * sx + w / 2
        py = y + 0.5
        c = CLEAR
        # four tentacles around the head, rising with it
        for base, lean, sway in ((22, -1, 0.3), (40, -1, 1.7), (88, 1, 2.4), (106, 1, 0.9)):
            c = over(c, draw_tentacle(px, py, base, water, (70 * rise) + 6, sway, lean * 0.6, False))
        # the head: a mantle over the water, the eye on the right
        hx, hy = w / 2 + 4, water - head_r * 0.9
        mantle = clamp01(head_r - math.hypot((px - hx) * 0.85, (py - hy) * 0.75) + 0.5) * (1 if py < water else 0)
        if mantle > 0:
            shade = clamp01((hy - py) / (head_r + 1) * 0.6 + 0.3)
            body = tuple(FLESH[k] * shade + FLESH_DARK[k] * (1 - shade) for k in range(3)) + (1.0,)
            c = over(c, with_alpha(body, mantle))
            if rise > 0.45:
                ex, ey = hx + head_r * 0.45, hy + head_r * 0.1
                c = over(c, with_alpha((1.0, 0.85, 0.15, 1.0), disc(px, py, ex, ey, head_r * 0.2)))
                c = over(c, with_alpha((0.05, 0.02, 0.05, 1.0), disc(px, py, ex + 1, ey, head_r * 0.08)))
        c = over(c, water_line(px, py, water, w))
        return to_bytes(c)
    return w, h, pixel


def icon(kind):
    s = 32

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        c = over(CLEAR, with_alpha((0.08, 0.10, 0.16, 0.9), disc(px, py, 16, 16, 15)))
        c = over(c, with_alpha((0.85, 0.75, 0.45, 1), ring(px, py, 16, 16, 14.5, 1.6)))
        if kind == "poison":
            c = over(c, with_alpha(POISON, disc(px, py, 16, 18, 7.5)))
            c = over(c, with_alpha(POISON, clamp01(1 - abs(px - 16) / 4.5 - (22 - py) / 14) * (py > 6) * (py < 18)))
            c = over(c, with_alpha((0.9, 1, 0.9, 1), disc(px, py, 13.5, 16, 2)))
        elif kind == "dead":
            c = over(c, draw_tentacle(px, py, 16, 26, 16, 1.0, 1, True))
            for a in (1, -1):
                c = over(c, with_alpha((0.9, 0.2, 0.2, 1),
                                       clamp01(1.2 - abs((px - 16) - a * (py - 15))) * clamp01(8 - abs(py - 15))))
        else:
            dark = kind == "inside"
            c = over(c, draw_tentacle(px, py, 12, 27, 19, 0.4, 1, False))
            if kind != "tentacles":
                c = over(c, draw_tentacle(px, py, 21, 27, 17, 2.0, -1, False))
            if kind == "queue":
                for i, cx in enumerate((9, 16, 23)):
                    c = over(c, with_alpha((0.95, 0.95, 0.95, 1), disc(px, py, cx, 8, 2.2 - i * 0.3)))
            if dark:
                c = over(c, with_alpha((1.0, 0.85, 0.15, 1.0), disc(px, py, 16, 10, 3)))
        return to_bytes(c)
    return s, s, pixel


def poison_frame(i, frames):
    s = 32
    t = i / (frames - 1)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        c = CLEAR
        for k, (bx, by, br) in enumerate(((10, 22, 4), (20, 20, 5), (15, 12, 3.5), (24, 10, 3), (7, 12, 2.5))):
            r = br * (0.5 + t * 0.9)
            cy = by - t * 6 - k * 0.5
            fade = 1 - t * 0.7
            c = over(c, with_alpha(POISON_DARK, ring(px, py, bx, cy, r, 1.4) * fade))
            c = over(c, with_alpha(POISON, disc(px, py, bx, cy, r - 0.8) * 0.75 * fade))
            c = over(c, with_alpha((0.9, 1, 0.85, 1), disc(px, py, bx - r * 0.35, cy - r * 0.35, r * 0.25) * fade))
        return to_bytes(c)
    return s, s, pixel


def loot(kind, frame):
    s = 20
    glow = 0.7 + 0.15 * frame

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        c = over(CLEAR, with_alpha((0.6, 0.3, 0.7, 1) if kind == "kraken_treasure" else (0.35, 0.55, 0.8, 1),
                                   disc(px, py, 10, 10, 8.5) * 0.35 * glow))
        if kind == "kraken_treasure":
            c = over(c, with_alpha((0.95, 0.75, 0.2, 1), disc(px, py, 10, 11, 6)))
            c = over(c, with_alpha(FLESH, disc(px, py, 10, 11, 3.2)))
        else:
            c = over(c, with_alpha((0.92, 0.88, 0.95, 1), disc(px, py, 10, 11, 6) * clamp01((py - 5) / 2)))
            for k in range(-2, 3):
                c = over(c, with_alpha(FLESH_DARK, clamp01(0.8 - abs((px - 10) - k * (py - 16) * 0.3)) *
                                       (py > 6) * (py < 16) * disc(px, py, 10, 11, 6)))
        c = over(c, with_alpha((1, 1, 1, 1), disc(px, py, 7 + frame, 8, 1.2)))
        return to_bytes(c)
    return s, s, pixel


def sparkle():
    s = 12

    def pixel(x, y):
        px, py = x + 0.5 - 6, y + 0.5 - 6
        star = clamp01(1.2 - abs(px) * abs(py) * 0.9 - math.hypot(px, py) * 0.18)
        return to_bytes(with_alpha((1, 0.97, 0.8, 1), star))
    return s, s, pixel


def main():
    for kind in ("queue", "inside", "tentacles", "dead", "poison"):
        png(OUT / f"icon_{kind}.png", *icon(kind))
    for i in range(5):
        png(OUT / f"poison_{i + 1}.png", *poison_frame(i, 5))
    for top in (True, False):
        for right in (True, False):
            name = ("top" if top else "bottom") + ("right" if right else "left")
            png(OUT / f"tentacle_{name}.png", *tentacle_picture(right, top, False))
            for f in range(3):
                png(OUT / f"tentacle_{name}_{f}.png", *tentacle_picture(right, top, False, f * 0.35))
    png(OUT / "tentacle_damaged_topleft.png", *tentacle_picture(False, True, True))
    png(OUT / "tentacle_damaged_bottomright.png", *tentacle_picture(True, False, True))
    stages = (0.1, 0.3, 0.5, 0.7, 0.85)
    for mirrored in (False, True):
        side = "left" if mirrored else "right"
        for i, r in enumerate(stages):
            png(OUT / f"kraken_rise_{side}_{i + 1}.png", *kraken_picture(r, mirrored))
        png(OUT / f"kraken_pose_{side}.png", *kraken_picture(1.0, mirrored))
        for f in range(3):
            png(OUT / f"kraken_idle_{side}_{f}.png", *kraken_picture(1.0, mirrored, f))
    for kind in ("kraken_shell", "kraken_treasure"):
        for f in range(3):
            png(OUT / f"{kind}_{f + 1}.png", *loot(kind, f))
    png(OUT / "sparkle.png", *sparkle())


if __name__ == "__main__":
    main()
