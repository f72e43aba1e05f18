#!/usr/bin/env python3
"""Writes a rock-salt (NaCl) supercell of n x n x n conventional cells as a P 1 CIF.

The view then shows (2n+1)^3 atoms: n=5 gives 1,331, n=11 12,167, n=24 117,649 and
n=50 1,030,301 (write that one out as a project with bench_structure --save).
Usage: make_rocksalt_cif.py N OUT.cif
"""
import sys


def main():
    n = int(sys.argv[1])
    out = sys.argv[2]
    a = 5.6402 * n
    m = 2 * n
    with open(out, "w") as f:
        f.write(f"data_NaCl_{n}x{n}x{n}\n")
        f.write(f"_cell_length_a {a:.4f}\n_cell_length_b {a:.4f}\n_cell_length_c {a:.4f}\n")
        f.write("_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n")
        f.write("_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 1\n")
        f.write("loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n")
        f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n")
        f.write("_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n")
        f.write("_atom_site_occupancy\n")
        lines = []
        k = 0
        for i in range(m):
            for j in range(m):
                for l in range(m):
                    el = "Na" if (i + j + l) % 2 == 0 else "Cl"
                    k += 1
                    lines.append(f"{el}{k} {el} {i / m:.6f} {j / m:.6f} {l / m:.6f} 1\n")
        f.writelines(lines)


if __name__ == "__main__":
    main()
