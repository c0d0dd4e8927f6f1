#!/usr/bin/env python3
"""graph-gallery from the command line: the PNG it writes, and its answers to bad input.

    graph_gallery_cli.py GRAPH_GALLERY
"""

import os
import sys
import tempfile

from testsheet_png_cli import png_size_and_pixels, run


def main():
    tool = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for args in [(), ("--background", "3")]:
            out = os.path.join(folder, "gallery.png")
            r = run(tool, *args, "-o", out, cwd=folder)
            if r.returncode != 0 or r.stdout or r.stderr:
                failures.append(f"{args}: exit {r.returncode}, output {r.stdout + r.stderr!r}")
                continue
            size, raw = png_size_and_pixels(out)
            if size != (1010, 640):
                failures.append(f"{args}: size {size}")
            if not any(raw):
                failures.append(f"{args}: the picture is blank")

        bad = [
            ("no output", ()),
            ("-o without a value", ("-o",)),
            ("both outputs", ("-o", "x.png", "--window")),
            ("background without a value", ("-o", "x.png", "--background")),
            ("background 16", ("--background", "16", "-o", "x.png")),
            ("background not a number", ("--background", "blue", "-o", "x.png")),
            ("unknown argument", ("--size", "10x10", "-o", "x.png")),
            ("unwritable path", ("-o", os.path.join(folder, "no", "such", "folder.png"))),
        ]
        for what, args in bad:
            r = run(tool, *args, cwd=folder)
            lines = r.stderr.decode(errors="replace").splitlines()
            if r.returncode == 0 or len(lines) != 1 or not lines[0].startswith("graph-gallery: "):
                failures.append(f"{what}: exit {r.returncode}, stderr {r.stderr!r}")
            if os.path.exists(os.path.join(folder, "x.png")):
                failures.append(f"{what}: wrote x.png")

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
