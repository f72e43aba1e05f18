#!/usr/bin/env python3
"""Times the builds that pin the prices of the build estimate (model/build/build_estimate.h)
and prints them as the rows of the table in tests/model/build/build_prices_test.cpp:

    tests/bench/gui/build_prices_bench.py build/bench_structure [RUNS] [NAME...]

Each build is chosen so that one price takes most of its estimate: the fixed work of a
first picture (one cell), atoms (a large range without bonds), bonds (long rock-salt
bonds), polyhedra (many centres about lines of 3 ligands, whose hulls have no faces),
face vertices (rock-salt octahedra), the square of the ligand count (centres about lines
of 20 ligands), balls as large as the view (atoms at one point, and ten thousand sites on a
grid in one plane of forsterite's cell, a hundredth of an A apart); forsterite, a cell of
0.01 A and the other projects of coinciding sites (scripts/gen_stacked_project.py: stacked
in 3-D, in F m -3 m) mix them. Each is read, built, its drawing made and its first picture drawn by
bench_structure under its own Xvfb at 1280 x 1024, with the software GL.

The seconds of a row are CPU seconds, which vary far less with the load of a shared
machine than the wall time does: those of the main thread (the build, the drawing's
batches, the GL's own work on them) plus those of the GL's drawing threads shared over
the 8 cores they draw on when the machine is idle, from the build to the first picture.
Each row is the least of RUNS runs (3 by default; the table took 6), the builds taken in
turn in each round. The row gives the counts the estimate prices, those seconds, the
rise of the resident set over them less that of the first row (the window's GL), the
estimate over the seconds and over the bytes, and as a comment the CPU seconds of all
threads and the load average. NAMEs pick rows by a part of their name (the first row,
the one cell, is always timed: the others' memory is measured from it). Each row takes 1 to 40 CPU seconds."""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
# The cores the software GL draws on when the machine is idle (that of the prices).
CORES = 8
# The prices of the estimate, as model/build/build_estimate.h sets them, for the ratio.
PRICE_NAMES = ("Build", "Atom", "Bond", "Polyhedron", "LigandSquare", "FaceVertex",
               "ViewCovered")


def constants(prefix, names):
    with open(os.path.join(REPO, "model", "build", "build_estimate.h")) as f:
        text = f.read()
    found = []
    for n in names:
        value = re.search(r"const double %s%s = ([\d.e+ -]+);" % (prefix, n), text).group(1)
        found.append(sum(float(term) for term in value.split("+")))  # "400 + 50"
    return found


def prices():
    return constants("kSecondsPer", PRICE_NAMES)


def estimatedBytes(counts):
    atom, bond, vertex = constants("kBytesPer", ("Atom", "Bond", "FaceVertex"))
    return counts[0] * atom + counts[1] * bond + counts[4] * vertex


def p1_cif(path, a, c, gamma, sites):
    """A P 1 cell of edges a, a, c and angle gamma with the sites (element, x, y, z)."""
    with open(path, "w") as f:
        f.write("data_fixture\n_cell_length_a %g\n_cell_length_b %g\n_cell_length_c %g\n"
                "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma %g\n"
                "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 1\n"
                "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n"
                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                "_atom_site_fract_y\n_atom_site_fract_z\n" % (a, a, c, gamma))
        for i, (el, x, y, z) in enumerate(sites):
            f.write("%s%d %s %.6f %.6f %.6f\n" % (el, i + 1, el, x, y, z))


def rocksalt(path):
    subprocess.run([sys.executable, os.path.join(REPO, "tests", "bench", "make_rocksalt_cif.py"),
                    "1", path], check=True)


def stacked(path, layout, sites):
    with open(path, "w") as f:
        subprocess.run([sys.executable, os.path.join(REPO, "scripts", "gen_stacked_project.py"),
                        "--layout", layout, "--sites", str(sites)], stdout=f, check=True)


def zeros(path, n):
    with open(path, "w") as f:
        f.write("%d\natoms at one point\n" % n)
        for i in range(n):
            f.write("%s 0 0 0\n" % ("O" if i % 2 else "Si"))


# Rows whose memory is not compared: the drawing holds far more than the estimate counts
# (the map of hidden pixels of balls as large as the view).
NO_BYTES = "no bytes"


