"""A sheared basis through the structure editor's Option dialog: forsterite in the axes
a, a+b, c asks no question, keeps c = 4.756 A beside the new b (and the group number
231 typed afterwards is refused with a message, changing nothing), and its exported
CIF is still forsterite: gemmi expands the operator loop to the 28 atoms of the cell, and the
interatomic distances below 2.5 A are those of the original cell. Then a = 0 is refused with a
message and OK leaves the editor open, the merge threshold prompt takes its value with
Enter, and Save As renames the main window and the open editor."""

import os
import re
import shutil
import sys

from editor_keys import STATS, activate, gemmi, gone, keys, replace_field, shot, tabs
from zelk_e2e import REPO, Zelk, check, limit, main

# The atoms of the cell from the operator loop, the cell volume and every distance
# below 2.5 A from an atom of the cell (rounded to 1e-3 A), sorted.
GEMMI_CELL = """
import gemmi, itertools
block = gemmi.cif.read(%r).sole_block()
ops = gemmi.GroupOps([gemmi.Op(gemmi.cif.as_string(o))
                      for o in block.find_values('_symmetry_equiv_pos_as_xyz')])
cell = gemmi.UnitCell(*[gemmi.cif.as_number(block.find_value('_cell_' + t)) for t in
                        ('length_a', 'length_b', 'length_c', 'angle_alpha', 'angle_beta',
                         'angle_gamma')])
cols = [block.find_values('_atom_site_fract_' + c) for c in 'xyz']
pts = []
for i in range(len(cols[0])):
    xyz = [gemmi.cif.as_number(c[i]) for c in cols]
    for op in ops:
        p = [v %% 1.0 for v in op.apply_to_xyz(xyz)]
        p = [0.0 if v > 1 - 1e-5 else v for v in p]
        if not any(max(min(abs(a - b), 1 - abs(a - b)) for a, b in zip(p, q)) < 1e-4
                   for q in pts):
            pts.append(p)
dist = []
for p in pts:
    for q in pts:
        for n in itertools.product(range(-2, 3), repeat=3):
            d = cell.orthogonalize(gemmi.Fractional(*[b + k - a for a, b, k in zip(p, q, n)]))
            r = d.length()
            if 1e-3 < r < 2.5:
                dist.append(round(r, 3))
print(len(pts), round(cell.volume, 2), *sorted(dist))
"""


def export_cif(z, name):
    path = os.path.join(z.tmp, name)
    z.menu("alt+f", "e")
    z.answer_file_dialog("Export Data", path)
    z.wait_log(r"^\[status\] The file was successfully saved to: .*%s\.cif$" % name)
    return gemmi(GEMMI_CELL % (path + ".cif",)).split()


def test(exe):
    z = Zelk(exe, [], window_manager=True)
    project = os.path.join(z.tmp, "olivine.zlk")
    shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), project)
    z.args = [project]
    try:
        z.start()
        z.wait_title("olivine.zlk - ZELK-II")
        z.wait_log(STATS)
        before = export_cif(z, "original")
        check(before[0] == "28", "gemmi finds %s atoms in forsterite" % before[0])

        z.key("ctrl+e")
        ed = z.wait_window(r"^Structure - \(olivine\.zlk\)$")
        activate(z, ed)
        tabs(z, 6)
        keys(z, "space", handled=False)
        opt = z.wait_window("^Additional Lattice Settings$")
        activate(z, opt)
        tabs(z, 1)  # P(1,2): b' = a + b
        replace_field(z, "1")
        tabs(z, 1)
        keys(z, "alt+o", handled=False)
        gone(z, "^Additional Lattice Settings$")
        # a group number out of range is refused and changes nothing
        activate(z, ed)
        tabs(z, 4, back=True)  # the focus came back to Option; back to Number
        replace_field(z, "231")
        keys(z, "Tab", handled=False)  # leaving the field brings up a warning
        box = z.wait_window("^Warning !$")
        activate(z, box, box=True)
        keys(z, "Return", handled=False)
        gone(z, "^Warning !$")
        activate(z, ed)
        path = shot(z, ed, "editor_sheared")
        keys(z, "alt+o", handled=False)
        gone(z, r"^Structure - ")
        z.wait_log(STATS, count=2)
        log = z.log()
        log = log[log.rfind("Space group name"):]  # the summary of the rebuild
        check(re.search(r"^Space group number\s+62$", log, re.M), "group 62 kept")
        check(re.search(r"^10\.20700 11\.8297\d  4\.75600  90\.0000  90\.0000  30\.36", log, re.M),
              "cell a, a+b, c with c kept: " + log[-1500:])

        after = export_cif(z, "sheared")
        check(after[0] == "28", "gemmi finds %s atoms in the sheared cell, not 28" % after[0])
        check(after[1] == before[1], "volume %s, before %s" % (after[1], before[1]))
        check(after[2:] == before[2:], "the distances below 2.5 A differ")
        check(os.path.exists(path), "screenshot of the editor")

        # a = 0 typed and OK: refused with a message, the editor stays open
        z.key("ctrl+e")
        ed = z.wait_window(r"^Structure - \(olivine\.zlk\)$")
        activate(z, ed)
        tabs(z, 8)
        replace_field(z, "0")
        keys(z, "alt+o", handled=False)
        box = z.wait_window("^Warning !$")
        activate(z, box, box=True)
        keys(z, "Return", handled=False)
        gone(z, "^Warning !$")
        z.wait_window(r"^Structure - \(olivine\.zlk\)$")

        # the merge threshold prompt takes its value with Enter
        activate(z, ed)
        tabs(z, 9)  # from a; gamma and its esd are free in these axes
        keys(z, "space", handled=False)
        prompt = z.wait_window("^Threshold$")
        activate(z, prompt)
        check(os.path.exists(shot(z, prompt, "threshold")), "screenshot of the prompt")
        replace_field(z, "0.001")
        keys(z, "Return", handled=False)
        gone(z, "^Threshold$")

        # Save As renames the main window and the open editor
        z.key("ctrl+shift+s")
        z.answer_file_dialog("Save As", os.path.join(z.tmp, "renamed"))
        z.wait_log(r"^\[status\] The file was successfully saved to: .*renamed\.zlk$")
        z.wait_title("renamed.zlk - ZELK-II")
        with open(os.path.join(z.tmp, "renamed.zlk")) as f:
            cell = [float(v) for v in f.read().split("CELLP\n", 1)[1].split()[:3]]
        check(abs(cell[0] - 10.207) < 1e-5 and abs(cell[1] - 11.82976) < 1e-4 and
              abs(cell[2] - 4.756) < 1e-5, "saved cell %r" % (cell,))
        ed = z.wait_window(r"^Structure - \(renamed\.zlk\)$")
        activate(z, ed)
        keys(z, "Escape", handled=False)
        gone(z, r"^Structure - ")
        keys(z, "ctrl+q", handled=False)
        check(z.proc.wait(limit(30)) == 0, "clean exit")
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
