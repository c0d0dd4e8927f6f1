#!/usr/bin/env python3
"""Window benchmark: the same drawing workloads in the library's maximized
window and in memory of the same size, under a virtual X server with a window
manager (natively, or a Windows build under Wine in a warm session).

    bench/workloads/run.py [BUILD_DIR] [--wine] [--rounds N] [--pixel]

BUILD_DIR defaults to build/release and must hold bin/workloads (bin/workloads.exe
with --wine). The two run interleaved, round by round; each workload's time
is the least of its rounds, and the window's over memory's is printed
against the target, in wall time and in the processor time of the process
(its window thread included; on a machine shared with other work the wall
time is the less telling). In memory PutPixel and GetPixel over the whole
page are also set against their floors, a call, not inlined, that checks the
point and stores the byte (or reads it): timed in turn, round by round, in
the same process, each round's call over that round's floor, and the median
of those ratios printed. --pixel runs only that, offscreen, with no screen.
"""

import argparse
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from virtual_screen import WINE_SCRIPT, managed_screen, wine_desktop  # noqa: E402

SCREEN = (1920, 1080)
WINDOW_TARGET = 1.2  # the window's time over memory's, at most
PUTPIXEL_TARGET = 3.0  # PutPixel in memory over its floor, at most
PIXEL_CALLS = ("putpixel", "getpixel")


def run(command, env, cwd):
    result = subprocess.run(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=600)
    if result.returncode != 0:
        sys.exit("%s ended with status %d: %s" % (" ".join(command), result.returncode,
                                                  result.stderr.decode(errors="replace").strip()))
    times = {}  # name: each of its lines' values, in order
    for line in result.stdout.decode().splitlines():
        name, _, value = line.partition(" ")
        if name != "#":
            times.setdefault(name, []).append(value)
    return times


def add_pixel_ratios(ratios, memory):
    """Each round's pixel call over the floor timed next to it, wall and cpu."""
    for call in PIXEL_CALLS:
        for value, floor in zip(memory.get(call, []), memory.get(call + "-floor", [])):
            for i, kind in enumerate(("", " cpu")):
                seconds = float(value.split()[i])
                ratios.setdefault(call + kind, []).append(
                    seconds / max(float(floor.split()[i]), 1e-9))
                ratios.setdefault(call + kind + " s", []).append(seconds)


def measure(args, env, prefix_command, program, cwd):
    best = {"window": {}, "memory": {}}
    ratios = {}
    size = None
    for _ in range(args.rounds):
        window = run(prefix_command + [program, "window"], env, cwd)
        size = window.pop("size")[0].split()
        memory = run(prefix_command + [program, "memory"] + size, env, cwd)
        memory.pop("size")
        add_pixel_ratios(ratios, memory)
        for where, times in (("window", window), ("memory", memory)):
            for name, values in times.items():
                for value in values:
                    wall, cpu = (float(v) for v in value.split())
                    for key, seconds in ((name, wall), (name + " cpu", cpu)):
                        best[where][key] = min(best[where].get(key, 1e9), seconds)
    return size, best, ratios


def print_pixel_ratios(size, ratios):
    pixels = int(size[0]) * int(size[1])
    rounds = len(ratios.get("putpixel", []))
    print("Pixel calls in memory, %s x %s: the median of %d interleaved rounds' ratios"
          % (size[0], size[1], rounds))
    for call in PIXEL_CALLS:
        for kind in ("", " cpu"):
            ratio = statistics.median(ratios[call + kind])
            ns = statistics.median(ratios[call + kind + " s"]) / pixels * 1e9
            target = " target %.1fx %s" % (
                PUTPIXEL_TARGET, "met" if ratio <= PUTPIXEL_TARGET else "MISSED") \
                if call == "putpixel" else ""
            print("%s%s: %.1f ns a call, %.2fx its floor (rounds %s)%s"
                  % (call, kind or " wall", ns, ratio,
                     " ".join("%.2f" % r for r in ratios[call + kind]), target))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--pixel", action="store_true",
                        help="only the pixel calls against their floors, offscreen")
    args = parser.parse_args()
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    program = os.path.join(bin_dir, "workloads.exe" if args.wine else "workloads")
    if not os.path.exists(program):
        sys.exit("missing %s: build %s with the benchmarks first" % (program, args.build))
    if args.pixel:
        size = [str(SCREEN[0]), str(SCREEN[1])]
        ratios = {}
        for _ in range(args.rounds):
            memory = run([program, "pixel"] + size, os.environ.copy(), bin_dir)
            add_pixel_ratios(ratios, memory)
        return print_pixel_ratios(size, ratios)
    if args.wine:
        prefix = os.path.abspath(os.path.join(args.build, "wine", "bench"))
        with wine_desktop(SCREEN, prefix) as env:
            size, best, ratios = measure(args, env, [WINE_SCRIPT, "run", prefix], program,
                                         bin_dir)
    else:
        with managed_screen(SCREEN) as env:
            size, best, ratios = measure(args, env, [], program, bin_dir)

    print("Workloads, %s x %s, the least of %d rounds%s" % (size[0], size[1], args.rounds,
                                                           " under Wine" if args.wine else ""))
    print("%-18s %10s %10s %8s  target" % ("", "window s", "memory s", "ratio"))
    for name, seconds in best["window"].items():
        ratio = seconds / max(best["memory"][name], 1e-6)
        print("%-18s %10.4f %10.4f %8.2f  %.1fx %s"
              % (name, seconds, best["memory"][name], ratio, WINDOW_TARGET,
                 "met" if ratio <= WINDOW_TARGET else "MISSED"))
    print_pixel_ratios(size, ratios)


if __name__ == "__main__":
    main()
