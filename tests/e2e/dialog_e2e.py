"""What the end-to-end tests of the Properties dialog share: the forsterite project copied
into the run's directory and opened under a window manager, keys sent to the dialog,
screenshots of the view compared left of the dialog, and the project saved and read back."""

import os
import re
import shutil
import time

from zelk_e2e import REPO, Zelk, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
DIALOG = r"^Properties - \(forsterite\.zlk\)$"


def differing(a, b, right):
    """Pixels that differ between two screenshots, left of column right."""
    n = 0
    for ra, rb in zip(a, b):
        for pa, pb in zip(ra[:right], rb[:right]):
            if pa != pb:
                n += 1
    return n


def read(path):
    with open(path, "rb") as f:
        return f.read()


class ProjectSession:
    """A program run on a copy of an example project, under a window manager."""

    def __init__(self, exe, name="forsterite.zlk"):
        self.z = Zelk(exe, [], window_manager=True)
        self.project = os.path.join(self.z.tmp, name)
        shutil.copy(os.path.join(REPO, "data", "examples", name), self.project)
        self.z.args = [self.project]

    def start(self):
        """Starts the program and waits until its project is built and shown."""
        z = self.z
        z.start()
        z.wait_title(os.path.basename(self.project) + " - ZELK-II")
        z.wait_log(STATS)
        z.wait_frames(since=0)

    def keys(self, *keys, wid=None):
        if wid:
            run(["xdotool", "windowactivate", "--sync", wid], self.z.env, check_rc=False)
            time.sleep(0.3)
        run(["xdotool", "key", "--clearmodifiers", "--delay", "80"] + list(keys), self.z.env)
        self.z.wait_frames()  # whatever the keys redraw

    def dialog_gone(self, pattern=DIALOG, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = run(["xdotool", "search", "--onlyvisible", "--name", pattern], self.z.env,
                      check_rc=False)
            if not out.split():
                return
            time.sleep(0.2)
        raise AssertionError("the Properties dialog is still shown")

    def shot(self, name, since=None):
        """The main window once its picture has settled (after frame `since`, if given)."""
        self.z.focus()
        return self.z.settled_screenshot(name, since)

    def save(self, count):
        """Saves the project (the count-th save of the run) and returns its bytes."""
        self.z.key("ctrl+s")
        self.z.wait_log(r"^\[status\] The file was successfully saved to: .*" +
                        re.escape(os.path.basename(self.project)) + "$", count=count)
        return read(self.project)
