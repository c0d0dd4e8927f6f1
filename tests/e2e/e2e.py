#!/usr/bin/env python3
"""End-to-end checks of the test sheet program in a real window.

Each case starts its own virtual X server, runs the program as a user would
and judges it by what a user sees: the window's pixels, the process's exit
status and its output. Waits are on conditions (the window's appearance, the
process's end), each with a bound; nothing sleeps for a guessed time.

    e2e.py CASE --program TESTSHEET --png-tool TESTSHEET_PNG [--detect-only PROGRAM]
           [--visual DEPTH]   (the visual case: the screen's depth, e.g. 8 or 24-direct)
           [--colour-window PROGRAM --depth DEPTH [--scale N]]   (the colour-window case)
           [--map-dropper PROGRAM]   (the map-dropped case: a stand-in window manager)
    e2e.py CASE --program TESTSHEET.EXE --png-tool TESTSHEET_PNG --launcher LAUNCH.EXE
           --wine-prefix PREFIX [--detect-only PROGRAM.EXE]

With --wine-prefix the program is a Windows build run under Wine: each case
then also starts a window manager (Wine leaves maximizing to it) and a Wine
session of its own in PREFIX, and standard handles that a Linux shell cannot
make for a Windows program come from the launcher. Run it from the directory
that holds the font files, as the program is.
"""

import argparse
import array
import contextlib
import ctypes
import ctypes.util
import errno
import os
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import zlib

from virtual_screen import (BOUND, WINE_SCRIPT, Failure, start_server, start_window_manager, stop,
                            wait_until, wine_session)

TITLE = "Graph window application"
SCREEN = (1600, 1000)
SHEET = (1280, 559)  # the part of the window the sheet covers
NO_GRAPHICS = b"Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)"


def runtime_error_report(newline):
    """The runtime error report, with the platform's line end."""
    end = re.escape(newline)
    return re.compile(rb"Runtime error (\d+) at 0x[0-9A-F]{8}" + end + rb"(0x[0-9A-F]{8}" + end +
                      rb")+" + end)
NO_DISPLAY_BOUND = 20.0  # no display: the program gives up within seconds, not after a wait


# --- the X server and what is on it -------------------------------------------------


class VirtualScreen:
    """An X server of its own on a free display number, with a window manager
    when asked for one: by default a screen of depth 24 in true colour, or of
    `depth` with the default visual of class `visual_class`; the extensions
    named in `without` left out."""

    def __init__(self, window_manager=False, depth=24, visual_class=None, size=SCREEN,
                 without=()):
        self.window_manager = window_manager
        self.manager = None
        self.options = ["-screen", "0", "%dx%dx%d" % (size + (depth,))]
        if visual_class is not None:
            self.options += ["-cc", str(visual_class)]
        for extension in without:
            self.options += ["-extension", extension]

    def __enter__(self):
        self.server, self.env = start_server(self.options)
        if self.window_manager:
            try:
                self.manager = start_window_manager(self.env)
            except Failure:
                stop(self.server)
                raise
        return self

    def __exit__(self, *exc):
        stop(self.manager, self.server)

    def property(self, window, name):
        """The numbers of a CARDINAL/WINDOW property, or []."""
        got = self.tool("xprop", *(["-root"] if window is None else ["-id", str(window)]), name)
        value = got.stdout.decode().partition(")")[2]  # after "NAME(TYPE)"; none when not found
        return [int(v, 0) for v in re.findall(r"0x[0-9a-fA-F]+|\d+", value)]

    def root_property(self, name):
        return self.property(None, name)

    def geometry(self, window):
        """The window's position on the screen and its size: (x, y, width, height)."""
        info = self.tool("xwininfo", "-id", str(window)).stdout.decode()
        field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def tool(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, check=False,
                              timeout=BOUND)

    def windows(self, visible_only=False):
        found = self.tool("xdotool", "search", *(["--onlyvisible"] if visible_only else []),
                          "--name", "^%s$" % re.escape(TITLE))
        return [int(w) for w in found.stdout.split()]

    def titled_sizes(self):
        """The sizes of all windows with the title, in whatever property type
        it is stored."""
        tree = self.tool("xwininfo", "-root", "-tree").stdout.decode(errors="replace")
        return [(int(w), int(h)) for w, h in
                re.findall(r'"%s": \(.*?\)\s+(\d+)x(\d+)' % re.escape(TITLE), tree)]

    def screenshot(self, window, area=SHEET):
        """What the top-left `area` of the window shows: its pixels in the
        colour map installed now."""
        shot = self.tool("xwd", "-id", str(window), "-silent", "-icmap")
        return parse_xwd(shot.stdout, area) if shot.returncode == 0 else None


