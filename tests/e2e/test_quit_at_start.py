"""Ctrl+Q pressed the moment the window shows, before its view is ready and while a file
given on the command line waits to be read: the program ends with status 0, each time."""

import os
import signal
import sys
import time

from zelk_e2e import FIXTURES, Zelk, check, limit, main, run

ROUNDS = 4


def first_window(z):
    """The main window's id as soon as it is mapped: polled closely, for the start goes on."""
    deadline = time.time() + limit(60)
    while time.time() < deadline:
        check(z.alive(), "program ended early: " + z.stderr_text())
        ids = run(["xdotool", "search", "--onlyvisible", "--name", "ZELK-II$"], z.env,
                  check_rc=False).split()
        if ids:
            return ids[-1]
        time.sleep(0.005)
    check(False, "no main window")


def test(exe):
    z = Zelk(exe, [os.path.join(FIXTURES, "forsterite.cif")])
    try:
        for _ in range(ROUNDS):
            z.start_background()
            z.wid = first_window(z)
            # Held while the key is sent, the program finds it among the window's first
            # events.
            os.kill(z.proc.pid, signal.SIGSTOP)
            try:
                z.focus()
                run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], z.env)
            finally:
                z.resume()
            rc = z.proc.wait(limit(60))
            check(rc == 0, "exit status %s: %s" % (rc, z.stderr_text()))
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
