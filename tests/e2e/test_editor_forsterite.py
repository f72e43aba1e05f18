"""Edit > Structure on a forsterite project with a lattice plane and a vector: one
site's x changed and Apply gives a new statistics line and brings the document's tab
to front when another tab is shown; OK and Save keep the new x together with the bond
rules, the plane and the vector record; View > Equivalent Positions opens and closes."""

import os
import re
import shutil
import sys

from editor_keys import STATS, activate, gone, keys, replace_field, shot, tabs
from zelk_e2e import FIXTURES, REPO, Zelk, check, main, run

# Tab order of the page for an orthorhombic phase without anisotropic parameters,
# from the title field: 22 reaches x, 30 the site list.


def click_tab(z, index):
    """Clicks the label of notebook tab 0 or 1 of the main window (right of the side
    panel), first moving the editor off the tab strip."""
    for wid in run(["xdotool", "search", "--onlyvisible", "--name", "^Structure - "], z.env,
                   check_rc=False).split():
        run(["xdotool", "windowmove", "--sync", wid, "600", "300"], z.env, check_rc=False)
    z.click((280, 420)[index], 42)


def test(exe):
    src = os.path.join(FIXTURES, "forsterite_extras.zlk")
    other = os.path.join(REPO, "data", "examples", "forsterite.cif")
    z = Zelk(exe, [], window_manager=True)
    project = os.path.join(z.tmp, "forsterite_extras.zlk")
    shutil.copy(src, project)
    z.args = [project, other]
    try:
        z.start()
        z.wait_log(STATS, count=2)
        z.wait_title("forsterite.cif - ZELK-II")
        click_tab(z, 0)
        z.wait_title("forsterite_extras.zlk - ZELK-II")
        z.key("ctrl+e")
        ed = z.wait_window(r"^Structure - \(forsterite_extras\.zlk\)$")
        activate(z, ed)
        tabs(z, 30)
        keys(z, "Down", "Down")  # from the list's current row 0 to row 2, Si1
        shot(z, ed, "selected")
        tabs(z, 8, back=True)
        replace_field(z, "0.1")
        tabs(z, 1)
        tabs(z, 9)  # y -> Modify
        keys(z, "space")
        shot(z, ed, "modified")

        # Apply while another tab is shown: the edited document comes to front
        click_tab(z, 1)
        z.wait_title("forsterite.cif - ZELK-II")
        activate(z, ed)
        keys(z, "alt+a", handled=False)
        z.wait_log(STATS, count=3)
        z.wait_title("forsterite_extras.zlk - ZELK-II")
        # the dropped vector assignment is logged once the rebuilt model is drawn
        z.wait_log(r"^The rebuild cleared the vectors of 1 atom;")

        activate(z, ed)
        keys(z, "alt+o", handled=False)
        gone(z, r"^Structure - ")
        z.wait_log(STATS, count=4)
        check(re.search(r"^\s*3\s+Si\s+Si1\s+0\.10000\s", z.log(), re.M),
              "summary shows the new x: " + z.log()[-1500:])

        z.key("ctrl+s")
        z.wait_log(r"^\[status\] The file was successfully saved to: .*forsterite_extras\.zlk$")
        with open(project) as f:
            text = f.read()
        check(re.search(r"^\s+3 Si\s+Si1\s+1\.0000\s+0\.100000\s", text, re.M), "new x saved")
        check(re.search(r"^SBOND\n\s+1 Si\s+O\s.*\n\s+2 Mg\s+O\s", text, re.M), "bond rules kept")
        check(re.search(r"^SPLAN\n\s+1\s+1\s+0\s+0\s", text, re.M), "plane kept")
        check(re.search(r"^ARROW\n\s+1 0\.000 0\.000 1\.000\s", text, re.M), "vector kept")

        # the viewer: opens for the shown document and closes from its button
        z.menu("alt+v", "e")
        viewer = z.wait_window(r"^Equivalent Positions - \(forsterite_extras\.zlk\)$")
        activate(z, viewer)
        shot(z, viewer, "viewer")
        keys(z, "Escape", handled=False)
        gone(z, r"^Equivalent Positions - ")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
