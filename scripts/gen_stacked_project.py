#!/usr/bin/env python3
"""Projects whose sites' images fall on one another by the thousand, or none at all. Writes
the project to standard output, e.g.
  scripts/gen_stacked_project.py > /tmp/stacked.zlk
  scripts/gen_stacked_project.py --sites 100000 --layout stack > /tmp/stack.zlk

Layouts (N sites, 1,600 by default):
  grid   forsterite (data/examples/forsterite.zlk, its bond rules kept) with N Na sites on a
         square grid in the plane z = 0: the mirror of Pnma at z = 1/4 and the inversion put
         the images of each Na site on those of others, thousands at a point within the
         search range;
  stack  the same N Na sites on a cubic grid through the whole cell, stacked in 3-D;
  fm3m   rock salt in F m -3 m (Na-Cl bonds up to 3.2 A) with N Na sites on a square grid
         in the plane z = 0, which the group's 192 operations map onto one another;
  pm3m   the same cell in P m -3 m, without bond rules, with N Na sites at distinct general
         positions (a grid of the asymmetric unit, x > y > z), each with 48 images of its
         own: none coincide.
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def grid_points(n, dims):
    """n points of a grid of side ceil(n ** (1 / dims)) over [0, 1), in grid order."""
    side = max(1, int(math.ceil(n ** (1.0 / dims) - 1e-9)))
    out = []
    if dims == 2:
        for i in range(side):
            for j in range(side):
                out.append((i / side, j / side, 0.0))
    else:
        for i in range(side):
            for j in range(side):
                for k in range(side):
                    out.append((i / side, j / side, k / side))
    return out[:n]


def site_lines(number, symbol, label, p):
    line = "%3d %-2s   %s  1.0000   %.6f   %.6f   %.6f" % (number, symbol, label, p[0], p[1], p[2])
    return [line, "                         0.000000   0.000000   0.000000"]


def general_points(n):
    """n points (i, j, k) / (2 (m + 1)) with m >= i > j > k >= 1, the least m that gives
    n: inside the asymmetric unit of P m -3 m, off its mirrors and axes."""
    m = 3
    while m * (m - 1) * (m - 2) // 6 < n:
        m += 1
    out = []
    for i in range(3, m + 1):
        for j in range(2, i):
            for k in range(1, j):
                out.append((i / (2.0 * (m + 1)), j / (2.0 * (m + 1)), k / (2.0 * (m + 1))))
                if len(out) == n:
                    return out
    return out


def rock_salt(lines, group="225 1 F m -3 m", bonds=True):
    """forsterite.zlk turned into rock salt in `group`: cell, sites, the Na-Cl bond rule
    when `bonds` and no operators of its own (the reader takes those of the group)."""
    out = []
    section = None
    for line in lines:
        word = line.strip()
        head = word.split()[0] if word else ""
        if head in ("TITLE", "GROUP", "SYMOP", "CELLP", "STRUC", "THERI", "ATOMT", "SBOND",
                    "TRANM"):
            section = head
            if head != "SYMOP":
                out.append(line)
            if head == "TITLE":
                out.append("Rock salt")
            elif head == "GROUP":
                out.append(group)
            elif head == "TRANM":
                out.append(" 0.000000  0.000000  0.000000  1  0  0   0  1  0   0  0  1")
            elif head == "CELLP":
                out.append("  5.640000   5.640000   5.640000  90.000000  90.000000  90.000000")
                out.append("  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000")
            elif head == "STRUC":
                out += site_lines(1, "Na", "Na1", (0, 0, 0))
                out += site_lines(2, "Cl", "Cl1", (0.5, 0.5, 0.5))
                out.append("  0 0 0 0 0 0 0")
            elif head == "THERI":
                out += ["  1     Na1  0.010000", "  2     Cl1  0.010000", "  0 0 0"]
            elif head == "ATOMT":
                out += ["  1 Na  1.0200  0.9800  0.8000  0.1000  0.9800  0.8000  0.1000",
                        "  2 Cl  1.8100  0.2000  0.9000  0.2000  0.2000  0.9000  0.2000",
                        "  0 0 0 0 0 0"]
            elif head == "SBOND":
                if bonds:
                    out.append("  1 Na Cl    3.20000  0  1  1    0.00000")
                out.append("  0 0 0 0")
            continue
        if section is not None:
            # the template's own lines of the section are dropped; the next keyword ends it
            if word and word.split()[0].isalpha() and word.split()[0].isupper():
                section = None
            else:
                continue
        out.append(line)
    return out


def add_sites(lines, points, first):
    """The points as Na sites after the last site of STRUC, with their THERI lines."""
    out = []
    section = None
    n = first - 1
    for line in lines:
        word = line.strip()
        if word in ("STRUC",) or word.startswith("THERI"):
            section = word.split()[0]
        if section == "STRUC" and word == "0 0 0 0 0 0 0":
            for p in points:
                n += 1
                out += site_lines(n, "Na", "Na%d" % n, p)
            section = None
        if section == "THERI" and word == "0 0 0":
            for k in range(first, n + 1):
                out.append("%3d   Na%d  0.010000" % (k, k))
            section = None
        out.append(line)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sites", type=int, default=1600)
    parser.add_argument("--layout", choices=("grid", "stack", "fm3m", "pm3m"), default="grid")
    args = parser.parse_args()
    with open(os.path.join(HERE, "..", "data", "examples", "forsterite.zlk")) as f:
        lines = f.read().split("\n")
    if args.layout in ("fm3m", "pm3m"):
        if args.layout == "pm3m":
            lines = rock_salt(lines, "221 1 P m -3 m", bonds=False)
        else:
            lines = rock_salt(lines)
        first = 3
    else:
        first = 7
    if args.layout == "pm3m":
        points = general_points(args.sites)
    else:
        points = grid_points(args.sites, 3 if args.layout == "stack" else 2)
    sys.stdout.write("\n".join(add_sites(lines, points, first)))


if __name__ == "__main__":
    main()
