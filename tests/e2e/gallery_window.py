#!/usr/bin/env python3
"""The gallery in a real window: every operation it shows drawn as offscreen,
pixel for pixel; then, while it is on show, the background turns blue at once.

    gallery_window.py --gallery GRAPH_GALLERY

Under a virtual X server of its own, like the sheet's end-to-end cases.
"""

import argparse
import os
import subprocess
import sys
import tempfile

import e2e

GALLERY = (1010, 640)
BLUE = bytes.fromhex("0000aa")  # palette entry 1, shown for index 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gallery", required=True)
    args = parser.parse_args()
    try:
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "gallery.png")
            subprocess.run([args.gallery, "-o", out], check=True)
            black = e2e.Sheet(e2e.read_png_rgb_rows(out))
            subprocess.run([args.gallery, "--background", "1", "-o", out], check=True)
            blue = e2e.Sheet(e2e.read_png_rgb_rows(out))
        e2e.expect(blue.rows[0][:3] == BLUE, "the PNG's background is not blue")
        with e2e.VirtualScreen() as screen:
            program = subprocess.Popen([args.gallery, "--window", "--background", "1"],
                                       env=screen.env, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                window = [None]
                last = [None]

                def wait_for(expected, what):
                    # The window is looked for afresh each time: detection shows
                    # one of its own for a moment, to measure the desktop.
                    def shows():
                        e2e.expect(program.poll() is None, "the gallery ended")
                        windows = screen.windows(visible_only=True)
                        window[0] = windows[0] if len(windows) == 1 else None
                        last[0] = window[0] and screen.screenshot(window[0], GALLERY)
                        return last[0] is not None and last[0].shows(expected)
                    try:
                        e2e.wait_until(shows, "the window to show the gallery " + what)
                    except e2e.Failure:
                        detail = (e2e.first_difference(last[0], expected) if last[0]
                                  else "no screenshot")
                        raise e2e.Failure("the window never showed the gallery %s: %s"
                                          % (what, detail))

                wait_for(black, "on black")
                program.stdin.write(b"\n")
                program.stdin.flush()
                wait_for(blue, "on blue")
                # Beyond the gallery the window is background too: blue.
                whole = screen.screenshot(window[0], (GALLERY[0] + 20, GALLERY[1]))
                e2e.expect(whole is not None and list(whole.rows[0][-3:]) == list(BLUE),
                           "the background beyond the gallery is not blue")
                out, err = program.communicate(b"\n", timeout=e2e.BOUND)
                e2e.expect(program.returncode == 0 and not out and not err,
                           "exit %d, output %r %r" % (program.returncode, out, err))
            finally:
                if program.poll() is None:
                    program.kill()
                    program.communicate()
    except e2e.Failure as failure:
        print("FAIL gallery-window: %s" % failure, file=sys.stderr)
        return 1
    print("ok gallery-window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
