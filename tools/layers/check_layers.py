#!/usr/bin/env python3
"""Checks the library's layers: every `#include "folder/..."` in a source file
of graphics/src (or graphics/include) must name its own folder or one that
the layer table in docs/architecture.md lets that folder use. Prints each
include that goes up or sideways and exits 1; exits 0 when there is none.

  check_layers.py [--table FILE] [--src DIR] [--include DIR]
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ROW = re.compile(r'^\|\s*`([a-z_]+)/`\s*\|\s*([^|]*)\|')


def read_table(path):
    """The rows of the table under the heading "Layers": folder -> the folders it may use."""
    uses = {}
    in_table = False
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            in_table = line.strip("# ").lower() == "layers"
            continue
        match = ROW.match(line) if in_table else None
        if match:
            folder = match.group(1)
            names = re.findall(r"`([a-z_]+)/`", match.group(2))
            uses[folder] = set(names)
    if not uses:
        sys.exit("check_layers: no layer table under a heading 'Layers' in %s" % path)
    return uses


def check(root, uses, folder_of):
    """Yields (file, line number, include, why) for each include out of order."""
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c") or not path.is_file():
            continue
        folder = folder_of(path)
        if folder not in uses:
            yield path, 0, "", "folder %s/ is not in the layer table" % folder
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = match.group(1).split("/")[0]
            if target != folder and target not in uses[folder]:
                yield path, number, match.group(1), "%s/ may not use %s/" % (folder, target)


def main():
    top = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", default=top / "docs" / "architecture.md")
    parser.add_argument("--src", default=top / "graphics" / "src")
    parser.add_argument("--include", default=top / "graphics" / "include")
    args = parser.parse_args()
    uses = read_table(args.table)
    src, include = pathlib.Path(args.src), pathlib.Path(args.include)
    faults = list(check(src, uses, lambda p: p.relative_to(src).parts[0]))
    faults += list(check(include, uses, lambda p: p.relative_to(include).parts[0]))
    for path, number, name, why in faults:
        print("%s:%d: #include \"%s\": %s" % (path, number, name, why))
    if faults:
        print("check_layers: %d include(s) out of the layers' order (docs/architecture.md)" % len(faults))
        return 1
    print("check_layers: every include of %s follows the layers" % src)
    return 0


if __name__ == "__main__":
    sys.exit(main())
