"""Text typed into a spin box, on the Polyhedra page's Opacity of the forsterite project
(60 %), under a window manager: letters or an empty box, left by Tab or Enter, keep the
value (the project saves byte-identical); a number typed over the selection or after
clearing the box is taken, and letters typed after it keep it."""

import re
import sys

from dialog_e2e import ProjectSession
from zelk_e2e import check, main, run

DIALOG = r"^Properties - \(forsterite\.zlk\)$"
OPACITY = (136, 155)  # in the dialog's own pixels


class Session(ProjectSession):
    def open_polyhedra(self):
        self.z.menu("alt+e", "p", "p")
        self.wid = self.z.wait_window(DIALOG, timeout=20)
        self.activate(self.wid)
        self.z.drawn(self.wid)  # laid out, so that the click finds the box

    def enter(self, *steps):
        """Each step: keys that clear the box, the text typed, the key that leaves it."""
        for clear, text, leave in steps:
            x, y = OPACITY
            run(["xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click", "1"],
                self.z.env)
            run(["xdotool", "key", "--clearmodifiers", "--delay", "60"] + clear, self.z.env)
            if text:
                run(["xdotool", "type", "--delay", "60", text], self.z.env)
            run(["xdotool", "key", "--clearmodifiers", leave], self.z.env)

    def ok_and_save(self, count):
        run(["xdotool", "key", "--clearmodifiers", "alt+o"], self.z.env)
        self.dialog_gone(DIALOG)
        return self.save(count)


def opacity(project):
    rows = project.decode().splitlines()
    return rows[rows.index("POLYP") + 1].split()[0]


def test(exe):
    s = Session(exe)
    try:
        s.start()
        before = s.save(1)
        check(opacity(before) == "0.600", "the example's opacity: %r" % opacity(before))

        select = ["ctrl+a"]
        s.open_polyhedra()
        s.enter((select, "abc", "Tab"), (select, "abc", "Return"), (select + ["BackSpace"], "", "Tab"),
                (select, "1e", "Tab"))
        after = s.ok_and_save(2)
        check(opacity(after) == "0.600", "letters keep the opacity: %r" % opacity(after))
        check(after == before, "nothing else changes either")

        s.open_polyhedra()
        s.enter((select, "25", "Tab"), (select, "abc", "Tab"))
        check(opacity(s.ok_and_save(3)) == "0.250", "25 typed over the selection is taken")

        s.open_polyhedra()
        s.enter((select + ["BackSpace"], "7", "Return"))
        check(opacity(s.ok_and_save(4)) == "0.070", "7 typed into the cleared box is taken")
        check(re.search(r"Gtk-CRITICAL.*[Ss]pin", s.z.stderr_text()) is None,
              "GTK complains about no spin box")
    finally:
        s.z.close()


if __name__ == "__main__":
    sys.exit(main(test))
