"""View > Geometrical Parameters on a KALDER input whose ORFFE listing lies beside it: the
rows with their esds, a row selects its atoms in the view and logs the listed value, a
Distance pick of the row's atoms selects the row; a listing naming a site the structure
lacks is refused with a log line, and closing the document with its browser open leaves
the program running."""

import os
import re
import shutil
import sys
import time

from zelk_e2e import REPO, Failure, Zelk, blobs, check, limit, main, run

LISTING = os.path.join(REPO, "tests", "fixtures", "formats", "orffe")
ROWS = [  # the listed distances in listing order, as the browser logs them
    "l(Si1-O2) =  1.620(12) Angstrom",
    "l(Si1-O1) =  1.6100(12) Angstrom",
    "l(O1-O2) =  2.6370(0) Angstrom",
]

CELLS = {  # the list cells: number, atoms, listed value(esd)
    "distances": [["1", "Si1", "O2", " 1.620(12)"], ["2", "Si1", "O1", " 1.6100(12)"],
                  ["3", "O1", "O2", " 2.6370(0)"]],
    "angles": [["1", "O1", "Si1", "O2", "109(1)"], ["2", "Si1", "O1", "O2", "35.39(4)"]],
}


def expect_cells(z, timeout=10):
    """Both lists show the rows of the listing."""
    deadline = time.time() + limit(timeout)
    while True:
        got = {name: z.list_cells(name) for name in CELLS}
        if got == CELLS:
            return
        if time.time() > deadline:
            raise Failure("the lists show %r" % (got,))
        time.sleep(0.2)


def copy_input(tmp, name, listing_text=None):
    shutil.copy(os.path.join(LISTING, "silicate.ins"), os.path.join(tmp, name + ".ins"))
    with open(os.path.join(LISTING, "silicate.ffe")) as f:
        text = f.read()
    with open(os.path.join(tmp, name + ".ffe"), "w") as f:
        f.write(listing_text(text) if listing_text else text)
    return os.path.join(tmp, name + ".ins")


def open_browser(z, tab):
    z.menu("alt+v", "g")
    d = z.wait_window(r"^Geometrical Parameters - \(%s\)$" % tab.replace(".", r"\."))
    # Beside the view, tall enough for every row and some empty list below them.
    z.place(d, 740, 0)
    run(["xdotool", "windowsize", "--sync", d, "540", "600"], z.env, check_rc=False)
    z.drawn(d)  # laid out at its new size
    return d


def on(z, wid, action):
    main_wid, z.wid = z.wid, wid
    try:
        return action()
    finally:
        z.wid = main_wid


def changed(before, after):
    """A picture of the pixels that differ (white) from the others (black)."""
    return [[(255, 255, 255) if a != b else (0, 0, 0) for a, b in zip(ra, rb)]
            for ra, rb in zip(before, after)]


def silicon(p):
    """Si is drawn pale, O red."""
    r, g, b = p
    return r > 120 and r - g < 40


