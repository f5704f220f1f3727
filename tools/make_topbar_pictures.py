#!/usr/bin/env python3
"""Draws the pictures of the top bar into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_topbar_pictures.py
The output is deterministic. Every picture is drawn here from circles, lines and boxes; they are
dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  TopBarMenu/chat_bubble_active, chat_bubble_passive
                         the menu strip's chat bubble while the chat window shows / is hidden, 64 x 46
  TopBarMenu/currency_gold, currency_pearl, currency_coin
                         the currency read-out's symbols, 48 x 32
  TopBarIcons/CastleButton, SkillTreeButton, InviteButton, LoginBonusButton, EventPuzzleButton,
  WarBoardButton, GroupButton
                         the icons of the buttons other panels add to the top bar, 64 x 64
  TopBarIcons/AdminButton
                         the admin's button at the bar's right end, 64 x 64
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def bubble(active):
    fill = (255, 236, 120) if active else (150, 140, 120)
    rim = (90, 60, 20) if active else (50, 44, 36)

    def px(x, y):
        cx, cy = x + 0.5, y + 0.5
        d = round_rect(cx - 6, cy - 12, 52, 30, 12)
        tail = segment(cx, cy, 16, 14, 10, 4, 3.2)
        a = max(clamp01(0.5 - d), tail)
        if a <= 0:
            return (0, 0, 0, 0)
        c = lerp(fill, rim, clamp01(1 - abs(d + 2) / 2))
        for dx in (20, 32, 44):
            dot = clamp01(3.2 - math.hypot(cx - dx, cy - 27))
            c = lerp(c, rim, dot)
        return (*c, 255 * a)

    return px


def icon(kind):
    def px(x, y):
        cx, cy = x + 0.5, y + 0.5
        d = round_rect(cx - 4, cy - 4, 56, 56, 10)
        a = clamp01(0.5 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        c = lerp((60, 46, 26), (96, 76, 44), clamp01(cy / 64))
        c = lerp(c, (196, 154, 86), clamp01(1 - abs(d + 2) / 2))
        mark = 0.0
        if kind == "castle":
            mark = max(clamp01(0.5 - round_rect(cx - 18, cy - 14, 28, 24, 1)),
                       *(clamp01(0.5 - round_rect(cx - bx, cy - 38, 6, 8, 0)) for bx in (18, 29, 40)))
        elif kind == "tree":
            mark = max(segment(cx, cy, 32, 12, 32, 40, 3), segment(cx, cy, 32, 30, 20, 44, 2.5),
                       segment(cx, cy, 32, 30, 44, 44, 2.5), clamp01(5 - math.hypot(cx - 32, cy - 46)))
        elif kind == "invite":
            mark = max(clamp01(0.5 - abs(round_rect(cx - 14, cy - 18, 36, 26, 2)) + 1.5),
                       segment(cx, cy, 15, 43, 32, 30, 2), segment(cx, cy, 49, 43, 32, 30, 2))
        elif kind == "gift":
            mark = max(clamp01(0.5 - round_rect(cx - 16, cy - 14, 32, 26, 2)),
                       segment(cx, cy, 24, 46, 32, 40, 3), segment(cx, cy, 40, 46, 32, 40, 3))
        elif kind == "puzzle":
            mark = max(clamp01(0.5 - round_rect(cx - 18, cy - 16, 28, 28, 3)), clamp01(6 - math.hypot(cx - 46, cy - 30)),
                       clamp01(6 - math.hypot(cx - 32, cy - 48)))
        elif kind == "board":
            mark = max(clamp01(0.5 - abs(round_rect(cx - 14, cy - 14, 36, 36, 2)) + 1.5),
                       segment(cx, cy, 22, 24, 42, 44, 2.5), segment(cx, cy, 22, 44, 42, 24, 2.5))
        elif kind == "admin":
            # A shield with a key's bit across it.
            shield = max(clamp01(0.5 - round_rect(cx - 16, cy - 12, 32, 22, 3)),
                         clamp01(0.5 - (abs(cx - 32) * 1.1 + (cy - 32)) + 14) * (cy > 32))
            hole = clamp01(4.5 - math.hypot(cx - 32, cy - 26)) + segment(cx, cy, 32, 28, 32, 40, 2.2)
            mark = clamp01(shield - hole)
        elif kind == "group":
            mark = max(clamp01(7 - math.hypot(cx - 22, cy - 38)), clamp01(7 - math.hypot(cx - 42, cy - 38)),
                       clamp01(0.5 - round_rect(cx - 12, cy - 14, 40, 14, 7)))
        c = lerp(c, (255, 236, 170), mark)
        return (*c, 255 * a)

    return px


def currency(kind):
    def px(x, y):
        cx, cy = x + 0.5, y + 0.5
        if kind == "gold":
            a = 0.0
            c = (0, 0, 0)
            for ox, oy in ((18, 12), (30, 12), (24, 20)):
                d = math.hypot(cx - ox, (cy - oy) * 1.6) - 9
                if d < 0.5:
                    a = max(a, clamp01(0.5 - d))
                    c = lerp((250, 210, 80), (160, 110, 20), clamp01(1 - abs(d + 1.5) / 1.5))
            return (*c, 255 * a)
        if kind == "pearl":
            d = math.hypot(cx - 24, cy - 16) - 12
            a = clamp01(0.5 - d)
            shine = clamp01(1 - math.hypot(cx - 20, cy - 21) / 7)
            c = lerp((214, 220, 236), (255, 255, 255), shine)
            c = lerp(c, (120, 130, 160), clamp01(1 - abs(d + 1) / 1.5))
            return (*c, 255 * a)
        d = math.hypot(cx - 24, cy - 16) - 12
        a = clamp01(0.5 - d)
        c = lerp((120, 200, 120), (40, 110, 50), clamp01(1 - abs(d + 1.5) / 1.5))
        star = segment(cx, cy, 24, 10, 24, 22, 2) + segment(cx, cy, 18, 16, 30, 16, 2)
        c = lerp(c, (240, 255, 220), clamp01(star))
        return (*c, 255 * a)

    return px


def main():
    for kind in ("gold", "pearl", "coin"):
        write_png("TopBarMenu/currency_" + kind, 48, 32, currency(kind))
    write_png("TopBarMenu/chat_bubble_active", 64, 46, bubble(True))
    write_png("TopBarMenu/chat_bubble_passive", 64, 46, bubble(False))
    for name, kind in (("CastleButton", "castle"), ("SkillTreeButton", "tree"), ("InviteButton", "invite"),
                       ("LoginBonusButton", "gift"), ("EventPuzzleButton", "puzzle"), ("WarBoardButton", "board"),
                       ("GroupButton", "group"), ("AdminButton", "admin")):
        write_png("TopBarIcons/" + name, 64, 64, icon(kind))


if __name__ == "__main__":
    main()
