#!/usr/bin/env python3
"""Draws the skin catalogue's pictures and writes the catalogue table.

Every skin is the default hull (tools/make_ship_sprites.py) in its own colours; the damaged
variants are darker and scorched; the ghost skin gets a pale outline per facing. Also the
champion trail's ripple and ball frames and the sparkle star. Writes:
  data/Ships/Skins/<id>_<facing>.png, <id>_damaged_<facing>.png, <id>_glow[_damaged]_<facing>.png
  data/ChampionsLeague/Trail/ripple_<n>.png, ball_<n>.png
  data/Effects/Skins/sparkle.png
  data/tables/skins.json
Usage: tools/make_skin_sprites.py [data folder]"""
import colorsys
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ship_sprites as hull  # noqa: E402

FACINGS = {
    "topright": (1, hull.VERTICAL),
    "topleft": (-1, hull.VERTICAL),
    "bottomright": (1, -hull.VERTICAL),
    "bottomleft": (-1, -hull.VERTICAL),
}
MEMBER = {"topright": "TopRight", "topleft": "TopLeft", "bottomright": "BottomRight", "bottomleft": "BottomLeft"}

ELITE_NAMES = ["Kalyon", "Karavela", "Brigantin", "Firkateyn", "Korvet", "Kadırga", "Baştarda", "Uskuna",
               "Şalupa", "Barça", "Karaka", "Kalite", "Fırkata", "Kalyon-ı Hümayun", "Amiral Gemisi"]
TEAM_CITIES = ["İstanbul", "Ankara", "İzmir", "Bursa", "Antalya", "Trabzon", "Samsun", "Mersin", "Adana",
               "Konya", "Kayseri", "Eskişehir", "Sinop", "Rize", "Ordu", "Giresun", "Zonguldak", "Bartın",
               "Kastamonu", "Çanakkale", "Balıkesir", "Muğla", "Aydın", "Denizli", "Manisa", "Tekirdağ",
               "Edirne", "Kocaeli", "Sakarya", "Düzce", "Yalova", "Hatay", "Gaziantep", "Malatya", "Van",
               "Erzurum"]


def tinted(rows, hue, sat, light):
    """The hull's wood recoloured to the hue; the sail (pale, unsaturated) stays."""
    out = []
    for row in rows:
        r2 = bytearray(row)
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            if a == 0:
                continue
            h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
            if s < 0.25 and l > 0.7:
                continue  # the sail
            nr, ng, nb = colorsys.hls_to_rgb(hue, min(1.0, l * light), sat)
            r2[i:i + 3] = bytes((round(nr * 255), round(ng * 255), round(nb * 255)))
        out.append(r2)
    return out


