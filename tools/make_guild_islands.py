#!/usr/bin/env python3
"""Writes data/world/guild_islands.json: one guild island per grid map 4..15 and layer, on the
largest authored island of that map (data/world/islands.json), with twelve tower slot anchors
spread along the shore a little inland. A few islands get the "obsidanguild" rock picture and
take that island's outline as their own collider, placed so that the sea channel cut through
such shapes crosses their lower-left shore.

Coordinates are the map's own (from its lower-left corner), as in islands.json."""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHANNEL_MAPS = {(6, 1), (10, 2), (14, 1)}


def area(poly):
    return abs(sum(poly[i][0] * poly[i - 1][1] - poly[i - 1][0] * poly[i][1] for i in range(len(poly)))) / 2


def centroid(poly):
    a = cx = cy = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i - 1]
        x1, y1 = poly[i]
        c = x0 * y1 - x1 * y0
        a += c
        cx += (x0 + x1) * c
        cy += (y0 + y1) * c
    a /= 2
    return [cx / (6 * a), cy / (6 * a)]


def along(poly, n):
    edges = [(poly[i - 1], poly[i]) for i in range(len(poly))]
    lengths = [math.dist(a, b) for a, b in edges]
    total = sum(lengths)
    out = []
    for k in range(n):
        d = total * k / n
        for (a, b), l in zip(edges, lengths):
            if d <= l:
                t = d / l if l else 0
                out.append([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t])
                break
            d -= l
    return out


def main():
    islands = json.loads((ROOT / "data/world/islands.json").read_text(encoding="utf-8"))["islands"]
    out = []
    for n in range(4, 16):
        for l in (1, 2):
            best = None
            for index, isl in enumerate(islands[f"{n}/{l}"]):
                for k, part in enumerate(isl["parts"]):
                    if best is None or area(part) > best[2]:
                        best = (index, part, area(part), isl["name"], k)
            index, part, _, name, k = best
            c = centroid(part)
            slots = [[round(c[0] + (p[0] - c[0]) * 0.6, 2), round(c[1] + (p[1] - c[1]) * 0.6, 2)] for p in along(part, 12)]
            entry = {"map": n, "layer": l, "island": index, "name": name, "position": [round(c[0], 2), round(c[1], 2)],
                     "sprite": "guild_island", "slots": slots}
            if (n, l) in CHANNEL_MAPS:
                # The channel's middle (-2.4, -1.6 from the island's origin) on the lower-left shore;
                # the outline densely sampled so that the shore points near the channel move.
                shore = min(part, key=lambda p: p[0] + p[1])
                origin = [round(shore[0] + 2.4, 2), round(shore[1] + 1.6, 2)]
                perimeter = sum(math.dist(part[i - 1], part[i]) for i in range(len(part)))
                entry["position"] = origin
                entry["sprite"] = "obsidanguild_rock"
                entry["part"] = k
                entry["outline"] = [[round(p[0] - origin[0], 3), round(p[1] - origin[1], 3)]
                                    for p in along(part, int(perimeter / 0.25))]
            out.append(entry)
    text = json.dumps({"islands": out}, ensure_ascii=False, indent=1)
    (ROOT / "data/world/guild_islands.json").write_text(text + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
