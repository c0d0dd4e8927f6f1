#!/usr/bin/env python3
"""Keys, the mouse, the title and the close in a real window, as a user gives
them: keys and clicks through XTEST (xdotool without --window) into the
window once it is active, under a window manager.

    input_window.py --probe INPUT_PROBE [--scaled | --reopened | --sized]
    input_window.py --probe INPUT_PROBE.EXE --wine-prefix PREFIX [--scaled | --reopened | --sized]

Drives input_probe step by step over its standard input and reads what the
program got; each wait is on an answer or on the screen, with a bound.
"""

import argparse
import os
import re
import select
import sys
import time

import e2e

ESC = 27


def ext(code):
    return [0, code]


# Keys typed (xdotool key names) and the bytes ReadKey gives for them.
TYPED = [
    (["a", "B", "1", "space", "percent"], [97, 66, 49, 32, 37]),
    (["Caps_Lock", "a", "Caps_Lock", "a"], [65, 97]),
    (["Return", "Escape", "BackSpace", "Tab"], [13, 27, 8, 9]),
    (["shift+Tab", "ctrl+a", "ctrl+z"], ext(15) + [1, 26]),
    (["Up", "Down", "Left", "Right"], ext(72) + ext(80) + ext(75) + ext(77)),
    (["Home", "End", "Prior", "Next", "Insert", "Delete"],
     ext(71) + ext(79) + ext(73) + ext(81) + ext(82) + ext(83)),
    (["shift+Up", "ctrl+Left", "ctrl+Home", "ctrl+Next", "ctrl+Delete"],
     ext(72) + ext(115) + ext(119) + ext(118) + ext(147)),
    (["F1", "F10", "shift+F1", "ctrl+F2", "alt+F3"], ext(59) + ext(68) + ext(84) + ext(95) + ext(106)),
    (["F11", "shift+F12", "ctrl+F11", "alt+F12"], ext(133) + ext(136) + ext(137) + ext(140)),
    (["alt+q", "alt+m", "alt+1", "alt+0"], ext(16) + ext(50) + ext(120) + ext(129)),
    (["KP_Up", "KP_Home"], ext(72) + ext(71)),  # the keypad without Num Lock
]
CLICK = (105, 103)  # page pixels
MODE_640X480 = 5  # among the desktop's modes on a 1920x1080 screen: 640x480, 256 colours


class Probe:
    def __init__(self, program):
        self.program = program
        self.pending = b""
        self.step = "the start"

    def answer(self, bound=e2e.BOUND):
        """The probe's next line, within the bound: a lost key or event fails
        the step it belongs to instead of hanging the test."""
        out = self.program.process.stdout.fileno()
        deadline = time.monotonic() + bound
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            e2e.expect(left > 0, "no answer to %r within %.0f s" % (self.step, bound))
            if select.select([out], [], [], left)[0]:
                chunk = os.read(out, 4096)
                e2e.expect(chunk, "the probe ended without answering %r" % self.step)
                self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode().strip()

    def ask(self, step, bound=e2e.BOUND):
        self.step = step
        self.program.type_line(step.encode() + b"\n")
        return self.answer(bound)

    def wait_answer(self, step, want, what):
        e2e.wait_until(lambda: self.ask(step) == want, what)

    def mouse_events(self, count, what):
        """Queued mouse events, asked for until at least `count` have come."""
        events = []
        e2e.wait_until(lambda: events.extend(
            e for e in self.ask("events").split(",") if e != "none") or
            len(events) >= count, what)
        return events


def title(screen, window):
    got = screen.tool("xprop", "-id", str(window), "_NET_WM_NAME").stdout.decode("utf-8", "replace")
    found = re.search(r'= "(.*)"', got)
    return found.group(1) if found else None


def wait_for_keys(screen, probe):
    """The window takes keys once the desktop has given it the focus (later
    under Wine than natively): Shift held until it is seen."""
    def takes_keys():
        screen.tool("xdotool", "keydown", "shift")
        held = probe.ask("down 42") == "1"
        screen.tool("xdotool", "keyup", "shift")
        return held

    e2e.wait_until(takes_keys, "the window taking keys")
    probe.wait_answer("down 42", "0", "Shift let go")


