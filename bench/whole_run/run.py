#!/usr/bin/env python3
"""Whole-run benchmark of the test sheet program under a virtual X server.

Times the whole run with standard input empty (launch, window mapped with the
sheet, close, exit) and its peak memory, beside two floors: a minimal Xlib
program that maps a window of the same size and puts one black image in it,
and the same through SDL2's window surface (plain and GL-accelerated), and
what SDL2 costs before any window: loaded only, and video started and stopped.
Then measures the program's CPU use while it waits for Enter.

    bench/whole_run/run.py [BUILD_DIR] [--runs N] [--wait SECONDS]

BUILD_DIR defaults to build/release; it must hold bin/testsheet and the floors
(built with the benchmarks). Prints medians and the ratios to the Xlib floor.
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import time

SCREEN = (1600, 1000)
TITLE = "Graph window application"

# Targets, as ratios to the Xlib floor, and the waiting program's CPU share.
WALL_TARGET = 2.0
MEMORY_TARGET = 1.5
CPU_TARGET_PERCENT = 1.0


def start_screen():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten",
         "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 30)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            sys.exit("the X server did not start")
        number += chunk
    os.close(read_end)
    return server, dict(os.environ, DISPLAY=":" + number.decode().strip())


def one_run(command, env, cwd):
    """Wall time (s) and peak resident memory (KiB) of one run with empty input."""
    measure = os.path.join(cwd, "measure")
    result = subprocess.run([measure] + command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    wall, peak, status = result.stdout.split()
    if int(status) != 0:
        sys.exit("%s ended with status %s" % (" ".join(command), status.decode()))
    return float(wall), int(peak)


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--wait", type=float, default=10.0)
    args = parser.parse_args()
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    size = [str(SCREEN[0]), str(SCREEN[1])]
    programs = [
        ("testsheet", [os.path.join(bin_dir, "testsheet")]),
        ("Xlib floor", [os.path.join(bin_dir, "xlib_floor")] + size),
        ("SDL2 floor", [os.path.join(bin_dir, "sdl_floor")] + size),
        ("SDL2 floor, GL", [os.path.join(bin_dir, "sdl_floor")] + size + ["accelerated"]),
        ("SDL2 init only", [os.path.join(bin_dir, "sdl_floor")] + size + ["init-only"]),
        ("SDL2 load only", [os.path.join(bin_dir, "sdl_floor")] + size + ["load-only"]),
    ]
    for command in [[os.path.join(bin_dir, "measure")]] + [c for _, c in programs]:
        if not os.access(command[0], os.X_OK):
            sys.exit("missing %s: build %s with the benchmarks first" % (command[0], args.build))

    server, env = start_screen()
    try:
        results = {name: ([], []) for name, _ in programs}
        for name, command in programs:  # once each, to warm the caches
            one_run(command, env, bin_dir)
        for _ in range(args.runs):  # interleaved, so load changes hit all alike
            for name, command in programs:
                wall, peak = one_run(command, env, bin_dir)
                results[name][0].append(wall)
                results[name][1].append(peak)
        cpu = waiting_cpu(programs[0][1][0], env, bin_dir, args.wait)
    finally:
        server.kill()
        server.wait()

    floor_wall = statistics.median(results["Xlib floor"][0])
    floor_peak = statistics.median(results["Xlib floor"][1])
    print("Whole run, standard input empty, %dx%d screen, median of %d runs" % (*SCREEN, args.runs))
    print("%-16s %10s %8s %12s %8s" % ("", "wall ms", "x Xlib", "peak MiB", "x Xlib"))
    for name, _ in programs:
        wall = statistics.median(results[name][0])
        peak = statistics.median(results[name][1])
        print("%-16s %10.1f %8.2f %12.1f %8.2f" % (name, wall * 1e3, wall / floor_wall, peak / 1024,
                                                   peak / floor_peak))
    wall_ratio = statistics.median(results["testsheet"][0]) / floor_wall
    peak_ratio = statistics.median(results["testsheet"][1]) / floor_peak
    print("CPU while waiting for Enter, over %.0f s: %.3f%% of a core" % (args.wait, cpu))
    print()
    for what, value, target, unit in (("wall time", wall_ratio, WALL_TARGET, "x"),
                                      ("peak memory", peak_ratio, MEMORY_TARGET, "x"),
                                      ("waiting CPU", cpu, CPU_TARGET_PERCENT, "%")):
        verdict = "met" if value <= target else "MISSED"
        print("%-12s %6.2f%s  target %.1f%s  %s" % (what, value, unit, target, unit, verdict))


if __name__ == "__main__":
    main()
