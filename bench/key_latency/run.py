#!/usr/bin/env python3
"""Key benchmarks of the library's window under Xvfb with openbox.

- Key to screen: a key sent through XTEST to the active window until a second
  X client sees the pixel it changes, for the library's program (ReadKey,
  then a 16x16 bar) against a floor that answers each key with one image
  straight from the window system (Xlib's XNextEvent and XPutImage; under
  Wine, a Win32 window's WM_CHAR and FillRect), on a window of the same size.
- The processor while waiting in ReadKey: clock ticks of the program's
  process over --wait seconds.
- Delay(1), Delay(10), Delay(16): median, 99th percentile and largest
  overshoot.

    bench/key_latency/run.py [BUILD_DIR] [--keys N] [--wait SECONDS]
    bench/key_latency/run.py build/windows-tests --wine [--keys N] [--wait SECONDS]

BUILD_DIR defaults to build/bench; it must hold bin/keys_program and the
floor, and (both ways) the Linux build's key_probe, looked for in --probe-build
(build/bench by default).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

# The virtual X server, started as the window tests start it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from virtual_screen import QUIET, WINE_SCRIPT, managed_screen, wine_desktop  # noqa: E402

SCREEN = (1600, 1000)
TITLE = "Graph window application"
FLOOR_TITLE = "Key floor"
LATENCY_RATIO, LATENCY_SLACK_MS = 1.2, 1.0  # within 1.2x of the floor plus 1 ms
WAIT_TICKS = 0


def wait_for(condition, what, bound=60):
    deadline = time.monotonic() + bound
    while not condition():
        if time.monotonic() > deadline:
            sys.exit("timed out waiting for " + what)
        time.sleep(0.02)


def window(env, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           env=env, capture_output=True).stdout.split()
    return found[0].decode() if found else None


def client_size(env, wid):
    info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True).stdout.decode()
    field = lambda name: int(info.split(name + ":")[1].split()[0])
    return field("Width"), field("Height")


def ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rpartition(")")[2].split()
    return int(fields[11]) + int(fields[12])


def latencies(command, title, env, cwd, probe, keys):
    """Key-to-screen times (ms) of the program `command` whose window is `title`."""
    process = subprocess.Popen(command, env=env, cwd=cwd, **QUIET)
    try:
        wait_for(lambda: window(env, title) or process.poll() is not None, "the window " + title)
        wid = window(env, title)
        if wid is None:
            sys.exit("%s ended before its window showed" % command[-1])
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=env, **QUIET)
        time.sleep(0.5)
        subprocess.run([probe, title, "4"], env=env, check=True, **QUIET)  # warm; ends on key b
        out = subprocess.run([probe, title, str(keys)], env=env, check=True,
                             capture_output=True).stdout
        size = client_size(env, wid)
        subprocess.run(["xdotool", "key", "Escape"], env=env, **QUIET)
        process.wait(timeout=30)
        return [int(v) / 1000 for v in out.split()], size
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def waiting_ticks(command, env, cwd, seconds, wine):
    """Clock ticks of the program's own process while it waits in ReadKey."""
    process = subprocess.Popen(command, env=env, cwd=cwd, **QUIET)
    try:
        wait_for(lambda: window(env, TITLE), "the window")
        time.sleep(1)
        pid = process.pid
        if wine:  # the Windows process, not the script that started it
            pid = next(int(p) for p in os.listdir("/proc") if p.isdigit() and
                       open("/proc/%s/comm" % p).read().startswith("keys_program"))
        before = ticks(pid)
        time.sleep(seconds)
        return ticks(pid) - before
    finally:
        subprocess.run(["xdotool", "key", "Escape"], env=env, **QUIET)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def overshoots(command, env, cwd):
    rows = []
    for ms, count in ((1, 500), (10, 200), (16, 200)):
        out = subprocess.run(command + ["delay", str(ms), str(count)], env=env, cwd=cwd,
                             capture_output=True, check=True, timeout=120).stdout.split()
        rows.append((ms, count, *(int(v) for v in out)))
    return rows


def report(lat, floor, size, waited, seconds, delays, platform):
    median, floor_median = statistics.median(lat), statistics.median(floor)
    print("Key to screen under Xvfb with openbox (%s), %dx%d client area, %d keys"
          % (platform, size[0], size[1], len(lat)))
    print("%-12s %10s %10s" % ("", "median ms", "p90 ms"))
    for name, values in (("library", lat), ("floor", floor)):
        p90 = sorted(values)[len(values) * 9 // 10]
        print("%-12s %10.3f %10.3f" % (name, statistics.median(values), p90))
    bound = LATENCY_RATIO * floor_median + LATENCY_SLACK_MS
    print("latency %.2fx the floor; target within %.1fx + %.0f ms = %.3f ms: %s"
          % (median / floor_median, LATENCY_RATIO, LATENCY_SLACK_MS, bound,
             "met" if median <= bound else "MISSED"))
    print("waiting in ReadKey over %.0f s: %d ticks (target %d): %s"
          % (seconds, waited, WAIT_TICKS, "met" if waited <= WAIT_TICKS else "MISSED"))
    print("Delay overshoot, us: %-8s %8s %8s %8s" % ("", "median", "p99", "max"))
    for ms, count, med, p99, top in delays:
        print("  Delay(%d) x %d %s %8d %8d %8d" % (ms, count, " " * (6 - len(str(ms)) - len(str(count))),
                                                  med, p99, top))


def native(args):
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    program = [os.path.join(bin_dir, "keys_program")]
    probe = os.path.join(os.path.abspath(args.probe_build), "bin", "key_probe")
    with managed_screen(SCREEN) as env:
        lat, size = latencies(program + ["echo"], TITLE, env, bin_dir, probe, args.keys)
        floor, _ = latencies([os.path.join(bin_dir, "xlib_keys"), str(size[0]), str(size[1])],
                             FLOOR_TITLE, env, bin_dir, probe, args.keys)
        waited = waiting_ticks(program + ["wait"], env, bin_dir, args.wait, False)
        delays = overshoots(program, env, bin_dir)
    report(lat, floor, size, waited, args.wait, delays, "native")


def wine(args):
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    prefix = os.path.abspath(os.path.join(args.build, "wine", "bench"))
    probe = os.path.join(os.path.abspath(args.probe_build), "bin", "key_probe")
    run = [WINE_SCRIPT, "run", prefix]
    program = run + [os.path.join(bin_dir, "keys_program.exe")]
    with wine_desktop(SCREEN, prefix) as env:
        lat, size = latencies(program + ["echo"], TITLE, env, bin_dir, probe, args.keys)
        floor, _ = latencies(run + [os.path.join(bin_dir, "win32_keys.exe"), str(size[0]),
                                    str(size[1])], FLOOR_TITLE, env, bin_dir, probe, args.keys)
        waited = waiting_ticks(program + ["wait"], env, bin_dir, args.wait, True)
        delays = overshoots(program, env, bin_dir)
    report(lat, floor, size, waited, args.wait, delays, "Wine")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--probe-build", default="build/bench",
                        help="the Linux build that holds bin/key_probe")
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--wait", type=float, default=10.0)
    parser.add_argument("--wine", action="store_true")
    args = parser.parse_args()
    (wine if args.wine else native)(args)


if __name__ == "__main__":
    main()
