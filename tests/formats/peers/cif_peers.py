#!/usr/bin/python3
"""CIF files as gemmi and pymatgen write them, and what gemmi, pymatgen and ASE make
of a file, for the symmetry round-trip tests.

    cif_peers.py make DIR           writes the test CIFs into DIR, one name per line out
    cif_peers.py expand FILE...     gemmi's expansion of each file: the operators of its
                                    operator loop, else of its Hall symbol, else of its
                                    H-M symbol, applied to every site, folded into the cell
    cif_peers.py gemmi FILE...      gemmi.read_small_structure: the group it finds, the
                                    cell that group makes of the sites, their U
    cif_peers.py pymatgen FILE...   pymatgen's CifParser: the sites of the cell
    cif_peers.py ase-cif FILE...    ASE's CIF reader: the sites of the cell
    cif_peers.py ase-pdb FILE...    ASE's PDB reader: the atoms
    cif_peers.py hall-table         "Hall|op;op;..." for every setting gemmi tabulates
    cif_peers.py shifted-table      "Hall|a b c alpha beta gamma|op;op;..." for every setting
                                    gemmi tabulates, its origin moved by (1/12, 1/6, 1/4),
                                    with a cell its rotations keep
    cif_peers.py name-cases         "H-M|Hall|listed ops|number|expected ops" rows: every
                                    name form of every setting gemmi tabulates, and
                                    symbols with operator lists, with gemmi's operations

Run it with the system interpreter (/usr/bin/python3), which sees the Debian packages.
Every listing is "file NAME" followed by lines "El x y z" (and "U label u11 ... u23"),
positions rounded to 5 decimals and sorted.
"""

import math
import os
import sys
import warnings

import gemmi

warnings.simplefilter("ignore")

SPINEL = ("Mg1", "Mg", (0.125, 0.125, 0.125)), ("Al1", "Al", (0.5, 0.5, 0.5)), \
         ("O1", "O", (0.2625, 0.2625, 0.2625))
# A general position and a site on a special position of most groups.
GENERAL = ("Fe1", "Fe", (0.1234, 0.2345, 0.3456)), ("O1", "O", (0.0, 0.0, 0.0))


def fold(v):
    v = v - math.floor(v)
    return 0.0 if v > 1 - 1e-5 else v


def block_with(name, cell, sites, hm=None, hall=None, ops=None, uiso=0.0068, adp=None):
    doc = gemmi.cif.Document()
    b = doc.add_new_block(name)
    for tag, v in zip(("length_a", "length_b", "length_c", "angle_alpha", "angle_beta",
                       "angle_gamma"), cell):
        b.set_pair("_cell_" + tag, str(v))
    if hm:
        b.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote(hm))
    if hall:
        b.set_pair("_space_group_name_Hall", gemmi.cif.quote(hall))
    if ops:
        loop = b.init_loop("_space_group_symop_", ["id", "operation_xyz"])
        for i, op in enumerate(ops):
            loop.add_row([str(i + 1), gemmi.cif.quote(op)])
    tags = ["label", "type_symbol", "fract_x", "fract_y", "fract_z", "U_iso_or_equiv",
            "occupancy"] + (["adp_type"] if adp else [])
    loop = b.init_loop("_atom_site_", tags)
    for label, el, xyz in sites:
        loop.add_row([label, el] + ["%.4f" % v for v in xyz] + [str(uiso), "1"] +
                     ([adp] if adp else []))
    return doc


def triplets(group_ops):
    return [op.triplet() for op in group_ops]


