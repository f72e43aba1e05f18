#!/usr/bin/python3
"""Write data/spgra.dat and data/spgro.dat, the space-group tables read by the program.

The operators and Hermann-Mauguin symbols are those of the International Tables
for Crystallography, Vol. A, as tabulated by the gemmi library (Debian package
python3-gemmi).  Run it with the system interpreter, which sees that package:

    /usr/bin/python3 scripts/gen_spacegroups.py [output directory]

spgra.dat: one record per space group and setting, groups 1 to 230 in order, each
group starting with its setting 1.  A record is

    header     five integers in three-column fields, then the symbol words:
               group number, setting number, centrosymmetry flag (written twice:
               the third and the fourth integer), number n of operator lines,
               lattice letter and up to three axis words of at most 4 characters
    comment    one line that every reader skips (the Hall symbol of the setting)
    n lines    "x', y', z'" of the listed positions

Settings:
  3, 4, 6, 10, 11                    1 unique axis b, 2 unique axis c (c, a, b)
  5, 7, 8, 9, 12, 13, 14, 15         1-3 unique axis b, cell choices 1-3:
                                       (a, b, c), (-a-c, b, a), (c, b, -a-c)
                                     4-6 unique axis c, cell choices 1-3:
                                       (c, a, b), (a, -a-c, b), (-a-c, c, b)
  orthorhombic                       1, plus 2 for the second origin choice, both
                                     in the axes a, b, c; the other axis settings
                                     are derived by the program from spgro.dat
  tetragonal and cubic groups with   1 origin choice 1, 2 origin choice 2
    two origin choices
  R groups                           1 hexagonal axes (obverse), 2 rhombohedral
                                     axes ((2a+b+c)/3, (-a+b+c)/3, (-a-2b+c)/3)

Only representatives modulo the centring of the lattice letter are listed (the
program adds the centring, for R only in setting 1).  The flag is 1 only when
-x, -y, -z is an operation of the record's setting; then only one of each pair
(W, t), (-W, -t) is listed and the program adds the other.  Every component is
written so that the program's fixed-column parser reads it: a first term +-x,
+-y or +-z, an optional second term +-y (only x-y forms occur), and a positive
translation 1/2, 1/3, 2/3, 1/4, 3/4, 1/6 or 5/6 at the end.

spgro.dat: one line per orthorhombic group 16 to 74, the group number and the
compact symbols of its six axis settings abc, ba-c, cab, -cba, bca, a-cb.

Every record is checked here before it is written: the listed positions expand
to a group closed modulo lattice translations, of the order of the Tables, and
each setting equals setting 1 transformed by its basis matrix.
"""

import os
import sys
from fractions import Fraction as F

import gemmi

ALLOWED_T = {F(0), F(1, 2), F(1, 3), F(2, 3), F(1, 4), F(3, 4), F(1, 6), F(5, 6)}
MAX_POSITIONS = 201

# Basis matrices, rows; column j is the new basis vector j in the old basis.
PM1 = ((-1, 0, 1), (0, 1, 0), (-1, 0, 0))
PM1_2 = ((0, 1, 0), (0, 0, 1), (1, 0, 0))
PM2 = ((0, -1, 0), (1, -1, 0), (0, 0, 1))
PO = [
    None,
    ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
    ((0, 1, 0), (0, 0, 1), (1, 0, 0)),
    ((0, 0, 1), (0, 1, 0), (-1, 0, 0)),
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
    ((1, 0, 0), (0, 0, 1), (0, -1, 0)),
]
PR1 = ((F(2, 3), F(-1, 3), F(-1, 3)), (F(1, 3), F(1, 3), F(-2, 3)), (F(1, 3), F(1, 3), F(1, 3)))
ORTHO_QUALIFIERS = ["", "ba-c", "cab", "-cba", "bca", "a-cb"]

SIX_SETTING_MONO = (5, 7, 8, 9, 12, 13, 14, 15)
TWO_SETTING_MONO = (3, 4, 6, 10, 11)
R_GROUPS = (146, 148, 155, 160, 161, 166, 167)

