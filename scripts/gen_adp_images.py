#!/usr/bin/python3
"""Write tests/fixtures/model/adp_images.txt: the images of one general site with
an anisotropic displacement tensor under every operation of a space group, as
gemmi makes them (Cartesian positions and Cartesian U through
UnitCell.op_as_transform and Model.transform_pos_and_adp).  The peer of the
tensor rotation of Remove Symmetry.  Run with the system interpreter:

    /usr/bin/python3 scripts/gen_adp_images.py [output file]

Layout per case: "case NUMBER SETTING N", the cell "a b c alpha beta gamma",
the site "x y z", its U (CIF convention) "U11 U22 U33 U12 U13 U23", then N
lines "x y z U11 U22 U33 U12 U13 U23" of distinct images: fractional
coordinates folded into [0, 1) and the Cartesian U (a along x, b in the xy
plane).
"""

import math
import os
import sys

import gemmi

CASES = [
    # monoclinic P 1 21/c 1
    (14, 1, "P 1 21/c 1", (5.1, 6.2, 7.3, 90, 103.5, 90), (0.1234, 0.3141, 0.0417),
     (0.012, 0.018, 0.025, 0.002, 0.004, -0.003)),
    # trigonal R -3 c, hexagonal axes
    (167, 1, "R -3 c:H", (4.76, 4.76, 12.99, 90, 90, 120), (0.1234, 0.3141, 0.0417),
     (0.011, 0.014, 0.021, 0.006, 0.003, -0.002)),
]


def mat(m):
    return [[m[i][j] for j in range(3)] for i in range(3)]


def u_cart(cell, u):
    """U of the CIF convention (basis a*, b*, c* scaled to unit length) to Cartesian."""
    rec = cell.reciprocal()
    n = (rec.a, rec.b, rec.c)
    uc = [[u[0], u[3], u[4]], [u[3], u[1], u[5]], [u[4], u[5], u[2]]]
    ustar = [[n[i] * uc[i][j] * n[j] for j in range(3)] for i in range(3)]
    o = cell.orthogonalization_matrix.tolist()
    ou = [[sum(o[i][k] * ustar[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return [[sum(ou[i][k] * o[j][k] for k in range(3)) for j in range(3)] for i in range(3)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "tests", "fixtures", "model", "adp_images.txt")
    lines = []
    for number, setting, hm, par, xyz, u in CASES:
        cell = gemmi.UnitCell(*par)
        sg = gemmi.SpaceGroup(hm)
        assert sg.number == number
        uc = u_cart(cell, u)
        images = {}
        for op in sg.operations():
            st = gemmi.Structure()
            st.cell = cell
            model = gemmi.Model("1")
            chain = gemmi.Chain("A")
            res = gemmi.Residue()
            res.name = "X"
            atom = gemmi.Atom()
            atom.name = "O"
            atom.element = gemmi.Element("O")
            atom.pos = cell.orthogonalize(gemmi.Fractional(*xyz))
            atom.aniso = gemmi.SMat33f(uc[0][0], uc[1][1], uc[2][2], uc[0][1], uc[0][2],
                                       uc[1][2])
            res.add_atom(atom)
            chain.add_residue(res)
            model.add_chain(chain)
            st.add_model(model)
            st[0].transform_pos_and_adp(cell.op_as_transform(op))
            a = st[0][0][0][0]
            f = cell.fractionalize(a.pos)
            key = tuple(round(v % 1.0, 6) % 1.0 for v in (f.x, f.y, f.z))
            t = a.aniso
            images[key] = (t.u11, t.u22, t.u33, t.u12, t.u13, t.u23)
        lines.append("case %d %d %d" % (number, setting, len(images)))
        lines.append(" ".join("%g" % v for v in par))
        lines.append(" ".join("%.6f" % v for v in xyz))
        lines.append(" ".join("%g" % v for v in u))
        for key in sorted(images):
            lines.append(" ".join("%.6f" % v for v in key) + " " +
                         " ".join("%.8f" % v for v in images[key]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
