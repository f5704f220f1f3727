#!/usr/bin/env python3
"""Fails when a test adds a world object that the program itself never makes.

A test that adds by hand a manager, spawner, database, registry, catalogue, kind table or
layout (a type of src/game/ whose name, less a trailing "Online", ends so) tests a world the
running program does not have. Every such type that a test adds with AddComponent<...> must
also be added somewhere under src/ (or tools/), unless scripts/made-only-by-tests.txt names it
with the reason:

  TypeName : why the program does not make it yet

A line whose type src/ now makes, or that no test adds any more, is itself a fault, so the
file only ever shrinks.

Usage: scripts/check-made-objects.py [repository root]. Prints one line per fault, exits 1.
"""
import pathlib
import re
import sys

SUFFIXES = ("Manager", "Spawner", "Database", "Registry", "Catalogue", "Kinds", "Layout")
ADD = re.compile(r"AddComponent<\s*((?:[A-Za-z_]\w*::)*)([A-Za-z_]\w*)\s*>")
# The program's own makers that add the component they are given (the world events' scene
# objects).
MAKE = re.compile(r"EnsureEventSceneObject<\s*((?:[A-Za-z_]\w*::)*)([A-Za-z_]\w*)\s*>")
DECL = re.compile(r"\b(?:class|struct)\s+([A-Za-z_]\w*)\b[^;{]*\{")


def sources(folder):
    for ext in ("*.h", "*.cpp"):
        yield from folder.rglob(ext)


def added(files, patterns=(ADD,)):
    names = {}
    for f in files:
        text = f.read_text(errors="replace")
        for pattern in patterns:
            for m in pattern.finditer(text):
                names.setdefault(m.group(2), f)
    return names


def watched(name):
    base = name[: -len("Online")] if name.endswith("Online") else name
    return base.endswith(SUFFIXES)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src_files = list(sources(root / "src")) + list(sources(root / "tools"))
    declared = set()
    for f in sources(root / "src" / "game"):
        declared.update(DECL.findall(f.read_text(errors="replace")))
    made = added(src_files, (ADD, MAKE))
    in_tests = added(sources(root / "tests"))

    exceptions = {}
    listing = root / "scripts" / "made-only-by-tests.txt"
    for n, line in enumerate(listing.read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, _, reason = line.partition(":")
        if not reason.strip():
            print(f"{listing.name}:{n}: '{name.strip()}' needs its reason")
            exceptions[name.strip()] = None
            continue
        exceptions[name.strip()] = n

    faults = 0
    for name, where in sorted(in_tests.items()):
        if not watched(name) or name not in declared or name in made:
            continue
        if name in exceptions:
            continue
        print(f"{where.relative_to(root)}: adds {name}, which nothing under src/ makes")
        faults += 1
    for name, n in sorted(exceptions.items(), key=lambda kv: kv[1] or 0):
        if name in made:
            print(f"{listing.name}:{n}: src/ now makes {name}; remove the line")
            faults += 1
        elif name not in in_tests:
            print(f"{listing.name}:{n}: no test adds {name} any more; remove the line")
            faults += 1
        elif n is None:
            faults += 1
    if faults:
        return 1
    print("check-made-objects: every object a test adds, the program makes too")
    return 0


if __name__ == "__main__":
    sys.exit(main())
