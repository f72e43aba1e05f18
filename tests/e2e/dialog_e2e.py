"""What the end-to-end tests of the Properties dialog share: the forsterite project copied
into the run's directory and opened under a window manager, keys sent to the dialog,
screenshots of the view compared left of the dialog, and the project saved and read back."""

import os
import re
import shutil

from zelk_e2e import REPO, Zelk, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
DIALOG = r"^Properties - \(forsterite\.zlk\)$"
CLOSING = ("Escape", "alt+o")  # keys that close a dialog: the caller waits for it to go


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

    def activate(self, wid):
        """Window wid active, through the window manager, and its focus taken."""
        run(["xdotool", "windowactivate", "--sync", wid], self.z.env, check_rc=False)
        self.z.handled()

    def opened(self, wid, x, y):
        """A dialog just shown, moved to x, y, active and drawn."""
        self.z.place(wid, x, y)
        self.activate(wid)
        self.z.drawn(wid)
        return wid

    def keys(self, *keys, wid=None):
        """Keys to the focused window (to wid, made active first); then the program has
        acted on them and drawn what they changed."""
        if wid:
            self.activate(wid)
        run(["xdotool", "key", "--clearmodifiers", "--delay", "80"] + list(keys), self.z.env)
        if not any(k in CLOSING for k in keys):
            self.z.handled()
        self.z.wait_frames()

    def click(self, wid, x, y, handled=True):
        """A click into window wid; with handled, once the program has acted on it. The
        pointer leaves the place and comes back first: a button takes a click only when the
        pointer entered it, and a second click at the same place after the focus went to
        another window (which may count as the pointer leaving) would be lost."""
        run(["xdotool", "mousemove", "--window", wid, "0", "0", "mousemove", "--window", wid,
             str(x), str(y), "click", "1"], self.z.env)
        if handled:
            self.z.handled()

    def dialog_gone(self, pattern=DIALOG, timeout=15):
        self.z.wait_gone(pattern, timeout)

    def shot(self, name, since=None):
        """The main window once its picture has settled: after frame `since` when given,
        else once the program has acted on the input so far and draws no more."""
        self.z.focus()
        if since is None:
            self.z.handled()
        return self.z.settled_screenshot(name, since)

    def open_file(self, path):
        """Ctrl+O and path typed into the chooser."""
        self.z.key("ctrl+o")
        self.z.answer_file_dialog("Open", path)

    def save(self, count):
        """Saves the project (the count-th save of the run) and returns its bytes."""
        self.z.key("ctrl+s")
        self.z.wait_log(r"^\[status\] The file was successfully saved to: .*" +
                        re.escape(os.path.basename(self.project)) + "$", count=count)
        return read(self.project)
