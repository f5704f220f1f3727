#!/usr/bin/env python3
"""Draws the computer ships' pictures (our own simple art) into data/Npc/ and measures their
visual centres into data/NpcRingCenters.json.

Every kind of look has four facings of three frames each (a gentle bob on the swell) and one
damaged picture: pirate ships with black sails, a pale ghost galleon, an admiral's ship with
red sails, and the fire-breathing sea drake. All pictures are 128 x 128 pixels (1.28 world
units at 100 pixels per unit) with the pivot in the centre.

The ring table holds, per picture, the alpha-weighted centre's offset from the pivot in world
units under the key "name|width|height", the name being the file name without extension.
It also prints the drake's mouth points per facing, for its flame breath in the kind table.
Usage: tools/make_npc_sprites.py"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ship_sprites as ships  # noqa: E402

SIZE = 128
SUPER = 2
PPU = 100.0
BOB = (0, 1, 2)  # pixels the picture rises in frames 0, 1 and 2
FACINGS = {
    "topright": (1, ships.VERTICAL),
    "topleft": (-1, ships.VERTICAL),
    "bottomright": (1, -ships.VERTICAL),
    "bottomleft": (-1, -ships.VERTICAL),
}
SHIP_LOOKS = {
    # look: (sail front, sail back, flag)
    "pirate": ((52, 48, 50, 255), (36, 33, 35, 255), (20, 20, 20, 255)),
    "ghost": ((190, 232, 214, 200), (150, 200, 184, 200), (120, 210, 190, 255)),
    "admiral": ((196, 44, 40, 255), (150, 30, 28, 255), (236, 196, 64, 255)),
}


def rasterise(layers):
    rows = []
    for py in range(SIZE):
        y_up = SIZE - 1 - py
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = px + (sx + 0.5) / SUPER
                    y = y_up + (sy + 0.5) / SUPER
                    colour = None
                    for poly, c in layers:
                        if ships.inside(poly, x, y):
                            colour = c
                    if colour:
                        a = colour[3] / 255.0
                        for k in range(3):
                            acc[k] += colour[k] * a
                        acc[3] += a
            alpha = acc[3] / (SUPER * SUPER)
            if alpha > 0:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(row)
    return rows


def lifted(rows, pixels):
    """The picture moved up by `pixels` (rows are top first)."""
    empty = bytearray(SIZE * 4)
    return [bytearray(r) for r in rows[pixels:]] + [bytearray(empty) for _ in range(pixels)]


def ship_look(hx, hy, look, damaged):
    front, back, flag = SHIP_LOOKS[look]
    layers = ships.ship_layers(hx, hy)
    out = []
    for poly, c in layers:
        if c in ((244, 238, 222, 255), (214, 206, 188, 255)):
            c = (118, 108, 96, 255) if damaged else (front if hy < 0 else back)
        elif c == (196, 40, 36, 255):
            if damaged:
                continue
            c = flag
        out.append((poly, c))
    if damaged:
        # Torn sail and a scorched deck.
        cx, cy = 64 + 4 * hx, 58 + 4 * hy + 34
        out.append(([(cx - 9, cy + 8), (cx - 2, cy + 12), (cx - 4, cy + 2)], (30, 24, 20, 255)))
        out.append(([(cx + 6, cy - 6), (cx + 12, cy - 2), (cx + 9, cy - 12)], (30, 24, 20, 255)))
        out.append(([(64 - 10 * hx, 58 - 6), (64 - 2 * hx, 58 - 2), (64 - 14 * hx, 58 + 2)], (46, 34, 26, 255)))
    return out


def ellipse(cx, cy, ax, ay, ux, uy, n=24):
    """A polygon ellipse with semi-axis ax along (ux, uy) and ay across, squashed as drawn."""
    vx, vy = -uy, ux
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        a, b = ax * math.cos(t), ay * math.sin(t)
        pts.append((cx + ux * a + vx * b, cy + (uy * a + vy * b) * ships.VERTICAL))
    return pts


def drake(hx, hy, frame, damaged):
    """A sea drake swimming along (hx, hy): body, tail, raised neck and head, two wings."""
    n = math.hypot(hx, hy)
    ux, uy = hx / n, hy / n
    body = (40, 112, 92, 255) if not damaged else (70, 84, 72, 255)
    belly = (98, 164, 120, 255) if not damaged else (104, 112, 96, 255)
    wing = (28, 78, 70, 255) if not damaged else (52, 58, 52, 255)
    cx, cy = 64 - 6 * ux, 48
    flap = (14, 20, 26)[frame]
    head = (cx + ux * 38, cy + uy * 26 + 30)
    layers = []
    tail = [(cx - ux * 24 + uy * 8, cy - uy * 17 - ux * 5), (cx - ux * 24 - uy * 8, cy - uy * 17 + ux * 5),
            (cx - ux * 52, cy - uy * 36 + 4)]
    back_wing = [(cx - ux * 4, cy + 8), (cx - ux * 20 - 10, cy + 16 + flap), (cx + ux * 10, cy + 10)]
    front_wing = [(cx + ux * 2, cy + 6), (cx - ux * 14 + 10, cy + 20 + flap), (cx + ux * 16, cy + 8)]
    neck = [(cx + ux * 14 - uy * 6, cy + 6), (cx + ux * 14 + uy * 6, cy + 10), (head[0] + 4, head[1] - 2),
            (head[0] - 4, head[1] - 6)]
    layers.append((tail, body))
    layers.append((back_wing, wing))
    layers.append((ellipse(cx, cy, 30, 17, ux, uy), body))
    layers.append((ellipse(cx, cy - 3, 22, 9, ux, uy), belly))
    layers.append((neck, body))
    layers.append((ellipse(head[0], head[1], 12, 9, ux, uy, 16), body))
    # The snout, its open jaw toward the heading, and an eye.
    snout = [(head[0] + ux * 8, head[1] + 4), (head[0] + ux * 20, head[1] + 1), (head[0] + ux * 8, head[1] - 5)]
    layers.append((snout, body))
    if not damaged:
        layers.append(([(head[0] + ux * 12, head[1] - 1), (head[0] + ux * 21, head[1] - 3),
                        (head[0] + ux * 12, head[1] - 5)], (190, 60, 36, 255)))
    layers.append((ellipse(head[0] + ux * 3, head[1] + 4, 2.2, 2.2, 1, 0, 8), (250, 210, 60, 255)))
    layers.append((front_wing, wing))
    mouth = ((head[0] + ux * 19 - 64) / PPU, (head[1] - 2 - 64) / PPU)
    return layers, mouth


def centre(rows):
    sx = sy = total = 0.0
    for py, row in enumerate(rows):
        y_up = SIZE - 1 - py
        for px in range(SIZE):
            a = row[px * 4 + 3] / 255.0
            if a > 0:
                sx += (px + 0.5) * a
                sy += (y_up + 0.5) * a
                total += a
    if total == 0:
        return 0.0, 0.0
    return round((sx / total - SIZE / 2) / PPU, 4), round((sy / total - SIZE / 2) / PPU, 4)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "data", "Npc")
    os.makedirs(out, exist_ok=True)
    items = []

    def save(name, rows):
        ships.png(os.path.join(out, name + ".png"), SIZE, SIZE, rows)
        x, y = centre(rows)
        items.append({"k": "%s|%d|%d" % (name, SIZE, SIZE), "x": x, "y": y})
        print(name, x, y)

    for look in SHIP_LOOKS:
        for facing, (hx, hy) in FACINGS.items():
            base = rasterise(ship_look(hx, hy, look, False))
            for f, lift in enumerate(BOB):
                save("%s_%s_%d" % (look, facing, f), lifted(base, lift))
        save("%s_damaged" % look, rasterise(ship_look(1, -ships.VERTICAL, look, True)))
    mouths = {}
    for facing, (hx, hy) in FACINGS.items():
        for f in range(3):
            layers, mouth = drake(hx, hy, f, False)
            save("drake_%s_%d" % (facing, f), rasterise(layers))
        mouths[facing] = [round(mouth[0], 3), round(mouth[1], 3)]
    layers, _ = drake(1, -ships.VERTICAL, 0, True)
    save("drake_damaged", rasterise(layers))
    with open(os.path.join(root, "data", "NpcRingCenters.json"), "w") as f:
        json.dump({"items": items}, f, indent=1)
        f.write("\n")
    print("mouths", json.dumps(mouths))


if __name__ == "__main__":
    main()
