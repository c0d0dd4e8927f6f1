#!/usr/bin/env python3
"""The live parts of the library in a real window: what was drawn shows while
the program computes without a call, a palette change alone
recolours what is shown, drawing on the hidden page shows nothing until
SetVisualPage, SetBkColor recolours the background, full-window frames flipped one after
another show whole (through memory shared with the X server where it can be,
and without it), RestoreCrtMode hides the window and SetGraphMode brings one
of the new mode's size (times the scale it is shown at).

    live_window.py --scenario LIVE_SCENARIO [--shares-memory | --without-shared-memory]
    live_window.py --scenario LIVE_SCENARIO.EXE --wine-prefix PREFIX

Drives live_scenario step by step over its standard input and looks at the
window between steps, under a virtual X server of its own like the sheet's
end-to-end cases (under Wine with a window manager). Every wait is on what
the window shows, with a bound.
"""

import argparse
import sys

import e2e

AREA = (420, 220)  # the part of the window the scenario draws in
SQUARE, HIDDEN, MARK, BACKGROUND = (150, 150), (350, 150), (15, 15), (50, 50)
COMPUTED = (250, 130)
BLACK = bytes(3)
MAGENTA = bytes.fromhex("aa00aa")  # index 5's default colour
OWN = bytes.fromhex("123456")  # what the scenario gives index 5
RED = bytes.fromhex("aa0000")
BROWN = bytes.fromhex("aa5500")
YELLOW = bytes.fromhex("ffff55")
BLUE = bytes.fromhex("0000aa")
GREEN = bytes.fromhex("00aa00")
MODE = 5  # among the desktop's modes on this screen: 640x480, 256 colours


