"""The benchmarks' X server: Xvfb on a free display number, one screen of
depth 24 in true colour."""

import os
import select
import subprocess
import sys


def start_screen(size):
    """Starts Xvfb with a screen of `size` (width, height); returns the server
    process and an environment whose DISPLAY names it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % tuple(size),
         "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 30)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            sys.exit("the X server did not start")
        number += chunk
    os.close(read_end)
    return server, dict(os.environ, DISPLAY=":" + number.decode().strip())
