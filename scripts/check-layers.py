#!/usr/bin/env python3
"""Fails when an include in src/ points up the layer order.

Platform layers (util, engine, net, physics, render, ui, audio, web) include nothing of the
game and only the layers they are built on. Inside src/game an include only points down:

  top     network/ (the network manager, the module list, the dedicated-server start and
          boot, the client's start, the player template that gathers the components of every
          folder)
  views   panels/, shell/ and the view/ subfolder of every state folder (which never
          includes panels/ or shell/); the test bot, which drives the client's views, is
          panels/bot/, and no other view includes it
  state   one folder per subsystem (player/, maps/, loadout/, combat/, ...), ordered by the
          subsystem's number in SUBSYSTEM below: a state folder includes only its own and
          earlier subsystems' folders
  data    data/
  common  common/ (small shared types and the services every state folder uses: atomic files,
          the account store, the audit log, game messages, the website client)

Only views and the top may include the client layers (render/, ui/, audio/). A folder is one
layer. A rare include against the order is allowed by a line of scripts/layer-exceptions.txt:

  src/game/<file> -> game/<included header> : why it cannot be an event or an interface

A line that no longer matches an include is itself a fault, so the file only ever shrinks. Two
state folders never include each other both ways, exception or not.

Usage: scripts/check-layers.py [src folder [exceptions file]]. Prints one line per wrong
include (file, line, include, rule) and exits 1.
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
CLIENT_LAYERS = {"render", "ui", "audio"}

GAME_RANK = {"common": 0, "data": 1, "state": 2, "views": 3, "top": 4}
VIEW_FOLDERS = {"panels", "shell"}
# View families that only the top and the tools above the views may include.
TOOL_VIEW_FOLDERS = {"panels/bot"}

# Each state folder's subsystem, in the overview's numbering. A new state folder gets its line
# here before it builds.
SUBSYSTEM = {
    "player": 1,
    "maps": 4,
    "loadout": 5,
    "combat": 6,
    "npc": 8,
    "items": 9,
    "level": 11,
    "castles": 11,
    "skill_tree": 11,
    "quests": 11,
    "trophy_room": 12,
    "login_bonus": 12,
    "daily_missions": 12,
    "guild": 13,
    "islands": 13,
    "chat": 14,
    "social": 14,
    "bot_detection": 14,
    "invite": 14,
    "events": 15,
    "bonus_maps": 15,
    "market": 16,
    "auction": 16,
    "shop": 16,
    "ranking": 17,
    "admin": 21,
    "admin_console": 21,
    "load_test": 22,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def game_layer(rel):
    """rel: path below src/game, e.g. 'maps/ShipMovement.h'."""
    parts = rel.split("/")
    folder = parts[0] if len(parts) > 1 else ""
    if folder == "common":
        return "common"
    if folder == "data":
        return "data"
    if folder in VIEW_FOLDERS or (len(parts) > 2 and parts[1] == "view"):
        return "views"
    if folder == "network":
        return "top"
    return "state"


def view_unit(rel):
    """The view family a path below src/game belongs to: a tool family (e.g. 'panels/bot') when
    it lies in one, else its top folder."""
    for tool in TOOL_VIEW_FOLDERS:
        if rel.startswith(tool + "/"):
            return tool
    return rel.split("/")[0]


def load_exceptions(path):
    allowed = {}
    if not path.is_file():
        return allowed
    for lineno, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        m = re.match(r"^(\S+)\s*->\s*(\S+)\s*:\s*(\S.*)$", text)
        if not m:
            raise SystemExit(f"{path.name}:{lineno}: expected '<file> -> <include> : <reason>'")
        allowed[(m.group(1), m.group(2))] = lineno
    return allowed


def check(src, allowed=None):
    allowed = {} if allowed is None else allowed
    used = set()
    faults = []
    # (including state folder, included state folder) -> the first such include
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        top = rel.split("/")[0]
        if top == "game":
            below = rel[len("game/"):]
            folder = below.split("/")[0]
            mine = game_layer(below)
            if mine == "state" and folder not in SUBSYSTEM:
                faults.append((f"src/{rel}", 0, "", f"the state folder {folder}/ has no subsystem in the layer check's table"))
        for lineno, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            inc_top = inc.split("/")[0]
            if top == "game" and inc_top == "game" and mine == "state":
                inc_below = inc[len("game/"):]
                inc_folder = inc_below.split("/")[0]
                if game_layer(inc_below) == "state" and inc_folder != folder:
                    edges.setdefault((folder, inc_folder), (f"src/{rel}", lineno, inc))
            why = None
            if top in PLATFORM:
                if inc_top == "game":
                    why = f"the {top} layer includes game code"
                elif inc_top in PLATFORM and inc_top != top and inc_top not in PLATFORM[top]:
                    why = f"the {top} layer includes the {inc_top} layer"
            elif top == "game":
                if inc_top in CLIENT_LAYERS and mine not in ("views", "top"):
                    why = f"{mine} code includes the client's {inc_top} layer"
                elif inc_top == "game":
                    inc_below = inc[len("game/"):]
                    theirs = game_layer(inc_below)
                    inc_folder = inc_below.split("/")[0]
                    if GAME_RANK[theirs] > GAME_RANK[mine]:
                        why = f"{mine} code includes {theirs} code"
                    elif (mine == "views" and view_unit(below) not in TOOL_VIEW_FOLDERS
                          and view_unit(inc_below) in TOOL_VIEW_FOLDERS):
                        why = (f"{view_unit(below)}/ includes {view_unit(inc_below)}/ "
                               "(the test bot drives the views, never the reverse)")
                    elif mine == "views" and folder not in VIEW_FOLDERS and inc_folder in VIEW_FOLDERS:
                        why = f"the {folder}/view code includes {inc_folder}/ (panels and shell build on the state views)"
                    elif (mine == theirs == "state" and folder in SUBSYSTEM and inc_folder in SUBSYSTEM
                          and SUBSYSTEM[inc_folder] > SUBSYSTEM[folder]):
                        why = (f"{folder}/ (subsystem {SUBSYSTEM[folder]}) includes the later "
                               f"{inc_folder}/ (subsystem {SUBSYSTEM[inc_folder]})")
            if why is None:
                continue
            key = (f"src/{rel}", inc)
            if key in allowed:
                used.add(key)
                continue
            faults.append((f"src/{rel}", lineno, inc, why))
    faults.extend(mutual_includes(edges))
    for key, lineno in sorted(allowed.items(), key=lambda kv: kv[1]):
        if key not in used:
            faults.append(("scripts/layer-exceptions.txt", lineno, key[1],
                           f"the exception for {key[0]} matches no wrong include any more: remove its line"))
    return faults


def mutual_includes(edges):
    """Two state folders that include each other form a knot, whatever the exceptions allow:
    names the include of each direction."""
    faults = []
    def order(folder):
        return (SUBSYSTEM.get(folder, 0), folder)

    for (a, b), (rel, lineno, inc) in sorted(edges.items()):
        back = edges.get((b, a))
        # Each pair once, named at the include that points up.
        if back is None or order(a) > order(b):
            continue
        faults.append((rel, lineno, inc, f"{a}/ and {b}/ include each other "
                       f"(back: {back[0]}:{back[1]} includes \"{back[2]}\")"))
    return faults


def main():
    here = pathlib.Path(__file__).resolve().parent
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "src"
    exceptions = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else here / "layer-exceptions.txt"
    faults = check(src, load_exceptions(exceptions))
    for rel, lineno, inc, why in faults:
        print(f"{rel}:{lineno}: includes \"{inc}\": {why}")
    if faults:
        print(f"check-layers: {len(faults)} include(s) point up the layer order")
        return 1
    print("check-layers: every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
