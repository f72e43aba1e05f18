"""Edit > Bonds, View > Boundary and View > Orientation on the forsterite project, driven
by clicks on their controls: a deleted rule rebuilds with fewer bonds and leaves the saved
file; a doubled range doubles the atoms while an absurd one is refused and changes nothing;
a direction turns the view, a zero direction leaves it and puts no NaN into the file;
closing the tab with all three open leaves the program running."""

import os
import re
import shutil
import sys

from zelk_e2e import REPO, Zelk, check, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"

# Control positions inside the dialogs (client coordinates, default font).
BONDS_FIRST_ROW = (40, 222)
BONDS_DELETE = (541, 306)
BONDS_APPLY, BONDS_CANCEL = (208, 419), (305, 419)
RANGE_MAX = [(268, 42), (268, 70), (268, 100)]
RANGE_APPLY, RANGE_CANCEL = (78, 150), (168, 150)
ORIENT_PROJ = [(112, 228), (112, 257), (112, 287)]
ORIENT_UP = [(232, 228), (232, 257), (232, 287)]
ORIENT_APPLY, ORIENT_OK = (58, 337), (252, 337)


def stats(z):
    return [tuple(int(v) for v in m) for m in re.findall(STATS, z.log(), re.M)]


def type_into(z, wid, pos, text):
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.click(*pos, wid=wid, handled=True)
    run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], z.env)
    run(["xdotool", "type", "--delay", "40", text], z.env)
    run(["xdotool", "key", "Tab"], z.env)
    z.handled()


def view_pixels(z, name):
    img = z.settled_screenshot(name)
    return [row[200:] for row in img[80:500]]


def section(path, key, lines):
    rows = open(path).read().splitlines()
    i = rows.index(key)
    return rows[i + 1:i + 1 + lines]


def wait_stats(z, count):
    z.wait_log(STATS, count=count)
    return stats(z)[-1]


def test(exe):
    z = Zelk(exe, [])
    project = os.path.join(z.tmp, "forsterite.zlk")
    shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), project)
    z.args = [project]
    try:
        z.start()
        first = wait_stats(z, 1)
        check(first == (97, 130, 23), "forsterite as shipped: %r" % (first,))

        # Bonds: delete the Si-O rule, Apply, then Cancel keeps what was applied.
        z.key("ctrl+b")
        bonds = z.wait_window(r"^Bonds - \(forsterite\.zlk\)$", timeout=20)
        z.click(*BONDS_FIRST_ROW, wid=bonds, handled=True)
        z.click(*BONDS_DELETE, wid=bonds)  # the button disables itself
        z.click(*BONDS_APPLY, wid=bonds)
        after = wait_stats(z, 2)
        check(after[1] < first[1] and after[2] < first[2],
              "fewer bonds and polyhedra without the Si-O rule: %r" % (after,))
        z.click(*BONDS_CANCEL, wid=bonds)
        z.wait_gone(r"^Bonds - ")
        z.focus()
        z.handled()
        check(len(stats(z)) == 2, "Cancel after Apply rebuilds nothing")
        z.save()
        rules = section(project, "SBOND", 2)
        check(rules[0].split()[1:3] == ["Mg", "O"] and rules[1].split()[0] == "0",
              "only the Mg-O rule is saved: %r" % (rules,))

        # Boundary: twice along x, then an absurd range is refused.
        z.menu("alt+v", "b")
        rng = z.wait_window(r"^Boundary - \(forsterite\.zlk\)$", timeout=20)
        type_into(z, rng, RANGE_MAX[0], "2")
        z.click(*RANGE_APPLY, wid=rng)
        doubled = wait_stats(z, 3)
        check(1.5 * after[0] < doubled[0] < 2.1 * after[0],
              "about twice the atoms: %r after %r" % (doubled, after))
        for pos in RANGE_MAX:
            type_into(z, rng, pos, "1000")
        z.click(*RANGE_APPLY, wid=rng)
        z.wait_log(r"^\[error\] This range would build more than the 4\.0 million atoms that can "
                   r"be built\. Narrow the drawing range\. The drawing range is left as it was\.")
        z.dismiss_error_boxes()
        # the dialog takes clicks again once the program is back from the box, which
        # raised the main window over it
        run(["xdotool", "windowraise", rng], z.env, check_rc=False)
        run(["xdotool", "windowfocus", "--sync", rng], z.env, check_rc=False)
        z.handled()
        check(len(stats(z)) == 3, "the refused range builds nothing")
        z.click(*RANGE_CANCEL, wid=rng)
        z.wait_gone(r"^Boundary - ")
        z.save()
        bound = [float(v) for v in section(project, "BOUND", 1)[0].split()]
        check(bound == [0, 2, 0, 1, 0, 1], "the applied range is saved: %r" % (bound,))

        # Orientation: along [1 0 0] with up (0 1 0) turns the view; [0 0 0] does not.
        z.menu("alt+v", "o")
        orient = z.wait_window(r"^Orientation - \(forsterite\.zlk\)$", timeout=20)
        z.place(orient, 900, 600)
        z.drawn(orient)
        before = view_pixels(z, "before")
        for pos, text in zip(ORIENT_PROJ, ("1", "0", "0")):
            type_into(z, orient, pos, text)
        n = z.frames()
        z.click(*ORIENT_APPLY, wid=orient)
        z.wait_frames(n)
        turned = view_pixels(z, "turned")
        check(turned != before, "the view turns")
        type_into(z, orient, ORIENT_PROJ[0], "0")
        z.click(*ORIENT_APPLY, wid=orient, handled=True)
        check(view_pixels(z, "zero") == turned, "a zero direction leaves the view")
        z.click(*ORIENT_OK, wid=orient, handled=True)
        check(z.viewable(orient), "OK with a zero direction keeps the dialog")
        z.save()
        text = open(project).read().lower()
        check("nan" not in text and "inf" not in text, "no NaN in the saved project")
        rows = [[float(v) for v in r.split()] for r in section(project, "SCENE", 3)]
        check(abs(rows[0][2]) > 0.99, "the saved rotation looks along a: %r" % (rows,))

        # Close the tab with all three dialogs open: they go, the program goes on.
        z.key("ctrl+b")
        z.wait_window(r"^Bonds - ", timeout=20)
        z.menu("alt+v", "b")
        z.wait_window(r"^Boundary - ", timeout=20)
        z.key("ctrl+w")
        z.wait_gone(r"^(Bonds|Boundary|Orientation) - ", timeout=60)  # with their document
        z.key("ctrl+o")
        chooser = z.wait_window("^Open$")
        check(z.alive(), "the program goes on")
        run(["xdotool", "windowfocus", "--sync", chooser], z.env, check_rc=False)
        z.drawn(chooser)
        run(["xdotool", "key", "Escape"], z.env)
        z.wait_gone("^Open$")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
