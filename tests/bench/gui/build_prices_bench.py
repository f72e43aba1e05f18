#!/usr/bin/env python3
"""Times the builds that pin the prices of the build estimate (model/build/build_estimate.h)
and prints them as the rows of the table in tests/model/build/build_prices_test.cpp:

    tests/bench/gui/build_prices_bench.py build/bench_structure [RUNS]

Each build is chosen so that one kind of object takes most of its estimate: the fixed
work of a first picture (one cell), atoms (a large range without bonds), bonds (long
rock-salt bonds), polyhedra with their faces (forsterite), hulls of many ligands without
faces (a cell of 0.01 A), and balls as large as the view (atoms at one point). Each is
read, built, its drawing made and its first picture drawn by bench_structure under its
own Xvfb at 1280 x 1024; the row gives the counts the estimate prices, the seconds from
the build to the first picture (the least of RUNS runs, 3 by default) and the rise of
the resident set. The load average is printed beside each row: time rows only on an
idle machine."""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))


def rocksalt(path):
    subprocess.run([sys.executable, os.path.join(REPO, "tests", "bench", "make_rocksalt_cif.py"),
                    "1", path], check=True)


def tiny_cell(path):
    with open(path, "w") as f:
        f.write("data_tiny\n_cell_length_a 0.01\n_cell_length_b 0.01\n_cell_length_c 0.01\n"
                "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 1\n"
                "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n"
                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                "_atom_site_fract_y\n_atom_site_fract_z\nNa1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n")


def zeros(path, n):
    with open(path, "w") as f:
        f.write("%d\natoms at one point\n" % n)
        for i in range(n):
            f.write("%s 0 0 0\n" % ("O" if i % 2 else "Si"))


def rows(tmp):
    nacl = os.path.join(tmp, "nacl.cif")
    rocksalt(nacl)
    tiny = os.path.join(tmp, "tiny.cif")
    tiny_cell(tiny)
    pile = os.path.join(tmp, "zeros.xyz")
    zeros(pile, 2000)
    forsterite = os.path.join(REPO, "data", "examples", "forsterite.zlk")
    return [
        ("one cell of rock salt", nacl, ["--no-bonds", "--cells", "1"]),
        ("rock salt over 40 cells, no bonds", nacl, ["--no-bonds", "--cells", "40"]),
        ("rock salt over 24 cells, Na-Cl to 6.4 A", nacl,
         ["--no-bonds", "--bond", "Na-Cl:6.4", "--cells", "24"]),
        ("forsterite over 12 cells, polyhedra", forsterite, ["--cells", "12", "--model", "2"]),
        ("0.01 A cell over 6 cells, flat hulls", tiny,
         ["--no-bonds", "--bond", "Na-Cl:0.017:p", "--cells", "6", "--model", "2"]),
        ("2000 atoms at one point", pile, []),
    ]


def measure(exe, path, args):
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", exe, path, "--size", "1280x1024",
           "--frames", "0"] + args
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=1800).stdout
    phase = {}
    for name, secs, rss in re.findall(r"^(read|build|display lists|first frame)\s+([\d.]+) s\s+RSS\s+([\d.]+)",
                                      out, re.M):
        phase[name] = (float(secs), float(rss))
    counts = re.search(r"structure\s+(\d+) atoms, (\d+) bonds, (\d+) polyhedra", out)
    priced = re.search(r"priced\s+(\d+) ligands squared, (\d+) face vertices, ([\d.]+) views", out)
    if not counts or not priced or len(phase) < 4:
        raise RuntimeError("bench_structure said:\n" + out)
    seconds = sum(phase[p][0] for p in ("build", "display lists", "first frame"))
    grown = (phase["first frame"][1] - phase["read"][1]) * 1024 * 1024
    return [int(v) for v in counts.groups()] + [int(priced.group(1)), int(priced.group(2)),
                                                 float(priced.group(3))], seconds, grown


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as tmp:
        for name, path, args in rows(tmp):
            best = None
            for _ in range(runs):
                counts, seconds, grown = measure(exe, path, args)
                if best is None or seconds < best[1]:
                    best = (counts, seconds, grown)
            counts, seconds, grown = best
            print('    {"%s", %d, %d, %d, %d, %d, %.1f, %.2f, %.0f},  // load %.1f' %
                  (name, *counts, seconds, grown, os.getloadavg()[0]), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
