"""File > New Window opens a second main window 50 pixels right of and below the first.
When the second one closes, later messages go to the first (no activation event needed),
and closing the last window ends the program."""

import os
import sys
import time

from zelk_e2e import FIXTURES, Zelk, check, limit, main, run


def test(exe):
    z = Zelk(exe, [])
    try:
        z.start()
        first = z.wid
        x1, y1, w1, h1 = z.geometry()
        z.menu("alt+f", "w")
        deadline = time.time() + limit(20)
        ids = []
        while time.time() < deadline and len(ids) < 2:
            ids = run(["xdotool", "search", "--onlyvisible", "--name", "^ZELK-II$"], z.env,
                      check_rc=False).split()
            time.sleep(0.2)
        check(len(ids) == 2, "two main windows: %r" % ids)
        second = [i for i in ids if i != first][0]
        x2, y2, w2, h2 = z.geometry(second)
        check((x2 - x1, y2 - y1, w2, h2) == (50, 50, w1, h1),
              "second window at +50,+50 with the same size: %r %r" % ((x1, y1, w1, h1),
                                                                        (x2, y2, w2, h2)))
        z.wid = second
        z.key("ctrl+q")
        deadline = time.time() + limit(20)
        while second in z.shown("^ZELK-II$") and z.alive() and time.time() < deadline:
            time.sleep(0.2)
        check(z.alive(), "the first window keeps the program running")
        check(z.shown("^ZELK-II$") == [first], "only the first window is left")
        z.wid = first
        z.focus()
        z.handled()  # a program that was about to end would not answer
        z.key("ctrl+o")
        z.answer_file_dialog("Open", os.path.join(FIXTURES, "nacl_p1.cif"))
        z.wait_log(r"^2 atoms, ")
        z.wait_title("nacl_p1.cif - ZELK-II")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
