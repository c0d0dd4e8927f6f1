#!/usr/bin/env python3
"""Animation benchmark under a virtual X server: full-window frames drawn on
the hidden page and flipped in the library's window, against the Xlib floor
putting as many full-window images into a window of the same size through
shared memory (MIT-SHM), each after the server completed the one before.
A second floor also fills each image with a colour before putting it: the
least drawing a new full frame takes, shown for comparison (no target).

    bench/animation/run.py [BUILD_DIR] [--frames N] [--runs N] [--true-colour]

BUILD_DIR defaults to build/bench and must hold bin/animation and
bin/xlib_frames (built with the benchmarks). Frames per second are medians
over the runs, the ratio to the floor the median of each run's own:

  paced    each frame flipped once the screen showed the one before: every
           frame shown, as the floor shows every image; its CPU time per
           frame against the floor's: the program's own (both threads), and
           with the X server's share (what the screen's picture costs)
  unpaced  frames flipped as fast as they are drawn; the window shows the
           newest at each repaint (what an animation without pacing gets),
           and the frames seen on the screen are counted

The program watches its window as any client of the X server could (a
marker in each frame's corner). Also seen there: a frame drawn on the hidden
page changes nothing on the screen, and one palette change changes the pixels
in that colour once, to the new colour. With --true-colour the library's
window is a true-colour one (the floor puts 32-bit images either way), and
the palette check does not apply.
"""

import argparse
import os
import statistics
import subprocess
import sys

# The virtual X server, started as the window tests start it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from virtual_screen import start_screen  # noqa: E402

SCREEN = (1600, 1000)
FPS_TARGET = 1.2  # the floor's frames per second over ours, at most
CPU_TARGET = 1.5  # our CPU time per frame, with the server's, over the floor's, at most


def run(command, env):
    result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=600)
    if result.returncode != 0:
        sys.exit("%s ended with status %d: %s" % (" ".join(command), result.returncode,
                                                  result.stderr.decode().strip()))
    return result.stdout.decode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--true-colour", action="store_true")
    args = parser.parse_args()
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    program, floor = os.path.join(bin_dir, "animation"), os.path.join(bin_dir, "xlib_frames")
    for path in (program, floor):
        if not os.access(path, os.X_OK):
            sys.exit("missing %s: build %s with the benchmarks first" % (path, args.build))

    server, env = start_screen(SCREEN)
    try:
        paced, unpaced, shown, floors, hidden, palette = [], [], [], [], [], []
        drawn_floors = []
        cpus, own_cpus = [], []  # each run's CPU per frame, ours over the floor's
        size = None
        for _ in range(args.runs):  # interleaved, so load changes hit both alike
            pid = str(server.pid)
            command = [program, str(args.frames), pid] + (["truecolour"] if args.true_colour
                                                          else [])
            lines = dict(line.split(" ", 1) for line in run(command, env).splitlines())
            size = lines["size"].split()
            seconds, seen, cpu, server_cpu = lines["paced"].split()
            if int(seen) != args.frames:
                sys.exit("paced: %s of %d frames seen on the screen" % (seen, args.frames))
            paced.append(args.frames / float(seconds))
            seconds, drawn, seen = lines["unpaced"].split()
            unpaced.append(int(drawn) / float(seconds))
            shown.append(int(seen) / float(seconds))
            hidden.append(int(lines["hidden"]))
            changes, recoloured = lines["palette"].split()
            if not args.true_colour:
                palette.append(int(changes) if recoloured == "1" else -1)
            floor_seconds, floor_cpu, floor_server_cpu = run(
                [floor] + size + [str(args.frames), pid], env).split()
            floors.append(args.frames / float(floor_seconds))
            drawn_seconds = run([floor] + size + [str(args.frames), pid, "drawn"], env).split()[0]
            drawn_floors.append(args.frames / float(drawn_seconds))
            own_cpus.append(float(cpu) / max(float(floor_cpu), 1e-6))
            cpus.append((float(cpu) + float(server_cpu)) /
                        max(float(floor_cpu) + float(floor_server_cpu), 1e-6))
    finally:
        server.kill()
        server.wait()

    floor_fps = statistics.median(floors)
    # Each run's library against the floor run just after it: the load of
    # the machine changes, the ratio much less.
    ratios = [f / p for f, p in zip(floors, paced)]
    print("Animation, %s x %s %s window on a %dx%d screen, %d frames, median of %d runs"
          % (size[0], size[1], "true-colour" if args.true_colour else "256-colour", *SCREEN,
             args.frames, args.runs))
    print("%-34s %10s %8s" % ("", "frames/s", "floor/x"))
    rows = (("Xlib floor: full-window images", floor_fps),
            ("Xlib, each image filled first", statistics.median(drawn_floors)),
            ("library, paced: every frame shown", statistics.median(paced)),
            ("library, unpaced: frames drawn", statistics.median(unpaced)),
            ("library, unpaced: frames seen", statistics.median(shown)))
    for name, fps in rows:
        print("%-34s %10.1f %8.2f" % (name, fps, floor_fps / fps))
    print("screen changes for a frame on the hidden page: %s" % sorted(set(hidden)))
    if palette:
        print("changes of a pixel for one palette change (-1: not to the new colour): %s"
              % sorted(set(palette)))
    ratio, cpu = statistics.median(ratios), statistics.median(cpus)
    print("paced frames against the floor, run by run: %s"
          % " ".join("%.2f" % r for r in sorted(ratios)))
    print("paced frames against the filled-first floor, run by run: %s"
          % " ".join("%.2f" % (d / p) for d, p in sorted(zip(drawn_floors, paced),
                                                        key=lambda r: r[0] / r[1])))
    print("paced CPU per frame against the floor's, with the server's, run by run: %s"
          % " ".join("%.2f" % r for r in sorted(cpus)))
    print("the same, the programs' own alone (the floor's is a wait): %s"
          % " ".join("%.2f" % r for r in sorted(own_cpus)))
    print()
    checks = (("paced frames", "%.2fx" % ratio, "%.1fx" % FPS_TARGET, ratio <= FPS_TARGET),
              ("paced CPU", "%.2fx" % cpu, "%.1fx" % CPU_TARGET, cpu <= CPU_TARGET),
              ("hidden page", "%d" % max(hidden), "0 changes", max(hidden) == 0))
    if palette:
        checks += (("palette change", "%s" % sorted(set(palette)), "1 change",
                    set(palette) == {1}),)
    for what, value, target, met in checks:
        print("%-16s %10s  target %-11s %s" % (what, value, target, "met" if met else "MISSED"))


if __name__ == "__main__":
    main()
