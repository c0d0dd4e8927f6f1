#!/usr/bin/env python3
"""testsheet-png from the command line: the PNG it writes, and its answers to bad input
and to what cannot be had (disk space, memory).

    testsheet_png_cli.py TESTSHEET_PNG [--sanitized]

--sanitized: the tool is built with a sanitizer, whose allocator is then told
to fail large allocations, as an address space limit cannot be set for it.
"""

import os
import re
import resource
import stat
import struct
import subprocess
import sys
import tempfile
import zlib


def run(tool, *args, cwd, limits=(), env=None):
    """Runs the tool with resource limits ((resource, bytes), ...) of its own."""
    def limit():
        for what, size in limits:
            resource.setrlimit(what, (size, size))
    return subprocess.run([tool, *args], cwd=cwd, capture_output=True, timeout=60,
                          preexec_fn=limit, env=env)


def one_line(r, *words):
    """Exit status 2 and one line on standard error holding `words`, nothing on standard output.
    A sanitizer's word that it refused an allocation, as it was told to, does not count."""
    lines = [line for line in r.stderr.decode(errors="replace").splitlines()
             if not re.match(r"==\d+==WARNING: \w+Sanitizer failed to allocate", line)]
    return (r.returncode == 2 and not r.stdout and len(lines) == 1
            and lines[0].startswith("testsheet-png: ") and all(w in lines[0] for w in words))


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


def what_cannot_be_had(tool, sanitized):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "k.png")
        if run(tool, "-o", out, cwd=folder).returncode != 0:
            return ["cannot write a first k.png"]
        os.chmod(out, 0o600)
        old = open(out, "rb").read()
        # The disk fills up after 4 KiB (the PNG is larger): the old file stays
        # whole and no other file is left behind.
        r = run(tool, "-o", out, cwd=folder, limits=[(resource.RLIMIT_FSIZE, 4096)])
        if not one_line(r, out, "File too large"):
            failures.append(f"file size limit: exit {r.returncode}, stderr {r.stderr!r}")
        if open(out, "rb").read() != old or os.listdir(folder) != ["k.png"]:
            failures.append(f"file size limit: k.png changed or more files: {os.listdir(folder)}")
        # A new file that does not fit is not made at all.
        r = run(tool, "-o", "new.png", cwd=folder, limits=[(resource.RLIMIT_FSIZE, 4096)])
        if not one_line(r, "new.png", "File too large") or os.listdir(folder) != ["k.png"]:
            failures.append(f"new file over the limit: exit {r.returncode}, "
                            f"stderr {r.stderr!r}, files {os.listdir(folder)}")
        # When it fits, the new file replaces the old one, which keeps its
        # permissions, and a link to it stays a link.
        os.symlink("k.png", os.path.join(folder, "link.png"))
        os.remove(out)
        open(out, "wb").write(b"old")
        os.chmod(out, 0o600)
        r = run(tool, "-o", "link.png", cwd=folder)
        if (r.returncode != 0 or open(out, "rb").read() != old
                or stat.S_IMODE(os.stat(out).st_mode) != 0o600
                or not os.path.islink(os.path.join(folder, "link.png"))
                or sorted(os.listdir(folder)) != ["k.png", "link.png"]):
            failures.append(f"replacing through a link: exit {r.returncode}, "
                            f"files {os.listdir(folder)}")

        # A device that is full: written straight into, and left a device.
        r = run(tool, "-o", "/dev/full", cwd=folder)
        if not one_line(r, "/dev/full", "No space left on device"):
            failures.append(f"/dev/full: exit {r.returncode}, stderr {r.stderr!r}")
        if not stat.S_ISCHR(os.stat("/dev/full").st_mode):
            failures.append("/dev/full is no longer a device")

        # No memory for a 32767 x 32767 surface (a GiB).
        limits, env = [(resource.RLIMIT_AS, 400 << 20)], None
        if sanitized:
            options = "allocator_may_return_null=1:max_allocation_size_mb=400"
            limits, env = [], dict(os.environ, ASAN_OPTIONS=options, TSAN_OPTIONS=options)
        r = run(tool, "--size", "32767x32767", "-o", "big.png", cwd=folder, limits=limits, env=env)
        if not one_line(r, "memory") or os.path.exists(os.path.join(folder, "big.png")):
            failures.append(f"no memory: exit {r.returncode}, stderr {r.stderr!r}")
    return failures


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

        failures += what_cannot_be_had(tool, "--sanitized" in sys.argv[2:])

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