def run(args, platform):
    with e2e.VirtualScreen(window_manager=True) as screen:
        with platform.session(screen) as env:
            program = e2e.Program(platform.command(args.probe), env)
            try:
                probe = Probe(program)
                width, height = (int(v) for v in probe.answer().split())
                window = e2e.wait_until(lambda: (screen.windows(visible_only=True) or [None])[0],
                                        "the window")
                screen.tool("xdotool", "windowactivate", "--sync", str(window))
                x0, y0 = screen.geometry(window)[:2]
                e2e.check_client_area(screen, window)
                e2e.expect(title(screen, window) == e2e.TITLE, "the title %r, expected %r"
                           % (title(screen, window), e2e.TITLE))

                wait_for_keys(screen, probe)
                e2e.expect(probe.ask("pressed") == "0", "Shift alone gave a key")

                # Typed keys, in order, as the table says.
                for keys, want in TYPED:
                    screen.tool("xdotool", "key", "--delay", "20", *keys)
                    got = [int(v) for v in probe.ask("keys %d" % len(want)).split()]
                    e2e.expect(got == want, "keys %r gave %r, expected %r" % (keys, got, want))
                e2e.expect(probe.ask("pressed") == "0", "keys left over")

                # Held keys, by scan code.
                for key, scan in (("Up", 72), ("shift", 42), ("ctrl", 29), ("a", 30)):
                    screen.tool("xdotool", "keydown", key)
                    probe.wait_answer("down %d" % scan, "1", "KeyDown(%d) while %s is held" % (scan, key))
                    screen.tool("xdotool", "keyup", key)
                    probe.wait_answer("down %d" % scan, "0", "KeyDown(%d) once %s is up" % (scan, key))
                # Keypad 7 held as Home (Num Lock off), Num Lock turned on while
                # it is held: its release still lets go of Home.
                screen.tool("xdotool", "keydown", "KP_Home")
                probe.wait_answer("down 71", "1", "KeyDown(71) while keypad 7 is held")
                screen.tool("xdotool", "key", "Num_Lock")
                screen.tool("xdotool", "keyup", "KP_Home")
                screen.tool("xdotool", "key", "Num_Lock")
                probe.wait_answer("down 71", "0",
                                  "KeyDown(71) once keypad 7 is up, Num Lock on at its release")
                while probe.ask("pressed") == "1":  # what holding them typed
                    probe.ask("keys 1")

                # The pointer and the buttons, in page pixels.
                at = (x0 + CLICK[0], y0 + CLICK[1])
                screen.tool("xdotool", "mousemove", "--sync", str(at[0]), str(at[1]))
                probe.wait_answer("mouse", "%d %d 0" % CLICK, "the pointer's position")
                screen.tool("xdotool", "click", "1", "click", "4", "click", "5")
                want = ["1 1 %d %d" % CLICK, "2 1 %d %d" % CLICK, "3 0 %d %d" % CLICK,
                        "4 0 %d %d" % CLICK]
                events = probe.mouse_events(len(want), "the click and the wheel steps")
                e2e.expect(events[:len(want)] == want, "mouse events %r, expected %r"
                           % (events, want))
                screen.tool("xdotool", "mousedown", "3")
                probe.wait_answer("mouse", "%d %d 2" % CLICK, "the right button held")
                screen.tool("xdotool", "mouseup", "3")
                probe.wait_answer("mouse", "%d %d 0" % CLICK, "the right button let go")
                probe.ask("events")
                e2e.expect(probe.ask("pointer 0") == "done" and probe.ask("pointer 1") == "done",
                           "ShowMouse")

                # The title, in UTF-8.
                name = "Caf\u00e9 \u2605 input"
                e2e.expect(probe.ask("title " + name) == "done", "SetWindowTitle")
                e2e.wait_until(lambda: title(screen, window) == name, "the title %r" % name)

                # The close while the program waits for a key: Esc, and Esc again.
                e2e.expect(probe.ask("closed") == "0", "WindowClosed() before the close")
                probe.step = "wait"
                program.type_line(b"wait\n")
                e2e.send_close_request(screen.env, window)
                got = probe.answer()
                e2e.expect(got == "%d 1" % ESC, "ReadKey at the close gave %r, expected Esc and "
                           "WindowClosed()" % got)
                e2e.expect(probe.ask("pressed") == "1", "KeyPressed() false after the close")
                e2e.expect(probe.ask("keys 2") == "%d %d" % (ESC, ESC), "ReadKey after the close")
                code, out, err = program.finish()
                e2e.expect(code == 0, "exit status %d (stderr %r)" % (code, err))
            finally:
                program.kill()


