#!/usr/bin/env python3
"""The X server gone while the program waits in ReadKey, sleeps in Delay or
draws: each time the window goes as if the user had closed it, and the
program goes on.

    display_lost.py --probe INPUT_PROBE

For each case the test starts its own X server and window manager, runs
input_probe in a window there, starts the case's step and kills the server
(by its process id) under it. Then, within a bound: the step ends with the
close (ReadKey gives Esc, the loops see WindowClosed()), the calls that read
keys give what they give after a close, Delay returns at once as it does
then, drawing goes on unseen, the program does not spin on the dead connection, and it ends
with status 0 and nothing on standard error once its input ends.
"""

import argparse
import os
import sys
import time

import e2e
import input_window

# How soon the program must have seen the loss, and ended once told to.
LOST_BOUND = 10.0
# The processor time the program may use in a second of waiting for input.
IDLE_CPU = 0.2

# Each case: the step under which the server goes, and what it answers then.
CASES = [
    ("ReadKey", "wait", "27 1"),
    ("Delay", "delays 10", "closed"),
    ("drawing", "draws", "closed"),
]


def cpu_seconds(pid):
    """User and system time of the process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def lose_display(args, name, step, answer):
    with e2e.VirtualScreen(window_manager=True) as screen:
        program = e2e.Program([args.probe], dict(screen.env))
        try:
            probe = input_window.Probe(program)
            probe.answer()  # the page's size: graphics are open
            window = e2e.wait_until(lambda: (screen.windows(visible_only=True) or [None])[0],
                                    "the window")
            probe.step = step
            program.type_line(step.encode() + b"\n")
            if step == "draws":
                # The fills reach the window before the server goes.
                def drawn():
                    shot = screen.screenshot(window, (1, 1))
                    return shot is not None and any(shot.rows[0])

                e2e.wait_until(drawn, "the drawing to show")
            screen.server.kill()
            screen.server.wait()
            got = probe.answer(LOST_BOUND)
            e2e.expect(got == answer, "%s: %r at the loss, expected %r" % (name, got, answer))

            # As after the user's close: Esc at once, and the program goes on.
            for ask, want in (("closed", "1"), ("pressed", "1"), ("keys 2", "27 27"),
                              ("draws 20", "done"), ("title gone", "done")):
                got = probe.ask(ask, LOST_BOUND)
                e2e.expect(got == want, "%s: %r after the loss gave %r, expected %r"
                           % (name, ask, got, want))
            overshoots = [int(v) for v in probe.ask("delay 5 3", LOST_BOUND).split()]
            e2e.expect(max(overshoots) < -2500, "%s: Delay(5) waited after the loss: %r us "
                       "past its 5 ms" % (name, overshoots))

            before = cpu_seconds(program.process.pid)
            time.sleep(1.0)
            used = cpu_seconds(program.process.pid) - before
            e2e.expect(used < IDLE_CPU, "%s: %.2f s of processor time in a second of waiting "
                       "once the display was lost" % (name, used))

            code, out, err = program.finish(LOST_BOUND)
            e2e.expect(code == 0 and err == b"", "%s: exit status %d, stderr %r"
                       % (name, code, err))
        finally:
            program.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    try:
        for name, step, answer in CASES:
            lose_display(args, name, step, answer)
    except e2e.Failure as failure:
        print("FAIL display-lost: %s" % failure, file=sys.stderr)
        return 1
    print("ok display-lost")
    return 0


if __name__ == "__main__":
    sys.exit(main())
