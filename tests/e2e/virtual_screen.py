"""The virtual X server the window tests and the benchmarks run on, started
in one place: Xvfb on a free display number (the server picks it and says
which), by default one screen of depth 24 in true colour; with openbox on
it when asked, as a desktop has; and a warm Wine session on that display.

The window tests (e2e.py and the scripts beside it) import it from here, the
benchmarks (bench/) through their path to this folder.
"""

import contextlib
import os
import select
import subprocess
import time

BOUND = 60.0  # seconds; generous for sanitizer builds, never reached when all is well
WINE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                           "wine.sh")
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Failure(Exception):
    pass


def wait_until(condition, what, bound=BOUND):
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {bound:.0f} s waiting for {what}")
        time.sleep(0.02)


def start_server(options=("-screen", "0", "1600x1000x24")):
    """Starts Xvfb with `options` (its screen, visual, extensions left out)
    on a free display number; returns the server process and an environment
    whose DISPLAY names it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end)] + list(options) + ["-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + BOUND
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            os.close(read_end)
            server.kill()
            server.wait()
            raise Failure("the X server did not start")
        number += chunk
    os.close(read_end)
    return server, dict(os.environ, DISPLAY=":" + number.decode().strip())


def start_window_manager(env):
    """openbox on the display of `env`, returned once it manages the screen."""
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, **QUIET)
    try:
        wait_until(lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
            timeout=BOUND).stdout, "the window manager to start")
    except Failure:
        stop(manager)
        raise
    return manager


def stop(*processes):
    """Kills each process that was started, and waits for it."""
    for process in processes:
        if process is not None:
            process.kill()
            process.wait()


def start_screen(size):
    """Xvfb with a screen of `size` (width, height) at depth 24; returns the
    server process and an environment whose DISPLAY names it."""
    return start_server(["-screen", "0", "%dx%dx24" % tuple(size)])


@contextlib.contextmanager
def managed_screen(size):
    """Xvfb with openbox on it; yields the environment. Both stop as the block ends."""
    server, env = start_screen(size)
    manager = None
    try:
        manager = start_window_manager(env)
        yield env
    finally:
        stop(manager, server)


@contextlib.contextmanager
def wine_session(prefix, env):
    """A Wine session of its own in `prefix` (made already) on the display of
    `env`, warm: its helper processes have started, away from the caller's
    pipes. Yields; the session ends as the block does."""
    server = subprocess.Popen([WINE_SCRIPT, "server", prefix], env=env, start_new_session=True,
                              **QUIET)
    try:
        subprocess.run([WINE_SCRIPT, "run", prefix, "cmd", "/c", "exit"], env=env, timeout=BOUND,
                       check=True, **QUIET)
        yield
    finally:
        subprocess.run([WINE_SCRIPT, "kill", prefix], env=env, timeout=BOUND, **QUIET)
        try:
            server.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


@contextlib.contextmanager
def wine_desktop(size, prefix):
    """A managed screen and a warm Wine session in `prefix` on it; yields the environment."""
    with managed_screen(size) as env:
        subprocess.run([WINE_SCRIPT, "prefix", prefix], env=env, check=True, **QUIET)
        with wine_session(prefix, env):
            yield env
