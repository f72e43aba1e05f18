#!/usr/bin/env python3
"""Writes a Gaussian cube file of a periodic density over one cell: rock salt (NaCl, a cubic
cell of 8 atoms, a = 5.6402 A), wurtzite (ZnO, a hexagonal cell of 4 atoms, a = 3.2498 A,
c = 5.2066 A, u = 0.382), baddeleyite's monoclinic cell and sites (ZrO2, P2_1/c, 12 atoms,
a = 5.1505, b = 5.2116, c = 5.3173 A, beta = 99.23 deg; zinc stands for zirconium, whose
shells the table here lacks) or rock salt's sites in a triclinic cell (a = 5.6, b = 5.9,
c = 6.2 A, alpha = 82, beta = 97, gamma = 104 deg; no real crystal), on N x N x N points. The density is the sum of the neutral atoms'
densities from Slater orbitals (Clementi and Raimondi's exponents), periodic over the cell:
not self-consistent, but one that winds about the atoms as a real one does, for measuring
the vector export of isosurfaces and sections on grids no price was fitted on:
  make_density_grid.py rocksalt|wurtzite|monoclinic|triclinic N OUT.cube
  bench_structure OUT.cube --density OUT.cube --cells 2 --tilt 20,-15 --vector out.pdf
"""
import math
import sys

BOHR = 0.529177210903

# (electrons, n, zeta per bohr) of each shell
SHELLS = {
    "Na": [(2, 1, 10.6259), (2, 2, 3.2857), (6, 2, 3.4009), (1, 3, 0.8358)],
    "Cl": [(2, 1, 16.5239), (2, 2, 5.7152), (6, 2, 6.4966), (2, 3, 2.3561), (5, 3, 2.0387)],
    "Zn": [(2, 1, 29.3576), (2, 2, 10.8835), (6, 2, 14.0065), (2, 3, 6.6271), (6, 3, 6.3137),
           (10, 3, 5.1232), (2, 4, 1.8784)],
    "O": [(2, 1, 7.6579), (2, 2, 2.2458), (4, 2, 2.2266)],
}
NUMBER = {"O": 8, "Na": 11, "Cl": 17, "Zn": 30}


def rocksalt():
    a = 5.6402
    fcc = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
    sites = [("Na", f) for f in fcc]
    sites += [("Cl", ((f[0] + 0.5) % 1, f[1], f[2])) for f in fcc]
    return [(a, 0, 0), (0, a, 0), (0, 0, a)], sites


def wurtzite():
    a, c, u = 3.2498, 5.2066, 0.382
    cell = [(a, 0, 0), (-a / 2, a * math.sqrt(3) / 2, 0), (0, 0, c)]
    sites = [("Zn", (1 / 3, 2 / 3, 0)), ("Zn", (2 / 3, 1 / 3, 0.5)),
             ("O", (1 / 3, 2 / 3, u)), ("O", (2 / 3, 1 / 3, 0.5 + u))]
    return cell, sites


def cell_vectors(a, b, c, alpha, beta, gamma):
    """Cartesian cell vectors, a along x and b in the xy plane."""
    ca, cb, cg = (math.cos(math.radians(x)) for x in (alpha, beta, gamma))
    sg = math.sin(math.radians(gamma))
    cx, cy = c * cb, c * (ca - cb * cg) / sg
    return [(a, 0, 0), (b * cg, b * sg, 0), (cx, cy, math.sqrt(c * c - cx * cx - cy * cy))]


def monoclinic():
    cell = cell_vectors(5.1505, 5.2116, 5.3173, 90, 99.23, 90)
    sites = []
    for element, (x, y, z) in [("Zn", (0.2754, 0.0395, 0.2083)), ("O", (0.0700, 0.3317, 0.3447)),
                               ("O", (0.4496, 0.7569, 0.4792))]:
        for f in [(x, y, z), (-x, y + 0.5, 0.5 - z), (-x, -y, -z), (x, 0.5 - y, 0.5 + z)]:
            sites.append((element, tuple(v % 1 for v in f)))
    return cell, sites


def triclinic():
    _, sites = rocksalt()
    return cell_vectors(5.6, 5.9, 6.2, 82, 97, 104), sites


def shell_density(electrons, n, zeta, r):
    """Electrons per cubic bohr at r bohr of a Slater shell."""
    norm2 = (2 * zeta) ** (2 * n + 1) / math.factorial(2 * n)
    return electrons * norm2 * r ** (2 * n - 2) * math.exp(-2 * zeta * r) / (4 * math.pi)


def main():
    kind, n, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    cell, sites = {"rocksalt": rocksalt, "wurtzite": wurtzite, "monoclinic": monoclinic,
                   "triclinic": triclinic}[kind]()
    cart = lambda f: [sum(f[d] * cell[d][c] for d in range(3)) for c in range(3)]
    cutoff = 3.0  # A: beyond it the densities are below a ten-thousandth of their peaks
    # the grid points about each atom within the cutoff, their indices taken modulo n
    heights = []  # the spacing of the cell's planes along each axis
    volume = abs(cell[0][0] * (cell[1][1] * cell[2][2] - cell[1][2] * cell[2][1])
                 - cell[0][1] * (cell[1][0] * cell[2][2] - cell[1][2] * cell[2][0])
                 + cell[0][2] * (cell[1][0] * cell[2][1] - cell[1][1] * cell[2][0]))
    for d in range(3):
        u, v = cell[(d + 1) % 3], cell[(d + 2) % 3]
        cross = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        heights.append(volume / math.sqrt(sum(x * x for x in cross)))
    reach = [int(math.ceil(cutoff / heights[d] * n)) + 1 for d in range(3)]
    rho = [0.0] * (n * n * n)
    for element, f in sites:
        centre = cart(f)
        g = [f[d] * n for d in range(3)]
        shells = SHELLS[element]
        for i in range(int(g[0]) - reach[0], int(g[0]) + reach[0] + 1):
            for j in range(int(g[1]) - reach[1], int(g[1]) + reach[1] + 1):
                base = cart((i / n, j / n, 0))
                for k in range(int(g[2]) - reach[2], int(g[2]) + reach[2] + 1):
                    p = (base[0] + k / n * cell[2][0], base[1] + k / n * cell[2][1],
                         base[2] + k / n * cell[2][2])
                    r = math.dist(p, centre)
                    if r > cutoff:
                        continue
                    rb = r / BOHR
                    rho[((i % n) * n + j % n) * n + k % n] += sum(
                        shell_density(e, m, z, rb) for e, m, z in shells)
    with open(out, "w") as fh:
        fh.write("%s, superposed atomic densities\n%d x %d x %d points over one cell\n"
                 % (kind, n, n, n))
        fh.write("%5d %12.6f %12.6f %12.6f\n" % (len(sites), 0, 0, 0))
        for v in cell:
            fh.write("%5d %12.6f %12.6f %12.6f\n" % (n, v[0] / n / BOHR, v[1] / n / BOHR,
                                                     v[2] / n / BOHR))
        for element, f in sites:
            p = cart(f)
            fh.write("%5d %12.6f %12.6f %12.6f %12.6f\n"
                     % (NUMBER[element], NUMBER[element], p[0] / BOHR, p[1] / BOHR, p[2] / BOHR))
        for i in range(n):
            for j in range(n):
                row = rho[(i * n + j) * n:(i * n + j + 1) * n]
                for k in range(0, n, 6):
                    fh.write(" ".join("%12.5E" % v for v in row[k:k + 6]) + "\n")


if __name__ == "__main__":
    main()
