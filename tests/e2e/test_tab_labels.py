"""Files with long names open in tabs that stay within the window: the current tab's label
gives way in its middle, the window title keeps the whole name, and GTK complains of
nothing."""

import os
import shutil
import sys
import tempfile

import zelk_e2e
from zelk_e2e import FIXTURES, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time = \d+ ms$"


def test(exe):
    tmp = tempfile.mkdtemp(prefix="zelk_e2e_")
    zelk_e2e._scratch.append(tmp)
    name = "forsterite_" + "with_a_very_long_file_name_" * 4 + ".cif"
    long = os.path.join(tmp, name)
    shutil.copy(os.path.join(FIXTURES, "forsterite.cif"), long)
    z = Zelk(exe, [os.path.join(FIXTURES, "nacl_p1.cif"), long], tmp=tmp, window_manager=True)
    try:
        z.start()
        z.wait_log(STATS, count=2)
        z.wait_title(name + " - ZELK-II")
        z.settled_screenshot("long_tab")
        _, _, w, _ = z.geometry()
        check(w < 1280, "the window stays within the screen: %d" % w)
        z.quit()
        err = z.stderr_text()
        check("Gtk-CRITICAL" not in err and "negative dimensions" not in err,
              "GTK complains: " + err)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
