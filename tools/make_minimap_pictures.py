#!/usr/bin/env python3
"""Draws the minimap's pictures in data/MinimapUI/: the frame (159 x 173, drawn at 1.4 with a
clear 90 x 90 window for the chart 6.5 left of its centre), the ribbon for the map's name, the
three round side buttons (globe, target, ship), the coordinate plate (193 x 87), the OK button and
the round dot. Only lines, boxes and circles."""
import math
from pathlib import Path

from picture_kit import png

OUT = Path(__file__).resolve().parent.parent / "data" / "MinimapUI"


WOOD = (104, 70, 38, 255)
WOOD_DARK = (62, 40, 20, 255)
BRASS = (212, 170, 84, 255)


def frame(x, y):
    w, h = 159, 173
    cx, cy = (w - 1) / 2 - 6.5, (h - 1) / 2
    # the chart window
    if abs(x - cx) < 45 and abs(y - cy) < 45:
        return (0, 0, 0, 0)
    if abs(x - cx) < 48 and abs(y - cy) < 48:
        return BRASS
    # a rounded wooden plate with a brass rim; its left edge lies 58.5 pixels left of the
    # picture's centre, so the coordinate drawer shows beside it
    x0 = (w - 1) / 2 - 58.5
    d = max(abs(x - (x0 + w - 1) / 2) / ((w - x0) / 2), abs(y - (h - 1) / 2) / (h / 2))
    if d > 0.99:
        return (0, 0, 0, 0)
    if d > 0.95:
        return BRASS
    grain = int(10 * math.sin(y * 0.4 + 2 * math.sin(x * 0.05)))
    return (WOOD[0] + grain, WOOD[1] + grain, WOOD[2] + grain // 2, 255)


def ribbon(x, y):
    w, h = 280, 70
    fy = y / (h - 1)
    if fy < 0.2 or fy > 0.8:
        return (0, 0, 0, 0)
    notch = x < 20 and abs(fy - 0.5) < (20 - x) / 60 or x > w - 21 and abs(fy - 0.5) < (x - (w - 21)) / 60
    if notch:
        return (0, 0, 0, 0)
    if fy < 0.25 or fy > 0.75:
        return (120, 28, 22, 255)
    return (168, 44, 34, 255)


def round_button(symbol):
    def px(x, y):
        c = 31.5
        d = math.hypot(x - c, y - c)
        if d > 31.5:
            return (0, 0, 0, 0)
        if d > 28:
            return BRASS
        dx, dy = x - c, y - c
        if symbol(dx, dy):
            return (245, 235, 210, 255)
        return (44, 70, 96, 255)
    return px


def globe(dx, dy):
    d = math.hypot(dx, dy)
    return abs(d - 18) < 1.5 or (d < 18 and (abs(dx) < 1.2 or abs(dy) < 1.2 or abs(math.hypot(dx * 2, dy) - 18) < 1.6))


def target(dx, dy):
    d = math.hypot(dx, dy)
    return abs(d - 16) < 1.5 or abs(d - 8) < 1.5 or (d < 22 and (abs(dx) < 1.2 or abs(dy) < 1.2) and d > 3)


def ship(dx, dy):
    hull = 4 < dy < 12 and abs(dx) < 18 - (dy - 4)
    mast = abs(dx) < 1.2 and -16 < dy <= 4
    sail = -14 < dy < 0 and 2 < dx < 2 + (dy + 14) * 0.9
    return hull or mast or sail


def coord_plate(x, y):
    w, h = 193, 87
    r = 14
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return (0, 0, 0, 0)
    if d > r - 3:
        return BRASS
    grain = int(8 * math.sin(y * 0.5 + x * 0.03))
    return (WOOD_DARK[0] + 30 + grain, WOOD_DARK[1] + 22 + grain, WOOD_DARK[2] + 12, 245)


def ok_button(x, y):
    w, h = 56, 32
    r = 8
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return (0, 0, 0, 0)
    if d > r - 2:
        return BRASS
    return (60, 128, 70, 255)


def dot(x, y):
    d = math.hypot(x - 7.5, y - 7.5)
    if d > 7.5:
        return (0, 0, 0, 0)
    if d > 6:
        return (20, 20, 20, 255)
    return (255, 255, 255, 255)


if __name__ == "__main__":
    png(OUT / "minimap_frame.png", 159, 173, frame)
    png(OUT / "minimap_ribbon.png", 280, 70, ribbon)
    png(OUT / "minimap_btn_globe.png", 64, 64, round_button(globe))
    png(OUT / "minimap_btn_target.png", 64, 64, round_button(target))
    png(OUT / "minimap_btn_ship.png", 64, 64, round_button(ship))
    png(OUT / "minimap_coord_plate.png", 193, 87, coord_plate)
    png(OUT / "minimap_ok.png", 56, 32, ok_button)
    png(OUT / "minimap_dot.png", 16, 16, dot)