def rows(tmp):
    def at(name):
        return os.path.join(tmp, name)
    rocksalt(at("nacl.cif"))
    p1_cif(at("tiny.cif"), 0.01, 0.01, 90, [("Na", 0, 0, 0), ("Cl", 0.5, 0.5, 0.5)])
    zeros(at("zeros.xyz"), 2000)
    # at each corner a line of B atoms 0.002 A apart (ligands in a line span no face), and
    # Na atoms about it at 0.3 of the edge along each axis, face and body diagonal, each
    # nearer to that line than to any other: each Na is the centre of a polyhedron of the
    # line's atoms, without faces
    def lines(path, ligands, centres):
        sites = [("B", 0.0007 * i, 0, 0) for i in range(ligands)]
        for i in range(27):
            p = [0.3 * ((i // 3 ** axis) % 3 - 1) % 1 for axis in range(3)]
            if any(p) and (centres == 26 or sum(1 for v in p if v) == 1):
                sites.append(("Na", *p))
        p1_cif(path, 3.0, 3.0, 90, sites)
    lines(at("lines3.cif"), 3, 26)
    lines(at("lines20.cif"), 20, 6)
    for layout, sites in (("grid", 10000), ("grid", 20000), ("stack", 10000), ("stack", 40000),
                          ("fm3m", 2500), ("fm3m", 10000)):
        stacked(at("%s%d.zlk" % (layout, sites)), layout, sites)
    forsterite = os.path.join(REPO, "data", "examples", "forsterite.zlk")
    return [
        ("one cell of rock salt", at("nacl.cif"), ["--no-bonds", "--cells", "1"]),
        ("rock salt over 40 cells, no bonds", at("nacl.cif"), ["--no-bonds", "--cells", "40"]),
        ("rock salt over 20 cells, Na-Cl to 6.4 A", at("nacl.cif"),
         ["--no-bonds", "--bond", "Na-Cl:6.4", "--cells", "20"]),
        ("lines of 3 ligands over 25 cells", at("lines3.cif"),
         ["--no-bonds", "--bond", "Na-B:1.6:p", "--cells", "25", "--model", "2"]),
        ("rock salt over 30 cells, octahedra", at("nacl.cif"),
         ["--no-bonds", "--bond", "Na-Cl:3:p", "--cells", "30", "--model", "2"]),
        ("lines of 20 ligands over 20 cells", at("lines20.cif"),
         ["--no-bonds", "--bond", "Na-B:1.0:p", "--cells", "20", "--model", "2"]),
        ("forsterite over 12 cells, polyhedra", forsterite, ["--cells", "12", "--model", "2"]),
        ("0.01 A cell over 6 cells, flat hulls", at("tiny.cif"),
         ["--no-bonds", "--bond", "Na-Cl:0.017:p", "--cells", "6", "--model", "2"], NO_BYTES),
        ("2000 atoms at one point", at("zeros.xyz"), [], NO_BYTES),
        ("10,000 sites on a grid in a plane of forsterite", at("grid10000.zlk"), []),
        ("20,000 sites on a grid in a plane of forsterite", at("grid20000.zlk"), []),
        ("10,000 sites stacked in forsterite", at("stack10000.zlk"), []),
        ("40,000 sites stacked in forsterite", at("stack40000.zlk"), []),
        ("2,500 sites on a grid in rock salt, F m -3 m", at("fm3m2500.zlk"), []),
        ("10,000 sites on a grid in rock salt, F m -3 m", at("fm3m10000.zlk"), []),
    ]


PHASE = (r"^(read|build|window|first frame)\s+[\d.]+ s\s+RSS\s+([\d.]+) MB.*"
         r"cpu\s+([\d.]+) s\s+main\s+([\d.]+) s")


def measure(exe, path, args):
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", exe, path, "--size", "1280x1024",
           "--frames", "0"] + args
    env = dict(os.environ, ZELK_BUILD_SECONDS="1000")  # the large builds are timed too
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=1800, env=env).stdout
    phase = {}
    for name, rss, cpu, main in re.findall(PHASE, out, re.M):
        phase[name] = (float(rss), float(cpu), float(main))
    counts = re.search(r"structure\s+(\d+) atoms, (\d+) bonds, (\d+) polyhedra", out)
    priced = re.search(r"priced\s+(\d+) ligands squared, (\d+) face vertices, ([\d.]+) views", out)
    if not counts or not priced or len(phase) < 4:
        raise RuntimeError("bench_structure said:\n" + out)

    def spent(a, b):  # (CPU of all threads, of the main thread) from phase a to phase b
        return phase[b][1] - phase[a][1], phase[b][2] - phase[a][2]
    # the build, then the first picture; the window and its GL made between them are not
    # the build's work
    allBuild, mainBuild = spent("read", "build")
    allDraw, mainDraw = spent("window", "first frame")
    cpu = allBuild + allDraw
    main = mainBuild + mainDraw
    seconds = main + (cpu - main) / CORES
    grown = (phase["first frame"][0] - phase["read"][0]) * 1024 * 1024
    return [int(v) for v in counts.groups()] + [int(priced.group(1)), int(priced.group(2)),
                                                 float(priced.group(3))], seconds, grown, cpu


def estimate(counts):
    return sum(p * n for p, n in zip(prices(), [1] + list(counts)))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    pick = sys.argv[3:]
    with tempfile.TemporaryDirectory() as tmp:
        every = rows(tmp)
        # the first row, whose memory is the window's, always
        chosen = every[:1] + [r for r in every[1:] if not pick or any(p in r[0] for p in pick)]
        best = {}
        for _ in range(runs):
            for name, path, args, *_ in chosen:
                m = measure(exe, path, args)
                print("# %-40s %.2f s (CPU %.2f s)  load %.1f" %
                      (name, m[1], m[3], os.getloadavg()[0]), file=sys.stderr, flush=True)
                if name not in best or m[1] < best[name][1]:
                    best[name] = m
        # the window's GL, which the estimate does not count: the rise of the first row
        window = best[chosen[0][0]][2] if chosen else 0
        for i, (name, _, _, *flags) in enumerate(chosen):
            counts, seconds, grown, cpu = best[name]
            grown = 0 if i == 0 or NO_BYTES in flags else max(grown - window, 0)
            print('    {"%s", %d, %d, %d, %d, %d, %.1f, %.2f, %.0f, %.2f, %.2f},'
                  '  // CPU %.2f s, load %.1f'
                  % (name, *counts, seconds, grown, estimate(counts) / seconds,
                     estimatedBytes(counts) / grown if grown > 0 else 0, cpu,
                     os.getloadavg()[0]), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
