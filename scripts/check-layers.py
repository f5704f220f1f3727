#!/usr/bin/env python3
"""Fails when an include in src/ points up the layer order.

Platform layers (util, engine, net, physics, render, ui, audio, web) include nothing of the
game and only the layers they are built on. Inside src/game an include only points down:

  top     network/ (the network manager, the module list, the dedicated-server start and
          boot, the client's start, the player template that gathers the components of every
          folder)
  views   panels/, shell/
  state   every subsystem folder (player/, maps/, combat/, ...)
  data    data/
  common  common/ (small shared types and the services every state folder uses: atomic files,
          the account store, the audit log, game messages, the website client)

A folder is one layer.

Usage: scripts/check-layers.py [src folder]. Prints one line per wrong include and exits 1.
"""
import pathlib
import re
import sys

PLATFORM = {
    "util": set(),
    "engine": {"util"},
    "net": {"engine", "util"},
    "physics": {"engine", "util"},
    "render": {"engine", "util"},
    "ui": {"render", "engine", "util"},
    "audio": {"engine", "util"},
    "web": {"engine", "util"},
}

GAME_RANK = {"common": 0, "data": 1, "state": 2, "views": 3, "top": 4}
VIEW_FOLDERS = {"panels", "shell"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def game_layer(rel):
    """rel: path below src/game, e.g. 'maps/ShipMovement.h'."""
    parts = rel.split("/")
    folder = parts[0] if len(parts) > 1 else ""
    if folder == "common":
        return "common"
    if folder == "data":
        return "data"
    if folder in VIEW_FOLDERS:
        return "views"
    if folder == "network":
        return "top"
    return "state"


def check(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        top = rel.split("/")[0]
        for lineno, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            inc_top = inc.split("/")[0]
            if top in PLATFORM:
                if inc_top == "game":
                    faults.append((rel, lineno, inc, f"the {top} layer includes game code"))
                elif inc_top in PLATFORM and inc_top != top and inc_top not in PLATFORM[top]:
                    faults.append((rel, lineno, inc, f"the {top} layer includes the {inc_top} layer"))
            elif top == "game" and inc_top == "game":
                mine = game_layer(rel[len("game/"):])
                theirs = game_layer(inc[len("game/"):])
                if GAME_RANK[theirs] > GAME_RANK[mine]:
                    faults.append((rel, lineno, inc, f"{mine} code includes {theirs} code"))
    return faults


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    faults = check(src)
    for rel, lineno, inc, why in faults:
        print(f"src/{rel}:{lineno}: includes \"{inc}\": {why}")
    if faults:
        print(f"check-layers: {len(faults)} include(s) point up the layer order")
        return 1
    print("check-layers: every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