# The classes of X visuals, as xwd's header numbers them.
STATIC_GRAY, GRAY_SCALE, STATIC_COLOR, PSEUDO_COLOR, TRUE_COLOR, DIRECT_COLOR = range(6)


class Picture:
    """What a window shows: rows of colours, each channel one of the levels
    the window's visual can show (levels[c] of them, 0 the darkest), as flat
    arrays r, g, b, r, g, b, ..."""

    def __init__(self, rows, levels, visual_class):
        self.rows, self.levels, self.visual_class = rows, levels, visual_class

    def shows(self, sheet):
        return self.rows == sheet.as_levels(self.levels)


def level(value, top, levels):
    """A channel value in 0..top as the nearest of `levels` levels."""
    return (value * (levels - 1) * 2 + top) // (2 * top)


def parse_xwd(data, area=SHEET):
    """The top-left `area` pixels of a window dump (xwd's Z format of any depth
    and byte order, with the colour map it dumped), or None."""
    if len(data) < 100:
        return None
    field = [int.from_bytes(data[i:i + 4], "big") for i in range(0, 100, 4)]
    header_size, depth_format, width, height = field[0], field[2], field[4], field[5]
    byte_order, bits_per_pixel, bytes_per_line, visual_class = field[7], field[11], field[12], field[13]
    masks, bits_per_rgb, ncolors = field[14:17], field[17], field[19]
    if depth_format != 2 or bits_per_pixel not in (8, 16, 24, 32) or width < area[0] or \
            height < area[1]:
        return None
    colours = data[header_size:header_size + 12 * ncolors]
    pixels = data[header_size + 12 * ncolors:]
    order = "little" if byte_order == 0 else "big"
    size = bits_per_pixel // 8
    shifts = [(m & -m).bit_length() - 1 if m else 0 for m in masks]
    # Each colour map entry: pixel, then red, green and blue of 16 bits. In
    # direct colour, entry i holds what field value i of each channel shows.
    ordered = [[int.from_bytes(colours[i + 4 + 2 * c:i + 6 + 2 * c], "big") for c in range(3)]
               for i in range(0, len(colours), 12)]
    entries = {int.from_bytes(colours[i:i + 4], "big"): ordered[i // 12]
               for i in range(0, len(colours), 12)}
    if visual_class == TRUE_COLOR:
        levels = tuple(1 << bin(m).count("1") for m in masks)
    elif visual_class == DIRECT_COLOR:
        levels = tuple(min(1 << bin(m).count("1"), 1 << bits_per_rgb) for m in masks)
    else:
        levels = (1 << bits_per_rgb,) * 3

    def colour(p):
        if visual_class == TRUE_COLOR:
            return [(p & masks[c]) >> shifts[c] for c in range(3)]
        if visual_class == DIRECT_COLOR:  # each field indexes its channel's entries
            wide = [ordered[(p & masks[c]) >> shifts[c]][c] for c in range(3)]
        else:
            wide = entries[p]
        return [level(wide[c], 65535, levels[c]) for c in range(3)]

    rows, cache = [], {}
    for y in range(area[1]):
        line = pixels[y * bytes_per_line:y * bytes_per_line + size * area[0]]
        out = array.array("H")
        for x in range(0, len(line), size):
            raw = line[x:x + size]
            rgb = cache.get(raw)
            if rgb is None:
                rgb = cache[raw] = colour(int.from_bytes(raw, order))
            out.extend(rgb)
        rows.append(out)
    return Picture(rows, levels, visual_class)


def send_close_request(env, window):
    """What a window manager sends when the user closes a window."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(env["DISPLAY"].encode())
    if not display:
        raise Failure("cannot open the X display to close the window")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


# --- how the program is run: natively or under Wine ----------------------------------


class Native:
    """The program run straight from Linux."""

    window_manager = False
    newline = b"\n"

    def __init__(self, args):
        self.args = args

    @contextlib.contextmanager
    def session(self, screen):
        if screen is not None:
            yield dict(screen.env)
        else:
            yield {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

    def command(self, program):
        return [program]


class Wine:
    """A Windows build run under Wine, in a session of its own for each case.
    A session started without a display cannot make windows later, and one
    with a display belongs to that display: so one per case."""

    window_manager = True  # Wine leaves maximizing to the window manager
    newline = b"\r\n"  # standard output and error in text mode

    def __init__(self, args):
        self.args = args
        self.prefix = os.path.abspath(args.wine_prefix)
        made = subprocess.run([WINE_SCRIPT, "prefix", self.prefix], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=300)
        if made.returncode != 0:
            raise Failure("cannot make the Wine prefix: %s" % made.stderr.decode().strip())

    @contextlib.contextmanager
    def session(self, screen):
        env = dict(screen.env if screen else os.environ)
        if screen is None:
            for name in ("DISPLAY", "WAYLAND_DISPLAY"):
                env.pop(name, None)
        with wine_session(self.prefix, env):
            yield env

    def command(self, program):
        return [WINE_SCRIPT, "run", self.prefix, program]


# --- the expected picture -----------------------------------------------------------


def read_png_rgb_rows(path):
    """RGB rows of an 8-bit, non-interlaced PNG (grey, RGB, palette or RGBA)."""
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour_type = body[8], body[9]
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8:
        raise Failure("unexpected PNG bit depth %d" % depth)
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour_type]
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if colour_type == 3:
            rows.append(b"".join(palette[i] for i in line))
        elif colour_type == 0:
            rows.append(bytes(v for v in line for _ in range(3)))
        else:
            rows.append(bytes(line[i + c] for i in range(0, stride, channels) for c in range(3)))
    return rows


class Sheet:
    """The render of the sheet: RGB rows of 8-bit channels, and the same as
    the levels a visual can show."""

    def __init__(self, rows):
        self.rows = rows
        self.shown = {}

    def as_levels(self, levels):
        if levels not in self.shown:
            tables = [[level(v, 255, n) for v in range(256)] for n in levels]
            self.shown[levels] = [array.array("H", (tables[i % 3][v] for i, v in enumerate(row)))
                                  for row in self.rows]
        return self.shown[levels]


def expected_sheet(png_tool):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sheet.png")
        subprocess.run([png_tool, "--size", "%dx%d" % SHEET, "-o", out], check=True)
        return Sheet(read_png_rgb_rows(out))


def first_difference(picture, sheet):
    for y, (got, want) in enumerate(zip(picture.rows, sheet.as_levels(picture.levels))):
        if got != want:
            x = next(i for i in range(0, len(want), 3) if got[i:i + 3] != want[i:i + 3]) // 3
            return "first differing pixel at (%d, %d): %s, expected %s (levels %r)" % (
                x, y, list(got[3 * x:3 * x + 3]), list(want[3 * x:3 * x + 3]), picture.levels)
    return None


# --- the program --------------------------------------------------------------------


class Program:
    def __init__(self, command, env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                 close_stdin=False, preexec_fn=None):
        if close_stdin:
            preexec_fn = lambda: os.close(0)
        self.process = subprocess.Popen(
            command, env=env, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
            preexec_fn=preexec_fn)

    def running(self):
        return self.process.poll() is None

    def type_line(self, text):
        try:
            self.process.stdin.write(text)
            self.process.stdin.flush()
        except BrokenPipeError:
            raise Failure("the program ended (status %s) before reading %r"
                          % (self.process.poll(), text)) from None

    def finish(self, bound=BOUND):
        try:
            out, err = self.process.communicate(timeout=bound)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Failure("the program did not end within %.0f s" % bound)
        return self.process.returncode, out, err

    def kill(self):
        if self.running():
            self.process.kill()
        try:
            self.process.communicate(timeout=BOUND)
        except subprocess.TimeoutExpired:  # a process it left behind holds its output
            self.process.wait()


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_ended(program, status, stdout=b"", stderr=b"", bound=BOUND):
    code, out, err = program.finish(bound)
    expect(code == status, "exit status %d, expected %d (stderr: %r)" % (code, status, err))
    expect(err == stderr, "standard error %r, expected %r" % (err, stderr))
    if isinstance(stdout, bytes):
        expect(out == stdout, "standard output %r, expected %r" % (out, stdout))
    else:
        expect(stdout.fullmatch(out), "standard output %r is not the runtime error report" % out)
    return out


def wait_for_sheet(screen, program, expected, area=SHEET):
    """The program's window, once it shows exactly the expected sheet (or
    picture of `area`). The window is looked for again each time: detection
    may show one of its own for a moment to measure the desktop."""
    last = [None, []]

    def shows_sheet():
        expect(program.running(), "the program ended (status %s) before its window showed "
               "the picture" % program.process.poll())
        last[1] = screen.windows()
        last[0] = screen.screenshot(last[1][0], area) if len(last[1]) == 1 else None
        return last[0] is not None and last[0].shows(expected)

    try:
        wait_until(shows_sheet, "the window to show the sheet")
    except Failure:
        if len(last[1]) > 1:
            raise Failure("%d windows titled %r" % (len(last[1]), TITLE))
        detail = first_difference(last[0], expected) if last[0] else "no screenshot"
        raise Failure("the window never showed the sheet: %s" % detail)
    return last[1][0]


# --- the cases ----------------------------------------------------------------------


@contextlib.contextmanager
def desktop(platform, without=()):
    """A screen (with a window manager where the platform needs one, and
    without the X extensions named) and the environment to run the program
    in there."""
    with VirtualScreen(platform.window_manager, without=without) as screen:
        with platform.session(screen) as env:
            yield screen, env


def check_client_area(screen, window):
    """Under a window manager: the maximized window's client area is the work
    area less the title bar the manager puts above it."""
    work = screen.root_property("_NET_WORKAREA")[:4]
    frame = screen.property(window, "_NET_FRAME_EXTENTS")  # left, right, top, bottom
    expect(len(work) == 4 and len(frame) == 4, "no work area or frame extents to compare")
    want = (work[0] + frame[0], work[1] + frame[2], work[2] - frame[0] - frame[1],
            work[3] - frame[2] - frame[3])
    got = screen.geometry(window)
    expect(got == want, "client area at %r, expected the work area less the title bar %r"
           % (got, want))


def uncover(screen, window, platform, expected):
    """Hides the sheet and shows it again, so that the window must repaint it."""
    if platform.window_manager:  # the manager would place a cover beside the window
        screen.tool("xdotool", "windowminimize", "--sync", str(window))
        screen.tool("xdotool", "windowactivate", "--sync", str(window))
        return
    cover = subprocess.Popen(["xlogo", "-geometry", "%dx%d+0+0" % SCREEN], env=screen.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def hidden():
            shot = screen.screenshot(window)
            return shot is None or not shot.shows(expected)

        wait_until(hidden, "the cover to hide the sheet")
    finally:
        cover.kill()
        cover.wait()


def case_window(args, platform):
    """The sheet in the window, pixel for pixel (under a window manager, in the
    client area of a maximized window); keys and clicks change nothing; it
    survives being hidden and shown again; Enter ends the run with 0 and the
    window goes."""
    expected = expected_sheet(args.png_tool)
    with desktop(platform) as (screen, env):
        program = Program(platform.command(args.program), env)
        try:
            window = wait_for_sheet(screen, program, expected)
            if platform.window_manager:
                check_client_area(screen, window)
            screen.tool("xdotool", "windowfocus", "--sync", str(window))
            screen.tool("xdotool", "key", "--clearmodifiers", "Escape", "Return", "q", "space")
            screen.tool("xdotool", "mousemove", "--window", str(window), "200", "60",
                        "click", "1", "click", "3")
            # The repaint that follows is queued behind the keys and clicks, so
            # once the sheet is back the program has seen them all.
            uncover(screen, window, platform, expected)
            wait_for_sheet(screen, program, expected)
            expect(program.running(), "keys or clicks in the window ended the program")
            program.type_line(b"\n")
            expect_ended(program, 0)
            wait_until(lambda: screen.windows() == [], "the window to go after the program ended")
        finally:
            program.kill()


# The screens the visual case runs on: Xvfb's depth, the class of its default
# visual where that is not Xvfb's own choice, and the class the window must
# then be shown in (the desktop's default visual).
VISUALS = {
    "8": (8, None, PSEUDO_COLOR),
    "15": (15, None, TRUE_COLOR),
    "16": (16, None, TRUE_COLOR),
    "24": (24, None, TRUE_COLOR),
    "24-direct": (24, DIRECT_COLOR, DIRECT_COLOR),
    "30": (30, None, TRUE_COLOR),
}


def case_visual(args, platform):
    """On a screen of another depth or visual: the window, in the screen's own
    visual, shows the sheet colour for colour as far as that visual can (each
    channel at its nearest level), in the colours the screen shows now (a
    colour map of the window's own is installed); Enter ends the run with 0."""
    expect(args.visual in VISUALS, "no such visual: %r" % args.visual)
    depth, default_class, window_class = VISUALS[args.visual]
    expected = expected_sheet(args.png_tool)
    with VirtualScreen(depth=depth, visual_class=default_class) as screen:
        with platform.session(screen) as env:
            program = Program(platform.command(args.program), env)
            try:
                window = wait_for_sheet(screen, program, expected)
                shown = screen.screenshot(window)
                expect(shown.visual_class == window_class,
                       "the window's visual is of class %d, expected %d"
                       % (shown.visual_class, window_class))
                program.type_line(b"\n")
                expect_ended(program, 0)
            finally:
                program.kill()


# The true-colour window's picture (colour_window.cpp): pixel (x, y) is
# (x, (x + 4y) & 255, (255 - x) ^ 4y).
COLOUR_PICTURE = (256, 64)


def colour_picture(depth, scale=1):
    """The picture as the window shows it on a screen of `depth`, each pixel
    a block of `scale`: its own colours (which a visual of fewer bits shows at
    its levels), on an 8-bit screen each channel at the nearest level of the
    fixed 6x6x6 cube."""
    shown = (lambda v: (v * 5 + 127) // 255 * 51) if depth == 8 else (lambda v: v)
    width, height = COLOUR_PICTURE
    return Sheet([bytes(shown(v) for x in range(width * scale)
                        for v in (x // scale, (x // scale + 4 * y) & 255,
                                  (255 - x // scale) ^ (4 * y)))
                  for y in range(height) for _ in range(scale)])


def case_colour_window(args, platform):
    """A true-colour window of the program's own size, on a screen of
    `--depth` bits, at `--scale` (1 by default): it shows the picture its page
    holds, exactly at 24 and 30 bits, to the screen's precision at 15 and 16,
    through a fixed colour cube at 8; Enter ends the run with 0."""
    expect(args.colour_window, "no --colour-window program")
    depth, scale = int(args.depth or 24), int(args.scale or 1)
    area = (COLOUR_PICTURE[0] * scale, COLOUR_PICTURE[1] * scale)
    with VirtualScreen(platform.window_manager, depth=depth) as screen:
        with platform.session(screen) as env:
            program = Program(platform.command(args.colour_window),
                              dict(env, GRAPH_SCALE=str(scale)))
            try:
                wait_for_sheet(screen, program, colour_picture(depth, scale), area)
                program.type_line(b"\n")
                expect_ended(program, 0, b"ready" + platform.newline)
            finally:
                program.kill()


# The no-window cases: a screen large enough that the window's copy of the
# surface is a big allocation, which an address-space limit then denies.
LARGE_SCREEN = (8192, 8192)
NO_WINDOW = b"The drawing window could not be created: "


def address_space(pid):
    """The process's virtual memory size in bytes."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmSize:"):
                return int(line.split()[1]) * 1024
    raise Failure("no VmSize for process %d" % pid)


def reads_standard_input(pid):
    """Whether the process's main thread waits in a read of standard input."""
    try:
        with open("/proc/%d/syscall" % pid) as syscall:
            fields = syscall.read().split()
    except OSError:
        return False
    return fields[:2] == ["0", "0x0"]  # read(0, ...) on x86-64


def window_denied_limit(args, platform, env):
    """An address-space limit under which the program gets its surface but not
    the window's copy of it: what a whole run takes once the sheet is drawn,
    less half the copy."""
    program = Program(platform.command(args.program), env)
    try:
        wait_until(lambda: expect(program.running(), "the program ended early") or
                   reads_standard_input(program.process.pid), "the program to wait for Enter")
        taken = address_space(program.process.pid)
        program.type_line(b"\n")
        expect_ended(program, 0)
    finally:
        program.kill()
    return taken - LARGE_SCREEN[0] * LARGE_SCREEN[1] // 2


def start_without_window_memory(args, platform, env, limit):
    """The program under the address-space limit, in a session of its own."""
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        os.setsid()
    return Program(platform.command(args.program), env, preexec_fn=limited)


def message_box(screen, program):
    """The library's message box: its window and its text."""
    def found():
        expect(program.running(), "the program ended without a message box")
        for window in screen.windows():
            got = screen.tool("xprop", "-id", str(window), "-notype", "_GRAPH_MESSAGE").stdout
            text = re.match(rb'_GRAPH_MESSAGE = "(.*)"\n$', got, re.S)
            if text:
                return window, text.group(1)
        return None
    window, text = wait_until(found, "the message box")
    reason = text[len(NO_WINDOW):] if text.startswith(NO_WINDOW) else b""
    expect(os.strerror(errno.ENOMEM).encode() in reason,
           "the box does not give the reason (out of memory): %r" % text)
    return window


def processes_in_session(session):
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rpartition(")")[2].split()
        except (OSError, ValueError):
            continue
        if entry.isdigit() and int(fields[3]) == session:  # state ppid pgrp session
            found.append(int(entry))
    return found


def case_no_window(args, platform):
    """The window cannot be created (no memory for its copy of the surface):
    the library's box says why; once it is dismissed, InitGraph has left -11
    and the run ends as graphics that cannot start do: the one line on
    standard error, status 1."""
    with VirtualScreen(size=LARGE_SCREEN) as screen:
        with platform.session(screen) as env:
            limit = window_denied_limit(args, platform, env)
            program = start_without_window_memory(args, platform, env, limit)
            try:
                send_close_request(screen.env, message_box(screen, program))
                expect_ended(program, 1, stderr=NO_GRAPHICS + platform.newline)
                wait_until(lambda: screen.windows() == [], "the box to go")
            finally:
                program.kill()


def case_no_window_killed(args, platform):
    """The window cannot be created and the box is up: killing the program
    leaves no process of its own and no box on the screen."""
    with VirtualScreen(size=LARGE_SCREEN) as screen:
        with platform.session(screen) as env:
            limit = window_denied_limit(args, platform, env)
            program = start_without_window_memory(args, platform, env, limit)
            session = program.process.pid
            try:
                # Any box, whatever it says and however it names itself: a
                # window with the title, smaller than the screen.
                def box():
                    expect(program.running(), "the program ended without a message box")
                    return any(w < LARGE_SCREEN[0] for w, h in screen.titled_sizes())
                wait_until(box, "the message box")
                program.process.kill()
                program.process.wait()
                wait_until(lambda: processes_in_session(session) == [],
                           "the program's processes to go", bound=5)
                wait_until(lambda: screen.titled_sizes() == [], "the box to go", bound=5)
            finally:
                for pid in processes_in_session(session):  # what the program left behind
                    os.kill(pid, signal.SIGKILL)
                program.kill()


def case_user_close(args, platform):
    """The user closes the window: it goes at once, the program keeps waiting, and a
    line (here a lone carriage return, with the input left open) then ends it with 0."""
    expected = expected_sheet(args.png_tool)
    with desktop(platform) as (screen, env):
        program = Program(platform.command(args.program), env)
        try:
            window = wait_for_sheet(screen, program, expected)
            send_close_request(screen.env, window)
            wait_until(lambda: screen.windows() == [] or not program.running(), "the window to go")
            if not program.running():
                code, out, err = program.finish()
                raise Failure("closing the window ended the program: status %d, output %r %r"
                              % (code, out, err))
            program.type_line(b"\r")
            expect_ended(program, 0)
        finally:
            program.kill()


def case_empty_input(args, platform):
    """Standard input with nothing in it: the sheet is drawn and closed at once, status 0."""
    with desktop(platform) as (screen, env):
        expect_ended(Program(platform.command(args.program), env, stdin=subprocess.DEVNULL), 0)
        wait_until(lambda: screen.windows() == [], "the window to go after the program ended")


def case_writer_closed(args, platform):
    """Standard input a pipe whose writer has closed without writing: the end of
    input, status 0 (on Windows the read fails with a broken pipe, which is how
    such a pipe ends there)."""
    with desktop(platform) as (screen, env):
        if args.launcher:
            command = platform.command(args.launcher) + ["--input", "closed-pipe", args.program]
            program = Program(command, env, stdin=subprocess.DEVNULL)
        else:
            read_end, write_end = os.pipe()
            os.close(write_end)
            try:
                program = Program(platform.command(args.program), env, stdin=read_end)
            finally:
                os.close(read_end)
        expect_ended(program, 0)


def program_without_input(args, platform, env, stdout=subprocess.PIPE):
    if args.launcher:  # under Wine a closed fd 0 would become Wine's own directory
        command = platform.command(args.launcher) + ["--input", "none"]
        if stdout is not subprocess.PIPE:
            command += ["--output", "closed-pipe"]
            stdout = subprocess.PIPE
        return Program(command + [args.program], env, stdin=subprocess.DEVNULL, stdout=stdout)
    return Program(platform.command(args.program), env, stdin=None, stdout=stdout,
                   close_stdin=True)


def case_closed_input(args, platform):
    """No standard input: the read fails with an invalid handle, so the run stops
    with runtime error 6 and its report on standard output."""
    with desktop(platform) as (screen, env):
        report = runtime_error_report(platform.newline)
        out = expect_ended(program_without_input(args, platform, env), 6, stdout=report)
        expect(report.fullmatch(out).group(1) == b"6", "the report names another error: %r" % out)


def case_closed_output(args, platform):
    """No standard input, and standard output a pipe that nobody reads: the
    report is lost, but the run still ends with the runtime error's number,
    not killed by the broken pipe."""
    with desktop(platform) as (screen, env):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            program = program_without_input(args, platform, env, stdout=write_end)
        finally:
            os.close(write_end)
        code, out, err = program.finish()
        expect(code == 6, "exit status %d, expected 6 (stderr: %r)" % (code, err))


def case_detect_only(args, platform):
    """DetectGraph alone finds the desktop and leaves no window on the screen."""
    expect(args.detect_only, "no --detect-only program")
    with desktop(platform) as (screen, env):
        program = Program(platform.command(args.detect_only), env)
        try:
            line = program.process.stdout.readline()
            expect(line.split()[:1] == [b"1"], "DetectGraph did not find the desktop: %r" % line)
            expect(screen.windows(visible_only=True) == [], "a window is on the screen after "
                   "DetectGraph")
            program.type_line(b"\n")
            expect_ended(program, 0)
        finally:
            program.kill()


def case_no_display(args, platform):
    """No display anywhere: the one line of the library on standard error, status 1,
    and nothing from the display libraries, within seconds."""
    with platform.session(None) as env:
        env.pop("XDG_RUNTIME_DIR", None)
        program = Program(platform.command(args.program), env)
        expect_ended(program, 1, stderr=NO_GRAPHICS + platform.newline, bound=NO_DISPLAY_BOUND)


def case_process_state(args, platform):
    """After a window came and went, the program's own X error handler and standard
    error are back as they were (the library sets them only for its own calls)."""
    expect(args.process_state, "no --process-state program")
    with desktop(platform) as (screen, env):
        code, out, err = Program(platform.command(args.process_state), env,
                                 stdin=subprocess.DEVNULL).finish()
        expect(code == 0 and out.strip() == b"ok", "status %d: %r %r" % (code, out, err))


def case_map_dropped(args, platform):
    """Under a window manager that takes the first request to map each window
    and never maps it, as one still starting may: the program asks again
    instead of waiting for ever, its window shows the sheet, and Enter ends
    the run with 0."""
    expect(args.map_dropper, "no --map-dropper program")
    expected = expected_sheet(args.png_tool)
    with VirtualScreen() as screen:
        manager = subprocess.Popen([args.map_dropper], env=screen.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            ready = select.select([manager.stdout], [], [], BOUND)[0]
            expect(ready and manager.stdout.readline() == b"ready\n",
                   "the stand-in window manager did not take the screen")
            program = Program(platform.command(args.program), screen.env)
            try:
                wait_for_sheet(screen, program, expected)
                program.type_line(b"\n")
                expect_ended(program, 0)
            finally:
                program.kill()
        finally:
            stop(manager)
        dropped = manager.stdout.read()
        expect(b"dropped" in dropped, "the stand-in window manager dropped no request")


CASES = {
    "window": case_window,
    "user-close": case_user_close,
    "empty-input": case_empty_input,
    "writer-closed": case_writer_closed,
    "closed-input": case_closed_input,
    "closed-output": case_closed_output,
    "detect-only": case_detect_only,
    "no-display": case_no_display,
    "process-state": case_process_state,
    "no-window": case_no_window,
    "no-window-killed": case_no_window_killed,
    "visual": case_visual,
    "colour-window": case_colour_window,
    "map-dropped": case_map_dropped,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--png-tool", required=True)
    parser.add_argument("--detect-only")
    parser.add_argument("--process-state")
    parser.add_argument("--map-dropper", help="the stand-in window manager of the map-dropped case")
    parser.add_argument("--visual", help="the screen of the visual case: %s" % ", ".join(VISUALS))
    parser.add_argument("--colour-window", help="the program of the colour-window case")
    parser.add_argument("--depth", help="the screen's depth in the colour-window case")
    parser.add_argument("--scale", help="the window's scale in the colour-window case")
    parser.add_argument("--launcher", help="the Windows-side launcher (with --wine-prefix)")
    parser.add_argument("--wine-prefix", help="run the Windows program under Wine, here")
    args = parser.parse_args()
    try:
        platform = Wine(args) if args.wine_prefix else Native(args)
        CASES[args.case](args, platform)
    except Failure as failure:
        print("FAIL %s: %s" % (args.case, failure), file=sys.stderr)
        return 1
    print("ok %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