def make(out):
    written = []

    def save(name, doc):
        doc.write_file(os.path.join(out, name + ".cif"))
        written.append(name)

    cubic = (8.08, 8.08, 8.08, 90, 90, 90)
    # gemmi's own writer: the origin choice only in the symbol, no operator loop.
    s = gemmi.SmallStructure()
    s.name = "spinel"
    s.cell = gemmi.UnitCell(*cubic)
    s.spacegroup_hm = "F d -3 m :2"
    for label, el, xyz in SPINEL:
        site = gemmi.SmallStructure.Site()
        site.label, site.type_symbol, site.element = label, el, gemmi.Element(el)
        site.fract, site.occ, site.u_iso = gemmi.Fractional(*xyz), 1.0, 0.0068
        s.add_site(site)
    doc = gemmi.cif.Document()
    doc.add_copied_block(s.make_cif_block())
    doc[0].name = "spinel"
    save("spinel_origin2_symbol", doc)
    save("spinel_origin2_hall", block_with("spinel", cubic, SPINEL, hm="F d -3 m",
                                           hall="-F 4vw 2vw 3"))
    save("spinel_origin2_hall_only", block_with("spinel", cubic, SPINEL, hall="-F 4vw 2vw 3"))
    save("spinel_origin2_operators", block_with(
        "spinel", cubic, SPINEL, hm="F d -3 m",
        ops=triplets(gemmi.find_spacegroup_by_name("F d -3 m :2").operations())))
    save("spinel_origin2_ops_only", block_with(
        "spinel", cubic, SPINEL,
        ops=triplets(gemmi.find_spacegroup_by_name("F d -3 m :2").operations())))

    # pymatgen's writer: a short symbol and its operators.
    from pymatgen.core import Lattice, Structure
    from pymatgen.io.cif import CifWriter
    # pymatgen takes origin choice 1, where the spinel sites are 8a, 16d and 32e.
    st = Structure.from_spacegroup("Fd-3m", Lattice.cubic(8.08), ["Mg", "Al", "O"],
                                   [(0, 0, 0), (0.625, 0.625, 0.625), (0.3875, 0.3875, 0.3875)])
    CifWriter(st, symprec=0.01).write_file(os.path.join(out, "spinel_pymatgen.cif"))
    written.append("spinel_pymatgen")

    mono_c = (5.1, 6.2, 7.3, 90, 90, 104.5)
    save("unique_axis_c_symbol", block_with("mono", mono_c, GENERAL, hm="P 1 1 21/b"))
    save("unique_axis_c_2_symbol", block_with("mono", mono_c, GENERAL, hm="P 1 1 2"))
    save("unique_axis_c_ops_only", block_with(
        "mono", mono_c, GENERAL,
        ops=triplets(gemmi.find_spacegroup_by_name("P 1 1 21/b").operations())))
    ortho = (5.2, 6.3, 7.4, 90, 90, 90)
    save("pbnm_ops_only", block_with(
        "ortho", ortho, GENERAL, ops=triplets(gemmi.find_spacegroup_by_name("P b n m").operations())))
    save("pncb_origin2_symbol", block_with("ortho", ortho, GENERAL, hm="P n c b :2"))
    tetra = (6.6, 6.6, 5.9, 90, 90, 90)
    save("i41amd_origin2_hall_only", block_with("tetra", tetra, GENERAL, hall="-I 4bd 2"))
    hexa = (4.9, 4.9, 10.4, 90, 90, 120)
    save("p6122_hall_only", block_with("hexa", hexa, GENERAL, hall="P 61 2 (0 0 5)"))
    save("r_hexagonal_symbol", block_with("rhex", hexa, GENERAL, hm="R -3 m :H"))
    save("r_hexagonal_ops", block_with(
        "rhex", hexa, GENERAL, hm="R -3 m",
        ops=triplets(gemmi.find_spacegroup_by_name("R -3 m:H").operations())))
    rh = (5.6, 5.6, 5.6, 46.1, 46.1, 46.1)
    save("r_rhombohedral_symbol", block_with("rrho", rh, GENERAL, hm="R -3 m :R"))
    save("r_rhombohedral_hall_only", block_with("rrho", rh, GENERAL, hall="-P 3* 2"))
    save("r_rhombohedral_ops_only", block_with(
        "rrho", rh, GENERAL, ops=triplets(gemmi.find_spacegroup_by_name("R -3 m:R").operations())))
    # No tabulated setting: P 21/c with its origin moved by (1/12, 1/6, 1/4).
    save("shifted_origin_ops_only", block_with(
        "mono", (5.1, 6.2, 7.3, 90, 101.0, 90), GENERAL,
        ops=triplets(gemmi.symops_from_hall("-P 2ybc (1 2 3)"))))
    # Centrosymmetric groups at origins of no table setting, by (1/12, 1/6, 1/4).
    save("pbca_shifted_ops_only", block_with(
        "ortho", ortho, GENERAL, ops=triplets(gemmi.symops_from_hall("-P 2ac 2ab (1 2 3)"))))
    save("i41amd_shifted_ops_only", block_with(
        "tetra", tetra, GENERAL, ops=triplets(gemmi.symops_from_hall("-I 4bd 2 (1 2 3)"))))
    save("fd3m_shifted_ops_only", block_with(
        "cubic", cubic, SPINEL, ops=triplets(gemmi.symops_from_hall("-F 4vw 2vw 3 (1 1 1)"))))

    # Anisotropic displacement given as B.
    doc = block_with("bani", (5.1, 6.2, 7.3, 90, 101.0, 90), GENERAL, hm="P 1 21/c 1",
                     adp="Bani")
    aniso = doc[0].init_loop("_atom_site_aniso_",
                             ["label", "B_11", "B_22", "B_33", "B_12", "B_13", "B_23"])
    aniso.add_row(["Fe1", "0.56", "0.61", "0.72", "0.011", "0.123", "-0.034"])
    aniso.add_row(["O1", "1.12", "0.98", "1.05", "0.0", "0.2", "0.0"])
    save("bani", doc)
    print("\n".join(written))


