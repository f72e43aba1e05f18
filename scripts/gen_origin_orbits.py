#!/usr/bin/python3
"""Write tests/fixtures/model/origin_orbits.txt: for every space group with two
origin choices in gemmi's table, the orbit of one general point under the
operations of its ":1" and of its ":2" setting (the peer the origin-shift table
is tested against).  Run with the system interpreter, which sees python3-gemmi:

    /usr/bin/python3 scripts/gen_origin_orbits.py [output file]

Layout: a line "group N M" (M points per orbit), the point "x y z", then M lines
of the ":1" orbit and M lines of the ":2" orbit, coordinates folded into [0, 1).
"""

import os
import sys

import gemmi

POINT = (0.1234, 0.3141, 0.0417)


def entry(number, ext):
    for sg in gemmi.spacegroup_table():
        if sg.number == number and sg.ext == ext and sg.qualifier == "":
            return sg
    raise SystemExit("group %d has no setting :%s" % (number, ext))


def orbit(sg, p):
    out = set()
    for op in sg.operations():
        q = op.apply_to_xyz(list(p))
        out.add(tuple(round(v % 1.0, 6) % 1.0 for v in q))
    return sorted(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "tests", "fixtures", "model", "origin_orbits.txt")
    numbers = sorted({sg.number for sg in gemmi.spacegroup_table()
                      if sg.ext == "2" and sg.qualifier == ""})
    assert len(numbers) == 24, numbers
    lines = []
    for n in numbers:
        o1 = orbit(entry(n, "1"), POINT)
        o2 = orbit(entry(n, "2"), POINT)
        assert len(o1) == len(o2)
        lines.append("group %d %d" % (n, len(o1)))
        lines.append("%.6f %.6f %.6f" % POINT)
        for q in o1 + o2:
            lines.append("%.6f %.6f %.6f" % q)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