def damaged(rows, seed):
    """Darker, with a few scorch marks on the hull."""
    marks = [(40 + (seed * 17 + k * 29) % 48, 40 + (seed * 11 + k * 23) % 40, 7 + k % 3) for k in range(4)]
    out = []
    for py, row in enumerate(rows):
        r2 = bytearray(row)
        for px in range(len(row) // 4):
            i = px * 4
            if row[i + 3] == 0:
                continue
            f = 0.55
            for mx, my, rad in marks:
                if (px - mx) ** 2 + (py - my) ** 2 < rad * rad:
                    f = 0.2
            r2[i:i + 3] = bytes(round(c * f) for c in row[i:i + 3])
        out.append(r2)
    return out


def glow(rows, width=3):
    """A pale rim around the hull's outline, transparent inside."""
    n = len(rows)
    solid = [[rows[y][x * 4 + 3] > 40 for x in range(n)] for y in range(n)]
    out = []
    for y in range(n):
        row = bytearray(n * 4)
        for x in range(n):
            if solid[y][x]:
                continue
            near = 0.0
            for dy in range(-width, width + 1):
                for dx in range(-width, width + 1):
                    yy, xx = y + dy, x + dx
                    if 0 <= yy < n and 0 <= xx < n and solid[yy][xx]:
                        d = math.hypot(dx, dy)
                        if d <= width:
                            near = max(near, 1 - d / (width + 1))
            if near > 0:
                row[x * 4:x * 4 + 4] = bytes((255, 255, 255, round(near * 220)))
        out.append(row)
    return out


def disc_frame(size, draw):
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray()
        for x in range(size):
            row += bytes(draw(math.hypot(x - c, y - c) / (size / 2), x - c, y - c))
        rows.append(row)
    return rows


def ripple(k):
    radius = 0.45 + 0.12 * k

    def draw(d, _x, _y):
        a = max(0.0, 1 - abs(d - radius) / 0.09) * (1 - 0.18 * k)
        return (200, 235, 255, round(a * 230))
    return disc_frame(48, draw)


def ball(k):
    def draw(d, _x, _y):
        core = max(0.0, 1 - d / (0.55 - 0.06 * k))
        return (255, 224, 120, round(min(1.0, core * 1.6) * 255))
    return disc_frame(24, draw)


def sparkle():
    def draw(d, x, y):
        ax, ay = abs(x) / 16, abs(y) / 16
        star = max(0.0, 1 - (ax * ay * 40 + d * 0.9))
        return (255, 255, 255, round(min(1.0, star * 1.5) * 255))
    return disc_frame(32, draw)


def catalogue():
    skins = []
    for n in range(1, 16):
        skins.append({"skinId": n, "skinName": ELITE_NAMES[n - 1], "skinCategory": "Elite", "requiredEliteLevel": n,
                      "bonusHp": 250 * n, "bonusCannonDamagePercent": 0.5 * n,
                      "hue": (0.08 + 0.061 * (n - 1)) % 1.0, "sat": 0.55})
    specials = [
        {"skinId": 50, "skinName": "Altın Kalyon", "bonusHp": 1500, "bonusChestRewardPercent": 3,
         "hasSparkleEffect": True, "hue": 0.13, "sat": 0.85, "light": 1.25},
        {"skinId": 51, "skinName": "Hayalet Gemi", "bonusHp": 1500, "bonusDamageReductionPercent": 3,
         "hasGhostEffect": True, "hue": 0.55, "sat": 0.15, "light": 1.6},
        {"skinId": 52, "skinName": "Kraken Avcısı", "bonusHp": 1000, "bonusHarpoonDamagePercent": 5,
         "hue": 0.40, "sat": 0.6},
        {"skinId": 53, "skinName": "Kış Yıldızı", "bonusHp": 1000, "bonusSpeedPercent": 3,
         "hasSparkleEffect": True, "sparkleColor": [0.7, 0.9, 1, 1], "hue": 0.58, "sat": 0.5, "light": 1.4},
        # The hunt boss's three tiers: the 1st, 10th and 25th final hit on it.
        {"skinId": 54, "skinName": "Didaro Avcısı", "bonusHp": 1000, "bonusNpcDamagePercent": 2,
         "hue": 0.02, "sat": 0.55},
        {"skinId": 55, "skinName": "Didaro Fatihi", "bonusHp": 2000, "bonusNpcDamagePercent": 3,
         "hue": 0.96, "sat": 0.7, "light": 0.9},
        {"skinId": 56, "skinName": "Didaro Efsanesi", "bonusHp": 3000, "bonusNpcDamagePercent": 5,
         "hasSparkleEffect": True, "sparkleColor": [1, 0.45, 0.3, 1], "hue": 0.0, "sat": 0.9, "light": 0.75},
    ]
    for s in specials:
        s["skinCategory"] = "Special"
        skins.append(s)
    for k, city in enumerate(TEAM_CITIES):
        skins.append({"skinId": 145 + k, "skinName": city + " Takımı", "skinCategory": "Special",
                      "bonusHp": 2000, "bonusNpcDamagePercent": 3, "bonusBpPercent": 2,
                      "hue": (k / 36.0) % 1.0, "sat": 0.7})
    skins.append({"skinId": 181, "skinName": "Şampiyon Gemisi", "skinCategory": "Special", "bonusHp": 5000,
                  "bonusNpcDamagePercent": 5, "bonusPlayerDamagePercent": 5, "bonusBpPercent": 5,
                  "bonusSpeedPercent": 5, "hue": 0.14, "sat": 0.95, "light": 1.1})
    return skins


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    skin_dir = os.path.join(data, "Ships", "Skins")
    os.makedirs(skin_dir, exist_ok=True)
    base = {f: hull.render(hx, hy) for f, (hx, hy) in FACINGS.items()}
    table = []
    for s in catalogue():
        sid = s["skinId"]
        rec = {k: v for k, v in s.items() if k not in ("hue", "sat", "light")}
        for f in FACINGS:
            if sid == 1:
                rows = base[f]
                rec[MEMBER[f][0].lower() + MEMBER[f][1:]] = "Ships/Default_" + f
            else:
                rows = tinted(base[f], s["hue"], s["sat"], s.get("light", 1.0))
                path = f"Ships/Skins/{sid}_{f}"
                hull.png(os.path.join(data, path + ".png"), hull.SIZE, hull.SIZE, rows)
                rec[MEMBER[f][0].lower() + MEMBER[f][1:]] = path
            dpath = f"Ships/Skins/{sid}_damaged_{f}"
            hull.png(os.path.join(data, dpath + ".png"), hull.SIZE, hull.SIZE, damaged(rows, sid))
            rec["damaged" + MEMBER[f]] = dpath
            if s.get("hasGhostEffect"):
                g = glow(rows)
                gpath = f"Ships/Skins/{sid}_glow_{f}"
                hull.png(os.path.join(data, gpath + ".png"), hull.SIZE, hull.SIZE, g)
                rec["ghostGlow" + MEMBER[f]] = gpath
                gdpath = f"Ships/Skins/{sid}_glow_damaged_{f}"
                hull.png(os.path.join(data, gdpath + ".png"), hull.SIZE, hull.SIZE, g)
                rec["ghostGlowDamaged" + MEMBER[f]] = gdpath
        table.append(rec)
        print(sid, s["skinName"])
    trail = os.path.join(data, "ChampionsLeague", "Trail")
    os.makedirs(trail, exist_ok=True)
    for k in range(4):
        hull.png(os.path.join(trail, f"ripple_{k}.png"), 48, 48, ripple(k))
        hull.png(os.path.join(trail, f"ball_{k}.png"), 24, 24, ball(k))
    effects = os.path.join(data, "Effects", "Skins")
    os.makedirs(effects, exist_ok=True)
    hull.png(os.path.join(effects, "sparkle.png"), 32, 32, sparkle())
    with open(os.path.join(data, "tables", "skins.json"), "w", encoding="utf-8") as f:
        f.write('{"skins":[\n')
        f.write(",\n".join(json.dumps(r, ensure_ascii=False) for r in table))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()
