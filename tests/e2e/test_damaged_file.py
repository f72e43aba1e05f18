"""A structure file that cannot be read: the error stands in the log, the program keeps
running with its empty window, and the error box goes away with Return."""

import os
import sys
import time

from zelk_e2e import FIXTURES, Zelk, check, main, run


def test(exe):
    bad = os.path.join(FIXTURES, "damaged.cif")
    z = Zelk(exe, [bad])
    try:
        z.start()
        z.wait_log(r"^\[error\] Invalid data!")
        check(bad in z.log(), "the error names the file")
        # The box also carries the reader's own reason, after the fixed words.
        box = z.log()[z.log().index("[error] Invalid data!"):]
        check("holds no atom sites" in box, "the error gives the reader's reason")
        check(z.alive(), "program still running")
        # Dismiss the error box, then the program goes on as before. The box comes when the
        # program is next idle, after the log line: wait for it first.
        boxes = [z.wait_window("^Error$", timeout=20)]
        while boxes:
            run(["xdotool", "windowfocus", "--sync", boxes[0]], z.env, check_rc=False)
            z.drawn(boxes[0])  # the toolkit's message box, ready for its key once drawn
            run(["xdotool", "key", "Return"], z.env, check_rc=False)
            deadline = time.time() + 20
            while boxes[0] in z.shown("^Error$"):
                check(time.time() < deadline, "the error box stays")
                time.sleep(0.1)
            boxes = z.shown("^Error$")
        z.wait_title("ZELK-II")
        check(z.alive(), "program still running after the box")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
