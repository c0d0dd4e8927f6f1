#!/usr/bin/python3
"""End-to-end checks of the web pages in headless chromium.

Each case serves the build's pages on 127.0.0.1, starts a browser of its own,
loads a page at a fixed viewport size and judges it by what a user of the
page sees: the canvas's pixels, what is on the screen, the status line and
window.graphExitStatus. Keys and clicks go in through the DevTools protocol's
input events, as a user's would. Waits are on conditions, each with a bound.

    web_test.py CASE --pages BIN [--png-tool TESTSHEET_PNG]

BIN holds the pages and the font files; TESTSHEET_PNG (the build machine's
testsheet-png) renders the sheet offscreen for the comparison and is run
there, so that it reads the same fonts.
"""

import argparse
import base64
import os
import subprocess
import sys
import tempfile
import zlib

from page_driver import Failure, served_browser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import read_png_rgb_rows  # noqa: E402  (the PNG reader the window tests use)

STATUS = "document.getElementById('status').textContent"
WAITS_FOR_LINE = STATUS + ".startsWith('Input:')"


def expect(condition, message):
    if not condition:
        raise Failure(message)


# --- what the page shows ----------------------------------------------------------


class Picture:
    """RGB rows of 8-bit channels."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def at(self, x, y):
        return tuple(self.rows[y][3 * x:3 * x + 3])

    def colours(self):
        return {tuple(row[i:i + 3]) for row in self.rows for i in range(0, len(row), 3)}


def canvas_picture(tab):
    """The canvas's pixels, read back through its 2-D context (compressed on
    the way: the protocol is slow with megabytes)."""
    width, height, data = tab.evaluate("""(async () => {
        const c = Module.canvas;
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const packed = new Blob([d]).stream().pipeThrough(new CompressionStream('deflate'));
        const url = await new Promise(async done => {
          const reader = new FileReader();
          reader.onload = () => done(reader.result);
          reader.readAsDataURL(await new Response(packed).blob());
        });
        return [c.width, c.height, url.slice(url.indexOf(',') + 1)];
    })()""", await_promise=True)
    rgba = zlib.decompress(base64.b64decode(data))
    expect(all(a == 255 for a in rgba[3::4]), "the canvas has pixels that are not opaque")
    rgb = bytearray(len(rgba) // 4 * 3)
    for c in range(3):
        rgb[c::3] = rgba[c::4]
    stride = 3 * width
    return Picture(width, height, [bytes(rgb[y * stride:(y + 1) * stride]) for y in range(height)])


def canvas_digest(tab):
    """A digest of the canvas's pixels, computed in the page: to tell two
    looks apart without reading the pixels back."""
    return tab.evaluate("""(() => {
        const c = Module.canvas;
        const d = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height)
                                  .data.buffer);
        let h = 2166136261;
        for (let i = 0; i < d.length; ++i) h = Math.imul(h ^ d[i], 16777619);
        return [c.width, c.height, h >>> 0];
    })()""")


def screen_picture(tab, x, y, width, height):
    """What the screen shows of the page in that rectangle of CSS pixels."""
    shot = tab.call("Page.captureScreenshot", format="png",
                    clip=dict(x=x, y=y, width=width, height=height, scale=1))
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(base64.b64decode(shot["data"]))
        f.flush()
        rows = read_png_rgb_rows(f.name)
    return Picture(len(rows[0]) // 3, len(rows), rows)


def canvas_box(tab):
    """The canvas on the page: left, top, width, height in CSS pixels."""
    return tab.evaluate("""(() => {
        const r = Module.canvas.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
    })()""")


def next_frames(tab):
    """Returns once two animation frames have passed: what the program drew
    before it last waited is on the canvas."""
    tab.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                 await_promise=True)


def first_difference(got, want):
    if (got.width, got.height) != (want.width, want.height):
        return f"{got.width}x{got.height} pixels, expected {want.width}x{want.height}"
    for y, (a, b) in enumerate(zip(got.rows, want.rows)):
        if a != b:
            x = next(i for i in range(0, len(b), 3) if a[i:i + 3] != b[i:i + 3]) // 3
            return f"first differing pixel at ({x}, {y}): {got.at(x, y)}, expected {want.at(x, y)}"
    return None


def offscreen_sheet(png_tool, pages, width, height):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sheet.png")
        subprocess.run([png_tool, "--size", f"{width}x{height}", "-o", out], check=True, cwd=pages)
        rows = read_png_rgb_rows(out)
    return Picture(width, height, rows)


def wait_for_line(tab, what):
    tab.wait_for(WAITS_FOR_LINE, f"the program to wait for a line ({what})")
    next_frames(tab)


def expect_end(tab, status):
    got = tab.wait_for("window.graphExitStatus !== undefined && [window.graphExitStatus]",
                       "the program's end")[0]
    expect(got == status, f"the program ended with status {got}, expected {status}")
    text = tab.evaluate(STATUS)
    expect(text == f"Program ended with status {status}", f"the status line says {text!r}")


def open_page(browser, server, page, viewport):
    tab = browser.tab(*viewport)
    tab.navigate(server.url(page))
    return tab


# --- the cases --------------------------------------------------------------------


def case_sheet(args):
    """The sheet in a page of the whole viewport, pixel for pixel the
    offscreen sheet of the same size; Enter ends it with 0."""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "testsheet.html", (1280, 600))
        wait_for_line(tab, "Enter after the sheet")
        got = canvas_picture(tab)
        # The viewport less the status line, one canvas pixel per screen pixel.
        expect(got.width == 1280 and got.height >= 559,
               f"the detected mode is {got.width}x{got.height}, not the viewport's size")
        box = canvas_box(tab)
        expect(box[2:] == [got.width, got.height], f"the canvas is shown at {box[2:]}")
        difference = first_difference(got, offscreen_sheet(args.png_tool, args.pages, got.width,
                                                            got.height))
        expect(difference is None, f"the canvas is not the offscreen sheet: {difference}")
        # And the screen shows it as it is: a corner of the fill samples.
        shown = screen_picture(tab, box[0] + 120, box[1], 140, 40)
        expect(all(shown.rows[y] == got.rows[y][360:360 + 420] for y in range(40)),
               "the screen does not show the canvas's pixels as they are")
        expect(tab.evaluate("document.title") == "Graph window application", "the page's title")
        tab.enter()
        expect_end(tab, 0)
        expect(tab.evaluate("Module.canvas.style.display") == "none",
               "the canvas stays on show after CloseGraph")


def expect_blocks(shown, canvas, left, top, scale):
    """Each canvas pixel of the shown part is a scale x scale block of its colour."""
    for y in range(shown.height):
        for x in range(shown.width):
            want = canvas.at(left + x // scale, top + y // scale)
            expect(shown.at(x, y) == want,
                   f"screen pixel ({x}, {y}) of the part at canvas ({left}, {top}) is "
                   f"{shown.at(x, y)}, expected {want} (scale {scale})")


def case_live(args):
    """Classic modes at a whole scale, sharp; drawing on the hidden page shows
    nothing; a page flip and a palette change show at once; a mode switch
    resizes the canvas."""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "live_page.html", (1400, 1000))
        wait_for_line(tab, "step 1")
        first = canvas_picture(tab)
        expect((first.width, first.height) == (640, 480), "640x480 is not 640x480 on the canvas")
        box = canvas_box(tab)
        expect(box[2:] == [1280, 960], f"640x480 in 1400x978 is shown at {box[2:]}, not at 2x")
        red, black, white = first.at(0, 0), first.at(639, 479), first.at(320, 1)
        expect(len({red, black, white}) == 3 and black == (0, 0, 0),
               f"step 1 shows {red}, {black}, {white}")
        expect(first.colours() == {red, black, white}, "step 1 shows colours it did not draw")
        # Around the white pixel, on the screen: 2x2 blocks, nothing smoothed.
        expect_blocks(screen_picture(tab, box[0] + 2 * 316, box[1], 16, 8), first, 316, 0, 2)

        tab.enter()
        wait_for_line(tab, "step 2")
        expect(first_difference(canvas_picture(tab), first) is None,
               "drawing on the hidden page changed the canvas")

        tab.enter()
        wait_for_line(tab, "step 3")
        green = canvas_picture(tab).colours()
        expect(len(green) == 1 and green != {black}, f"the flipped page shows {green}")

        tab.enter()
        wait_for_line(tab, "step 4")
        recoloured = canvas_picture(tab).colours()
        expect(recoloured == {(10, 20, 30)}, f"after SetRGBPalette the page shows {recoloured}")

        tab.enter()
        wait_for_line(tab, "step 5")
        small = canvas_picture(tab)
        expect((small.width, small.height) == (320, 200), "the mode switch kept the canvas size")
        expect(canvas_box(tab)[2:] == [1280, 800], "320x200 in 1400x978 is not shown at 4x")
        expect(small.at(0, 0) == (0, 0, 0) and small.at(319, 199) != (0, 0, 0),
               "the new mode's drawing is not on the canvas")
        tab.enter()
        expect_end(tab, 0)


def case_examples(args):
    """Every example runs in its page as on the desktop: the index links
    them; shapes_and_text draws, waits for Enter and ends with 0; the ball
    moves; the palette cycles."""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "index.html", (1280, 720))
        links = tab.evaluate("[...document.querySelectorAll('a')].map(a => a.getAttribute('href'))")
        for name in ("testsheet", "shapes_and_text", "bouncing_ball", "palette_cycling"):
            expect(f"{name}.html" in links, f"the index does not link {name}.html")
        for link in links:
            expect(os.path.exists(os.path.join(args.pages, link)), f"the index links {link}, "
                   "which is not there")

        tab = open_page(browser, server, "shapes_and_text.html", (1280, 720))
        wait_for_line(tab, "shapes_and_text's Enter")
        expect(len(canvas_picture(tab).colours()) > 3, "shapes_and_text shows too few colours")
        tab.enter()
        expect_end(tab, 0)

        # Two looks a few frames apart, while they run (ten seconds each):
        # the ball has moved; the palette has moved on.
        for page, what in (("bouncing_ball.html", "the ball"),
                           ("palette_cycling.html", "the palette")):
            tab = open_page(browser, server, page, (1280, 720))
            tab.wait_for("window.Module && Module.graphFrames > 2", f"{what}'s first frames")
            before = canvas_digest(tab)
            tab.wait_for(f"Module.graphFrames > {tab.evaluate('Module.graphFrames') + 5}",
                         f"{what}'s next frames")
            expect(canvas_digest(tab) != before, f"{what} does not move")
            tab.close()


CASES = {"sheet": case_sheet, "live": case_live, "examples": case_examples}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--pages", required=True)
    parser.add_argument("--png-tool")
    args = parser.parse_args()
    try:
        CASES[args.case](args)
    except Failure as failure:
        print(f"FAIL {args.case}: {failure}")
        return 1
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
