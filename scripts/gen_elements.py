#!/usr/bin/env python3
"""Write data/elements.ini, the element table read at start-up.

One line per element, "Z symbol r_atomic r_vdw r_ionic red green blue", radii in
angstrom and colour components in 0..1.  Line Z holds the element with atomic
number Z (H .. Mt, Z = 1..109, every element the structure editor's element
picker offers) because the readers of formats that give atomic numbers take the
symbol of line Z.  The last line (110) is the dummy "XX": the radii and colour
given to any symbol that is not in the table.

Sources of the values (all published tables):
  atomic radii  J. C. Slater, J. Chem. Phys. 41, 3199 (1964), empirical radii;
                where Slater gives none (noble gases, At) the calculated radii of
                E. Clementi, D. L. Raimondi, W. P. Reinhardt, J. Chem. Phys. 47,
                1300 (1967); Fr is estimated from Cs.
  vdW radii     A. Bondi, J. Phys. Chem. 68, 441 (1964); main-group elements
                missing there from M. Mantina et al., J. Phys. Chem. A 113, 5806
                (2009); the remaining metals from S. Alvarez, Dalton Trans. 42,
                8617 (2013), which also gives Cm .. Es; Pm interpolated between
                its neighbours.
  ionic radii   R. D. Shannon, Acta Cryst. A32, 751 (1976), effective radii for
                the common valence noted in the comment of each row, coordination
                number 6 unless noted.  Elements without a usable ion (H, the
                noble gases) take their atomic radius.
  colours       the customary CPK / Jmol-style element colours (hex RGB).

The elements after Am have few or no measured radii; their rows are estimates,
marked "est." in the comments, so that a structure holding them draws with sizes
of the right order:
  atomic        Cm .. Lr take the 1.75 that Slater gives for U .. Am (the actinide
                contraction is a few hundredths of an angstrom); Rf .. Mt the
                radius of their 5d homologue (Hf .. Ir).
  vdW           Fm .. Lr take Es's value; Rf .. Mt their 5d homologue's.
  ionic         Shannon gives Cm3+, Bk3+, Cf3+ and No2+; Es3+, Fm3+, Md3+ and
                Lr3+ continue the trivalent series by -0.01 per element; Rf .. Mt
                take the ion of their 5d homologue.

Usage: python3 scripts/gen_elements.py [output path]
"""

import os
import sys