def typed_in_new_window(screen, probe, what):
    """The window that shows now, once it takes keys: keys typed there read
    as typed, and it is not closed."""
    window = e2e.wait_until(lambda: (screen.windows(visible_only=True) or [None])[0], what)
    screen.tool("xdotool", "windowactivate", "--sync", str(window))
    wait_for_keys(screen, probe)
    e2e.expect(probe.ask("closed") == "0", "WindowClosed() in %s" % what)
    screen.tool("xdotool", "key", "--delay", "20", "a", "Up")
    got = probe.ask("keys 3")
    e2e.expect(got == "97 0 72", "a and Up typed in %s read as %r" % (what, got))
    return window


def run_reopened(args, platform):
    """The window hidden by RestoreCrtMode, closed by the user, and made
    again by SetGraphMode each time; at the end graphics closed on another
    thread while the program waits in ReadKey."""
    with e2e.VirtualScreen(window_manager=True) as screen:
        with platform.session(screen) as env:
            program = e2e.Program(platform.command(args.probe), env)
            try:
                probe = Probe(program)
                probe.answer()
                typed_in_new_window(screen, probe, "the window")

                # Hidden: nothing can be typed, so ReadKey gives Esc at once,
                # as with no window, and the window is not closed.
                e2e.expect(probe.ask("restore") == "done", "RestoreCrtMode")
                e2e.wait_until(lambda: not screen.windows(visible_only=True), "the window hidden")
                e2e.expect(probe.ask("pressed") == "1", "KeyPressed() while the window is hidden")
                got = probe.ask("wait")
                e2e.expect(got == "%d 0" % ESC, "ReadKey while the window is hidden gave %r, "
                           "expected Esc and not WindowClosed()" % got)
                e2e.expect(probe.ask("mode") == "0", "SetGraphMode after RestoreCrtMode")
                window = typed_in_new_window(screen, probe, "the window shown again")

                # Closed by the user; SetGraphMode makes a new one, a new start.
                probe.step = "wait"
                program.type_line(b"wait\n")
                e2e.send_close_request(screen.env, window)
                got = probe.answer()
                e2e.expect(got == "%d 1" % ESC, "ReadKey at the close gave %r" % got)
                e2e.expect(probe.ask("mode") == "0", "SetGraphMode after the close")
                window = typed_in_new_window(screen, probe, "the window made after the close")

                # Closed with the window manager's key while the program waits
                # in Delay(5000): the wait ends then, and later ones at once.
                probe.step = "delayed"
                program.type_line(b"delayed 5000\n")
                time.sleep(0.3)
                screen.tool("xdotool", "windowactivate", "--sync", str(window))
                screen.tool("xdotool", "key", "alt+F4")
                ms, closed = (int(v) for v in probe.answer().split())
                e2e.expect(closed == 1 and ms < 2500, "Delay(5000) closed into after 0.3 s took "
                           "%d ms (closed %d)" % (ms, closed))
                ms, closed = (int(v) for v in probe.ask("delayed 2000").split())
                e2e.expect(closed == 1 and ms < 100, "Delay(2000) after the close took %d ms" % ms)
                e2e.expect(probe.ask("mode") == "0", "SetGraphMode after the close by key")
                typed_in_new_window(screen, probe, "the window made after the close by key")

                # CloseGraph on another thread: the ReadKey waiting here gives Esc.
                got = probe.ask("closeby 100")
                e2e.expect(got == "%d 1 1" % ESC, "ReadKey while another thread closed graphics "
                           "gave %r, expected Esc, WindowClosed() and KeyPressed()" % got)
                e2e.wait_until(lambda: not screen.windows(), "the window gone with CloseGraph")
                code, out, err = program.finish()
                e2e.expect(code == 0, "exit status %d (stderr %r)" % (code, err))
            finally:
                program.kill()


