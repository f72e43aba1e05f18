"""Start with two structure files: the log shows the video lines, each structure summary
and its statistics line; the second file has its own tab and names the window. Keys turn
the model. Ctrl+Q ends the program, which writes the settings with the window geometry."""

import os
import sys

from zelk_e2e import FIXTURES, Failure, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time = \d+ ms$"


def differs(a, b):
    changed = 0
    for ra, rb in zip(a, b):
        for pa, pb in zip(ra, rb):
            if max(abs(pa[i] - pb[i]) for i in range(3)) > 40:
                changed += 1
    return changed


def test(exe):
    first = os.path.join(FIXTURES, "forsterite.cif")
    second = os.path.join(FIXTURES, "nacl_p1.cif")
    z = Zelk(exe, [first, second])
    try:
        z.start()
        z.wait_log(r"^Video configuration: \S.*$")
        z.wait_log(r"^Maximum supported width and height of the viewport: \d+ x \d+$")
        stats = z.wait_log(STATS, count=2)
        log = z.log()
        check(log.index("Video configuration") < log.index(first) < log.index(second),
              "log order: video lines, then the files in order")
        check(int(stats[0][0]) > 0 and int(stats[1][0]) == 2, "atom counts: %r" % (stats,))
        check("=" * 66 in log, "structure summary framed by '=' lines")
        z.wait_title("nacl_p1.cif - ZELK-II")

        z.click(*centre_of_view(z))
        before = z.settled_screenshot("before")
        n = z.frames()
        z.key("Left", "Left", "Up")
        z.handled()  # all three keys, not only the first frame they draw
        after = z.settled_screenshot("after", since=n)
        check(differs(before, after) > 200, "arrow keys turn the model")

        z.quit()
        lines = z.settings()
        check(lines[0].startswith("#ZELK_INI_VER 7"), "settings file header: %r" % lines[0])
        check(len(lines) == 41, "41 settings lines, got %d" % len(lines))
        x, y, w, h, logh = (int(v) for v in lines[16].split())
        check(w > 100 and h > 100 and logh > 0, "window geometry saved: %r" % lines[16])
        err = z.stderr_text()
        check("Gtk-CRITICAL" not in err and "Segmentation" not in err, "clean stderr: " + err)
    finally:
        z.close()


def centre_of_view(z):
    x, y, w, h = z.geometry()
    return w * 2 // 3, h // 3


if __name__ == "__main__":
    sys.exit(main(test))
