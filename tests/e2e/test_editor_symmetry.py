"""The symmetry controls of the structure editor on forsterite: Remove Symmetry gives
the P 1 sites of gemmi's expansion of the same crystal (count and positions within
1e-5); the Option dialog asks the handedness question for a left-handed matrix and
its Cancel changes nothing; setting 3 with "Update structure parameters" reads the
cell permuted and OK keeps the atom count."""

import os
import re
import shutil
import sys

from editor_keys import STATS, activate, gemmi, gone, keys, replace_field, tabs
from zelk_e2e import FIXTURES, REPO, Zelk, check, limit, main, run

# From the title field of an orthorhombic page: Tab 4 reaches the setting choice, 6 the
# Option button, 14 Remove Symmetry.

SITES = [("Mg", (0.0, 0.0, 0.0)), ("Mg", (0.2774, 0.25, 0.9915)), ("Si", (0.094, 0.25, 0.4262)),
         ("O", (0.092, 0.25, 0.7657)), ("O", (0.4474, 0.25, 0.2215)),
         ("O", (0.1629, 0.0331, 0.2777))]

GEMMI_P1 = """
import gemmi
sg = gemmi.find_spacegroup_by_number(62)
for el, xyz in %r:
    seen = []
    for op in sg.operations():
        p = [v - (v // 1) for v in op.apply_to_xyz(list(xyz))]
        p = [0.0 if abs(v) < 1e-6 or abs(v - 1) < 1e-6 else v for v in p]
        if any(max(abs(a - b) for a, b in zip(p, q)) < 1e-6 for q in seen):
            continue
        seen.append(p)
        print(el, *p)
"""


def saved_sites(text):
    block = text.split("STRUC\n", 1)[1].split("THERI", 1)[0]
    out = []
    for line in block.splitlines():
        f = line.split()
        if len(f) == 7 and f[0].isdigit() and f[0] != "0":
            out.append((f[1], tuple(float(v) for v in f[4:7])))
    return out


def same_sites(got, want):
    left = list(want)
    for el, p in got:
        for i, (el2, q) in enumerate(left):
            if el == el2 and max(abs(a - b) for a, b in zip(p, q)) < 1e-5:
                del left[i]
                break
        else:
            return False
    return not left


def click_tab(z, index):
    z.click((280, 420)[index], 42)


def test(exe):
    z = Zelk(exe, [], window_manager=True)
    first = os.path.join(z.tmp, "olivine.zlk")
    second = os.path.join(z.tmp, "expanded.zlk")
    for p in (first, second):
        shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), p)
    z.args = [first, second]
    try:
        z.start()
        z.wait_log(STATS, count=2)
        z.wait_title("expanded.zlk - ZELK-II")
        atoms = z.wait_log(STATS)[0][0]

        # Remove Symmetry, OK, Save: gemmi's P 1 sites
        z.key("ctrl+e")
        ed = z.wait_window(r"^Structure - \(expanded\.zlk\)$")
        activate(z, ed)
        tabs(z, 14)
        keys(z, "space")
        keys(z, "alt+o", handled=False)
        gone(z, r"^Structure - ")
        z.wait_log(STATS, count=3)
        z.key("ctrl+s")
        z.wait_log(r"^\[status\] The file was successfully saved to: .*expanded\.zlk$")
        with open(second) as f:
            got = saved_sites(f.read())
        want = []
        for line in gemmi(GEMMI_P1 % (SITES,)).splitlines():
            el, x, y, z_ = line.split()
            want.append((el, (float(x), float(y), float(z_))))
        check(len(want) == 28, "gemmi expands forsterite to 28 sites")
        check(len(got) == len(want), "%d sites, gemmi gives %d" % (len(got), len(want)))
        check(same_sites(got, want), "P 1 sites differ from gemmi's: %r" % (got,))

        # the other document: Option with a left-handed matrix, then Cancel
        click_tab(z, 0)
        z.wait_title("olivine.zlk - ZELK-II")
        z.key("ctrl+e")
        ed = z.wait_window(r"^Structure - \(olivine\.zlk\)$")
        activate(z, ed)
        tabs(z, 6)
        keys(z, "space", handled=False)
        opt = z.wait_window("^Additional Lattice Settings$")
        activate(z, opt)
        replace_field(z, "-1")  # P(1,1): the first field
        tabs(z, 1)
        keys(z, "alt+o", handled=False)
        box = z.wait_window("^Warning !$")
        activate(z, box, box=True)
        keys(z, "alt+n", handled=False)  # No: the dialog stays open
        gone(z, "^Warning !$")
        z.wait_window("^Additional Lattice Settings$")
        activate(z, opt)
        keys(z, "Escape", handled=False)
        gone(z, "^Additional Lattice Settings$")

        # setting 3 with the sites: cell (c, a, b), same atom count
        activate(z, ed)
        tabs(z, 2, back=True)  # the focus came back to Option
        keys(z, "Down", "Down")
        keys(z, "alt+o", handled=False)
        gone(z, r"^Structure - ")
        stats = z.wait_log(STATS, count=4)
        log = z.log()
        check(stats[-1][0] == atoms, "atoms %s, before %s" % (stats[-1][0], atoms))
        check(re.search(r"^Setting number\s+3\b", log, re.M), "setting 3 in the summary")
        check(re.search(r"^ 4\.75600 10\.20700  5\.98000  90\.0000", log, re.M),
              "cell permuted: " + log[-1200:])
        check(re.search(r"^\s*3\s+Si\s+Si1\s+0\.42620\s+0\.09400\s+0\.25000\s", log, re.M),
              "Si1 in the new axes")
        keys(z, "ctrl+q", handled=False)
        box = z.wait_window("^Save changes to a file\\?$")
        activate(z, box, box=True)
        keys(z, "alt+n", handled=False)
        check(z.proc.wait(limit(30)) == 0, "clean exit")
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
