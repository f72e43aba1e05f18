"""Builds that would hold the window far too long are refused at once, in a message box:
a project whose drawing range would build millions of atoms with 32 bonds each (a 0.01 A
cell over 100 cells on each axis) opens beside a small structure without its model, and
an XYZ frame of 50,000 atoms at one point (balls as large as the view, piled up) is not
opened at all. The window answers, the small structure keeps its atoms, and Ctrl+Q ends
the program."""

import os
import sys

from zelk_e2e import FIXTURES, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time = \d+ ms$"
REFUSAL = (r"^This range would build about ([\d.]+ million) atoms, ([\d.]+ million) bonds "
           r"and [\d.]+ million polyhedra, .* Narrow the drawing range or the bond lengths\. "
           r"It opens without its model")
MOLECULE = (r"^This molecule would build about (\d+) atoms, \d+ bonds and 0 polyhedra, "
            r".* Shorten the bond lengths or open a smaller molecule\.$")


def test(exe):
    small = os.path.join(FIXTURES, "nacl_p1.cif")
    wide = os.path.join(FIXTURES, "dense_p1_wide_range.zlk")
    z = Zelk(exe)
    zeros = os.path.join(z.tmp, "zeros.xyz")
    with open(zeros, "w") as f:
        f.write("50000\nframe of zeros\n" + "Si 0 0 0\nO 0 0 0\n" * 25000)
    z.args = [small, wide, zeros]
    try:
        z.start_background()
        # the estimate answers in well under the time the build would take
        atoms, bonds = z.wait_log(REFUSAL, timeout=60)[0]
        check(atoms.startswith("2.0") and float(bonds.split()[0]) >= 16, "estimate: %s, %s" %
              (atoms, bonds))
        # One box at a time: the program reads the next file as soon as a box is answered.
        check(z.dismiss_error_boxes(most=1) == 1, "a message box for the wide range")
        check(z.wait_log(MOLECULE, timeout=60)[0] == "50000", "the frame of zeros is refused")
        check(z.dismiss_error_boxes(most=1) == 1, "a message box for the frame of zeros")
        z.wid = z.wait_window("ZELK-II$")
        stats = z.wait_log(STATS, count=2)
        check(len(stats) == 2, "the frame of zeros is not built: %r" % (stats,))
        check(stats[0][0] == "2", "the small structure keeps its atoms: %r" % (stats,))
        check(stats[1][0] == "0", "nothing of the wide range is built: %r" % (stats,))
        z.wait_title("dense_p1_wide_range.zlk - ZELK-II")
        z.handled()
        z.quit(timeout=10)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