def run_scaled(args, platform, forced, scale):
    """A 640x480 mode on a 1920x1080 screen under a window manager, with
    GRAPH_SCALE=`forced` where given: the window `scale` times the page, each
    page pixel a block of window pixels, a click read in page pixels."""
    page = (640, 480)
    with e2e.VirtualScreen(window_manager=True, size=(1920, 1080)) as screen:
        with platform.session(screen) as env:
            if forced is not None:
                env = dict(env, GRAPH_SCALE=str(forced))
            program = e2e.Program(platform.command(args.probe) + [str(MODE_640X480)], env)
            try:
                probe = Probe(program)
                got = tuple(int(v) for v in probe.answer().split())
                e2e.expect(got == page, "mode %d is %r, not 640x480" % (MODE_640X480, got))
                window = e2e.wait_until(lambda: (screen.windows(visible_only=True) or [None])[0],
                                        "the window")
                screen.tool("xdotool", "windowactivate", "--sync", str(window))
                x0, y0, w, h = screen.geometry(window)
                e2e.expect((w, h) == (page[0] * scale, page[1] * scale),
                           "the client area is %dx%d, expected %dx%d"
                           % (w, h, page[0] * scale, page[1] * scale))

                # A key draws a square of 16x16 page pixels at the top-left.
                wait_for_keys(screen, probe)
                probe.step = "echo"
                program.type_line(b"echo\n")
                screen.tool("xdotool", "key", "a")
                side = 16 * scale

                def square():
                    shot = screen.screenshot(window, (side + 8, side + 8))
                    corner = 3 * (side - 1)
                    return shot if shot and any(shot.rows[side - 1][corner:corner + 3]) else None

                shot = e2e.wait_until(square, "the square")
                for y, row in enumerate(shot.rows):
                    for x in range(side + 8):
                        inside = x < side and y < side
                        e2e.expect(any(row[3 * x:3 * x + 3]) == inside,
                                   "window pixel (%d, %d) %s the %dx%d square"
                                   % (x, y, "outside" if inside else "inside", side, side))
                screen.tool("xdotool", "key", "Escape")
                e2e.expect(probe.answer() == "done", "echo")

                # A click at window (2 * 105 + 1, 2 * 103 + 1) at scale 2.
                at = (CLICK[0] * scale + scale - 1, CLICK[1] * scale + scale - 1)
                screen.tool("xdotool", "mousemove", "--sync", str(x0 + at[0]), str(y0 + at[1]))
                screen.tool("xdotool", "click", "1")
                want = ["1 1 %d %d" % CLICK, "2 1 %d %d" % CLICK]
                events = probe.mouse_events(len(want), "the click")
                e2e.expect(events[:len(want)] == want, "a click at window %r gave %r, expected %r"
                           % (at, events, want))
                code, out, err = program.finish()
                e2e.expect(code == 0, "exit status %d (stderr %r)" % (code, err))
            finally:
                program.kill()


# Windows of the program's own size: the screen, the size asked of WindowMode
# (0, 0: the maximized window), and the whole scale it shows at. On a
# 1600x1000 screen under the manager the maximized client area is under
# 1600x1000, so 1000x700 fits once; on 3200x2000 it fits twice, not three
# times; 2000x1200 is larger than the work area and shows at 1.
SIZED = [
    ((1600, 1000), (1000, 700), 1),
    ((3200, 2000), (1000, 700), 2),
    ((1600, 1000), (2000, 1200), 1),
    ((1600, 1000), (0, 0), 1),
]


