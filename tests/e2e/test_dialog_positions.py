"""Under a window manager, Properties and Boundary reopen where the user left them: moved,
closed and opened again in the same run, then after a restart with the settings file the
first run wrote; a remembered place off the screen opens the dialog on the screen."""

import os
import shutil
import sys
import time

from zelk_e2e import REPO, Zelk, check, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
PROPERTIES = r"^Properties - \(forsterite\.zlk\)$"
BOUNDARY = r"^Boundary - \(forsterite\.zlk\)$"
SCREEN = (1280, 1024)
# Where the user drags them: apart from each other and from where they first open.
TARGETS = {PROPERTIES: (420, 330), BOUNDARY: (140, 520)}


def open_dialog(z, pattern):
    if pattern == PROPERTIES:
        z.menu("alt+e", "p", "a")
    else:
        z.menu("alt+v", "b")
    return z.wait_window(pattern, timeout=20)


def close_dialog(z, wid, pattern):
    run(["xdotool", "windowactivate", "--sync", wid], z.env, check_rc=False)
    run(["xdotool", "key", "--clearmodifiers", "Escape"], z.env)
    z.wait_gone(pattern, timeout=15)


def position(z, wid):
    """Where the dialog's client area stands once the window manager has placed it."""
    last = None
    for _ in range(25):
        now = z.geometry(wid)[:2]
        if now == last:
            return now
        last = now
        time.sleep(0.2)
    return last


def move(z, wid, target):
    run(["xdotool", "windowmove", "--sync", wid, str(target[0]), str(target[1])], z.env,
        check_rc=False)
    return position(z, wid)


def start(z):
    z.start()
    z.wait_title("forsterite.zlk - ZELK-II")
    z.wait_log(STATS)
    z.focus()
    z.handled()  # the menus take keys once the window has taken the focus


def near(a, b, slack=2):
    return abs(a[0] - b[0]) <= slack and abs(a[1] - b[1]) <= slack


def test(exe):
    z = Zelk(exe, [], window_manager=True)
    project = os.path.join(z.tmp, "forsterite.zlk")
    shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), project)
    z.args = [project]
    placed = {}
    try:
        start(z)
        for pattern, target in TARGETS.items():
            wid = open_dialog(z, pattern)
            first = position(z, wid)
            moved = move(z, wid, target)
            check(not near(moved, first, 20), "%s was moved: %r -> %r" % (pattern, first, moved))
            close_dialog(z, wid, pattern)
            again = position(z, open_dialog(z, pattern))
            check(near(again, moved), "%s reopens at %r, left at %r" % (pattern, again, moved))
            placed[pattern] = moved
        # Both open at once, each at its own place.
        for pattern, where in placed.items():
            got = position(z, open_dialog(z, pattern))
            check(near(got, where), "%s at %r, expected %r" % (pattern, got, where))
        for pattern in placed:
            close_dialog(z, z.wait_window(pattern), pattern)
        z.quit()

        # A second run reads the places from the settings file of the first.
        start(z)
        for pattern, where in placed.items():
            wid = open_dialog(z, pattern)
            got = position(z, wid)
            check(near(got, where), "after a restart %s at %r, expected %r" % (pattern, got, where))
            close_dialog(z, wid, pattern)
        z.quit()

        # Places off the screen (a larger monitor before): the dialogs open on this one.
        ini = os.path.join(z.tmp, "ZELK.ini")
        lines = open(ini).read().splitlines()
        pairs = len(lines) - 20  # the file ends with the 20 remembered pairs
        for pair in (0, 11):      # the places of Properties and Boundary
            lines[pairs + pair] = "3000 -2500"
        with open(ini, "w") as f:
            f.write("\n".join(lines) + "\n")
        start(z)
        for pattern in placed:
            wid = open_dialog(z, pattern)
            x, y, w, h = z.geometry(wid)
            check(0 <= x and 0 <= y and x + w <= SCREEN[0] and y + h <= SCREEN[1],
                  "%s on the screen: %r" % (pattern, (x, y, w, h)))
            close_dialog(z, wid, pattern)
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