# Z, symbol, atomic, van der Waals, ionic, colour (hex RGB); comment: ion used.
ELEMENTS = [
    (1, "H", 0.25, 1.20, 0.25, "F2F2F2"),  # no usable ion: atomic radius
    (2, "He", 0.31, 1.40, 0.31, "D9FFFF"),  # noble gas: atomic radius
    (3, "Li", 1.45, 1.82, 0.76, "CC80FF"),  # Li+
    (4, "Be", 1.05, 1.53, 0.45, "C2FF00"),  # Be2+
    (5, "B", 0.85, 1.92, 0.27, "FFB5B5"),  # B3+
    (6, "C", 0.70, 1.70, 0.16, "909090"),  # C4+
    (7, "N", 0.65, 1.55, 1.46, "3050F8"),  # N3- (CN 4)
    (8, "O", 0.60, 1.52, 1.40, "FF0D0D"),  # O2-
    (9, "F", 0.50, 1.47, 1.33, "90E050"),  # F-
    (10, "Ne", 0.38, 1.54, 0.38, "B3E3F5"),  # noble gas: atomic radius
    (11, "Na", 1.80, 2.27, 1.02, "AB5CF2"),  # Na+
    (12, "Mg", 1.50, 1.73, 0.72, "8AFF00"),  # Mg2+
    (13, "Al", 1.25, 1.84, 0.535, "BFA6A6"),  # Al3+
    (14, "Si", 1.10, 2.10, 0.40, "F0C8A0"),  # Si4+
    (15, "P", 1.00, 1.80, 0.38, "FF8000"),  # P5+
    (16, "S", 1.00, 1.80, 1.84, "FFFF30"),  # S2-
    (17, "Cl", 1.00, 1.75, 1.81, "1FF01F"),  # Cl-
    (18, "Ar", 0.71, 1.88, 0.71, "80D1E3"),  # noble gas: atomic radius
    (19, "K", 2.20, 2.75, 1.38, "8F40D4"),  # K+
    (20, "Ca", 1.80, 2.31, 1.00, "3DFF00"),  # Ca2+
    (21, "Sc", 1.60, 2.58, 0.745, "E6E6E6"),  # Sc3+
    (22, "Ti", 1.40, 2.46, 0.605, "BFC2C7"),  # Ti4+
    (23, "V", 1.35, 2.42, 0.54, "A6A6AB"),  # V5+
    (24, "Cr", 1.40, 2.45, 0.615, "8A99C7"),  # Cr3+
    (25, "Mn", 1.40, 2.45, 0.83, "9C7AC7"),  # Mn2+ high spin
    (26, "Fe", 1.40, 2.44, 0.645, "E06633"),  # Fe3+ high spin
    (27, "Co", 1.35, 2.40, 0.745, "F090A0"),  # Co2+ high spin
    (28, "Ni", 1.35, 1.63, 0.69, "50D050"),  # Ni2+
    (29, "Cu", 1.35, 1.40, 0.73, "C88033"),  # Cu2+
    (30, "Zn", 1.35, 1.39, 0.74, "7D80B0"),  # Zn2+
    (31, "Ga", 1.30, 1.87, 0.62, "C28F8F"),  # Ga3+
    (32, "Ge", 1.25, 2.11, 0.53, "668F8F"),  # Ge4+
    (33, "As", 1.15, 1.85, 0.46, "BD80E3"),  # As5+
    (34, "Se", 1.15, 1.90, 1.98, "FFA100"),  # Se2-
    (35, "Br", 1.15, 1.85, 1.96, "A62929"),  # Br-
    (36, "Kr", 0.88, 2.02, 0.88, "5CB8D1"),  # noble gas: atomic radius
    (37, "Rb", 2.35, 3.03, 1.52, "702EB0"),  # Rb+
    (38, "Sr", 2.00, 2.49, 1.18, "00FF00"),  # Sr2+
    (39, "Y", 1.80, 2.75, 0.90, "94FFFF"),  # Y3+
    (40, "Zr", 1.55, 2.52, 0.72, "94E0E0"),  # Zr4+
    (41, "Nb", 1.45, 2.56, 0.64, "73C2C9"),  # Nb5+
    (42, "Mo", 1.45, 2.45, 0.59, "54B5B5"),  # Mo6+
    (43, "Tc", 1.35, 2.44, 0.645, "3B9E9E"),  # Tc4+
    (44, "Ru", 1.30, 2.46, 0.62, "248F8F"),  # Ru4+
    (45, "Rh", 1.35, 2.44, 0.665, "0A7D8C"),  # Rh3+
    (46, "Pd", 1.40, 1.63, 0.86, "006985"),  # Pd2+
    (47, "Ag", 1.60, 1.72, 1.15, "C0C0C0"),  # Ag+
    (48, "Cd", 1.55, 1.58, 0.95, "FFD98F"),  # Cd2+
    (49, "In", 1.55, 1.93, 0.80, "A67573"),  # In3+
    (50, "Sn", 1.45, 2.17, 0.69, "668080"),  # Sn4+
    (51, "Sb", 1.45, 2.06, 0.60, "9E63B5"),  # Sb5+
    (52, "Te", 1.40, 2.06, 2.21, "D47A00"),  # Te2-
    (53, "I", 1.40, 1.98, 2.20, "940094"),  # I-
    (54, "Xe", 1.08, 2.16, 1.08, "429EB0"),  # noble gas: atomic radius
    (55, "Cs", 2.60, 3.43, 1.67, "57178F"),  # Cs+
    (56, "Ba", 2.15, 2.68, 1.35, "00C900"),  # Ba2+
    (57, "La", 1.95, 2.98, 1.032, "70D4FF"),  # La3+
    (58, "Ce", 1.85, 2.88, 1.01, "FFFFC7"),  # Ce3+
    (59, "Pr", 1.85, 2.92, 0.99, "D9FFC7"),  # Pr3+
    (60, "Nd", 1.85, 2.95, 0.983, "C7FFC7"),  # Nd3+
    (61, "Pm", 1.85, 2.92, 0.97, "A3FFC7"),  # Pm3+
    (62, "Sm", 1.85, 2.90, 0.958, "8FFFC7"),  # Sm3+
    (63, "Eu", 1.85, 2.87, 0.947, "61FFC7"),  # Eu3+
    (64, "Gd", 1.80, 2.83, 0.938, "45FFC7"),  # Gd3+
    (65, "Tb", 1.75, 2.79, 0.923, "30FFC7"),  # Tb3+
    (66, "Dy", 1.75, 2.87, 0.912, "1FFFC7"),  # Dy3+
    (67, "Ho", 1.75, 2.81, 0.901, "00FF9C"),  # Ho3+
    (68, "Er", 1.75, 2.83, 0.89, "00E675"),  # Er3+
    (69, "Tm", 1.75, 2.79, 0.88, "00D452"),  # Tm3+
    (70, "Yb", 1.75, 2.80, 0.868, "00BF38"),  # Yb3+
    (71, "Lu", 1.75, 2.74, 0.861, "00AB24"),  # Lu3+
    (72, "Hf", 1.55, 2.63, 0.71, "4DC2FF"),  # Hf4+
    (73, "Ta", 1.45, 2.53, 0.64, "4DA6FF"),  # Ta5+
    (74, "W", 1.35, 2.57, 0.60, "2194D6"),  # W6+
    (75, "Re", 1.35, 2.49, 0.63, "267DAB"),  # Re4+
    (76, "Os", 1.30, 2.48, 0.63, "266696"),  # Os4+
    (77, "Ir", 1.35, 2.41, 0.625, "175487"),  # Ir4+
    (78, "Pt", 1.35, 1.72, 0.625, "D0D0E0"),  # Pt4+
    (79, "Au", 1.35, 1.66, 0.85, "FFD123"),  # Au3+
    (80, "Hg", 1.50, 1.55, 1.02, "B8B8D0"),  # Hg2+
    (81, "Tl", 1.90, 1.96, 1.50, "A6544D"),  # Tl+
    (82, "Pb", 1.80, 2.02, 1.19, "575961"),  # Pb2+
    (83, "Bi", 1.60, 2.07, 1.03, "9E4FB5"),  # Bi3+
    (84, "Po", 1.90, 1.97, 0.94, "AB5C00"),  # Po4+
    (85, "At", 1.27, 2.02, 0.62, "754F45"),  # At7+
    (86, "Rn", 1.20, 2.20, 1.20, "428296"),  # noble gas: atomic radius
    (87, "Fr", 2.60, 3.48, 1.80, "420066"),  # Fr+
    (88, "Ra", 2.15, 2.83, 1.48, "007D00"),  # Ra2+ (CN 8)
    (89, "Ac", 1.95, 2.80, 1.12, "70ABFA"),  # Ac3+
    (90, "Th", 1.80, 2.93, 0.94, "00BAFF"),  # Th4+
    (91, "Pa", 1.80, 2.88, 0.78, "00A1FF"),  # Pa5+
    (92, "U", 1.75, 1.86, 0.89, "008FFF"),  # U4+
    (93, "Np", 1.75, 2.82, 0.87, "0080FF"),  # Np4+
    (94, "Pu", 1.75, 2.81, 0.86, "006BFF"),  # Pu4+
    (95, "Am", 1.75, 2.83, 0.975, "545CF2"),  # Am3+
    (96, "Cm", 1.75, 3.05, 0.97, "785CE3"),  # Cm3+; atomic est.
    (97, "Bk", 1.75, 3.40, 0.96, "8A4FE3"),  # Bk3+; atomic est.
    (98, "Cf", 1.75, 3.05, 0.95, "A136D4"),  # Cf3+; atomic est.
    (99, "Es", 1.75, 2.70, 0.94, "B31FD4"),  # Es3+ est.; atomic est.
    (100, "Fm", 1.75, 2.70, 0.93, "B31FBA"),  # Fm3+ est.; atomic, vdW est.
    (101, "Md", 1.75, 2.70, 0.92, "B30DA6"),  # Md3+ est.; atomic, vdW est.
    (102, "No", 1.75, 2.70, 1.10, "BD0D87"),  # No2+; atomic, vdW est.
    (103, "Lr", 1.75, 2.70, 0.90, "C70066"),  # Lr3+ est.; atomic, vdW est.
    (104, "Rf", 1.55, 2.63, 0.71, "CC0059"),  # as Hf (Hf4+); est.
    (105, "Db", 1.45, 2.53, 0.64, "D1004F"),  # as Ta (Ta5+); est.
    (106, "Sg", 1.35, 2.57, 0.60, "D90045"),  # as W (W6+); est.
    (107, "Bh", 1.35, 2.49, 0.63, "E00038"),  # as Re (Re4+); est.
    (108, "Hs", 1.30, 2.48, 0.63, "E6002E"),  # as Os (Os4+); est.
    (109, "Mt", 1.35, 2.41, 0.625, "EB0026"),  # as Ir (Ir4+); est.
]

# Any symbol not found above: a neutral grey ball of moderate size.
FALLBACK = (110, "XX", 1.20, 1.80, 1.00, "BFBFBF")


def format_row(row):
    z, symbol, r_atomic, r_vdw, r_ionic, colour = row
    assert len(symbol) <= 3
    rgb = [int(colour[i : i + 2], 16) / 255.0 for i in (0, 2, 4)]
    return "%3d %-3s %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f\n" % (
        z, symbol, r_atomic, r_vdw, r_ionic, rgb[0], rgb[1], rgb[2])


def check_table():
    for k, row in enumerate(ELEMENTS, start=1):
        assert row[0] == k, "row %d holds Z=%d" % (k, row[0])
        assert all(0.0 < r < 4.0 for r in row[2:5]), row
    symbols = [row[1] for row in ELEMENTS]
    assert len(set(symbols)) == len(symbols)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "elements.ini")
    check_table()
    rows = ELEMENTS + [FALLBACK]
    assert len(rows) == 110
    with open(out, "w", encoding="ascii", newline="\n") as f:
        for row in rows:
            f.write(format_row(row))
    print("wrote %s (%d rows)" % (os.path.normpath(out), len(rows)))


if __name__ == "__main__":
    main()
