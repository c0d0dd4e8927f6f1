#!/usr/bin/env python3
"""Whole-run benchmark of the test sheet program under a virtual X server.

Times the whole run with standard input empty (launch, window mapped with the
sheet, close, exit), its CPU time and its peak memory, under openbox, beside
two floors: a minimal Xlib program that maps a window of the same size and
puts one black image in it, and the same through SDL2's window surface (plain
and GL-accelerated), and what SDL2 costs before any window: loaded only, and
video started and stopped. With --sdl2 the test sheet of a build on the SDL2
window system runs beside the default one. Then measures the program's CPU
use while it waits for Enter.

    bench/whole_run/run.py [BUILD_DIR] [--sdl2 SDL2_BUILD_DIR] [--runs N] [--wait SECONDS]
    bench/whole_run/run.py build/windows-tests --wine [--runs N] [--wait SECONDS]

BUILD_DIR defaults to build/bench; it must hold bin/testsheet and the floors
(built with the benchmarks). Prints medians and the ratios to the Xlib floor.
A floor that was not built (no SDL2 installed) is left out.

With --wine, BUILD_DIR is the Windows build: testsheet.exe runs under Wine,
with a window manager (Wine leaves maximizing to it), against the Win32 floor
(a maximized window of the same size, one SetDIBitsToDevice of a black 32-bit
surface, exit at the end of input), both in one warm Wine session. Then the
CPU time of the program's own process while it waits, in clock ticks.
"""

import argparse
import os
import statistics
import subprocess
import sys

# The virtual X server, started as the window tests start it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from virtual_screen import WINE_SCRIPT, managed_screen, wine_desktop  # noqa: E402
import time

SCREEN = (1600, 1000)
TITLE = "Graph window application"

# Targets, as ratios to the Xlib floor, and the waiting program's CPU share.
WALL_TARGET = 1.3
RUN_CPU_TARGET = 1.5
MEMORY_TARGET = 1.3
CPU_TARGET_PERCENT = 1.0
# Under Wine: wall time as a ratio to the Win32 floor; ticks while waiting.
WINE_WALL_TARGET = 1.2
WINE_TICKS_TARGET = 0


