"""A project whose drawing range would build millions of atoms with 32 bonds each (a
0.01 A cell over 100 cells on each axis) opens beside a small structure: the build is
refused at once with its estimate in the log, the window answers, the small structure
keeps its atoms, and Ctrl+Q ends the program."""

import os
import sys

from zelk_e2e import FIXTURES, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time = \d+ ms$"
REFUSAL = (r"^This range would build about ([\d.]+ million) atoms, ([\d.]+ million) bonds "
           r"and [\d.]+ million polyhedra, .* Narrow the drawing range or the bond lengths\.$")


def test(exe):
    small = os.path.join(FIXTURES, "nacl_p1.cif")
    wide = os.path.join(FIXTURES, "dense_p1_wide_range.zlk")
    z = Zelk(exe, [small, wide])
    try:
        z.start()
        # the estimate answers in well under the time the build would take
        atoms, bonds = z.wait_log(REFUSAL, timeout=60)[0]
        check(atoms.startswith("2.0") and float(bonds.split()[0]) >= 16, "estimate: %s, %s" %
              (atoms, bonds))
        stats = z.wait_log(STATS, count=2)
        check(stats[0][0] == "2", "the small structure keeps its atoms: %r" % (stats,))
        check(stats[1][0] == "0", "nothing of the wide range is built: %r" % (stats,))
        z.wait_title("dense_p1_wide_range.zlk - ZELK-II")
        z.handled()
        z.quit(timeout=10)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
