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
import time
import zlib

from page_driver import Failure, served_browser, wait_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import COLOUR_PICTURE, colour_picture, read_png_rgb_rows  # noqa: E402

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


def wait_pixel(tab, x, y, colour, what):
    """Waits until the canvas's pixel (x, y) is `colour`."""
    tab.wait_for("(() => { const d = Module.canvas.getContext('2d').getImageData(%d, %d, 1, 1)"
                 ".data; return d[0] == %d && d[1] == %d && d[2] == %d; })()" % (x, y, *colour),
                 what)


def wait_drawn(tab, x, y, what):
    """Waits until the canvas's pixel (x, y) is not black."""
    tab.wait_for("(() => { const d = Module.canvas.getContext('2d').getImageData(%d, %d, 1, 1)"
                 ".data; return d[0] || d[1] || d[2]; })()" % (x, y), what)


def frames_later(tab, count, what):
    tab.wait_for(f"Module.graphFrames > {tab.evaluate('Module.graphFrames') + count}", what)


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


# Run in a page before its own scripts: window.framesAtWait is how many
# frames the page had put when its status line first said that the program
# waits for a line. Taken as the task that started the wait ends, before any
# animation frame of the page's.
FRAMES_AT_WAIT = """new MutationObserver(function() {
    var status = document.getElementById('status');
    if (window.framesAtWait === undefined && status && status.textContent.startsWith('Input:'))
        window.framesAtWait = (window.Module && Module.graphFrames) || 0;
}).observe(document, {subtree: true, childList: true, characterData: true});"""


def case_sheet(args):
    """The sheet in a page of the whole viewport, pixel for pixel the
    offscreen sheet of the same size, put as the program starts to wait for
    its line; Enter ends it with 0."""
    with served_browser(args.pages) as (server, browser):
        tab = browser.tab(1280, 600)
        tab.call("Page.addScriptToEvaluateOnNewDocument", source=FRAMES_AT_WAIT)
        tab.navigate(server.url("testsheet.html"))
        wait_for_line(tab, "Enter after the sheet")
        at_wait = tab.evaluate("window.framesAtWait")
        expect(at_wait == 1, f"as the program started to wait, the page had put {at_wait} frames, "
               "not the sheet")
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


def expect_scrolls_to_every_edge(tab, canvas):
    """In a window made smaller than the canvas, the screen above the status
    line scrolls to each of the canvas's edges: scrolled to its start, the
    canvas's top-left corner shows at the screen's; to its end, the canvas's
    bottom-right corner at the screen's. The window is made large again after."""
    tab.call("Emulation.setDeviceMetricsOverride", width=500, height=400, deviceScaleFactor=1,
             mobile=False)
    try:
        for scroll, corner in (("0", "top-left"), ("1e9", "bottom-right")):
            left, top, right, bottom, status = tab.evaluate(f"""(() => {{
                const screen = document.getElementById('screen');
                screen.scrollLeft = screen.scrollTop = {scroll};
                const c = Module.canvas.getBoundingClientRect();
                const s = screen.getBoundingClientRect();
                return [c.left - s.left, c.top - s.top, s.left + screen.clientWidth - c.right,
                        s.top + screen.clientHeight - c.bottom,
                        document.getElementById('status').getBoundingClientRect().bottom];
            }})()""")
            gaps = (left, top) if corner == "top-left" else (right, bottom)
            expect(gaps == (0, 0), f"scrolled to its {corner}, the canvas is {gaps} from the "
                   "screen's corner")
            expect(status == 400, f"the status line ends at {status}, not at the window's foot")
        # And the screen shows it so: scrolled to the start, the canvas's first pixels.
        tab.evaluate("(s => { s.scrollLeft = s.scrollTop = 0; })(document.getElementById('screen'))")
        next_frames(tab)
        expect_blocks(screen_picture(tab, 0, 0, 8, 8), canvas, 0, 0, 2)
    finally:
        tab.call("Emulation.setDeviceMetricsOverride", width=1400, height=1000,
                 deviceScaleFactor=1, mobile=False)


