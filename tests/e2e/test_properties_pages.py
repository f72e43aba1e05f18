"""Edit > Properties > Atoms, Polyhedra and Lattice Planes on the forsterite project, under
a window manager. Atoms: another radii type changes the atoms at once, Cancel gives the old
picture and a byte-identical project, OK and Save change only the radii lines. Polyhedra:
tile 4 changes the style, a new Si face colour leaves Mg's alone. Lattice Planes: (0 0 0)
is refused with a message and adds nothing, (1 0 0) appears and can be deleted, Cancel brings the opening planes back,
OK and Save list exactly the planes shown, Clear all with Preview cleared waits for OK.
A document without polyhedra opens the Polyhedra page as well."""

import os
import re
import sys
import time

from dialog_e2e import STATS, ProjectSession
from dialog_e2e import differing as pixels_differing
from zelk_e2e import REPO, check, limit, main, run

DIALOG = r"^Properties - \(forsterite\.zlk\)$"
DIALOG_CIF = r"^Properties - \(forsterite\.cif\)$"
DIALOG_X = 596  # the dialog's left edge: at the screen's right border
VIEW_RIGHT = 590  # pixels of the main window compared: left of the dialog

# Places in the dialog's own pixels (its pages are laid out by their sizers).
PREVIEW = (33, -66)  # from the bottom
RADII_CHOICE = (410, 112)
STYLE_TILE_4 = (347, 166)
CENTRAL_ATOM = (229, 249)
FACE_RED = (145, 289)
INDEX_H, INDEX_K, INDEX_L = (167, 223), (247, 223), (326, 223)
FIRST_ROW = (40, 331)
ADD, DELETE, CLEAR = (619, 318), (619, 395), (619, 433)


def differing(a, b):
    return pixels_differing(a, b, VIEW_RIGHT)


def changed_lines(a, b):
    ra, rb = a.decode().splitlines(), b.decode().splitlines()
    check(len(ra) == len(rb), "the project keeps its number of lines")
    return [y for x, y in zip(ra, rb) if x != y]


def section(data, key):
    """The lines after key up to the end marker of a list."""
    rows = data.decode().splitlines()
    out = []
    for row in rows[rows.index(key) + 1:]:
        if row.split()[0] == "0":
            return out
        out.append(row)
    return out


class Session(ProjectSession):
    def __init__(self, exe):
        super().__init__(exe)
        self.wid = None

    def open_page(self, key, title=DIALOG):
        self.z.menu("alt+e", "p", key)
        self.wid = self.opened(self.z.wait_window(title, timeout=20), DIALOG_X, 150)

    def click(self, at, handled=True):
        x, y = at
        if y < 0:
            y += self.z.geometry(self.wid)[3]
        super().click(self.wid, x, y, handled)

    def type_into(self, at, text):
        self.click(at)
        self.keys("ctrl+a")
        run(["xdotool", "type", "--delay", "60", text], self.z.env)
        self.keys("Return")

    def choose_next(self, at):
        """Opens a choice and takes the entry below the selected one. The choice's list is
        the toolkit's own window: the keys wait for it to open and to close again."""
        z = self.z
        before = len(z.popups())
        x, y = at
        run(["xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click", "1"], z.env)
        deadline = time.time() + limit(20)
        while len(z.popups()) <= before:
            check(time.time() < deadline, "the choice did not open")
            time.sleep(0.05)
        run(["xdotool", "key", "--delay", "80", "Down", "Return"], z.env)
        while len(z.popups()) > before:
            check(time.time() < deadline, "the choice did not close")
            time.sleep(0.05)
        z.handled()
        z.wait_frames()

    def close(self, key):
        """Closes the dialog with key; returns the frame count from before."""
        self.activate(self.wid)
        n = self.z.frames()
        self.keys(key)
        self.dialog_gone(r"^Properties - ")
        return n


def atoms(s, base, saved_before):
    s.open_page("a")
    s.choose_next(RADII_CHOICE)  # Atomic -> Ionic
    check(differing(base, s.shot("ionic")) > 200, "the atoms change size at once")
    n = s.close("Escape")
    check(differing(base, s.shot("atoms_cancelled", since=n)) == 0,
          "Cancel gives the old picture")
    check(s.save(2) == saved_before, "Cancel then Save: the project is byte-identical")

    s.open_page("a")
    s.choose_next(RADII_CHOICE)
    s.close("alt+o")
    after = s.save(3)
    lines = changed_lines(saved_before, after)
    check("RADII 1" in lines, "the radii type is saved: %r" % lines)
    spec = re.compile(r"^ +[123] +(Mg|Si|O) ")
    for line in lines:
        check(line == "RADII 1" or spec.match(line), "only the radii lines change: %r" % line)
    return after