def one_run(command, env, cwd):
    """Wall time (s), peak resident memory (KiB) and CPU time (s) of one run
    with empty input."""
    measure = os.path.join(cwd, "measure")
    result = subprocess.run([measure] + command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    wall, peak, status, cpu = result.stdout.split()
    if int(status) != 0:
        sys.exit("%s ended with status %s" % (" ".join(command), status.decode()))
    return float(wall), int(peak), float(cpu)


def cpu_seconds(pid):
    """CPU time used so far by every thread of the process, from the scheduler."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total / 1e9


def waiting_cpu(program, env, cwd, seconds):
    """Share of one core the program uses while it shows the sheet and waits."""
    process = subprocess.Popen([program], env=env, cwd=cwd, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not subprocess.run(["xdotool", "search", "--name", "^%s$" % TITLE], env=env,
                             capture_output=True).stdout.strip():
        if time.monotonic() > deadline or process.poll() is not None:
            process.kill()
            sys.exit("the program's window did not appear")
        time.sleep(0.02)
    time.sleep(1)  # let the drawing finish; only the waiting is measured
    before, start = cpu_seconds(process.pid), time.monotonic()
    time.sleep(seconds)
    used, elapsed = cpu_seconds(process.pid) - before, time.monotonic() - start
    process.stdin.write(b"\n")
    process.stdin.close()
    process.wait(timeout=30)
    return 100.0 * used / elapsed


def wine_run(command, env, cwd):
    """Wall time (s) of one run under Wine with empty input."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - start
    if process.returncode != 0:
        sys.exit("%s ended with status %d" % (" ".join(command), process.returncode))
    return wall


def ticks(pid):
    """User and system clock ticks of one process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rpartition(")")[2].split()
    return int(fields[11]) + int(fields[12])


def wine_main(args):
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    prefix = os.path.abspath(os.path.join(args.build, "wine", "bench"))
    programs = [("testsheet.exe", "testsheet.exe"), ("Win32 floor", "win32_floor.exe")]
    for _, exe in programs:
        if not os.path.exists(os.path.join(bin_dir, exe)):
            sys.exit("missing %s: build %s first" % (exe, args.build))
    walls = {name: [] for name, _ in programs}
    with wine_desktop(SCREEN, prefix) as env:
        commands = [(name, [WINE_SCRIPT, "run", prefix, os.path.join(bin_dir, exe)])
                    for name, exe in programs]
        for name, command in commands:  # once each, to warm the caches
            wine_run(command, env, bin_dir)
        for _ in range(args.runs):  # interleaved, so load changes hit all alike
            for name, command in commands:
                walls[name].append(wine_run(command, env, bin_dir))

        # The program's own process while it shows the sheet and waits.
        process = subprocess.Popen(commands[0][1], env=env, cwd=bin_dir, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while not subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                  "^%s$" % TITLE], env=env, capture_output=True).stdout.strip():
            if time.monotonic() > deadline or process.poll() is not None:
                process.kill()
                sys.exit("the program's window did not appear")
            time.sleep(0.02)
        time.sleep(1)  # let the drawing finish; only the waiting is measured
        with open("/proc/%d/comm" % process.pid) as f:
            process_name = f.read().strip()
        before = ticks(process.pid)
        time.sleep(args.wait)
        waiting = ticks(process.pid) - before
        process.stdin.write(b"\n")
        process.stdin.close()
        process.wait(timeout=60)

    floor = statistics.median(walls["Win32 floor"])
    print("Whole run under Wine with openbox, standard input empty, %dx%d screen, median of %d runs"
          % (*SCREEN, args.runs))
    print("%-16s %10s %8s" % ("", "wall ms", "x floor"))
    for name, _ in programs:
        wall = statistics.median(walls[name])
        print("%-16s %10.1f %8.2f" % (name, wall * 1e3, wall / floor))
    ratio = statistics.median(walls["testsheet.exe"]) / floor
    print("CPU of the program's own process (%s) while waiting, over %.0f s: %d ticks"
          % (process_name, args.wait, waiting))
    print()
    for what, value, target, unit in (("wall time", ratio, WINE_WALL_TARGET, "x"),
                                      ("waiting CPU", waiting, WINE_TICKS_TARGET, " ticks")):
        verdict = "met" if value <= target else "MISSED"
        print("%-12s %6.2f%s  target %s%s  %s" % (what, value, unit, target, unit, verdict))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--sdl2", help="a build on the SDL2 window system: its testsheet too")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--wait", type=float, default=10.0)
    parser.add_argument("--wine", action="store_true",
                        help="BUILD is the Windows build: run it under Wine against the Win32 floor")
    args = parser.parse_args()
    if args.wine:
        return wine_main(args)
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    size = [str(SCREEN[0]), str(SCREEN[1])]
    programs = [
        ("testsheet", [os.path.join(bin_dir, "testsheet")]),
        ("Xlib floor", [os.path.join(bin_dir, "xlib_floor")] + size),
    ]
    if args.sdl2:
        programs.append(("testsheet SDL2",
                         [os.path.join(os.path.abspath(args.sdl2), "bin", "testsheet")]))
    if os.access(os.path.join(bin_dir, "sdl_floor"), os.X_OK):
        programs += [
            ("SDL2 floor", [os.path.join(bin_dir, "sdl_floor")] + size),
            ("SDL2 floor, GL", [os.path.join(bin_dir, "sdl_floor")] + size + ["accelerated"]),
            ("SDL2 init only", [os.path.join(bin_dir, "sdl_floor")] + size + ["init-only"]),
            ("SDL2 load only", [os.path.join(bin_dir, "sdl_floor")] + size + ["load-only"]),
        ]
    for command in [[os.path.join(bin_dir, "measure")]] + [c for _, c in programs]:
        if not os.access(command[0], os.X_OK):
            sys.exit("missing %s: build %s with the benchmarks first" % (command[0], args.build))

    with managed_screen(SCREEN) as env:
        results = {name: ([], [], []) for name, _ in programs}
        for name, command in programs:  # once each, to warm the caches
            one_run(command, env, bin_dir)
        for _ in range(args.runs):  # interleaved, so load changes hit all alike
            for name, command in programs:
                for kept, value in zip(results[name], one_run(command, env, bin_dir)):
                    kept.append(value)
        cpu = waiting_cpu(programs[0][1][0], env, bin_dir, args.wait)

    floor = [statistics.median(values) for values in results["Xlib floor"]]
    print("Whole run under openbox, standard input empty, %dx%d screen, median of %d runs"
          % (*SCREEN, args.runs))
    print("%-16s %10s %8s %12s %8s %10s %8s"
          % ("", "wall ms", "x Xlib", "peak MiB", "x Xlib", "CPU ms", "x Xlib"))
    ratios = {}
    for name, _ in programs:
        wall, peak, run_cpu = (statistics.median(values) for values in results[name])
        ratios[name] = (wall / floor[0], peak / floor[1], run_cpu / floor[2])
        print("%-16s %10.1f %8.2f %12.1f %8.2f %10.1f %8.2f"
              % (name, wall * 1e3, ratios[name][0], peak / 1024, ratios[name][1], run_cpu * 1e3,
                 ratios[name][2]))
    wall_ratio, peak_ratio, run_cpu_ratio = ratios["testsheet"]
    print("CPU while waiting for Enter, over %.0f s: %.3f%% of a core" % (args.wait, cpu))
    print()
    for what, value, target, unit in (("wall time", wall_ratio, WALL_TARGET, "x"),
                                      ("run CPU", run_cpu_ratio, RUN_CPU_TARGET, "x"),
                                      ("peak memory", peak_ratio, MEMORY_TARGET, "x"),
                                      ("waiting CPU", cpu, CPU_TARGET_PERCENT, "%")):
        verdict = "met" if value <= target else "MISSED"
        print("%-12s %6.2f%s  target %.1f%s  %s" % (what, value, unit, target, unit, verdict))


if __name__ == "__main__":
    main()
