#!/usr/bin/env python3
"""Draws the world map panel's pictures: data/WorldMapUI/world_map (350 x 600, the open sea's
4 x 8 grid with its rows at the panel's row bounds and its grid between the side insets 20.9 and
21.7), player_icon, open_button and close_button, and the haven badge
data/SafeHaven/worldmap_haven. Only lines, boxes and circles; row 0 of the grid is at the bottom."""
import math
from pathlib import Path

from picture_kit import png

DATA = Path(__file__).resolve().parent.parent / "data"

ROWS = [(11.7, 87), (87, 154), (154, 221.3), (221.3, 288.3), (288.3, 355.7), (355.7, 422.7), (422.7, 490),
        (490, 557)]
LEFT, RIGHT = 20.9, 21.7


def world_map(x, y):
    W, H = 350, 600
    fy = H - 0.5 - y  # from the bottom
    fx = x + 0.5
    c = (W - LEFT - RIGHT) / 4
    inside_x = LEFT <= fx <= W - RIGHT
    inside_y = ROWS[0][0] <= fy <= ROWS[-1][1]
    if not (inside_x and inside_y):
        # a wooden frame with a faint grain
        g = int(12 * math.sin(fy * 0.35 + fx * 0.05))
        return (92 + g, 62 + g, 34 + g // 2, 255)
    col = min(3, int((fx - LEFT) / c))
    row = next(i for i, (b, t) in enumerate(ROWS) if fy <= t)
    n = row * 2 + (1 if col > 1 else 0) + 1
    # grid lines: cell borders, the map pairs' border a little wider
    on_v = any(abs(fx - (LEFT + k * c)) < (1.6 if k in (0, 2, 4) else 0.8) for k in range(5))
    on_h = any(abs(fy - b) < 0.9 for b, _ in ROWS) or abs(fy - ROWS[-1][1]) < 0.9
    if on_v or on_h:
        return (230, 215, 170, 255)
    if n > 15:
        return (60, 52, 40, 255)  # no map there
    wave = 8 * math.sin(fx * 0.21 + fy * 0.13) * math.sin(fy * 0.17 - fx * 0.05)
    depth = 18 * row / 7
    base = (28 + depth * 0.3, 86 + depth, 128 + depth * 1.4) if col % 2 == 0 else (34 + depth * 0.3, 96 + depth,
                                                                               138 + depth * 1.4)
    # a small island in each cell's upper left quarter, where the islands lie
    b, t = ROWS[row]
    cx, cy = LEFT + col * c + c * 0.3, b + (t - b) * 0.62
    if 4 <= n <= 15 and math.hypot((fx - cx) / 1.4, fy - cy) < 5.5:
        return (196, 176, 112, 255)
    return (int(base[0] + wave), int(base[1] + wave), int(base[2] + wave), 255)


def player_icon(x, y):
    c = 15.5
    d = math.hypot(x - c, y - c)
    if d <= 9:
        return (235, 60, 45, 255)
    if d <= 12:
        return (255, 245, 220, 255)
    if d <= 13.5:
        return (40, 20, 10, 200)
    return (0, 0, 0, 0)


def open_button(x, y):
    c = 31.5
    d = math.hypot(x - c, y - c)
    if d > 31:
        return (0, 0, 0, 0)
    if d > 28:
        return (120, 82, 40, 255)
    # a folded chart: three panels with grid lines
    if 14 <= x <= 49 and 16 <= y <= 47:
        panel = (x - 14) // 12
        shade = 220 - 20 * (panel % 2)
        line = (x - 14) % 12 == 0 or (y - 16) % 8 == 0
        return (90, 70, 40, 255) if line else (shade, shade - 20, 160, 255)
    return (200, 160, 90, 255)


def close_button(x, y):
    c = 15.5
    d = math.hypot(x - c, y - c)
    if d > 15.5:
        return (0, 0, 0, 0)
    if abs((x - c) - (y - c)) < 2.2 and d < 10 or abs((x - c) + (y - c)) < 2.2 and d < 10:
        return (255, 245, 235, 255)
    return (170, 45, 35, 255) if d < 14 else (70, 20, 15, 255)


def haven_badge(x, y):
    # 24 x 48: an anchor on a green shield
    w, h = 24, 48
    cx = (w - 1) / 2
    if not (1 <= x <= w - 2 and 1 <= y <= h - 2):
        return (0, 0, 0, 0)
    if y > h - 12 and math.hypot(x - cx, y - (h - 12)) > 10.5:
        return (0, 0, 0, 0)
    edge = x in (1, w - 2) or y == 1
    if edge:
        return (240, 225, 170, 255)
    anchor = (abs(x - cx) < 1.5 and 10 <= y <= 36) or (math.hypot(x - cx, y - 10) < 3.5 and
                                                      math.hypot(x - cx, y - 10) > 1.5) or (
        abs(y - 34) < 1.5 and abs(x - cx) < 7) or (y > 34 and abs(math.hypot(x - cx, y - 28) - 8) < 1.2)
    if anchor:
        return (250, 240, 200, 255)
    return (60, 120, 60, 245)


if __name__ == "__main__":
    png(DATA / "WorldMapUI" / "world_map.png", 350, 600, world_map)
    png(DATA / "WorldMapUI" / "player_icon.png", 32, 32, player_icon)
    png(DATA / "WorldMapUI" / "open_button.png", 64, 64, open_button)
    png(DATA / "WorldMapUI" / "close_button.png", 32, 32, close_button)
    png(DATA / "SafeHaven" / "worldmap_haven.png", 24, 48, haven_badge)
