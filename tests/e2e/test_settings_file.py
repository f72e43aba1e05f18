"""A settings file edited by hand, with values the program cannot take: atom stacks of
99999999, a window of -5 by 99999999 pixels far off the screen, a log panel higher than
any window, hexadecimal and octal-looking numbers. The program names each refused value
with its line, comes up with a window that lies on the screen and whose menus work, opens
a structure with the default stacks, and writes back only what it used."""

import os
import sys

from zelk_e2e import FIXTURES, REPO, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
SCREEN = (1280, 1024)


def edited_settings():
    with open(os.path.join(REPO, "data", "ZELK_def.ini")) as f:
        lines = f.read().splitlines()
    lines[1] = "99999999 024 0x1A"
    lines[16] = "99999999 -99999999 -5 99999999 99999999"
    return lines


def test(exe):
    z = Zelk(exe, [os.path.join(FIXTURES, "nacl_p1.cif")], window_manager=True)
    try:
        with open(os.path.join(z.tmp, "ZELK.ini"), "w") as f:
            f.write("\n".join(edited_settings()) + "\n")
        z.start(title_pattern="ZELK-II")
        z.wait_log(STATS)
        ini = os.path.join(z.tmp, "ZELK.ini")
        for said in ('line 2: "99999999" for the atom stacks lies outside 1 to 10000; 16 is used.',
                     'line 2: "0x1A" for the raster image\'s increasing factor is not a whole '
                     'number; 1 is used.',
                     "line 17: a main window of -5 by 99999999 pixels is no size a screen of"):
            check(("The settings file (%s), %s" % (ini, said)) in z.log(),
                  "the log names %r:\n%s" % (said, z.log()))

        x, y, w, h = z.geometry()
        check(0 <= x and 0 <= y and x + w <= SCREEN[0] and y + h <= SCREEN[1],
              "the window lies on the screen: %r" % ((x, y, w, h),))
        check(w >= 320 and h >= 240, "the window is one to work in: %r" % ((w, h),))

        # The menus work: Edit > Preferences opens its dialog, on the screen too.
        z.menu("alt+e", "Up", "Return")
        dlg = z.wait_window("^Preferences$")
        z.drawn(dlg)
        dx, dy, dw, dh = z.geometry(dlg)
        check(dx + dw <= SCREEN[0] and dy + dh <= SCREEN[1], "Preferences on the screen")
        _, _, pw, ph = z.geometry(dlg)
        z.click(pw // 2 - 45, ph - 28, wid=dlg)  # Cancel
        z.wait_gone("^Preferences$")

        z.quit()
        saved = z.settings()
        check(saved[1].split() == ["16", "24", "1"],
              "the refused stacks are not written back: %r" % saved[1])
        px, py, pw, ph, log = (int(v) for v in saved[16].split())
        check(0 <= px and 0 <= py and px + pw <= SCREEN[0] and py + ph <= SCREEN[1] and
              0 < log < ph, "the place written back lies on the screen: %r" % saved[16])
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
