"""Distance mode (key t three times): clicking two atoms writes their distance to the log.
Angle mode (twice more): an atom clicked twice and another make no angle: the log says it
is undefined, with no number."""

import os
import re
import sys

from zelk_e2e import FIXTURES, Zelk, blobs, check, main


def coloured(p):
    return max(p) - min(p) > 60


def test(exe):
    z = Zelk(exe, [os.path.join(FIXTURES, "nacl_p1.cif")])
    try:
        z.start()
        z.wait_title("nacl_p1.cif - ZELK-II")
        z.wait_log(r"^2 atoms, ")
        x, y, w, h = z.geometry()
        z.click(w - 20, 80)  # the view takes the keyboard focus on a click
        z.key("t", "t", "t")
        z.handled()
        img = z.settled_screenshot("distance", since=0)
        atoms = blobs(img, coloured, (200, 70, w, int(h * 0.7)), step=2, min_size=100)
        check(len(atoms) >= 2, "two atoms on screen, found %r" % (atoms,))
        for _, cx, cy in atoms[:2]:
            z.click(cx, cy)
        found = z.wait_log(r"l\((Na1-Cl1|Cl1-Na1)\) = +([0-9.]+)")
        check(abs(float(found[0][1]) - 3.0) < 1e-3, "distance 3 A: %r" % (found,))

        z.click(w - 20, 80)
        z.key("t", "t")  # past Translate to Angle
        (_, ax, ay), (_, bx, by) = atoms[:2]
        for cx, cy in ((ax, ay), (ax, ay), (bx, by)):
            z.click(cx, cy)
        found = z.wait_log(r"^(phi\((\w+)-(\w+)-(\w+)\).*)$")
        line, first, second, third = found[-1]
        check(first == second and third != first, "the atom clicked twice first: %r" % line)
        check(line.endswith(") is undefined: two of its atoms coincide."), line)
        check(re.search(r"nan\(", z.log()) is None, "no number that is none in the log")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
