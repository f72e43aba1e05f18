#!/usr/bin/python3
"""Structures whose cell vectors form a left-handed set, written in the layouts that give a
cell as three vectors, and what ASE and spglib make of a file, for the handedness tests.

    handed_peers.py make DIR     writes the fixtures into DIR, one file name per line out:
                                 a P 32 2 1 quartz with c pointing down as a VASP file with
                                 a grid (CHGCAR layout), as a VASP file in Cartesian
                                 coordinates and as XSF with a data grid, and a
                                 chiral molecule CHFClBr in a cube file with a left-handed box.
                                 Every grid value is |r - r0| + 0.37 |r - r1|, r the grid
                                 point and r0, r1 the first two atoms (A, without folding).
    handed_peers.py read FILE... for each file (cube, xsf, cif, else VASP): "file NAME",
                                 "volume V" (the signed volume of the first four atoms,
                                 (r1 - r0) . ((r2 - r0) x (r3 - r0))) and "group N" (spglib's
                                 space-group number)

Run it with the system interpreter (/usr/bin/python3), which sees the Debian packages.
"""

import io
import os
import sys
import warnings

import numpy as np
import spglib
from ase import Atoms
from ase.io import read, write
from ase.io.cube import write_cube
from ase.spacegroup import crystal

warnings.simplefilter("ignore")


def grid_values(atoms, origin, steps, shape):
    """The test function at every point origin + i steps[0] + j steps[1] + k steps[2]."""
    idx = np.indices(shape).reshape(3, -1).T
    pts = origin + idx @ steps
    r0, r1 = atoms.positions[0], atoms.positions[1]
    v = np.linalg.norm(pts - r0, axis=1) + 0.37 * np.linalg.norm(pts - r1, axis=1)
    return v.reshape(shape)


def quartz_down():
    """P 32 2 1 quartz, its cell turned so that c points down: a, b, -c."""
    q = crystal(["Si", "O"], [(0.4697, 0, 2 / 3), (0.4135, 0.2669, 0.1191 + 2 / 3)],
                spacegroup=154, cellpar=[4.916, 4.916, 5.405, 90, 90, 120])
    cell = q.cell[:].copy()
    cell[2] = -cell[2]
    return Atoms(q.numbers, positions=q.positions, cell=cell, pbc=True)


def write_chgcar(path, atoms, shape):
    head = io.StringIO()
    write(head, atoms, format="vasp", direct=True)
    cell = atoms.cell[:]
    data = grid_values(atoms, np.zeros(3), cell / np.array(shape)[:, None], shape)
    volume = abs(np.linalg.det(cell))
    # CHGCAR: the values times the cell volume, x fastest.
    flat = (data * volume).transpose(2, 1, 0).ravel()
    with open(path, "w") as f:
        f.write(head.getvalue())
        f.write("\n%d %d %d\n" % shape)
        for i in range(0, len(flat), 5):
            f.write(" ".join("%.11e" % v for v in flat[i:i + 5]) + "\n")


def write_xsf(path, atoms, shape):
    cell = atoms.cell[:]
    # A general grid: its points include the far faces of the cell.
    data = grid_values(atoms, np.zeros(3), cell / (np.array(shape) - 1)[:, None], shape)
    with open(path, "w") as f:
        f.write("CRYSTAL\nPRIMVEC\n")
        for v in cell:
            f.write("%.10f %.10f %.10f\n" % tuple(v))
        f.write("PRIMCOORD\n%d 1\n" % len(atoms))
        for z, p in zip(atoms.numbers, atoms.positions):
            f.write("%d %.10f %.10f %.10f\n" % (z, *p))
        f.write("BEGIN_BLOCK_DATAGRID_3D\ntest\nBEGIN_DATAGRID_3D_values\n")
        f.write("%d %d %d\n0 0 0\n" % shape)
        for v in cell:
            f.write("%.10f %.10f %.10f\n" % tuple(v))
        flat = data.transpose(2, 1, 0).ravel()
        for i in range(0, len(flat), 6):
            f.write(" ".join("%.10e" % v for v in flat[i:i + 6]) + "\n")
        f.write("END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n")


def write_molecule_cube(path, shape):
    # CHFClBr, one of its enantiomers, in a box whose third edge points down.
    mol = Atoms("CHFClBr", positions=[(0, 0, 0), (0.63, 0.63, 0.63), (-0.78, -0.78, 0.78),
                                       (-1.02, 1.02, -1.02), (1.12, -1.12, -1.12)])
    mol.positions += (5.0, 4.0, 4.5)
    cell = np.array([(9.0, 0, 0), (1.0, 8.5, 0), (0.5, 0.7, -9.5)])
    origin = np.array([0.0, 0.0, 9.0])
    mol.cell = cell
    data = grid_values(mol, origin, cell / np.array(shape)[:, None], shape)
    with open(path, "w") as f:
        write_cube(f, mol, data=data, origin=origin)


def make(d):
    q = quartz_down()
    write_chgcar(os.path.join(d, "quartz_CHGCAR"), q, (5, 6, 7))
    write(os.path.join(d, "quartz_cartesian.vasp"), q, format="vasp", direct=False)
    write_xsf(os.path.join(d, "quartz.xsf"), q, (5, 6, 7))
    write_molecule_cube(os.path.join(d, "chfclbr.cube"), (6, 7, 8))
    print("quartz_CHGCAR\nquartz_cartesian.vasp\nquartz.xsf\nchfclbr.cube")


def read_any(path):
    if path.endswith(".cube"):
        return read(path, format="cube")
    if path.endswith(".xsf"):
        return read(path, format="xsf")
    if path.endswith(".cif"):
        return read(path, format="cif")
    return read(path, format="vasp")


def report(path):
    a = read_any(path)
    r = a.positions[:4]
    vol = np.dot(r[1] - r[0], np.cross(r[2] - r[0], r[3] - r[0]))
    ds = spglib.get_symmetry_dataset((a.cell[:], a.get_scaled_positions(wrap=True), a.numbers),
                                     symprec=1e-3)
    print("file", os.path.basename(path))
    print("volume %.6f" % vol)
    print("group", ds.number if hasattr(ds, "number") else ds["number"])


def main(argv):
    if argv[0] == "make":
        make(argv[1])
    elif argv[0] == "read":
        for p in argv[1:]:
            report(p)


if __name__ == "__main__":
    main(sys.argv[1:])
