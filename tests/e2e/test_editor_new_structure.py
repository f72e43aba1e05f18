"""File > New Structure: NaCl typed into the structure editor (title, group 225, a,
two sites) becomes a new tab whose model has as many atoms in the unit cube as
gemmi's expansion of the same crystal; the element picker's Escape keeps the field;
Cancel adds no tab."""

import re
import sys
import time

from editor_keys import (STATS, activate, gemmi_count, gone, keys, quit_discarding,
                         replace_field, shot, tabs,
                         type_text)
from zelk_e2e import Zelk, check, main

# From the title field: Tab 2 reaches the group number; from the number, Tab 5 the
# cell length a; from a (cubic: b, c and the angles disabled), Tab 7 the element;
# from the element, Tab 11 the Add button.


def add_site(z, element, xyz, first):
    if not first:
        tabs(z, 11, back=True)  # Add -> element
    replace_field(z, element)
    tabs(z, 2)  # label left empty, x
    for i, v in enumerate(xyz):
        replace_field(z, v)
        tabs(z, 1)
    tabs(z, 6)  # g, esds, B, list -> Add
    keys(z, "space")


def test(exe):
    z = Zelk(exe, window_manager=True)
    try:
        z.start()
        # Cancel: no document
        z.key("ctrl+n")
        wid = z.wait_window("^New Structure$")
        activate(z, wid)
        keys(z, "Escape", handled=False)
        gone(z, "^New Structure$")
        check(z.title() == "ZELK-II", "Cancel adds no document")

        z.key("ctrl+n")
        wid = z.wait_window("^New Structure$")
        activate(z, wid)
        type_text(z, "NaCl")
        tabs(z, 2)
        replace_field(z, "225")
        tabs(z, 1)
        tabs(z, 5)
        replace_field(z, "5.64")
        tabs(z, 1)
        tabs(z, 6)  # esd(a) -> the Symbol button
        # the element picker: Escape closes it and leaves the field as it was
        keys(z, "space", handled=False)
        picker = z.wait_window("^Periodic Table$")
        activate(z, picker)
        keys(z, "Escape", handled=False)
        gone(z, "^Periodic Table$")
        activate(z, wid)
        tabs(z, 1)
        add_site(z, "Na", ("0", "0", "0"), True)
        add_site(z, "Cl", ("0.5", "0.5", "0.5"), False)
        shot(z, wid, "nacl_editor")
        keys(z, "alt+o", handled=False)
        z.wait_title("NaCl - ZELK-II")
        log = z.wait_log(r"^Title\s+NaCl$")
        stats = z.wait_log(STATS)
        atoms = int(stats[-1][0])
        text = z.log()
        check(re.search(r"^Space group number\s+225$", text, re.M), "summary names the group")
        check(re.search(r"^\s*1\s+Na\s+Na\s", text, re.M), "summary lists Na: " + text[-800:])
        check(re.search(r"^\s*2\s+Cl\s+Cl\s", text, re.M), "summary lists Cl")
        want = gemmi_count(225, [[0, 0, 0], [0.5, 0.5, 0.5]])
        check(atoms == want, "%d atoms, gemmi gives %d" % (atoms, want))
        quit_discarding(z)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