def polyhedra(s, saved_before):
    base = s.shot("poly_base")
    mg_before = [r for r in section(saved_before, "ATOMT") if r.split()[1] == "Mg"]
    s.open_page("p")
    s.click(STYLE_TILE_4)
    check(differing(base, s.shot("style4")) > 200, "tile 4 changes the polyhedra at once")
    s.choose_next(CENTRAL_ATOM)  # Mg -> Si
    s.type_into(FACE_RED, "0")
    s.close("alt+o")
    after = s.save(4)
    check("POLYS 4" in after.decode().splitlines(), "the style is saved")
    specs = {r.split()[1]: r.split() for r in section(after, "ATOMT")}
    check(specs["Si"][6] == "0.0000", "Si's face colour is saved: %r" % specs["Si"])
    check([r for r in section(after, "ATOMT") if r.split()[1] == "Mg"] == mg_before,
          "Mg's colour stays")
    return after


def planes(s, saved_before):
    base = s.shot("planes_base")
    s.open_page("l")
    for at in (INDEX_H, INDEX_K, INDEX_L):
        s.type_into(at, "0")
    s.click(ADD, handled=False)  # (0 0 0): refused with a message, nothing added
    box = s.z.wait_window("^Warning !$")
    run(["xdotool", "windowactivate", "--sync", box], s.z.env, check_rc=False)
    s.z.drawn(box)  # the toolkit's own box: it takes its key once drawn
    run(["xdotool", "key", "--clearmodifiers", "Return"], s.z.env)
    s.z.wait_gone("^Warning !$")
    s.activate(s.wid)
    check(differing(base, s.shot("planes_zero")) == 0, "(0 0 0) adds no plane")
    check(s.z.alive(), "the program goes on")
    s.type_into(INDEX_H, "1")
    s.click(ADD)
    with_plane = s.shot("plane_100")
    check(differing(base, with_plane) > 200, "the plane (1 0 0) appears")
    s.click(FIRST_ROW)
    n = s.z.frames()
    # The button disables itself, and the toolkit then holds the keyboard until the pointer
    # moves: the frame that follows shows the click was acted on.
    s.click(DELETE, handled=False)
    check(differing(base, s.shot("plane_deleted", since=n)) == 0, "the deleted plane goes")
    s.click(ADD)
    check(differing(base, s.shot("plane_again")) > 200, "the plane (1 0 0) again")
    n = s.close("Escape")
    check(differing(base, s.shot("planes_cancelled", since=n)) == 0,
          "Cancel: the opening planes")
    check(s.save(5) == saved_before, "Cancel then Save: the project is byte-identical")

    s.open_page("l")
    s.click(ADD)  # (1 0 0)
    s.type_into(INDEX_K, "1")
    s.click(ADD)  # (1 1 0)
    s.close("alt+o")
    shown = s.shot("planes_ok")
    check(differing(base, shown) > 200, "OK keeps the planes")
    after = s.save(6)
    rows = [r.split()[1:4] for r in section(after, "SPLAN")]
    check(rows == [["1", "0", "0"], ["1", "1", "0"]], "the saved planes: %r" % rows)

    # Clear all with Preview cleared waits for OK.
    s.open_page("l")
    s.click(PREVIEW)
    s.click(CLEAR)
    check(differing(shown, s.shot("cleared_waiting")) == 0, "without Preview nothing changes")
    n = s.close("alt+o")
    check(differing(base, s.shot("cleared", since=n)) == 0, "OK removes the planes")
    check(section(s.save(7), "SPLAN") == [], "no plane is saved")


def without_polyhedra(s):
    z = s.z
    n = z.frames()
    s.open_file(os.path.join(REPO, "data", "examples", "forsterite.cif"))
    z.wait_title("forsterite.cif - ZELK-II")
    counts = z.wait_log(STATS, count=2)
    check(counts[-1][2] == "0", "the CIF builds no polyhedra: %r" % (counts[-1],))
    base = s.shot("cif", since=n)
    s.open_page("p", DIALOG_CIF)
    s.click(STYLE_TILE_4)  # the page is disabled
    s.close("alt+o")
    check(differing(base, s.shot("cif_ok")) == 0, "nothing changes")
    check(z.alive(), "the program goes on")


def test(exe):
    s = Session(exe)
    z = s.z
    try:
        s.start()
        saved_before = s.save(1)
        base = s.shot("base")
        saved = atoms(s, base, saved_before)
        saved = polyhedra(s, saved)
        planes(s, saved)
        without_polyhedra(s)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