CENTRING = {
    "P": [(0, 0, 0)],
    "A": [(0, 0, 0), (0, F(1, 2), F(1, 2))],
    "B": [(0, 0, 0), (F(1, 2), 0, F(1, 2))],
    "C": [(0, 0, 0), (F(1, 2), F(1, 2), 0)],
    "I": [(0, 0, 0), (F(1, 2), F(1, 2), F(1, 2))],
    "F": [(0, 0, 0), (0, F(1, 2), F(1, 2)), (F(1, 2), 0, F(1, 2)), (F(1, 2), F(1, 2), 0)],
    "R": [(0, 0, 0), (F(2, 3), F(1, 3), F(1, 3)), (F(1, 3), F(2, 3), F(2, 3))],
}


# --- exact affine algebra -------------------------------------------------------


def mat_mul(a, b):
    return tuple(tuple(sum(F(a[i][k]) * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def mat_vec(a, v):
    return tuple(sum(F(a[i][k]) * v[k] for k in range(3)) for i in range(3))


def mat_inv(a):
    a = [[F(x) for x in row] for row in a]
    det = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
           - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
           + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    cof = [[(a[(j + 1) % 3][(i + 1) % 3] * a[(j + 2) % 3][(i + 2) % 3]
             - a[(j + 1) % 3][(i + 2) % 3] * a[(j + 2) % 3][(i + 1) % 3]) / det for j in range(3)]
           for i in range(3)]
    return tuple(tuple(row) for row in cof)


def frac1(v):
    return tuple(F(x) % 1 for x in v)


def op_key(op):
    w, t = op
    return (tuple(tuple(int(x) for x in row) for row in w), frac1(t))


def compose(a, b):
    """a after b."""
    wa, ta = a
    wb, tb = b
    return (mat_mul(wa, wb), frac1(tuple(x + y for x, y in zip(mat_vec(wa, tb), ta))))


def from_gemmi(op):
    d = gemmi.Op.DEN
    w = tuple(tuple(F(x, d) for x in row) for row in op.rot)
    t = tuple(F(x, d) for x in op.tran)
    return (tuple(tuple(int(x) for x in row) for row in w), frac1(t))


def full_ops(sg):
    """All operations of a gemmi setting modulo integer translations, in gemmi's order
    (coset representatives first, then their centred copies)."""
    go = sg.operations()
    d = gemmi.Op.DEN
    out = []
    seen = set()
    for c in go.cen_ops:
        cv = tuple(F(x, d) for x in c)
        for op in go.sym_ops:
            w, t = from_gemmi(op)
            o = (w, frac1(tuple(x + y for x, y in zip(t, cv))))
            k = op_key(o)
            if k not in seen:
                seen.add(k)
                out.append(o)
    return out


def transform(ops, p):
    """Operations of a setting whose basis is (a, b, c) P: W' = P^-1 W P, t' = P^-1 t,
    reduced modulo the integer lattice of the new cell, duplicates dropped."""
    pi = mat_inv(p)
    out = []
    seen = set()
    for w, t in ops:
        w2 = mat_mul(mat_mul(pi, w), p)
        assert all(x.denominator == 1 for row in w2 for x in row)
        o = (tuple(tuple(int(x) for x in row) for row in w2), frac1(mat_vec(pi, t)))
        k = op_key(o)
        if k not in seen:
            seen.add(k)
            out.append(o)
    return out


def shift_origin(ops, v):
    """Operations after the origin moves to v: x' = x - v."""
    out = []
    for w, t in ops:
        wv = mat_vec(w, v)
        out.append((w, frac1(tuple(t[i] + wv[i] - v[i] for i in range(3)))))
    return out


def same_set(a, b):
    return {op_key(o) for o in a} == {op_key(o) for o in b}


def is_closed(ops):
    keys = {op_key(o) for o in ops}
    return all(op_key(compose(a, b)) in keys for a in ops for b in ops)


# --- records ------------------------------------------------------------------


def representatives(ops, lattice, setting):
    """Positions to list, the centrosymmetry flag."""
    cen = CENTRING[lattice] if not (lattice == "R" and setting == 2) else CENTRING["P"]
    keys = {op_key(o) for o in ops}
    for c in cen:
        for w, t in ops:
            assert op_key((w, tuple(t[i] + c[i] for i in range(3)))) in keys, "centring"
    assert len(ops) % len(cen) == 0
    minus_one = ((-1, 0, 0), (0, -1, 0), (0, 0, -1))
    centro = 1 if op_key((minus_one, (0, 0, 0))) in keys else 0
    covered = set()
    listed = []
    for w, t in ops:
        if op_key((w, t)) in covered:
            continue
        listed.append((w, t))
        images = [(w, t)]
        if centro:
            images.append((tuple(tuple(-x for x in row) for row in w), tuple(-x for x in t)))
        for iw, it in images:
            for c in cen:
                covered.add(op_key((iw, tuple(it[i] + c[i] for i in range(3)))))
    assert len(listed) * len(cen) * (2 if centro else 1) == len(ops)
    return listed, centro


def expand(listed, centro, lattice, setting):
    """What the program's parser makes of a record (inversion, then centring)."""
    pos = []
    for w, t in listed:
        pos.append((w, t))
        if centro:
            pos.append((tuple(tuple(-x for x in row) for row in w), frac1(tuple(-x for x in t))))
    cen = CENTRING[lattice] if not (lattice == "R" and setting == 2) else CENTRING["P"]
    out = []
    for c in cen:
        for w, t in pos:
            out.append((w, frac1(tuple(t[i] + c[i] for i in range(3)))))
    return out


def component(row, t):
    letters = "xyz"
    text = ""
    for coef, letter in zip(row, letters):
        if coef == 0:
            continue
        assert coef in (1, -1)
        if coef < 0:
            text += "-" + letter
        else:
            text += ("+" if text else "") + letter
    terms = sum(1 for c in row if c)
    assert 1 <= terms <= 2, row
    if terms == 2:
        # second term must be y (x-y, -x+y): the only second letter the parser takes
        # besides x, and x never comes second in this ordering
        assert row[2] == 0, row
    assert t in ALLOWED_T, t
    if t:
        text += "+%d/%d" % (t.numerator, t.denominator)
    assert len(text) <= 9
    return text


def triplet(op):
    w, t = op
    return ", ".join(component(w[i], t[i]) for i in range(3))


def symbol_words(hm):
    words = hm.split()
    assert 2 <= len(words) <= 4, hm
    assert len(words[0]) == 1
    for word in words[1:]:
        assert 1 <= len(word) <= 4, hm
    return " ".join(words)


# --- the table ----------------------------------------------------------------


_ENTRIES = {}


def gemmi_entries(number):
    if not _ENTRIES:
        for sg in gemmi.spacegroup_table():
            _ENTRIES.setdefault(sg.number, []).append(sg)
    return _ENTRIES[number]


def find_entry(number, ops, prefer_ext=None):
    for sg in gemmi_entries(number):
        if prefer_ext is not None and sg.ext != prefer_ext:
            continue
        if same_set(full_ops(sg), ops):
            return sg
    raise SystemExit("no setting of group %d matches the transformed operations" % number)


def permute_symbol(hm, p):
    """Short orthorhombic symbol in the axes (a, b, c) P, P a signed permutation."""
    words = hm.split()
    # old axis of each new axis
    old_of_new = [next(i for i in range(3) if p[i][j]) for j in range(3)]
    new_of_old = {old: new for new, old in enumerate(old_of_new)}
    names = "abc"

    def relabel(word):
        return "".join(names[new_of_old[names.index(ch)]] if ch in names else ch for ch in word)

    lattice = words[0]
    if lattice in "ABC":
        lattice = "ABC"[new_of_old["ABC".index(lattice)]]
    return " ".join([lattice] + [relabel(words[1 + old_of_new[j]]) for j in range(3)])


def find_entry_up_to_origin(number, ops, ext):
    """The table entry whose operations are ops seen from another origin (an axis
    setting that keeps the symbol may move the origin, as in P 2 2 21 ba-c)."""
    shifts = [(F(i, 8), F(j, 8), F(k, 8)) for i in range(8) for j in range(8) for k in range(8)]
    for sg in gemmi_entries(number):
        if sg.ext != ext:
            continue
        ref = full_ops(sg)
        for v in shifts:
            if same_set(shift_origin(ops, v), ref):
                return sg
    raise SystemExit("no setting of group %d matches the transformed operations" % number)


def mono_bases():
    b1 = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
    b2 = PM1
    b3 = mat_mul(PM1, PM1)
    b4 = PM1_2
    b5 = mat_mul(PM1_2, PM2)
    b6 = mat_mul(b5, PM2)
    return [b1, b2, b3, b4, b5, b6]


def standard_entry(number):
    """Setting 1: the reference setting (origin choice 1 where there are two, hexagonal
    axes for R)."""
    entries = gemmi_entries(number)
    for sg in entries:
        if sg.ext in ("1", "H"):
            return sg
    for sg in entries:
        if sg.is_reference_setting():
            return sg
    return entries[0]


def origin2_entry(number):
    for sg in gemmi_entries(number):
        if sg.ext == "2" and sg.qualifier == "":
            return sg
    return None


def build_records():
    records = []  # (number, setting, symbol, hall, ops)
    for number in range(1, 231):
        std = standard_entry(number)
        base = full_ops(std)
        settings = [(1, std.hm, std.hall, base)]
        if number in SIX_SETTING_MONO:
            for s, p in enumerate(mono_bases()[1:], start=2):
                ops = transform(base, p)
                sg = find_entry(number, ops)
                settings.append((s, sg.hm, sg.hall, ops))
        elif number in TWO_SETTING_MONO:
            ops = transform(base, PM1_2)
            sg = find_entry(number, ops)
            settings.append((2, sg.hm, sg.hall, ops))
        elif number in R_GROUPS:
            ops = transform(base, PR1)
            sg = find_entry(number, ops, prefer_ext="R")
            settings.append((2, sg.hm, sg.hall, ops))
        else:
            sg2 = origin2_entry(number)
            if sg2 is not None:
                settings.append((2, sg2.hm, sg2.hall, full_ops(sg2)))
        for s, hm, hall, ops in settings:
            records.append((number, s, symbol_words(hm), hall, ops, std.hm))
    return records


def group_order(number):
    return len(full_ops(standard_entry(number)))


def write_spgra(path, records):
    lines = []
    for number, setting, symbol, hall, ops, _ in records:
        lattice = symbol[0]
        assert is_closed(ops), (number, setting)
        listed, centro = representatives(ops, lattice, setting)
        expanded = expand(listed, centro, lattice, setting)
        assert len(expanded) <= MAX_POSITIONS
        assert same_set(expanded, ops) and len(expanded) == len(ops), (number, setting)
        expected = group_order(number) // (3 if lattice == "R" and setting == 2 else 1)
        assert len(ops) == expected, (number, setting, len(ops), expected)
        # the fields are read with "%3i": a count of three digits would run into the
        # flag before it
        assert len(listed) < 100
        header = "%3d%3d%3d%3d%3d %s" % (number, setting, centro, centro, len(listed), symbol)
        assert len(header) < 40
        lines.append(header)
        lines.append(hall)
        for op in listed:
            lines.append(triplet(op))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_spgro(path):
    lines = []
    seen = {}
    for number in range(16, 75):
        std = standard_entry(number)
        base = full_ops(std)
        symbols = []
        for k, q in enumerate(ORTHO_QUALIFIERS):
            # axis setting k is setting 1 seen in the basis (a, b, c) Po_k; the
            # symbol follows by permuting the axes.  Groups whose settings coincide
            # (P 2 2 2, I b c a ...) have fewer table entries, sometimes with the
            # origin moved (P 2 2 21 ba-c): compare those up to an origin shift.
            ops = transform(base, PO[k]) if k else base
            hm = permute_symbol(std.hm, PO[k]) if k else std.hm
            entry = None
            for sg in gemmi_entries(number):
                if sg.qualifier == q and sg.ext in ("\x00", "1", ""):
                    entry = sg
                    break
            if entry is None:
                find_entry_up_to_origin(number, ops, std.ext)
            else:
                assert same_set(ops, full_ops(entry)), (number, q)
                assert entry.hm == hm, (number, q, entry.hm, hm)
            compact = hm.replace(" ", "")
            assert len(compact) <= 9
            seen.setdefault(compact, number)
            assert seen[compact] == number, compact
            symbols.append(compact)
        lines.append("%d %s" % (number, " ".join(symbols)))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    records = build_records()
    write_spgra(os.path.join(out, "spgra.dat"), records)
    write_spgro(os.path.join(out, "spgro.dat"))
    print("%d records written" % len(records))


if __name__ == "__main__":
    main()
