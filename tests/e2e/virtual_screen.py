"""The benchmarks' X server: Xvfb on a free display number, one screen of
depth 24 in true colour; with openbox on it, as a desktop has; and a warm
Wine session on that desktop."""

import contextlib
import os
import select
import subprocess
import sys
import time

WINE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "wine.sh")
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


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


@contextlib.contextmanager
def managed_screen(size):
    """Xvfb with openbox on it; yields the environment. Both stop as the block ends."""
    server, env = start_screen(size)
    manager = None
    try:
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, **QUIET)
        deadline = time.monotonic() + 30
        while b"window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                 env=env, capture_output=True).stdout:
            if time.monotonic() > deadline:
                sys.exit("the window manager did not start")
            time.sleep(0.02)
        yield env
    finally:
        if manager is not None:
            manager.kill()
            manager.wait()
        server.kill()
        server.wait()


@contextlib.contextmanager
def wine_desktop(size, prefix):
    """A managed screen and a warm Wine session in `prefix` on it; yields the environment."""
    with managed_screen(size) as env:
        wine = None
        try:
            subprocess.run([WINE_SCRIPT, "prefix", prefix], env=env, check=True, **QUIET)
            wine = subprocess.Popen([WINE_SCRIPT, "server", prefix], env=env,
                                    start_new_session=True, **QUIET)
            subprocess.run([WINE_SCRIPT, "run", prefix, "cmd", "/c", "exit"], env=env,
                           check=True, timeout=120, **QUIET)
            yield env
        finally:
            if wine is not None:
                subprocess.run([WINE_SCRIPT, "kill", prefix], env=env, **QUIET)
                wine.wait(timeout=60)
