"""Structure files of every format, all named on one command line: each one either opens
(its statistics line) or is refused with the error box, and the program survives them all."""

import os
import re
import sys
import time

from zelk_e2e import FIXTURES, Zelk, check, limit, main


def corpus_files():
    root = os.path.join(FIXTURES, "corpus")
    files = []
    for d, _, names in os.walk(root):
        for n in sorted(names):
            if n != "SOURCES.md":
                files.append(os.path.join(d, n))
    return sorted(files)


def test(exe):
    files = corpus_files()
    check(files, "no corpus files")
    z = Zelk(exe, files)
    try:
        z.proc = None
        z.start_background()
        deadline = time.time() + limit(60 + 5 * len(files))
        answered = 0  # error boxes
        while True:
            check(z.alive(), "program ended (%s) after: %s\n%s" % (
                z.proc.returncode, z.log()[-2000:], z.stderr_text()[-2000:]))
            log = z.log()
            opened = len(re.findall(r"^\d+ atoms, \d+ bonds, \d+ polyhedra; CPU time", log, re.M))
            refused = len(re.findall(r"^\[error\] Invalid data!", log, re.M))
            # Files named at the start are read before the event loop runs: each error has
            # its own box, shown at once after its log line.
            errors = len(re.findall(r"^\[error\] ", log, re.M))
            if opened + refused >= len(files) and answered >= errors:
                break
            check(time.time() < deadline, "only %d of %d files done" % (opened + refused,
                                                                         len(files)))
            if answered < errors:
                answered += z.dismiss_error_boxes(timeout=max(1, deadline - time.time()))
            else:
                time.sleep(0.3)  # until the next file is done
        print("%d files opened, %d refused" % (opened, refused))
        z.wid = z.wait_window("ZELK-II$")
        z.quit(timeout=60)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
