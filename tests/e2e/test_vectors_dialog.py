"""Edit > Vectors on the forsterite project: a new vector set on three atoms of the list
shows arrows in the view (the editor refuses a negative radius); OK and Save write them into the project, which brings them back
when it is opened again. Deleting the vector and cancelling keeps it."""

import os
import re
import shutil
import sys

from zelk_e2e import REPO, Zelk, check, main, run

EXAMPLE = os.path.join(REPO, "data", "examples", "forsterite.zlk")


def type_radius(z, editor, text):
    z.click(*RADIUS, wid=editor, handled=True)
    run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], z.env)
    run(["xdotool", "type", "--delay", "30", "--", text], z.env)
    run(["xdotool", "key", "Tab"], z.env)
    z.handled()


def ok_of(z, wid):
    """The standard button row sits centred at the bottom: Cancel, then OK."""
    _, _, w, h = z.geometry(wid)
    return w // 2 + 45, h - 38


def cancel_of(z, wid):
    _, _, w, h = z.geometry(wid)
    return w // 2 - 45, h - 38


def view_region(z, since=None):
    """The main window once its view has settled (after frame `since`, if given)."""
    img = z.settled_screenshot("view", since)
    x, y, w, h = z.geometry()
    return img, (200, 70, w - 10, int(h * 0.7))


def changed_pixels(a, b, region):
    x0, y0, x1, y1 = region
    n = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            if sum(abs(p - q) for p, q in zip(a[y][x], b[y][x])) > 60:
                n += 1
    return n


def open_vectors(z):
    z.menu("alt+e", "v")
    wid = z.wait_window(r"^Vectors - \(")
    z.drawn(wid)  # laid out, so that the clicks find their places
    return wid


# Places in the Vectors dialog, from its fixed layout (pixels from its top left).
NEW = (537, 38)
ROW = lambda i: (100, 96 + 23 * i)
VECTOR_ROW = (560, 96)
SET = (444, 124)
DELETE = (717, 38)
RADIUS = (98, 70)  # in the vector editor


def test(exe):
    z = Zelk(exe)
    project = os.path.join(z.tmp, "olivine.zlk")
    shutil.copy(EXAMPLE, project)
    z.args = [project]
    try:
        z.start()
        z.wait_title("olivine.zlk - ZELK-II")
        z.wait_log(r"^\d+ atoms, ")
        before, region = view_region(z, since=0)

        dlg = open_vectors(z)
        z.click(*NEW, wid=dlg, handled=True)
        ed = z.wait_window(r"^Create a New Vector$")
        z.drawn(ed)
        type_radius(z, ed, "-0.1")
        z.click(*ok_of(z, ed), wid=ed, handled=True)
        check(z.viewable(ed), "a negative radius is refused")
        type_radius(z, ed, "0.5")
        z.click(*ok_of(z, ed), wid=ed)
        z.wait_gone("^Create a New Vector$")
        z.click(*ROW(0), wid=dlg, handled=True)
        z.click(*ROW(2), wid=dlg, mods=("shift",), handled=True)
        z.click(*VECTOR_ROW, wid=dlg, handled=True)
        z.click(*SET, wid=dlg, handled=True)
        z.screenshot("dialog_after_set")
        run(["import", "-window", "root", os.path.join(z.tmp, "root_after_set.png")], z.env)
        n = z.frames()
        z.click(*ok_of(z, dlg), wid=dlg)
        after, _ = view_region(z, since=n)
        n = changed_pixels(before, after, region)
        check(n > 30, "arrows appear in the view (%d pixels changed)" % n)

        z.key("ctrl+s")
        z.wait_log(r"^\[status\] The file was successfully saved to: .*olivine\.zlk$")
        with open(project) as f:
            text = f.read()
        arrows = text[text.index("ARROW\n"):]
        check(re.search(r"^ +1 0\.000 0\.000 1\.000 +1\.000 +0\.500 ", arrows, re.M),
              "the vector in the project:\n" + arrows)
        check(" 0 1 2 -1\n" in arrows, "its three atoms in the project:\n" + arrows)

        # Delete it, then Cancel: the record stays.
        dlg = open_vectors(z)
        z.click(*VECTOR_ROW, wid=dlg, handled=True)
        z.click(*DELETE, wid=dlg)  # the button disables itself
        z.click(*cancel_of(z, dlg), wid=dlg)
        z.wait_gone(r"^Vectors - \(")
        check(z.alive(), "still running")
        z.quit()
        with open(project) as f:
            check(f.read() == text, "nothing changed after Cancel")

        again = Zelk(exe, [project], display=z.display, tmp=z.tmp)
        try:
            again.start()
            again.wait_title("olivine.zlk - ZELK-II")
            again.wait_log(r"^\d+ atoms, ")
            reopened, _ = view_region(again, since=0)
            n = changed_pixels(after, reopened, region)
            m = changed_pixels(before, reopened, region)
            check(n < m, "the arrows are back (%d pixels differ from the view with arrows, "
                  "%d from the one without)" % (n, m))
            again.quit()
        finally:
            again.close()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