def site_rows(block):
    labels = block.find_values("_atom_site_label")
    els = block.find_values("_atom_site_type_symbol")
    xs = [block.find_values("_atom_site_fract_" + c) for c in "xyz"]
    rows = []
    for i in range(len(labels)):
        el = gemmi.cif.as_string(els[i]) if els else labels[i]
        rows.append((el, [gemmi.cif.as_number(x[i]) for x in xs]))
    return rows


def group_of(block):
    for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
        ops = block.find_values(tag)
        if ops:
            return list(gemmi.GroupOps([gemmi.Op(gemmi.cif.as_string(o)) for o in ops]))
    for tag in ("_space_group_name_Hall", "_symmetry_space_group_name_Hall"):
        v = block.find_value(tag)
        if v and gemmi.cif.as_string(v) not in ("?", "."):
            return list(gemmi.symops_from_hall(gemmi.cif.as_string(v)))
    for tag in ("_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"):
        v = block.find_value(tag)
        if v:
            return list(gemmi.find_spacegroup_by_name(gemmi.cif.as_string(v)).operations())
    return [gemmi.Op("x,y,z")]


def unique(points):
    out = []
    for el, p in points:
        p = [round(fold(v), 5) for v in p]
        p = [0.0 if v >= 1 - 1e-5 else v for v in p]
        if not any(el == e and all(min(abs(a - b), 1 - abs(a - b)) < 2e-4 for a, b in zip(p, q))
                   for e, q in out):
            out.append((el, p))
    return sorted(out)


def print_points(points):
    for el, p in unique(points):
        print("%s %.5f %.5f %.5f" % (el, p[0], p[1], p[2]))


def expand(files):
    for f in files:
        block = gemmi.cif.read(f).sole_block()
        ops = group_of(block)
        print("file", os.path.basename(f))
        print_points([(el, op.apply_to_xyz(xyz)) for el, xyz in site_rows(block) for op in ops])


def gemmi_read(files):
    for f in files:
        s = gemmi.read_small_structure(f)
        s.setup_cell_images()
        sg = s.find_spacegroup()
        print("file", os.path.basename(f))
        print("group", sg.xhm() if sg else "none")
        # The group gemmi found applied to the sites gemmi read (its own cell listing
        # merges atoms closer than about 0.5 A, which these test sites can be).
        ops = list(sg.operations()) if sg else [gemmi.Op("x,y,z")]
        print_points([(site.element.name, op.apply_to_xyz(site.fract.tolist()))
                      for site in s.sites for op in ops])
        for site in s.sites:
            a = site.aniso
            print("U %s %.8g %.8g %.8g %.8g %.8g %.8g %.8g" % (site.label, site.u_iso, a.u11,
                                                              a.u22, a.u33, a.u12, a.u13,
                                                              a.u23))


def pymatgen_read(files):
    from pymatgen.io.cif import CifParser
    for f in files:
        st = CifParser(f).get_structures(primitive=False)[0]
        print("file", os.path.basename(f))
        print_points([(site.specie.symbol, list(site.frac_coords)) for site in st])


def ase_cif(files):
    import ase.io
    for f in files:
        print("file", os.path.basename(f))
        try:
            atoms = ase.io.read(f, format="cif")
        except Exception as e:  # noqa: BLE001 - the listing says why, the test fails
            print("error", str(e).replace("\n", " "))
            continue
        print_points(list(zip(atoms.get_chemical_symbols(),
                              [list(p) for p in atoms.get_scaled_positions()])))


def ase_pdb(files):
    import ase.io
    for f in files:
        atoms = ase.io.read(f, format="proteindatabank")
        print("file", os.path.basename(f))
        for sym, p in zip(atoms.get_chemical_symbols(), atoms.get_positions()):
            print("%s %.3f %.3f %.3f" % (sym, p[0], p[1], p[2]))


def hall_table(_):
    """Every setting gemmi tabulates: its Hall symbol and operations."""
    for sg in gemmi.spacegroup_table():
        print(sg.hall + "|" + ";".join(op.triplet() for op in sg.operations()))


