#!/usr/bin/env python3
"""Writes a VASP CHGCAR of a graphene sheet: the cell of tests/corpus/vasp/graphene_CONTCAR.vasp
(a = 2.441 A, 10 A of vacuum) and its charge density, the sum of neutral carbon atoms'
densities from single-zeta Slater orbitals (Clementi and Raimondi's exponents: 1s 5.6727,
2s 1.6083, 2p 1.5679 per bohr; two electrons each), times the cell's volume as a CHGCAR
holds it. Not a self-consistent density, but one that winds about the atoms and the bonds
between them as a real one does, for pricing the vector export of its isosurface:
  make_graphene_chgcar.py OUT_CHGCAR [NX NY NZ]
  bench_structure tests/corpus/vasp/graphene_CONTCAR.vasp --density OUT_CHGCAR --cells 3 ...
"""
import math
import sys

BOHR = 0.529177210903
A = [(2.4410462393, 0.0, 0.0), (-1.2205231197, 2.1140080551, 0.0), (0.0, 0.0, 10.0)]
ATOMS = [(0.0, 0.0, 0.0), (1.0 / 3, 2.0 / 3, 0.0)]
SHELLS = [(1, 5.6727), (2, 1.6083), (2, 1.5679)]  # (n, zeta), two electrons each


def shell_density(n, zeta, r):
    """Electrons per cubic bohr at r bohr of two electrons in a Slater orbital."""
    norm2 = (2 * zeta) ** (2 * n + 1) / math.factorial(2 * n)
    return 2 * norm2 * r ** (2 * n - 2) * math.exp(-2 * zeta * r) / (4 * math.pi)


def atom_density(r_angstrom):
    r = r_angstrom / BOHR
    return sum(shell_density(n, z, r) for n, z in SHELLS) / BOHR**3  # per cubic angstrom


def main():
    out = sys.argv[1]
    nx, ny, nz = (int(v) for v in sys.argv[2:5]) if len(sys.argv) >= 5 else (24, 24, 96)
    volume = A[0][0] * A[1][1] * A[2][2]
    # the atoms and their images near the cell
    sites = []
    for i in range(-2, 3):
        for j in range(-2, 3):
            for k in (-1, 0, 1):
                for f in ATOMS:
                    u = (f[0] + i, f[1] + j, f[2] + k)
                    sites.append(tuple(sum(u[d] * A[d][c] for d in range(3)) for c in range(3)))
    values = []
    for z in range(nz):
        for y in range(ny):
            for x in range(nx):
                u = (x / nx, y / ny, z / nz)
                p = [sum(u[d] * A[d][c] for d in range(3)) for c in range(3)]
                rho = 0.0
                for s in sites:
                    r = math.dist(p, s)
                    if r < 6:
                        rho += atom_density(r)
                values.append(rho * volume)
    with open(out, "w") as f:
        f.write("C: graphene, superposed atomic densities\n   1.0\n")
        for v in A:
            f.write("   %.10f %.10f %.10f\n" % v)
        f.write("   C\n   2\nDirect\n")
        for a in ATOMS:
            f.write("  %.10f %.10f %.10f\n" % a)
        f.write("\n %d %d %d\n" % (nx, ny, nz))
        for k in range(0, len(values), 5):
            f.write(" " + " ".join("%.11E" % v for v in values[k : k + 5]) + "\n")


if __name__ == "__main__":
    main()
