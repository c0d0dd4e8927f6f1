#!/usr/bin/python3
"""The web kit as a user meets it: the web build installed into a prefix, a
project of one's own (kit/: a program named paint, a picture packed with its
page) configured against it with emcmake and built, and its page loaded in
headless chromium and judged by its pixels and its end.

    web_kit_test.py --build BUILD --project KIT --work WORK [--cmake CMAKE] [--emcmake EMCMAKE]

BUILD is the web build to install, KIT the project's sources, WORK a folder
the test makes afresh (the prefix, the project's copy, its build).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys

from page_driver import Failure, served_browser

# The picture's four stripes, 4x8 pixels each, in colours of the default
# palette: yellow, light cyan, light red, blue.
STRIPES = [(255, 255, 85), (85, 255, 255), (255, 85, 85), (0, 0, 170)]
PICTURE_AT = (20, 20)
TEXT_AT = (20, 60)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def write_picture(path):
    """A 16x8 BMP of 24 bits, bottom-up, its rows a multiple of 4 bytes."""
    row = b"".join(bytes((b, g, r)) * 4 for r, g, b in STRIPES)
    pixels = row * 8
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 16, 8, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def run(command, what):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          stdin=subprocess.DEVNULL, timeout=600)
    if done.returncode != 0:
        raise Failure(f"{what} failed ({done.returncode}): {' '.join(command)}\n{done.stdout}")
    return done.stdout


def build_the_page(args):
    """The README's steps, in a fresh folder; returns the folder of paint.html.
    The project sits in a folder whose name has a space, as does its picture."""
    shutil.rmtree(args.work, ignore_errors=True)
    prefix = os.path.join(args.work, "prefix")
    project = os.path.join(args.work, "my project")
    build = os.path.join(args.work, "build")
    shutil.copytree(args.project, project)
    write_picture(os.path.join(project, "my picture.bmp"))
    run([args.cmake, "--install", args.build, "--prefix", prefix], "installing the kit")
    for kit_file in ("lib/libgraph.a", "lib/cmake/Graph/GraphConfig.cmake",
                     "share/graph/web/shell.html", "include/graph/graph.h", "bin/TRIP.CHR"):
        expect(os.path.isfile(os.path.join(prefix, kit_file)), f"the kit has no {kit_file}")

    # A desktop build is told that this prefix is the web's, and how to use it.
    native = os.path.join(args.work, "native")
    said = subprocess.run([args.cmake, "-S", project, "-B", native,
                           f"-DCMAKE_PREFIX_PATH={prefix}"], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, stdin=subprocess.DEVNULL,
                          timeout=300).stdout
    said = " ".join(said.split())
    expect("built for the web" in said and "emcmake" in said,
           f"a desktop build against the web kit is not told why it fails:\n{said}")

    run([args.emcmake, args.cmake, "-S", project, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
         f"-DCMAKE_FIND_ROOT_PATH={prefix}"], "configuring the project with emcmake")
    run([args.cmake, "--build", build, "-j2"], "building the project")
    for name in ("paint.html", "paint.js", "paint.wasm", "paint.data"):
        expect(os.path.isfile(os.path.join(build, name)), f"the build made no {name}")
    return build


def check_the_page(pages):
    """paint's page draws the packed picture and stroked text, and ends with
    0 on a key, as the project's own pages do."""
    with served_browser(pages) as (server, browser):
        tab = browser.tab(1280, 720)
        tab.navigate(server.url("paint.html"))
        x0, y0 = PICTURE_AT
        drawn = tab.wait_for(f"""(() => {{
            if (window.graphExitStatus !== undefined) return ['ended', window.graphExitStatus];
            const d = Module.canvas.getContext('2d').getImageData({x0}, {y0}, 1, 1).data;
            return d[0] == 255 && d[1] == 255 && d[2] == 85 && ['drawn'];
        }})()""", "the picture on the canvas")
        tab.evaluate("0")  # takes in the console messages sent meanwhile
        expect(drawn[0] == "drawn", f"paint ended with status {drawn[-1]} before it drew: "
               f"{tab.console}")
        # Read once the program waits: the whole of what it drew is shown.
        width, height, rgba = tab.evaluate("""(() => {
            const c = Module.canvas;
            return [c.width, c.height,
                    Array.from(c.getContext('2d').getImageData(0, 0, 80, 120).data)];
        })()""")
        expect(width >= 80 and height >= 120, f"the canvas is {width}x{height}")

        def at(x, y):
            i = 4 * (y * 80 + x)
            return tuple(rgba[i:i + 3])

        # The picture, pixel for pixel, and nothing of it beyond its edges.
        for y in range(8):
            for x in range(16):
                got, want = at(x0 + x, y0 + y), STRIPES[x // 4]
                expect(got == want, f"the picture's pixel ({x}, {y}) is {got}, expected {want}")
        for x, y in ((x0 - 1, y0), (x0 + 16, y0), (x0, y0 - 1), (x0, y0 + 8)):
            expect(at(x, y) == (0, 0, 0), f"({x}, {y}), beside the picture, is {at(x, y)}")
        # And the text below it (its font was read, or paint would have ended).
        expect(any(at(x, y) == (255, 255, 255) for x in range(80)
                   for y in range(TEXT_AT[1], 120)), "no text is drawn below the picture")

        tab.enter()
        status = tab.wait_for("window.graphExitStatus !== undefined && [window.graphExitStatus]",
                              "the program's end")[0]
        expect(status == 0, f"paint ended with status {status}")
        tab.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--project", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--emcmake", default="emcmake")
    args = parser.parse_args()
    try:
        check_the_page(build_the_page(args))
    except Failure as failure:
        print(f"FAIL web kit: {failure}")
        return 1
    print("ok web kit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