def expect_mode_shown(tab, size, scale, what):
    """The canvas holds a page of `size` shown at `scale` in the 1400x978
    viewport, its top left corner black and its bottom right drawn on."""
    width, height = size
    page = canvas_picture(tab)
    expect((page.width, page.height) == size,
           "%s: the canvas is %dx%d, not %dx%d" % (what, page.width, page.height, width, height))
    expect(canvas_box(tab)[2:] == [width * scale, height * scale],
           "%s: %dx%d in 1400x978 is not shown at %dx" % (what, width, height, scale))
    expect(page.at(0, 0) == (0, 0, 0) and page.at(width - 1, height - 1) != (0, 0, 0),
           "%s: the mode's drawing is not on the canvas" % what)


def case_live(args):
    """Classic modes at a whole scale, sharp, or at the one GRAPH_SCALE in
    the page's address forces; drawing on the hidden page shows nothing; a
    page flip and a palette change show at once; a mode switch resizes the
    canvas; what was drawn shows while the program waits for a key or polls."""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "live_page.html", (1400, 1000))
        wait_for_line(tab, "step 1")
        # A program that writes and saves nothing: nothing shows below the screen.
        below = tab.evaluate("['output', 'files'].map(id => "
                             "document.getElementById(id).getBoundingClientRect().height)")
        expect(below == [0, 0], f"the output and the saved files take {below} pixels")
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
        expect(box[:2] == [60, 9], f"640x480 at 2x is not centred in 1400x978: {box[:2]}")
        expect_scrolls_to_every_edge(tab, first)
        expect(canvas_box(tab) == box, "the canvas is not centred again in the window made large")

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
        expect_mode_shown(tab, (320, 200), 4, "the mode switch")
        tab.enter()
        # What was drawn shows while the program waits for a key, and while it
        # only asks whether one came, in a loop.
        wait_drawn(tab, 0, 0, "the bar drawn before ReadKey")
        tab.key("x", "KeyX", 88, text="x")
        wait_drawn(tab, 0, 150, "the bar drawn before a KeyPressed loop")
        tab.key("x", "KeyX", 88, text="x")
        # A size of the program's own, at the largest whole scale that fits.
        wait_for_line(tab, "step 8")
        expect_mode_shown(tab, (500, 300), 2, "WindowMode(500, 300)")
        tab.enter()
        expect_end(tab, 0)

        # GRAPH_SCALE from the page's address, as a desktop's from its environment.
        tab = open_page(browser, server, "live_page.html#GRAPH_SCALE=1", (1400, 1000))
        wait_for_line(tab, "step 1")
        box = canvas_box(tab)
        expect(box[2:] == [640, 480], f"640x480 with GRAPH_SCALE=1 is shown at {box[2:]}")


def case_colour(args):
    """A true-colour window of the program's own size: the canvas holds the
    picture of exact colours the page holds (colour_window.cpp); Enter ends it."""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "colour_page.html", (1400, 1000))
        wait_for_line(tab, "Enter after the picture")
        want = Picture(*COLOUR_PICTURE, colour_picture(24).rows)
        difference = first_difference(canvas_picture(tab), want)
        expect(difference is None, f"the canvas is not the page's picture: {difference}")
        tab.enter()
        expect_end(tab, 0)