def pixel(shot, at):
    """The colour a screenshot shows at `at`, in 8 bits a channel."""
    x, y = at
    return bytes(shot.rows[y][3 * x + c] * 255 // (shot.levels[c] - 1) for c in range(3))


class Scenario:
    def __init__(self, screen, program):
        self.screen, self.program = screen, program
        self.window = None

    def answer(self):
        line = self.program.process.stdout.readline()
        e2e.expect(line, "the scenario ended without answering")
        return line.decode().strip()

    def step(self, name):
        self.program.type_line(name.encode() + b"\n")
        return self.answer()

    def wait_for(self, what, want, size=AREA):
        """Waits until the window shows every pixel of `want` ({point: colour})."""
        last = [None]

        def shows():
            e2e.expect(self.program.running(), "the scenario ended")
            windows = self.screen.windows(visible_only=True)
            if len(windows) != 1:
                return False
            self.window = windows[0]
            last[0] = self.screen.screenshot(self.window, size)
            return last[0] is not None and all(pixel(last[0], p) == c for p, c in want.items())

        try:
            e2e.wait_until(shows, what)
        except e2e.Failure:
            got = {p: pixel(last[0], p).hex() for p in want} if last[0] else "no screenshot"
            raise e2e.Failure("%s: the window shows %s" % (what, got))
        return last[0]


def blocks(shot, k):
    """Every k x k block of the screenshot one colour, the page's pixels."""
    for y, row in enumerate(shot.rows):
        top = shot.rows[y - y % k]
        for x in range(len(row) // 3):
            left = 3 * (x - x % k)
            if row[3 * x:3 * x + 3] != top[left:left + 3]:
                raise e2e.Failure("window pixel (%d, %d) differs from the top-left of its %dx%d "
                                  "block" % (x, y, k, k))


def shared_segments(pid):
    """How many attach each System V shared memory segment `pid` made."""
    with open("/proc/sysvipc/shm") as table:
        names = table.readline().split()
        rows = [dict(zip(names, line.split())) for line in table]
    return [int(row["nattch"]) for row in rows if int(row["cpid"]) == pid]


def run(args, platform):
    without = ["MIT-SHM"] if args.without_shared_memory else []
    with e2e.desktop(platform, without) as (screen, env):
        program = e2e.Program(platform.command(args.scenario), env)
        try:
            s = Scenario(screen, program)
            e2e.expect(s.answer() == "ready", "the scenario did not start")
            s.wait_for("the square", {SQUARE: MAGENTA, BACKGROUND: BLACK})

            # Drawn, then computing without a call until told to stop: it
            # shows meanwhile.
            e2e.expect(s.step("compute") == "computing", "compute")
            s.wait_for("the square drawn before computing", {COMPUTED: BROWN})
            e2e.expect(s.step("stop") == "done", "compute")

            e2e.expect(s.step("palette") == "done", "palette")
            s.wait_for("the square in its new colour", {SQUARE: OWN, BACKGROUND: BLACK})

            # The mark is drawn on the visual page after the hidden square: once
            # it shows, so would the square if drawing on the hidden page did.
            e2e.expect(s.step("hidden") == "done", "hidden")
            shot = s.wait_for("the mark", {MARK: YELLOW, SQUARE: OWN})
            e2e.expect(pixel(shot, HIDDEN) == BLACK, "the hidden page's square shows before "
                       "SetVisualPage")

            e2e.expect(s.step("show") == "done", "show")
            s.wait_for("page 1", {HIDDEN: RED, SQUARE: BLACK, MARK: BLACK})

            e2e.expect(s.step("background") == "done", "background")
            s.wait_for("the background in blue", {BACKGROUND: BLUE, SQUARE: BLUE, HIDDEN: RED})

            # Full-window frames flipped one after another: each shown whole,
            # band boundaries and the bottom rows included. A window painted
            # this often shares memory with the X server, where it has the
            # extension for that.
            for k in range(6):
                width, height = (int(v) for v in s.step("frame %d" % k).split())
                want = {}
                for y in sorted({0, 127, 128, 255, 256, height // 2, height - 1}):
                    colour = GREEN if (y // 50 + k) % 2 == 0 else RED
                    want.update({(0, y): colour, (width // 2, y): colour, (width - 1, y): colour})
                s.wait_for("frame %d" % k, want, (width, height))
            segments = None if args.wine_prefix else shared_segments(program.process.pid)
            if args.without_shared_memory:
                e2e.expect(segments == [], "memory shared with an X server that cannot share "
                           "it: segments attached %r times" % segments)
            elif args.shares_memory:
                e2e.expect(segments == [2], "not one segment shared with the X server: "
                           "segments attached %r times" % segments)

            e2e.expect(s.step("restore") == "done", "restore")
            e2e.wait_until(lambda: screen.windows(visible_only=True) == [],
                           "RestoreCrtMode to hide the window")

            # A mode smaller than the screen: each page pixel a block of
            # args.scale x args.scale window pixels.
            size = tuple(int(v) for v in s.step("mode %d" % MODE).split())
            e2e.expect(size == (640, 480), "mode %d is %r, not 640x480" % (MODE, size))
            k = args.scale
            shown = (size[0] * k, size[1] * k)
            shot = s.wait_for("the window of the new mode",
                              {(30 * k, 30 * k): GREEN, (100 * k, 100 * k): BLACK}, shown)
            got = screen.geometry(s.window)[2:]
            e2e.expect(got == shown, "the new window's client area is %r, not %r" % (got, shown))
            blocks(shot, k)

            code, out, err = program.finish()  # the end of its input
            e2e.expect(code == 0, "exit status %d (stderr %r)" % (code, err))
            e2e.wait_until(lambda: screen.windows() == [], "the window to go")
        finally:
            program.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--wine-prefix", help="run the Windows program under Wine, here")
    parser.add_argument("--without-shared-memory", action="store_true",
                        help="an X server without its shared-memory extension: none shared")
    parser.add_argument("--scale", type=int, default=1,
                        help="the scale a 640x480 mode is shown at on this screen")
    parser.add_argument("--shares-memory", action="store_true",
                        help="the library shares memory with the X server: one segment")
    args = parser.parse_args()
    try:
        platform = e2e.Wine(args) if args.wine_prefix else e2e.Native(args)
        run(args, platform)
    except e2e.Failure as failure:
        print("FAIL live-window: %s" % failure, file=sys.stderr)
        return 1
    print("ok live-window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
