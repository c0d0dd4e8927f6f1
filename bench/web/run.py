#!/usr/bin/python3
"""The web pages in headless chromium, against a floor page measured in the
same run (floor.html: a canvas and one putImageData of a whole frame of the
same size per animation frame).

    bench/web/run.py [BUILD_DIR] [--runs N] [--frames N] [--rounds N]

BUILD_DIR defaults to build/web (cmake --preset web && cmake --build --preset
web). Figures are medians over the runs, each run in a tab of its own.

  page weight     testsheet's page, program, runtime and packed fonts, gzipped
  start to sheet  from navigation to the first frame put on the canvas (the
                  sheet is drawn whole before the first one), against the
                  floor's first frame of the same size
  ball            bouncing_ball's frames per second (the example as it is,
                  sleeping 16 ms a frame), against the floor's frames per
                  second for as many frames of the same size
  workloads       the window benchmarks' drawing workloads (workloads.cpp) on
                  the canvas over the same in memory of the canvas's size, in
                  the same page, the least of the rounds of each
"""

import argparse
import gzip
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from page_driver import served_browser  # noqa: E402

VIEWPORT = (1280, 720)
WEIGHT_GOAL_KB = 250
FPS_TARGET = 1.5  # the floor's frames per second over the ball's, at most
START_TARGET = 1.5  # the sheet's first frame over the floor's, at most
WORKLOAD_TARGET = 1.2  # a workload on the canvas over the same in memory, at most


def verdict(ratio, target):
    return "target %.1f, %s" % (target, "met" if ratio <= target else "missed")


def page_weight(pages):
    parts = {}
    for suffix in ("html", "js", "wasm", "data"):
        with open(os.path.join(pages, "testsheet." + suffix), "rb") as f:
            parts[suffix] = len(gzip.compress(f.read(), 9))
    return parts


def served_folder(pages, tmp):
    """The build's pages and the floor page, in one folder to serve."""
    for name in os.listdir(pages):
        os.symlink(os.path.join(pages, name), os.path.join(tmp, name))
    os.symlink(os.path.join(HERE, "floor.html"), os.path.join(tmp, "floor.html"))
    return tmp


def measure(browser, server, page, ready):
    tab = browser.tab(*VIEWPORT)
    try:
        tab.navigate(server.url(page))
        return tab.wait_for(ready, page, bound=120)
    finally:
        tab.call("Page.navigate", url="about:blank")
        tab.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/web")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    pages = os.path.abspath(os.path.join(args.build, "bin"))

    weight = page_weight(pages)
    total = sum(weight.values()) / 1024
    print("page weight, gzipped: %.1f KB (goal %d KB): %s" % (
        total, WEIGHT_GOAL_KB, ", ".join("%s %.1f" % (k, v / 1024) for k, v in weight.items())),
          flush=True)

    with tempfile.TemporaryDirectory() as tmp, \
            served_browser(served_folder(pages, tmp)) as (server, browser):
        sheet, floor_first, ball, floor = [], [], [], []
        for _ in range(args.runs):
            first, width, height = measure(
                browser, server, "testsheet.html",
                "window.Module && Module.graphFrames && "
                "[Module.graphFirstFrame, Module.canvas.width, Module.canvas.height]")
            sheet.append(first)
            floor_first.append(measure(browser, server, "floor.html?w=%d&h=%d" % (width, height),
                                       "window.floorFirstFrame"))

            frames, start, end, width, height = measure(
                browser, server, "bouncing_ball.html?%d" % args.frames,
                "window.graphExitTime && [Module.graphFrames, Module.graphFirstFrame, "
                "window.graphExitTime, Module.canvas.width, Module.canvas.height]")
            ball.append((frames - 1) * 1000 / (end - start))
            start, end = measure(
                browser, server, "floor.html?w=%d&h=%d&frames=%d" % (width, height, frames),
                "window.floorEnd && [window.floorFirstFrame, window.floorEnd]")
            floor.append((frames - 1) * 1000 / (end - start))

        workloads = measure(browser, server, "workloads.html?%d" % args.rounds,
                            "window.graphExitTime && window.workloads")

    ours, theirs = statistics.median(sheet), statistics.median(floor_first)
    ratio = ours / theirs
    print("start to sheet: %.0f ms, floor %.0f ms: %.2fx (%s)" % (
        ours, theirs, ratio, verdict(ratio, START_TARGET)))
    ours, theirs = statistics.median(ball), statistics.median(floor)
    ratio = theirs / ours
    print("ball: %.1f frames/s, floor %.1f frames/s: %.2fx (%s)" % (
        ours, theirs, ratio, verdict(ratio, FPS_TARGET)))
    width, height = workloads.pop("size")
    print("workloads, %dx%d, canvas over memory:" % (width, height))
    for name, (canvas, memory) in workloads.items():
        ratio = canvas / memory
        print("  %-44s %8.1f ms %8.1f ms: %.2fx (%s)" % (
            name, canvas, memory, ratio, verdict(ratio, WORKLOAD_TARGET)))


if __name__ == "__main__":
    main()
