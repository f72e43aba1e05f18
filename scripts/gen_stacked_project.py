#!/usr/bin/env python3
"""Forsterite (data/examples/forsterite.zlk) with 1,600 Na sites on a 40 x 40 grid in
the plane z = 0: the mirror of Pnma at z = 1/4 and the inversion put the images of
each Na site on those of others, thousands at a point within the search range.
Writes the project to standard output, e.g.
  scripts/gen_stacked_project.py > /tmp/stacked.zlk
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    with open(os.path.join(HERE, "..", "data", "examples", "forsterite.zlk")) as f:
        lines = f.read().split("\n")
    out = []
    section = None
    n = 6
    for line in lines:
        word = line.strip()
        if word in ("STRUC",) or word.startswith("THERI"):
            section = word.split()[0]
        if section == "STRUC" and word == "0 0 0 0 0 0 0":
            for i in range(40):
                for j in range(40):
                    n += 1
                    out.append("%3d Na   Na%d  1.0000   %.6f   %.6f   0.000000" % (n, n, i / 40, j / 40))
                    out.append("                         0.000000   0.000000   0.000000")
            section = None
        if section == "THERI" and word == "0 0 0":
            for k in range(7, n + 1):
                out.append("%3d   Na%d  0.010000" % (k, k))
            section = None
        out.append(line)
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
