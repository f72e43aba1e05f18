#!/usr/bin/python3
"""Write the P 1 sites gemmi expands a CIF into (SmallStructure.
get_all_unit_cell_sites), one "label x y z" line each, coordinates folded into
[0, 1): the peer of Remove Symmetry.  Run with the system interpreter:

    /usr/bin/python3 scripts/gen_p1_sites.py tests/fixtures/e2e/forsterite.cif \
        tests/fixtures/model/forsterite_p1.txt
"""

import sys

import gemmi


def main():
    st = gemmi.read_small_structure(sys.argv[1])
    lines = []
    for site in st.get_all_unit_cell_sites():
        f = [round(v % 1.0, 6) % 1.0 for v in (site.fract.x, site.fract.y, site.fract.z)]
        lines.append("%s %.6f %.6f %.6f" % (site.label, f[0], f[1], f[2]))
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