def kept_cell(ops):
    """A cell that every rotation keeps: a general metric averaged over the group."""
    a, b, c, al, be, ga = 5.1, 6.2, 7.3, 80.0, 100.0, 110.0
    ca, cb, cg = (math.cos(math.radians(v)) for v in (al, be, ga))
    g0 = [[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca],
          [a * c * cb, b * c * ca, c * c]]
    rots = [[[v / 24 for v in row] for row in op.rot] for op in ops]
    g = [[0.0] * 3 for _ in range(3)]
    for r in rots:
        for i in range(3):
            for j in range(3):
                g[i][j] += sum(r[k][i] * g0[k][l] * r[l][j] for k in range(3) for l in range(3))
    g = [[v / len(rots) for v in row] for row in g]
    lengths = [math.sqrt(g[i][i]) for i in range(3)]
    angle = lambda i, j: math.degrees(math.acos(g[i][j] / (lengths[i] * lengths[j])))
    return lengths + [angle(1, 2), angle(0, 2), angle(0, 1)]


def shifted_table(_):
    for sg in gemmi.spacegroup_table():
        ops = list(sg.operations())
        moved = []
        for op in ops:
            # The origin moved by s: (R, t) becomes (R, t + s - R s), in 24ths.
            s = (2, 4, 6)
            m = gemmi.Op(op.triplet())
            m.tran = [(op.tran[i] + s[i] - sum(op.rot[i][k] * s[k] for k in range(3)) // 24) % 24
                      for i in range(3)]
            moved.append(m.triplet())
        print(sg.hall + "|" + " ".join("%.6f" % v for v in kept_cell(ops)) + "|" +
              ";".join(moved))


def name_forms(sg):
    """The ways files name a setting: extended, short and compact symbols, the
    symbol with the origin or axes suffix written as CIF writers do."""
    ext = "" if sg.ext == "\x00" else sg.ext
    forms = {sg.xhm(), sg.short_name() + (":" + ext if ext else "")}
    if ext:
        forms.add(sg.hm + " :" + ext)
        forms.add(sg.hm.replace(" ", "") + ":" + ext)
    else:
        forms.add(sg.hm.replace(" ", ""))
    return [f for f in forms
            if gemmi.find_spacegroup_by_name(f) and gemmi.find_spacegroup_by_name(f).hall == sg.hall]


def name_cases(_):
    def row(hm, hall, listed, number, ops):
        print("|".join([hm, hall, ";".join(listed), str(number), ";".join(ops)]))

    for sg in gemmi.spacegroup_table():
        ops = triplets(sg.operations())
        for form in name_forms(sg):
            row(form, "", [], sg.number, ops)
        row("", sg.hall, [], sg.number, ops)
    # Names other programs write that are no form of gemmi's own symbols.
    for name in ("C m c e", "C c c e", "C m m e", "A e m 2", "A e a 2", "B m e b", "I 21",
                 "P 4 3 3 2", "P 21/c", "P 21/n", "C 2/c", "I 2/a"):
        sg = gemmi.find_spacegroup_by_name(name)
        row(name, "", [], sg.number, triplets(sg.operations()))
    # A complete list decides over the name, at another origin or centring.
    for hm, hall, number in (("P 32 2 1", "P 32 2\" (0 0 4)", 154),  # GeO2: origin z + 1/3
                             ("P 42/m m c", "-P 4c 2 (0 6 0)", 131),  # PdO: origin y + 1/2
                             ("P 6/m c c", "-P 6 2c (0 0 3)", 192),   # beryl: origin z + 1/4
                             ("C 1", "C 1", 1), ("C 1 2 1", "C 1", 1),  # kaolinite
                             ("P 1 21/c 1", "-P 2ybc (1 2 3)", 14),
                             ("F 2 2 2", "C 2ac 2", 20)):
        ops = triplets(gemmi.symops_from_hall(hall))
        row(hm, "", ops, number, ops)
    # P b 1 1 with its two operators.
    ops = triplets(gemmi.find_spacegroup_by_name("P b 1 1").operations())
    row("P b 1 1", "", ops, 7, ops)
    # An incomplete list is completed from the name.
    sg = gemmi.find_spacegroup_by_name("P 1 21/c 1")
    row("P 21/c", "", ["x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z"], 14, triplets(sg.operations()))
    sg = gemmi.find_spacegroup_by_name("F d -3 m:2")
    row("F d -3 m :2", "", triplets(sg.operations())[:7], 227, triplets(sg.operations()))
    # One operation per centring coset, the letter from the name.
    sg = gemmi.find_spacegroup_by_name("C 1 2/c 1")
    reps = [op for op in sg.operations().sym_ops]
    row("C 1 2/c 1", "", [op.triplet() for op in reps], 15, triplets(sg.operations()))


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    {"make": lambda a: make(a[0]), "expand": expand, "gemmi": gemmi_read,
     "pymatgen": pymatgen_read, "ase-cif": ase_cif, "ase-pdb": ase_pdb, "hall-table": hall_table,
     "shifted-table": shifted_table,
     "name-cases": name_cases}[cmd](args)
