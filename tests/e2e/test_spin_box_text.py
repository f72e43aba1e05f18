"""Text typed into a spin box, on the Polyhedra page's Opacity of the forsterite project
(60 %), under a window manager: letters, an empty box, a fraction (0.5) or a number out
of the range (-5, 150), left by Tab or Enter, are refused with a message and keep the
value (the project saves byte-identical); a number typed over the selection or after
clearing the box is taken, and letters typed after it keep it. The structure editor's
group Number refuses 12.5 and letters alike, with its message, and keeps group 62."""

import os
import re
import sys

from dialog_e2e import STATS, ProjectSession
from editor_keys import activate, replace_field, tabs
from zelk_e2e import check, main, run

DIALOG = r"^Properties - \(forsterite\.zlk\)$"
EDITOR = r"^Structure - \(forsterite\.zlk\)$"
WARNING = "^Warning !$"
OPACITY = (136, 155)  # in the dialog's own pixels


class Session(ProjectSession):
    shots = 0

    def open_polyhedra(self):
        self.z.menu("alt+e", "p", "p")
        self.wid = self.z.wait_window(DIALOG, timeout=20)
        self.activate(self.wid)
        self.z.drawn(self.wid)  # laid out, so that the click finds the box

    def refusal(self, name=None):
        """The message of a refused text: waits for it (keeps a picture of it when named),
        closes it with Return and gives the dialog the focus back."""
        box = self.z.wait_window(WARNING)
        activate(self.z, box, box=True)  # the toolkit's own box: no probe key
        if name:
            path = os.path.join(self.z.tmp, name + ".png")
            run(["import", "-window", box, path], self.z.env, check_rc=False)
        run(["xdotool", "key", "--clearmodifiers", "Return"], self.z.env)
        self.z.wait_gone(WARNING)

    def enter(self, *steps):
        """Each step: keys that clear the box, the text typed, the key that leaves it and
        whether the box refuses the text."""
        for clear, text, leave, refused in steps:
            x, y = OPACITY
            self.activate(self.wid)
            run(["xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click", "1"],
                self.z.env)
            run(["xdotool", "key", "--clearmodifiers", "--delay", "60"] + clear, self.z.env)
            if text:
                run(["xdotool", "type", "--delay", "60", "--", text], self.z.env)
            run(["xdotool", "key", "--clearmodifiers", leave], self.z.env)
            if refused:
                self.shots += 1
                self.refusal("opacity_refused" if self.shots == 1 else None)
            else:
                self.z.handled()
            check(not self.z.shown(WARNING), "no message after %r" % text)

    def ok_and_save(self, count):
        self.activate(self.wid)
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
        s.enter((select, "0.5", "Tab", True), (select, "abc", "Tab", True),
                (select, "abc", "Return", True), (select + ["BackSpace"], "", "Tab", True),
                (select, "1e", "Tab", True), (select, "-5", "Return", True),
                (select, "150", "Tab", True))
        after = s.ok_and_save(2)
        check(opacity(after) == "0.600", "refused texts keep the opacity: %r" % opacity(after))
        check(after == before, "nothing else changes either")

        s.open_polyhedra()
        s.enter((select, "25", "Tab", False), (select, "abc", "Tab", True))
        check(opacity(s.ok_and_save(3)) == "0.250", "25 typed over the selection is taken")

        s.open_polyhedra()
        s.enter((select + ["BackSpace"], "7", "Return", False))
        check(opacity(s.ok_and_save(4)) == "0.070", "7 typed into the cleared box is taken")

        # The editor's group Number: Tab 2 from the title field.
        z = s.z
        z.key("ctrl+e")
        ed = z.wait_window(EDITOR)
        s.activate(ed)
        z.drawn(ed)
        tabs(z, 2)
        for typed, name in (("12.5", "number_refused"), ("abc", None), ("231", None)):
            replace_field(z, typed)
            run(["xdotool", "key", "--clearmodifiers", "Tab"], z.env)
            s.refusal(name)
            s.activate(ed)  # the refused field has the focus back, its text selected
        run(["xdotool", "key", "--clearmodifiers", "alt+o"], z.env)
        z.wait_gone(EDITOR)
        z.wait_log(STATS, count=2)
        log = z.log()
        log = log[log.rfind("Space group name"):]  # the summary of the rebuild
        check(re.search(r"^Space group number\s+62$", log, re.M), "group 62 kept: " + log[:300])
        check(re.search(r"Gtk-CRITICAL.*[Ss]pin", z.stderr_text()) is None,
              "GTK complains about no spin box")
    finally:
        s.z.close()


if __name__ == "__main__":
    sys.exit(main(test))