def run_sized(args, platform, screen_size, asked, scale):
    """WindowMode(asked) opened with InitGraph: the page, the client area at
    the scale, the mode's name and number, a click read in page pixels, and
    SetGraphMode of the same number."""
    with e2e.VirtualScreen(window_manager=True, size=screen_size) as screen:
        with platform.session(screen) as env:
            program = e2e.Program(platform.command(args.probe) + ["%dx%d" % asked], env)
            try:
                probe = Probe(program)
                page = tuple(int(v) for v in probe.answer().split())
                window = e2e.wait_until(lambda: (screen.windows(visible_only=True) or [None])[0],
                                        "the window")
                screen.tool("xdotool", "windowactivate", "--sync", str(window))
                if asked == (0, 0):
                    e2e.check_client_area(screen, window)
                else:
                    e2e.expect(page == asked, "WindowMode(%d, %d) opened a %dx%d page"
                               % (asked + page))
                x0, y0, w, h = screen.geometry(window)
                e2e.expect((w, h) == (page[0] * scale, page[1] * scale),
                           "the client area of %dx%d on %dx%d is %dx%d, expected scale %d"
                           % (page + screen_size + (w, h, scale)))

                name, number, highest = probe.ask("name").split(";")
                e2e.expect(name == "%dx%d 256 colours" % page, "GetModeName gave %r" % name)
                e2e.expect(int(number) > int(highest) >= 0, "WindowMode's number %s is among "
                           "0 to GetMaxMode() = %s" % (number, highest))

                # A click on the last window pixel of page pixel CLICK's block.
                at = (CLICK[0] * scale + scale - 1, CLICK[1] * scale + scale - 1)
                screen.tool("xdotool", "mousemove", "--sync", str(x0 + at[0]), str(y0 + at[1]))
                probe.wait_answer("mouse", "%d %d 0" % CLICK, "the pointer at page %r" % (CLICK,))
                screen.tool("xdotool", "click", "1")
                want = ["1 1 %d %d" % CLICK, "2 1 %d %d" % CLICK]
                events = probe.mouse_events(len(want), "the click")
                e2e.expect(events[:len(want)] == want, "a click at window %r gave %r, expected %r"
                           % (at, events, want))

                # The number works with SetGraphMode: the same window again.
                e2e.expect(probe.ask("mode") == "0", "SetGraphMode of WindowMode's number")
                window = e2e.wait_until(lambda: (screen.windows(visible_only=True) or [None])[0],
                                        "the window made again")
                e2e.wait_until(lambda: screen.geometry(window)[2:] == (w, h),
                               "the window made again at %dx%d" % (w, h))
                code, out, err = program.finish()
                e2e.expect(code == 0, "exit status %d (stderr %r)" % (code, err))
            finally:
                program.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", required=True)
    parser.add_argument("--wine-prefix", help="run the Windows program under Wine, here")
    parser.add_argument("--scaled", action="store_true",
                        help="a 640x480 mode at scale 2, and with GRAPH_SCALE=1, instead")
    parser.add_argument("--reopened", action="store_true",
                        help="the window hidden, closed and made again, instead")
    parser.add_argument("--sized", action="store_true",
                        help="windows of the program's own size (WindowMode), instead")
    args = parser.parse_args()
    try:
        platform = e2e.Wine(args) if args.wine_prefix else e2e.Native(args)
        if args.scaled:
            run_scaled(args, platform, None, 2)
            run_scaled(args, platform, 1, 1)
        elif args.reopened:
            run_reopened(args, platform)
        elif args.sized:
            for screen_size, asked, scale in SIZED:
                run_sized(args, platform, screen_size, asked, scale)
        else:
            run(args, platform)
    except e2e.Failure as failure:
        print("FAIL input-window: %s" % failure, file=sys.stderr)
        return 1
    print("ok input-window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
