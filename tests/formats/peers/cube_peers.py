#!/usr/bin/python3
"""ASE's reading of cube files, for the cube cell tests.

    cube_peers.py FILE...   for each file: "file NAME", "cell a b c alpha beta gamma",
                            "grid N1 N2 N3", one line "El f1 f2 f3" per atom (fractional
                            coordinates of position - origin in ASE's cell) and lines
                            "value i j k v" for a few grid points

Run it with the system interpreter (/usr/bin/python3), which sees the Debian packages.
"""

import sys

import numpy as np
from ase.io.cube import read_cube


def main(paths):
    for path in paths:
        with open(path) as f:
            d = read_cube(f)
        atoms, origin, data = d["atoms"], d["origin"], d["data"]
        print("file", path)
        print("cell", *("%.6f" % v for v in atoms.cell.cellpar()))
        print("grid", *data.shape)
        frac = np.linalg.solve(atoms.cell.array.T, (atoms.positions - origin).T).T
        for el, p in zip(atoms.get_chemical_symbols(), frac):
            print(el, *("%.7f" % v for v in p))
        n = data.shape
        for i, j, k in [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (n[0] - 1, n[1] // 2, 3),
                        (2, n[1] - 1, n[2] - 1)]:
            print("value", i, j, k, "%.8g" % data[i, j, k])


if __name__ == "__main__":
    main(sys.argv[1:])
