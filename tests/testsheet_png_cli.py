#!/usr/bin/env python3
"""testsheet-png from the command line: the PNG it writes, and its answers to bad input.

    testsheet_png_cli.py TESTSHEET_PNG
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib


def run(tool, *args, cwd):
    return subprocess.run([tool, *args], cwd=cwd, capture_output=True, timeout=60)


def png_size_and_pixels(path):
    """Width, height and the raw rows of an 8-bit palette PNG without interlace."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, size = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 3), "not an 8-bit palette PNG"
            size = (width, height)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    return size, raw


def main():
    tool = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:  # no font files here
        # The default size, and another one.
        for args, size in [((), (1280, 559)), (("--size", "640x480"), (640, 480))]:
            out = os.path.join(folder, "sheet.png")
            r = run(tool, *args, "-o", out, cwd=folder)
            if r.returncode != 0 or r.stdout or r.stderr:
                failures.append(f"{args}: exit {r.returncode}, output {r.stdout + r.stderr!r}")
                continue
            got, raw = png_size_and_pixels(out)
            if got != size:
                failures.append(f"{args}: size {got}, expected {size}")
            # Its pixels are checked against the real window end to end; here
            # only that something was drawn.
            if not any(raw):
                failures.append(f"{args}: the picture is blank")

        # Bad input: non-zero exit and one line on standard error, nothing written.
        bad = [
            ("no output", ()),
            ("-o without a value", ("-o",)),
            ("--size without a value", ("-o", "x.png", "--size")),
            ("size without x", ("--size", "640", "-o", "x.png")),
            ("size zero", ("--size", "0x480", "-o", "x.png")),
            ("size too large", ("--size", "40000x10", "-o", "x.png")),
            ("size with junk", ("--size", "64x48px", "-o", "x.png")),
            ("unknown argument", ("--colour", "-o", "x.png")),
            ("unwritable path", ("-o", os.path.join(folder, "no", "such", "folder.png"))),
            ("a folder as output", ("-o", folder)),
        ]
        for what, args in bad:
            r = run(tool, *args, cwd=folder)
            lines = r.stderr.decode(errors="replace").splitlines()
            if r.returncode == 0 or len(lines) != 1 or not lines[0].startswith("testsheet-png: "):
                failures.append(f"{what}: exit {r.returncode}, stderr {r.stderr!r}")
            if os.path.exists(os.path.join(folder, "x.png")):
                failures.append(f"{what}: wrote x.png")

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