def case_examples(args):
    """Every example runs in its page as on the desktop: the index links
    them; shapes_and_text draws, waits for Enter and ends with 0; the ball
    moves. (The interactive case plays the others.)"""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "index.html", (1280, 720))
        links = tab.evaluate("[...document.querySelectorAll('a')].map(a => a.getAttribute('href'))")
        for name in ("testsheet", "shapes_and_text", "bouncing_ball", "palette_cycling", "steer",
                     "paint", "fractal"):
            expect(f"{name}.html" in links, f"the index does not link {name}.html")
        for link in links:
            expect(os.path.exists(os.path.join(args.pages, link)), f"the index links {link}, "
                   "which is not there")

        tab = open_page(browser, server, "shapes_and_text.html", (1280, 720))
        wait_for_line(tab, "shapes_and_text's Enter")
        expect(len(canvas_picture(tab).colours()) > 3, "shapes_and_text shows too few colours")
        tab.enter()
        expect_end(tab, 0)

        # Two looks a few frames apart, while it runs: the ball has moved.
        tab = open_page(browser, server, "bouncing_ball.html", (1280, 720))
        tab.wait_for("window.Module && Module.graphFrames > 2", "the ball's first frames")
        before = canvas_digest(tab)
        frames_later(tab, 5, "the ball's next frames")
        expect(canvas_digest(tab) != before, "the ball does not move")
        tab.close()


# --- input -----------------------------------------------------------------------

YELLOW, WHITE, LIGHT_RED = (255, 255, 85), (255, 255, 255), (255, 85, 85)

# DevTools' modifier bits.
ALT, CTRL, SHIFT = 1, 2, 8

# Keys as a page gets them (key, code, Windows key code, text typed, modifiers)
# and the bytes ReadKey gives for them.
KEY_CASES = [
    (("a", "KeyA", 65, "a", 0), [97]),
    (("A", "KeyA", 65, "A", SHIFT), [65]),
    (("q", "KeyQ", 81, None, CTRL), [17]),  # Ctrl+Q
    (("x", "KeyX", 88, None, ALT), [0, 45]),  # Alt+X: X's scan code
    (("1", "Digit1", 49, None, ALT), [0, 120]),
    (("ArrowUp", "ArrowUp", 38, None, 0), [0, 72]),
    (("ArrowLeft", "ArrowLeft", 37, None, CTRL), [0, 115]),
    (("F1", "F1", 112, None, SHIFT), [0, 84]),
    (("F12", "F12", 123, None, ALT), [0, 140]),
    (("ArrowUp", "Numpad8", 38, None, 0), [0, 72]),  # the keypad without Num Lock
    (("8", "Numpad8", 104, "8", 0), [56]),  # and with it
    (("Tab", "Tab", 9, None, SHIFT), [0, 15]),
    (("Backspace", "Backspace", 8, None, 0), [8]),
    (("Enter", "Enter", 13, "\r", 0), [13]),
    (("\u00e9", "Digit2", 50, "\u00e9", 0), [130]),  # é, in the code page
    (("\u20ac", "KeyE", 69, "\u20ac", CTRL | ALT), []),  # €, not in it: dropped
    (("Shift", "ShiftLeft", 16, None, SHIFT), []),  # a modifier alone
    (("Escape", "Escape", 27, None, 0), [27]),
]


def lines_after(tab, heading, count, what):
    """The `count` lines the page writes after the line `heading`."""
    def found():
        tab.evaluate("0")  # takes in the console messages the page sent meanwhile
        if heading in tab.console:
            at = tab.console.index(heading) + 1
            if len(tab.console) >= at + count:
                return [tab.console[at:at + count]]  # true even when empty
        return None
    return wait_until(found, what)[0]


