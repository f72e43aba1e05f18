"""Under a window manager every dialog with a remembered place reopens where the user left it
and as tall as it was left, however it was closed: its OK button (also after Apply), Cancel or
Close, Escape or the window's close box. With fresh settings each first opens centred on the
main window, at its fitted size, which is also the smallest the window manager lets it be.
Then, after a restart, the dialogs open at the places the first run wrote into the settings
file, and places off the screen open the dialogs on the screen. The program starts without a
Gtk-CRITICAL, and opening and closing the dialogs adds no Gtk warning."""

import os
import re
import shutil
import sys
import time

from zelk_e2e import REPO, Zelk, check, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
SCREEN = (1280, 1024)

# The ways to close a dialog, as keys; "close box" is the window manager's Close (Alt+F4).
OK, APPLY_OK, CANCEL, CLOSE, ESCAPE, CLOSE_BOX = (
    "OK", "Apply then OK", "Cancel", "Close", "Escape", "close box")
KEYS = {OK: ["alt+o"], APPLY_OK: ["alt+a", "alt+o"], CANCEL: ["alt+c"], CLOSE: ["alt+c"],
        ESCAPE: ["Escape"], CLOSE_BOX: ["alt+F4"]}
WITH_APPLY = [OK, APPLY_OK, CANCEL, ESCAPE, CLOSE_BOX]
OK_CANCEL = [OK, CANCEL, ESCAPE, CLOSE_BOX]
CLOSE_ONLY = [CLOSE, ESCAPE, CLOSE_BOX]


class Kind:
    def __init__(self, title, opener, closers, pairs, keeps_height=True, wider=False):
        self.pattern = r"^%s - \(forsterite\.zlk\)$" % title
        self.title = title
        self.opener = opener
        self.closers = closers
        self.pairs = pairs  # the remembered pairs of position (and size) in the settings
        self.keeps_height = keeps_height  # a height the user gave is kept
        self.wider = wider  # opens wider than its smallest width


DIALOGS = [
    Kind("Structure", ["ctrl+e"], WITH_APPLY, (2, 3)),
    Kind("Bonds", ["ctrl+b"], WITH_APPLY, (4, 5)),
    Kind("Properties", ["menu", "alt+e", "p", "a"], OK_CANCEL, (0,), keeps_height=False),
    Kind("Boundary", ["menu", "alt+v", "b"], WITH_APPLY, (11,), keeps_height=False),
    Kind("Orientation", ["menu", "alt+v", "o"], WITH_APPLY, (12,), keeps_height=False),
    Kind("Vectors", ["menu", "alt+e", "v"], OK_CANCEL, (6, 7)),
    Kind("Equivalent Positions", ["menu", "alt+v", "e"], CLOSE_ONLY, (8, 9)),
    Kind("Geometrical Parameters", ["menu", "alt+v", "g"], CLOSE_ONLY, (14, 15), wider=True),
]


def open_dialog(z, kind):
    if kind.opener[0] == "menu":
        z.menu(*kind.opener[1:])
    else:
        z.key(*kind.opener)
    return z.wait_window(kind.pattern, timeout=20)


def settled(z, wid):
    """The dialog's client area (x, y, width, height) once the window manager has placed it."""
    last = None
    for _ in range(25):
        now = z.geometry(wid)
        if now == last:
            return now
        last = now
        time.sleep(0.2)
    return last


def outer(z, wid):
    """The dialog's frame (x, y, width, height), title bar and borders included, from the
    client's absolute place (xwininfo) and the window manager's frame extents: xdotool's
    geometry reports a place that openbox shifts by the title bar's height."""
    info = run(["xwininfo", "-id", wid], z.env)
    x, y, w, h = (int(re.search(r"%s:\s+(-?\d+)" % k, info).group(1))
                  for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                  run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], z.env))
    check(m, "no frame extents for %s" % wid)
    left, right, top, bottom = (int(g) for g in m.groups())
    return x - left, y - top, w + left + right, h + top + bottom


def smallest(z, wid):
    """The smallest client area the dialog asks the window manager for."""
    hints = run(["xprop", "-id", wid, "WM_NORMAL_HINTS"], z.env)
    m = re.search(r"minimum size: (\d+) by (\d+)", hints)
    check(m, "no minimum size in %s" % hints)
    return int(m.group(1)), int(m.group(2))


def close_dialog(z, wid, kind, closer):
    run(["xdotool", "windowactivate", "--sync", wid], z.env, check_rc=False)
    z.handled()
    for i, key in enumerate(KEYS[closer]):
        run(["xdotool", "key", "--clearmodifiers", key], z.env)
        if i + 1 < len(KEYS[closer]):
            z.handled()  # Apply has rebuilt the document
    z.wait_gone(kind.pattern)


