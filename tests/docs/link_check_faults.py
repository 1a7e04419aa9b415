#!/usr/bin/env python3
"""tools/check-doc-links on small trees: each broken link or path is named with its file and line,
and what is not a path (placeholders, options, save-folder names, build products) is let be.
Usage: link_check_faults.py CHECKER   (one interpreter for every case: a loaded machine starts
Python slowly)"""
import importlib.machinery
import importlib.util
import os
import sys
import tempfile

loader = importlib.machinery.SourceFileLoader("check_doc_links", sys.argv[1])
spec = importlib.util.spec_from_loader(loader.name, loader)
check = importlib.util.module_from_spec(spec)
loader.exec_module(check)

GUIDE = """# Guide

## The saves' promise
Run `tools/setup` and `./run`; `Main.cpp` and `app/Main.cpp` live under `game/`.
See [the README](../README.md), [saves](#the-saves-promise) and [top](../README.md#pebble).
Not paths: `game/scenes/ROOM/NAMEScene.cpp`, `--level KEY`, `logfile.log`, `build/game/pebblequest`,
`data/`, `https://HOST/x`, `PQField*.cpp`, `~/.local/share/Fernhollow/pebblequest/`, `/tmp/x`.

    tools/setup
    xvfb-run -a ./build/bench/render/bench_render
"""

# A README line holding one fault, and what the report says of it.
FAULTS = [
    ("[gone](docs/gone.md)", "README.md:3: link to docs/gone.md: no such file"),
    ("[heading](docs/guide.md#no-such)", "README.md:3: link to docs/guide.md#no-such: no such heading"),
    ("Run `tools/nothing` first.", "README.md:3: `tools/nothing`: no such path"),
    ("Read `game/app/Gone.cpp`.", "README.md:3: `game/app/Gone.cpp`: no such path"),
    ("See `Missing.cpp`.", "README.md:3: `Missing.cpp`: no such path"),
    ("Start `./walk` now.", "README.md:3: `walk`: no such path"),
    ("```\ntools/nothing --help\n```", "README.md:4: `tools/nothing`: no such path"),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def problems(root):
    checker = check.Checker(root)
    checker.run()
    return checker.problems


def main():
    failed = []
    with tempfile.TemporaryDirectory(prefix="doc-links.") as root:
        for name in ("tools/setup", "game/app/Main.cpp", "run"):
            write(os.path.join(root, name), "")
        write(os.path.join(root, "docs/guide.md"), GUIDE)
        write(os.path.join(root, "README.md"), "# Pebble\n\nSee [the guide](docs/guide.md).\n")
        if problems(root):
            failed.append(f"a sound tree was refused: {problems(root)}")
        for line, said in FAULTS:
            write(os.path.join(root, "README.md"), f"# Pebble\n\n{line}\n")
            found = problems(root)
            if found != [said]:
                failed.append(f"{line!r}: expected [{said!r}], got {found}")
        # Build folders and Contrib are not read.
        write(os.path.join(root, "build/x/a.md"), "[x](nothing.md)\n")
        write(os.path.join(root, "Contrib/b.md"), "[x](nothing.md)\n")
        write(os.path.join(root, "README.md"), "# Pebble\n")
        if problems(root):
            failed.append(f"read a build folder or Contrib: {problems(root)}")
    for f in failed:
        print("FAIL:", f)
    if not failed:
        print(f"link check faults: all {len(FAULTS)} caught, nothing else flagged")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