def case_input(args):
    """input_page: keys as ReadKey gives them, KeyDown, the mouse in canvas
    pixels at a whole scale, a polling loop that leaves the page answering,
    a flood of keys that lets go of what it should, the title, files:
    saved (downloaded, and listed to download again), packed and read back;
    and the program's output shown below the screen."""
    with tempfile.TemporaryDirectory(prefix="graph-downloads-") as downloads, \
            served_browser(args.pages) as (server, browser):
        # Tall enough for 640x480 at 2x above the program's output.
        tab = browser.tab(1400, 1200)
        tab.call("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        tab.navigate(server.url("input_page.html"))
        lines_after(tab, "keys", 0, "the keys stage")
        expect(tab.evaluate("document.title") == "Input page \u2713", "the page's title")
        expect(tab.evaluate("Module.canvas.style.cursor") == "none", "ShowMouse(false)")

        want = []
        for (key, code, key_code, text, modifiers), read in KEY_CASES:
            tab.key(key, code, key_code, text=text, modifiers=modifiers)
            want += read
        got = lines_after(tab, "keys", len(want), "the keys read")
        got = [int(line.split()[1]) for line in got]
        for (stroke, read) in KEY_CASES:
            expect(got[:len(read)] == read, f"{stroke} read as {got[:len(read)]}, expected {read}")
            got = got[len(read):]

        # Held down while Enter is read; let go before the next Enter.
        tab.key_down("ArrowLeft", "ArrowLeft", 37)
        tab.key_down("Shift", "ShiftLeft", 16)
        tab.enter()
        held = lines_after(tab, "held", 1, "the keys held")[0].split()[1:]
        expect({"75", "42"} <= set(held), f"Left and Shift held: KeyDown holds {held}")
        tab.key_up("ArrowLeft", "ArrowLeft", 37)
        tab.key_up("Shift", "ShiftLeft", 16)
        tab.enter()
        held = lines_after(tab, "held", 2, "the keys held")[1].split()[1:]
        expect(not {"75", "42"} & set(held), f"Left and Shift let go: KeyDown holds {held}")

        # 640x480 at 2x: the canvas pixel (x, y) is the screen's block there.
        left, top, width, _ = canvas_box(tab)
        expect(width == 1280, f"640x480 is shown {width} pixels wide, not at 2x")

        def at(x, y):
            return left + 2 * x + 1, top + 2 * y + 1

        beside = f"mouse 2 2 {int((10 - left) // 2)} {int((500 - top) // 2)}"  # (10, 500)

        def wait_line(line):
            wait_until(lambda: tab.evaluate("0") == 0 and line in tab.console, repr(line))

        wait_line("state 0 0 0")
        tab.mouse("mouseMoved", *at(100, 50))
        wait_line("state 100 50 0")
        tab.mouse("mouseMoved", 10, 500)  # beside the canvas: not over the window
        tab.mouse("mousePressed", *at(100, 50), button="left", buttons=1, clickCount=1)
        tab.mouse("mouseMoved", *at(120, 60), buttons=1)
        wait_line("state 120 60 1")
        tab.mouse("mouseReleased", *at(120, 60), button="left", buttons=0, clickCount=1)
        tab.mouse("mouseWheel", *at(10, 10), deltaX=0, deltaY=-120)
        tab.mouse("mouseWheel", *at(11, 10), deltaX=0, deltaY=120)
        # Pressed over the canvas, released beside it: the release is heard.
        tab.mouse("mousePressed", *at(300, 200), button="right", buttons=2, clickCount=1)
        tab.mouse("mouseMoved", 10, 500, buttons=2)
        tab.mouse("mouseReleased", 10, 500, button="right", buttons=0, clickCount=1)
        wait_line(beside)
        events = [line for line in tab.console if line.startswith("mouse ")]
        expect(events == ["mouse 1 1 100 50", "mouse 2 1 120 60", "mouse 3 0 10 10",
                          "mouse 4 0 11 10", "mouse 1 2 300 200", beside],
               f"the mouse events read: {events}")
        tab.enter()

        # A program that polls KeyPressed and does nothing else: the page answers.
        lines_after(tab, "poll", 0, "the polling stage")
        # (The median, as a busy machine may hold up any one answer.)
        answers = []
        for _ in range(21):
            start = time.monotonic()
            tab.evaluate("1")
            answers.append(time.monotonic() - start)
        answers.sort()
        expect(answers[10] < 0.1 and answers[-1] < 1,
               f"while the program polls, the page answers in {answers[10]:.3f} s (median), "
               f"{answers[-1]:.3f} s at the slowest")
        tab.enter()

        # While the program waits in a Delay: Shift, Ctrl and the left button
        # held, a flood of 3000 keys (twice what the page queues), then Shift
        # and the button let go and the page's focus lost with Ctrl still
        # down. What the page drops is presses: nothing stays held.
        lines_after(tab, "flood", 0, "the flood stage")
        tab.call("Page.bringToFront")
        tab.key_down("Shift", "ShiftLeft", 16)
        tab.key_down("Control", "ControlLeft", 17)
        tab.mouse("mousePressed", *at(5, 5), button="left", buttons=1, clickCount=1)
        sent = []
        for _ in range(3000):
            sent.append(tab.send("Input.dispatchKeyEvent", type="keyDown", key="p", code="KeyP",
                                 windowsVirtualKeyCode=80, nativeVirtualKeyCode=80, text="p",
                                 unmodifiedText="p"))
            sent.append(tab.send("Input.dispatchKeyEvent", type="keyUp", key="p", code="KeyP",
                                 windowsVirtualKeyCode=80, nativeVirtualKeyCode=80))
        for command in sent:
            tab.answer(command)
        tab.key_up("Shift", "ShiftLeft", 16)
        tab.mouse("mouseReleased", 10, 500, button="left", buttons=0, clickCount=1)
        other = browser.tab(200, 200)
        other.call("Page.bringToFront")  # another tab in front: the page loses the focus
        other.close()
        tab.call("Page.bringToFront")
        tab.evaluate("0")
        expect(not any(line.startswith("flooded") for line in tab.console),
               "the flood outlasted the program's Delay: the page's queue was never full")
        flooded, held = lines_after(tab, "flood", 2, "what the flood left")
        read = int(flooded.split()[1])
        expect(0 < read <= 512 and flooded.endswith(" buttons 0"),
               f"after the flood the program says {flooded!r}")
        expect(not {"25", "29", "42"} & set(held.split()[1:]),
               f"P, Ctrl and Shift let go or the focus lost: KeyDown holds {held}")

        said = lines_after(tab, "files", 5, "the files stage")
        expect(said == ["saved 0", "loaded 0", "loaded 0", "WindowClosed 0", "early 0"],
               f"files, the window, Delay: {said}")
        saved = os.path.join(downloads, "saved.png")
        wait_until(lambda: os.path.exists(saved), "saved.png downloaded")
        in_page = bytes(tab.evaluate("Array.from(FS.readFile('saved.png'))"))
        wait_until(lambda: open(saved, "rb").read() == in_page,
                   "the download to hold the file the program wrote")
        rows = read_png_rgb_rows(saved)
        expect(len(rows) == 10 and all(row == bytes(LIGHT_RED) * 10 for row in rows),
               "saved.png is not the 10x10 light red square")
        next_frames(tab)
        shown = canvas_picture(tab)
        packed = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(255, 255, 0), (0, 255, 255), WHITE]]
        for y, row in enumerate(packed):
            for x, colour in enumerate(row):
                expect(shown.at(20 + x, 20 + y) == colour,
                       f"packed.bmp's pixel ({x}, {y}) shows {shown.at(20 + x, 20 + y)}")
        expect(all(shown.at(40 + i % 10, 40 + i // 10) == LIGHT_RED for i in range(100)),
               "saved.png is not drawn back as it was saved")

        # The files saved, listed on the page: each name once, its link the
        # bytes of the last save under that name (twice.bmp's second, 16x8).
        lines_after(tab, "output", 3, "the output stage")
        listed = tab.evaluate("[...document.querySelectorAll('#files a')]"
                              ".map(a => [a.textContent, a.download])")
        expect(listed == [["saved.png", "saved.png"], ["twice.bmp", "twice.bmp"]],
               f"the saved files listed: {listed}")
        for name in ("saved.png", "twice.bmp"):
            linked = bytes(tab.evaluate(f"""(async () => {{
                const link = [...document.querySelectorAll('#files a')]
                                 .find(a => a.textContent == '{name}');
                return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
            }})()""", await_promise=True))
            in_page = bytes(tab.evaluate(f"Array.from(FS.readFile('{name}'))"))
            expect(linked == in_page, f"the link to {name} holds {len(linked)} bytes that are "
                   f"not the file's {len(in_page)}")
        expect(linked[18:26] == bytes([16, 0, 0, 0, 8, 0, 0, 0]),
               "twice.bmp's link is not to its second save")

        # The output below the screen, line for line what the console has, in
        # order; markup shown as text; standard error in a colour of its own.
        page_lines = """[...document.querySelectorAll('#lines div')].map(line => {
            const box = line.getBoundingClientRect();
            return [line.textContent, getComputedStyle(line).color, box.top, box.bottom];
        })"""
        written = ["<b>bold</b> & <br>", "error line", ""]
        shown = tab.wait_for(f"(lines => lines.slice(-3).map(l => l[0]).join('|') == "
                             f"{'|'.join(written)!r} && lines)({page_lines})",
                             "the output stage on the page")
        tab.evaluate("0")
        expect([line[0] for line in shown] == tab.console,
               "the page's output is not the console's, line for line")
        colours = [line[1] for line in shown[-3:]]
        expect(colours[0] == colours[2] != colours[1],
               f"standard output and error shown in {colours}")
        # From the top: the canvas, the output, the saved files, the status line.
        edges = tab.evaluate("""[Module.canvas, ...['lines', 'files', 'status'].map(id =>
            document.getElementById(id))].flatMap(element =>
                (box => [box.top, box.bottom])(element.getBoundingClientRect()))""")
        expect(all(a < b for a, b in zip(edges[::2], edges[1::2]))
               and all(a <= b for a, b in zip(edges[1::2], edges[2::2])),
               f"the canvas, the output, the saved files and the status line at {edges}")
        output_top, output_bottom = edges[2:4]
        expect(output_top <= shown[-1][2] and shown[-1][3] <= output_bottom,
               "the newest line is not in view")
        gaps = tab.evaluate("""(() => {
            const c = Module.canvas.getBoundingClientRect();
            const s = document.getElementById('screen').getBoundingClientRect();
            return [c.left - s.left, s.right - c.right, c.top - s.top, s.bottom - c.bottom];
        })()""")
        expect(abs(gaps[0] - gaps[1]) <= 1 and abs(gaps[2] - gaps[3]) <= 1 and min(gaps) >= 0,
               f"above the output the canvas is not centred: {gaps} from the screen's edges")

        # 3000 lines at once, then 500 more: the last 1000 are kept, the
        # newest in view.
        for last in (2999, 3499):
            tab.enter()
            shown = tab.wait_for(f"(lines => lines[lines.length - 1][0] == 'line {last}' && "
                                 f"lines)({page_lines})", f"line {last} on the page")
            kept = [f"line {i}" for i in range(last - 999, last + 1)]
            expect([line[0] for line in shown] == kept,
                   f"up to line {last} the page keeps {len(shown)}, from {shown[0][0]!r}")
            expect(output_top <= shown[-1][2] and shown[-1][3] <= output_bottom,
                   f"line {last}, the newest, is not in view")
        tab.enter()
        expect_end(tab, 0)


def colour_box(picture, colour):
    """The box of the pixels of `colour`: left, top, right, bottom, or None."""
    xs, ys = [], []
    packed = bytes(colour)
    for y, row in enumerate(picture.rows):
        at = row.find(packed)
        while at >= 0:
            if at % 3 == 0:
                xs.append(at // 3)
                ys.append(y)
            at = row.find(packed, at + 1)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def case_interactive(args):
    """The examples played in their pages: steer turns with the arrow keys;
    paint draws where the mouse goes and picks colours with the wheel; the
    palette's colours move while the rings stay where they were drawn."""
    with served_browser(args.pages) as (server, browser):
        tab = open_page(browser, server, "steer.html", (1280, 720))
        tab.wait_for("window.Module && Module.graphFrames > 2", "steer's first frames")
        first = canvas_picture(tab)
        start = colour_box(first, YELLOW)
        expect(start is not None and start[3] - start[1] <= 4, f"steer starts with {start}")
        tab.key("ArrowUp", "ArrowUp", 38)
        frames_later(tab, 10, "steer going up")
        up = colour_box(canvas_picture(tab), YELLOW)
        expect(up[1] < start[1] - 6, f"Up: the trail stays within {up}, from {start}")
        tab.key("ArrowLeft", "ArrowLeft", 37)
        frames_later(tab, 10, "steer going left")
        trail = canvas_picture(tab)
        left = colour_box(Picture(trail.width, up[1] - 3, trail.rows[:up[1] - 3]), YELLOW)
        expect(left is not None and left[0] < up[2] - 8,
               f"Left: the trail above {up[1]} is {left}, not left of {up[2]}")
        tab.key("Escape", "Escape", 27)
        expect_end(tab, 0)
        tab.close()

        tab = open_page(browser, server, "paint.html", (1280, 720))
        tab.wait_for("window.Module && Module.graphFrames > 0", "paint's first frame")
        left, top, _, _ = canvas_box(tab)
        corner = canvas_picture(tab).at(10, 10)
        expect(corner == YELLOW, f"paint's colour shows {corner}, not yellow")
        tab.mouse("mouseMoved", left + 200, top + 150)
        tab.mouse("mousePressed", left + 200, top + 150, button="left", buttons=1, clickCount=1)
        tab.mouse("mouseMoved", left + 300, top + 250, buttons=1)
        wait_pixel(tab, 300, 250, YELLOW, "paint's stroke")
        tab.mouse("mouseReleased", left + 300, top + 250, button="left", buttons=0, clickCount=1)
        tab.mouse("mouseWheel", left + 300, top + 250, deltaX=0, deltaY=-120)
        wait_pixel(tab, 10, 10, WHITE, "the wheel turning paint's colour to white")
        drawn = canvas_picture(tab)
        for x, y in ((200, 150), (250, 200), (300, 250)):
            expect(drawn.at(x, y) == YELLOW, f"paint's stroke misses ({x}, {y})")
        tab.click(left + 600, top + 400, button="right")
        wait_pixel(tab, 250, 200, (0, 0, 0), "the right button clearing the picture")
        tab.key("Escape", "Escape", 27)
        expect_end(tab, 0)
        tab.close()

        # The rings, drawn once in 64 indices, outside in: along the middle
        # row each ring shows one colour at any time, and the colours move on.
        tab = open_page(browser, server, "palette_cycling.html", (1280, 720))
        tab.wait_for("window.Module && Module.graphFrames > 2", "the palette's first frames")
        looks = [canvas_picture(tab)]
        for _ in range(2):
            frames_later(tab, 5, "the palette moving on")
            looks.append(canvas_picture(tab))
        width, height = looks[0].width, looks[0].height
        cx, cy = (width - 1) // 2, (height - 1) // 2
        outer = max(cx, cy) * 3 // 2
        radii = [outer - outer * i // 64 for i in range(64)]
        rings = {}  # ring: the columns of the middle row inside it, away from its edges
        for x in range(width):
            d = abs(x - cx)
            if all(abs(d - r) > 1 for r in radii):
                rings.setdefault(max(i for i, r in enumerate(radii) if r >= d), []).append(x)
        expect(len(rings) > 30, f"only {len(rings)} rings along the middle row")
        for look in looks:
            for ring, xs in rings.items():
                shown = {look.at(x, cy) for x in xs}
                expect(len(shown) == 1, f"ring {ring} shows {len(shown)} colours at once")
        for a, b in zip(looks, looks[1:]):
            moved = sum(a.at(xs[0], cy) != b.at(xs[0], cy) for xs in rings.values())
            expect(moved > len(rings) // 2, f"only {moved} of {len(rings)} rings changed colour")
        tab.close()


CASES = {"sheet": case_sheet, "live": case_live, "examples": case_examples, "input": case_input,
         "interactive": case_interactive, "colour": case_colour}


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
