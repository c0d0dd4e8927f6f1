#!/usr/bin/env python3
"""The interactive examples played in a real window as a user plays them:
keys and clicks through XTEST into the active window, under a window manager.

    examples_window.py --steer STEER --paint PAINT

steer: the trail runs right from the middle; Up turns it, so it climbs; Esc
ends the game with status 0. paint: a stroke with the left button draws a
yellow line, a wheel step turns the colour to white, a click then paints a
white dot, the right button clears; Esc ends it with status 0.
"""

import argparse
import sys

import e2e

BLACK, YELLOW, WHITE = (0, 0, 0), (255, 255, 85), (255, 255, 255)


def colour(shot, x, y):
    return tuple(shot.rows[y][3 * x:3 * x + 3])


def titled(screen, title):
    found = screen.tool("xdotool", "search", "--onlyvisible", "--name", "^%s" % title).stdout.split()
    return int(found[0]) if len(found) == 1 else None


def start(screen, env, program, title):
    """The program, once its window shows its own title, active."""
    process = e2e.Program([program], env)
    window = e2e.wait_until(lambda: e2e.expect(process.running(), "%s ended" % program) or
                            titled(screen, title), "the window of %s" % program)
    screen.tool("xdotool", "windowactivate", "--sync", str(window))
    x0, y0, width, height = screen.geometry(window)
    return process, window, (x0, y0), (width, height)


def end_with_esc(screen, process, what):
    screen.tool("xdotool", "key", "Escape")
    code, out, err = process.finish()
    e2e.expect(code == 0, "%s ended with status %d (stderr %r)" % (what, code, err))
    return out


def play_steer(screen, env, program):
    process, window, _, size = start(screen, env, program, "Steer:")
    try:
        middle = size[1] // 2

        def trail_rows():  # the rows the trail crosses, above the middle and a little below
            shot = screen.screenshot(window, (size[0], middle + 8))
            rows = [y for y in range(8, middle + 8) if YELLOW in
                    (colour(shot, x, y) for x in range(size[0] // 2 - 4, size[0] - 4, 2))]
            return (min(rows), max(rows)) if rows else None

        e2e.wait_until(lambda: trail_rows() is not None, "the trail")
        top, bottom = trail_rows()
        e2e.expect(bottom - top <= 4 and abs(middle - top) <= 4,
                   "the trail does not run along the middle row: rows %d-%d" % (top, bottom))
        screen.tool("xdotool", "key", "Up")
        e2e.wait_until(lambda: trail_rows()[0] < middle - 30, "the trail to climb after Up")
        out = end_with_esc(screen, process, "steer")
        e2e.expect(out.startswith(b"Trail of "), "steer said %r" % out)
    finally:
        process.kill()


def play_paint(screen, env, program):
    process, window, (x0, y0), size = start(screen, env, program, "Paint:")
    try:
        def shows(want):
            shot = screen.screenshot(window, (400, 300))
            return shot is not None and all(colour(shot, x, y) == c for (x, y), c in want.items())

        def move(x, y):
            screen.tool("xdotool", "mousemove", "--sync", str(x0 + x), str(y0 + y))

        e2e.wait_until(lambda: shows({(10, 10): YELLOW}), "the colour in the corner")
        move(100, 100)
        screen.tool("xdotool", "mousedown", "1")
        move(200, 150)
        # The program follows a held button by looking where the pointer is
        # now and then; a hand waits for the line to catch up before turning,
        # and so does this one (a loaded machine may look only after the turn).
        e2e.wait_until(lambda: shows({(100, 100): YELLOW, (200, 150): YELLOW}),
                       "the stroke to reach the pointer")
        move(300, 100)
        screen.tool("xdotool", "mouseup", "1")
        e2e.wait_until(lambda: shows({(100, 100): YELLOW, (300, 100): YELLOW, (200, 150): YELLOW}),
                       "the stroke")
        screen.tool("xdotool", "click", "4")
        e2e.wait_until(lambda: shows({(10, 10): WHITE}), "white in the corner after a wheel step")
        move(250, 250)
        screen.tool("xdotool", "click", "1")
        e2e.wait_until(lambda: shows({(250, 250): WHITE}), "the white dot")
        screen.tool("xdotool", "click", "3")
        e2e.wait_until(lambda: shows({(200, 150): BLACK, (250, 250): BLACK, (10, 10): WHITE}),
                       "the picture cleared")
        out = end_with_esc(screen, process, "paint")
        e2e.expect(out == b"Painted\n", "paint said %r" % out)
    finally:
        process.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--steer", required=True)
    parser.add_argument("--paint", required=True)
    args = parser.parse_args()
    try:
        for play, program in ((play_steer, args.steer), (play_paint, args.paint)):
            with e2e.VirtualScreen(window_manager=True) as screen:
                play(screen, screen.env, program)
    except e2e.Failure as failure:
        print("FAIL examples-played: %s" % failure, file=sys.stderr)
        return 1
    print("ok examples-played")
    return 0


if __name__ == "__main__":
    sys.exit(main())
