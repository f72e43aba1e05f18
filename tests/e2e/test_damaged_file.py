"""A structure file that cannot be read: the error stands in the log, the program keeps
running with its empty window, and the error box goes away with Return."""

import os
import sys

from zelk_e2e import FIXTURES, Zelk, check, main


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
        z.dismiss_error_boxes()
        z.wait_title("ZELK-II")
        check(z.alive(), "program still running after the box")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
