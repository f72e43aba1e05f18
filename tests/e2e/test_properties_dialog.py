"""Edit > Properties > Bonds on the forsterite project, under a window manager: a new
cylinder radius shows at once; Cancel gives the old picture and a byte-identical project;
with Preview cleared nothing shows until OK; OK keeps the radius and leaves the materials
alone; activating the dialog brings its document's tab to front; closing the tab with the
dialog open takes the dialog along and the program goes on;
quitting with a dialog open ends the program cleanly."""

import os
import sys

from dialog_e2e import DIALOG, STATS, ProjectSession, read
from dialog_e2e import differing as pixels_differing
from zelk_e2e import REPO, check, main, run

DIALOG_NACL = r"^Properties - \(nacl_p1\.cif\)$"
# From the dialog's first field (Specular) to the cylinder radius: Shininess, Stacks,
# Slices, the two style boxes.
TABS_TO_RADIUS = 6
VIEW_RIGHT = 850  # the dialog is moved to the right of this column of the main window


def differing(a, b):
    return pixels_differing(a, b, VIEW_RIGHT)


def section(data, key, lines):
    rows = data.decode().splitlines()
    i = rows.index(key)
    return rows[i + 1:i + 1 + lines]


class Session(ProjectSession):
    def open_bonds(self, title=DIALOG):
        self.z.menu("alt+e", "p", "b")
        wid = self.z.wait_window(title, timeout=20)
        # Beside the main window, so that screenshots of the view see no dialog.
        return self.opened(wid, 880, 150)

    def type_radius(self, text, tabs=TABS_TO_RADIUS):
        self.keys(*(["Tab"] * tabs))
        self.keys("ctrl+a")
        run(["xdotool", "type", "--delay", "60", text], self.z.env)
        n = self.z.frames()
        self.keys("Return")
        self.z.wait_frames(n)  # the view shows the new radius


def test(exe):
    s = Session(exe)
    z = s.z
    try:
        s.start()
        saved_before = s.save(1)
        base = s.shot("base")

        # A new radius with Enter: the view changes at once; Cancel (Escape) undoes it.
        wid = s.open_bonds()
        s.type_radius("0.3")
        edited = s.shot("edited")
        check(differing(base, edited) > 200, "the view shows the new radius at once")
        n = z.frames()
        s.keys("Escape", wid=wid)
        s.dialog_gone()
        check(differing(base, s.shot("cancelled", since=n)) == 0, "Cancel gives the old picture")
        check(s.save(2) == saved_before, "Cancel then Save: the project is byte-identical")

        # Preview cleared: the edit waits for OK.
        wid = s.open_bonds()
        x, y, w, h = z.geometry(wid)
        # The Preview box and the radius field, in the dialog's own pixels.
        run(["xdotool", "mousemove", "--window", wid, "33", str(h - 66), "click", "1"], z.env)
        held = s.shot("preview_off_before")
        check(differing(base, held) == 0, "clearing Preview shows the opening state")
        run(["xdotool", "mousemove", "--window", wid, "185", "295", "click", "1"], z.env)
        s.keys("ctrl+a")
        run(["xdotool", "type", "--delay", "60", "0.5"], z.env)
        s.keys("Return")
        check(differing(base, s.shot("preview_off")) == 0, "without Preview the view waits")
        n = z.frames()
        s.keys("alt+o", wid=wid)
        s.dialog_gone()
        check(differing(base, s.shot("preview_off_ok", since=n)) > 200, "OK applies the held edit")

        # OK with the same kind of edit, then Save: the radius is stored, materials not.
        wid = s.open_bonds()
        s.type_radius("0.3")
        s.keys("alt+o", wid=wid)
        s.dialog_gone()
        saved_after = s.save(3)
        bondp = section(saved_after, "BONDP", 1)[0].split()
        check(bondp[2] == "0.300", "the project holds the new radius: %r" % bondp)
        check(section(saved_before, "BONDP", 1)[0].split()[3:] == bondp[3:],
              "the second radius, width and colour stay")
        for key in ("ATOMM", "BONDM", "POLYM", "HKLPM"):
            check(section(saved_after, key, 4) == section(saved_before, key, 4),
                  "material %s unchanged" % key)

        # With a second document in front, activating the dialog brings its own tab back.
        wid = s.open_bonds()
        s.open_file(os.path.join(REPO, "data", "examples", "forsterite.cif"))
        z.wait_title("forsterite.cif - ZELK-II")
        z.wait_log(STATS, count=2)
        run(["xdotool", "windowactivate", "--sync", wid], z.env, check_rc=False)
        z.wait_title("forsterite.zlk - ZELK-II")

        # Close that tab with the dialog open: it goes too, and the program goes on.
        z.key("ctrl+w")
        s.dialog_gone()
        z.wait_title("forsterite.cif - ZELK-II")
        check(z.alive(), "the program goes on")
        s.open_file(os.path.join(REPO, "tests", "fixtures", "e2e", "nacl_p1.cif"))
        z.wait_title("nacl_p1.cif - ZELK-II")
        counts = z.wait_log(STATS, count=3)
        check(counts[-1][0] != "0", "statistics of the file opened afterwards: %r" % (counts,))
        # Leaving the program with a dialog open ends it cleanly.
        s.open_bonds(DIALOG_NACL)
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
