#!/usr/bin/env python3
"""Draws the item icons of data/tables/items.json into data/Items/Icons (RGBA PNG, 32 x 32).

Run once after changing an icon: python3 tools/make_item_icons.py
The output is deterministic. Every icon is a round token drawn from circles, lines and boxes,
its colour and mark chosen by the item's kind; they are dedicated to the public domain (CC0
1.0), see data/PICTURES_LICENSE.txt.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def token(fill, rim, mark):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 16, py - 16)
        a = clamp01(14.5 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        shade = 0.8 + 0.2 * clamp01((py - 4) / 24)
        c = tuple(v * shade for v in fill)
        c = lerp(c, rim, clamp01(d - 11.5))
        m = mark(px, py)
        c = lerp(c, (250, 244, 226), clamp01(m))
        return (*c, a * 255)
    return pixel


def dot(px, py):
    return clamp01(5.5 - math.hypot(px - 16, py - 16))


def cross(px, py):
    return max(segment(px, py, 16, 9, 16, 23, 1.6), segment(px, py, 9, 16, 23, 16, 1.6))


def bar(px, py):
    return clamp01(0.5 - round_rect(px - 10, py - 13, 12, 6, 2))


def arrow(px, py):
    return max(segment(px, py, 9, 16, 23, 16, 1.4), segment(px, py, 23, 16, 18, 21, 1.4),
               segment(px, py, 23, 16, 18, 11, 1.4))


def ring(px, py):
    return clamp01(1.6 - abs(math.hypot(px - 16, py - 16) - 6))


def flame(px, py):
    return clamp01(0.5 - round_rect(px - 14, py - 9, 4, 14, 2)) + clamp01(4 - math.hypot(px - 16, py - 10))


def piece(px, py):
    return clamp01(0.5 - round_rect(px - 10, py - 10, 12, 12, 1)) * (0.5 if (px + py) % 6 < 3 else 1)


KINDS = {
    "toggle": ((84, 84, 96), (40, 40, 48), ring),
    "speed": ((70, 140, 200), (30, 70, 120), arrow),
    "heal": ((60, 160, 80), (24, 90, 40), cross),
    "scout": ((200, 170, 60), (120, 96, 30), ring),
    "blood": ((170, 30, 40), (90, 10, 20), dot),
    "snow": ((220, 230, 240), (120, 140, 170), dot),
    "winter": ((120, 170, 230), (50, 90, 160), dot),
    "candle": ((220, 160, 60), (130, 80, 20), flame),
    "talisman": ((130, 70, 160), (70, 30, 100), ring),
    "book": ((120, 80, 50), (70, 40, 20), bar),
    "fire": ((230, 90, 30), (140, 40, 10), flame),
    "slow": ((70, 110, 170), (30, 50, 100), bar),
    "smoke": ((130, 130, 130), (70, 70, 70), dot),
    "puzzle": ((190, 150, 90), (110, 80, 40), piece),
    "key": ((210, 180, 70), (120, 100, 30), bar),
    "red": ((200, 50, 50), (110, 20, 20), piece),
    "green": ((60, 170, 80), (20, 90, 40), piece),
    "blue": ((60, 100, 200), (20, 40, 110), piece),
    "gold": ((220, 180, 50), (130, 100, 20), piece),
    "plain": ((150, 120, 90), (80, 60, 40), dot),
}

ICONS = {
    "powder": "toggle", "shield": "toggle", "shrapnel_rain": "toggle", "eagle_eye": "toggle",
    "speed_stone": "speed", "strong_speed_stone": "speed", "healing_potion": "heal",
    "scouts_knowledge": "scout", "bloodlust_elixir": "blood", "snowman": "snow", "winter_light": "winter",
    "candle": "candle", "hunt_talisman": "talisman", "teleport_book": "book", "hell_fire": "fire",
    "riders_fire": "fire", "chain_shot_net": "slow", "smoke_bomb": "smoke", "event_puzzle_piece": "puzzle",
    "chest_key": "key", "tortuga_light": "winter", "triton_blessing": "plain", "sea_breeze": "speed",
    "bonus_piece_red": "red", "bonus_map_red": "red", "bonus_piece_green": "green", "bonus_map_green": "green",
    "bonus_piece_blue": "blue", "bonus_map_blue": "blue", "bonus_piece_gold": "gold", "bonus_map_gold": "gold",
}


def main():
    for item_id, kind in ICONS.items():
        fill, rim, mark = KINDS[kind]
        write_png(f"Items/Icons/{item_id}", 32, 32, token(fill, rim, mark))


if __name__ == "__main__":
    main()
