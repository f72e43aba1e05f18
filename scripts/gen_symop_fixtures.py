#!/usr/bin/python3
"""Write the CIFs of tests/fixtures/formats/symops/: operator lists that are no
isometry, translations a little off the table's, lists without the centring of
their name, and names without ":2" over the operators of origin choice 2. The
operators of named groups come from gemmi's table. Run with the system
interpreter, which sees python3-gemmi:

    /usr/bin/python3 scripts/gen_symop_fixtures.py [output directory]
"""

import os
import sys

import gemmi


def ops_of(name):
    return [op.triplet() for op in gemmi.find_spacegroup_by_name(name).operations()]


def write_cif(path, name, ops, cell, sites):
    s = "data_test\n"
    for key, v in zip(("length_a", "length_b", "length_c", "angle_alpha", "angle_beta",
                       "angle_gamma"), cell):
        s += "_cell_%s %s\n" % (key, v)
    if name:
        s += "_symmetry_space_group_name_H-M '%s'\n" % name
    s += "loop_\n_symmetry_equiv_pos_as_xyz\n"
    for o in ops:
        s += "'%s'\n" % o
    s += "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
    s += "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    for label, element, x, y, z in sites:
        s += "%s %s %.4f %.4f %.4f\n" % (label, element, x, y, z)
    with open(path, "w") as f:
        f.write(s)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "tests", "fixtures", "formats", "symops")
    os.makedirs(out, exist_ok=True)
    tri = ("5.0", "6.0", "7.0", "80", "85", "95")
    mono = ("5.0", "6.0", "7.0", "90", "100", "90")
    # c unique: the mirror normal to c.
    mono_c = ("5.0", "6.0", "7.0", "90", "90", "100")
    cub = ("5.64", "5.64", "5.64", "90", "90", "90")
    tet = ("6.6", "6.6", "9.5", "90", "90", "90")
    orth = ("4.0", "5.0", "6.0", "90", "90", "90")
    two = [("Na1", "Na", 0.1, 0.2, 0.3), ("Cl1", "Cl", 0.35, 0.15, 0.4)]
    rock = [("Na1", "Na", 0, 0, 0), ("Cl1", "Cl", 0.5, 0.5, 0.5)]
    files = [
        ("det0_operator.cif", "P 1", ["x,y,z", "x,x,z"], tri, two),
        ("doubled_axis_operator.cif", "P 1", ["x,y,z", "x,y,2z"], tri, two),
        ("p-1_small_shift.cif", "P -1", ["x,y,z", "-x+0.0150,-y+0.0100,-z+0.0050"], tri, two),
        ("mirror_small_shift.cif", "P 1 1 m", ["x,y,z", "x,y,-z+0.0144"], mono_c, two),
        ("c2c_name_p2c_operators.cif", "C 1 2/c 1", ops_of("P 1 2/c 1"), mono, two),
        ("c2c_name_identity_only.cif", "C 1 2/c 1", ["x,y,z"], mono, two),
        ("fm-3m_name_pm-3m_operators.cif", "F m -3 m", ops_of("P m -3 m"), cub, rock),
        ("i41amd_origin2_unsuffixed.cif", "I 41/a m d", ops_of("I 41/a m d:2"), tet,
         [("Zr1", "Zr", 0, 0.75, 0.125), ("O1", "O", 0, 0.07, 0.21)]),
        ("pmmn_origin2_unsuffixed.cif", "P m m n", ops_of("P m m n:2"), orth,
         [("Na1", "Na", 0.25, 0.25, 0.1), ("Cl1", "Cl", 0.25, 0.75, 0.4),
          ("O1", "O", 0.1, 0.25, 0.7)]),
    ]
    for name, group, ops, cell, sites in files:
        write_cif(os.path.join(out, name), group, ops, cell, sites)


if __name__ == "__main__":
    main()