def near(a, b, slack=2):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def start(z):
    z.start()
    z.wait_title("forsterite.zlk - ZELK-II")
    z.wait_log(STATS)
    z.focus()
    z.handled()  # the menus take keys once the window has taken the focus


def gtk_lines(z, what):
    return [l for l in z.stderr_text().splitlines() if what in l]


def first_open(z, kind, main_window):
    """Opens a dialog that has no remembered place yet; returns it and its fitted size."""
    wid = open_dialog(z, kind)
    x, y, w, h = settled(z, wid)
    mx, my, mw, mh = main_window
    # Centred on the main window (the window manager keeps a dialog taller than the main
    # window on the screen), not at the screen's corner over the main window's menu bar.
    check(abs((x + w / 2) - (mx + mw / 2)) <= 10 and (h > mh or abs((y + h / 2) - (my + mh / 2)) <= 40),
          "%s first opens at %r, the main window stands at %r" % (kind.title, (x, y, w, h),
                                                                   main_window))
    least = smallest(z, wid)
    check(least[1] == h and (least[0] < w if kind.wider else least[0] == w),
          "%s opens at %r but may be made %r" % (kind.title, (w, h), least))
    return wid, (w, h), least


def table(z, kind, main_window):
    """Each way of closing the dialog, in turn: the dialog moved (and made taller), closed,
    and opened again; returns where and how large it was left last."""
    wid, fitted, least = first_open(z, kind, main_window)
    left = None
    for i, closer in enumerate(kind.closers):
        # A place of its own for each row, the dialog wholly on the screen.
        target = (60 + 40 * i, 30 + 15 * i)
        run(["xdotool", "windowmove", "--sync", wid, str(target[0]), str(target[1])], z.env,
            check_rc=False)
        if kind.keeps_height:
            taller = fitted[1] + (40 if i % 2 == 0 else 20)
            run(["xdotool", "windowsize", "--sync", wid, str(fitted[0]), str(taller)], z.env,
                check_rc=False)
        left = settled(z, wid)
        check(not near(left[:2], main_window[:2], 20), "%s was not moved" % kind.title)
        close_dialog(z, wid, kind, closer)
        wid = open_dialog(z, kind)
        again = settled(z, wid)
        expected = left if kind.keeps_height else left[:2] + fitted
        check(near(again, expected),
              "%s closed with %s at %r reopens at %r" % (kind.title, closer, left, again))
        check(smallest(z, wid) == least, "%s closed with %s may be made %r, at first %r" %
              (kind.title, closer, smallest(z, wid), least))
    close_dialog(z, wid, kind, kind.closers[0])
    return left


def test(exe):
    z = Zelk(exe, [], window_manager=True)
    project = os.path.join(z.tmp, "forsterite.zlk")
    shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), project)
    z.args = [project]
    placed = {}
    try:
        start(z)
        check(not gtk_lines(z, "Gtk-CRITICAL"), "the start printed:\n" + z.stderr_text())
        main_window = z.geometry()
        for kind in DIALOGS:
            placed[kind.title] = table(z, kind, main_window)
        check(not gtk_lines(z, "Gtk-"), "the dialogs printed:\n" + z.stderr_text())
        z.save()  # OK and Apply changed the document: nothing to ask at the end
        z.quit()

        # A second run reads the places and heights from the settings file of the first.
        start(z)
        for kind in DIALOGS:
            wid = open_dialog(z, kind)
            got = settled(z, wid)
            where = placed[kind.title]
            check(near(got[:2], where[:2]) and (not kind.keeps_height or near(got, where)),
                  "after a restart %s at %r, expected %r" % (kind.title, got, where))
            close_dialog(z, wid, kind, ESCAPE)
        z.quit()

        # Places off the screen (a larger monitor before): the dialogs open on this one.
        ini = os.path.join(z.tmp, "ZELK.ini")
        lines = open(ini).read().splitlines()
        pairs = len(lines) - 20  # the file ends with the 20 remembered pairs
        for kind in DIALOGS:
            lines[pairs + kind.pairs[0]] = "3000 -2500"
        with open(ini, "w") as f:
            f.write("\n".join(lines) + "\n")
        start(z)
        for kind in DIALOGS:
            wid = open_dialog(z, kind)
            settled(z, wid)
            x, y, w, h = outer(z, wid)
            check(0 <= x and 0 <= y and x + w <= SCREEN[0] and y + h <= SCREEN[1],
                  "%s with its frame on the screen: %r" % (kind.title, (x, y, w, h)))
            close_dialog(z, wid, kind, ESCAPE)
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