def test_browse_and_pick(exe):
    z = Zelk(exe)
    try:
        z.args = [copy_input(z.tmp, "silicate")]
        z.start()
        z.wait_title("silicate.ins - ZELK-II")
        z.wait_log(r"^12 atoms, ")
        x, y, w, h = z.geometry()
        view = (200, 70, 735, 515)
        before = z.settled_screenshot("before", since=0)

        d = open_browser(z, "silicate.ins")
        expect_cells(z)
        on(z, d, lambda: z.screenshot("browser"))
        # Keyboard through the distance rows: each shows and logs its listed value(esd).
        on(z, d, lambda: z.click(100, 500))  # the empty list below the rows
        run(["xdotool", "key", "--delay", "200", "Home"], z.env)
        z.wait_log("^" + re.escape(ROWS[0]))
        for k in (1, 2):
            run(["xdotool", "key", "Down"], z.env)
            z.wait_log("^" + re.escape(ROWS[k]))
        n = z.frames()
        run(["xdotool", "key", "Up"], z.env)  # back to Si1-O1
        z.wait_log("^" + re.escape(ROWS[1]), count=2)
        after = z.settled_screenshot("row_selected", since=n)

        # The two atoms the row selected are drawn anew; Si1 is the pale one.
        spots = blobs(changed(before, after), lambda p: p[0] == 255, view, step=2,
                      min_size=60)
        check(len(spots) == 2, "two atoms selected by the row, found %r" % (spots,))
        spots = [(cx, cy) for _, cx, cy in spots]
        spots.sort(key=lambda s: not silicon(before[s[1]][s[0]]))
        check(silicon(before[spots[0][1]][spots[0][0]]) and
              not silicon(before[spots[1][1]][spots[1][0]]),
              "one Si and one O atom: %r" % ([before[s[1]][s[0]] for s in spots],))

        # Distance mode: Si1 then O1 is the listed pair, so the browser selects its row
        # and logs the listed value once more; O1 then Si1 is not listed.
        z.click(view[2] - 10, 80)  # the view takes the keyboard focus on a click
        z.key("t", "t", "t")
        for cx, cy in spots:
            z.click(cx, cy)
        z.wait_log(r"^l\(Si1-O1\) = +1\.6\d{4}\(0\) Angstrom")  # the view's own measurement
        z.wait_log("^" + re.escape(ROWS[1]), count=3)
        for cx, cy in reversed(spots):
            z.click(cx, cy)
        z.wait_log(r"^l\(O1-Si1\) = +1\.6\d{4}\(0\) Angstrom")
        z.handled()
        check(z.log().count(ROWS[1]) == 3, "the reverse pick selects no row")
        on(z, d, lambda: z.screenshot("browser_after_pick"))

        # Closing the document closes its browser; the program goes on.
        z.key("ctrl+w")
        z.wait_gone("^Geometrical Parameters", timeout=10)  # with its document
        z.wait_title("ZELK-II")
        z.quit()
    finally:
        z.close()


def test_refused_listing(exe):
    z = Zelk(exe)
    try:
        z.args = [copy_input(z.tmp, "beyond", lambda t: t.replace(
            "   1 (  1,     0 ) (  3,  6002 )", "   1 (  1,     0 ) (  4,  6002 )"))]
        z.start()
        z.wait_title("beyond.ins - ZELK-II")
        z.wait_log(r"^12 atoms, ")
        d = open_browser(z, "beyond.ins")
        found = z.wait_log(r"^The ORFFE listing (.*) names atoms the structure does not have; "
                           r"it was not read\.$")
        check(found[0].endswith("/beyond.ffe"), "the refused listing is named: %r" % found)
        check(z.list_cells("distances") == [] and z.list_cells("angles") == [],
              "a refused listing fills no list")
        on(z, d, lambda: z.screenshot("refused"))
        check(z.alive(), "the program keeps running")

        # "Read *.ffe" of a listing that fits: its rows come.
        shutil.copy(os.path.join(LISTING, "silicate.ffe"), os.path.join(z.tmp, "fits.ffe"))
        dx, dy, dw, dh = z.geometry(d)
        on(z, d, lambda: z.click(dw - 60, 26))
        z.answer_file_dialog("Open", os.path.join(z.tmp, "fits.ffe"))
        expect_cells(z)
        on(z, d, lambda: z.click(100, 500))
        run(["xdotool", "key", "Home"], z.env)
        z.wait_log("^" + re.escape(ROWS[0]))
        # The document took the new listing: quitting asks to save it.
        z.key("ctrl+q")
        ask = z.wait_window(r"^Save changes to a file\?$")
        on(z, ask, lambda: z.key("alt+n"))
        check(z.proc.wait(limit(30)) == 0, "exit status: " + z.stderr_text())
    finally:
        z.close()


def test(exe):
    test_browse_and_pick(exe)
    test_refused_listing(exe)


if __name__ == "__main__":
    sys.exit(main(test))
