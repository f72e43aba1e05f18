"""A file whose name is not UTF-8 (cafe with e acute written by a Latin-1 system) opens
from the command line, shows its name readable in the window title (as the file choosers
show it), escaped in the log, and is saved back under the same bytes. A file refused for a Latin-1 byte in a number has
the byte escaped in its error box and the log, which before showed nothing."""

import os
import shutil
import sys

from zelk_e2e import REPO, Zelk, check, main

LATIN1_CELL = os.path.join(REPO, "tests", "fixtures", "formats", "messages", "latin1_cell.cif")

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
NAME = b"caf\xe9.zlk"
SHOWN = "caf\\xE9.zlk"


def test(exe):
    z = Zelk(exe)
    folder = os.path.join(os.fsencode(z.tmp), b"docs")
    os.mkdir(folder)
    path = os.path.join(folder, NAME)
    shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), path)
    z.args = [os.fsdecode(path), LATIN1_CELL]
    try:
        z.start()
        z.wait_log(r"^\[error\] (.|\n)*\(a=5\.64 b=5\.64\\xB0 c=5\.64 ")
        z.dismiss_error_boxes()
        z.wait_title("caf\u00e9.zlk - ZELK-II")
        z.wait_log(STATS)
        log = z.log()
        check("\n" + z.tmp + "/docs/" + SHOWN + "\n" in log, "the log names the file:\n" + log)
        check("No such file" not in log, "opened:\n" + log)
        os.utime(path, ns=(0, 0))
        z.save()
        saved = "[status] The file was successfully saved to: %s/docs/%s\n" % (z.tmp, SHOWN)
        check(saved in z.log(), "saved to the name:\n" + z.log())
        check(os.listdir(folder) == [NAME], "the same name, no other: %r" % os.listdir(folder))
        check(os.stat(path).st_mtime_ns != 0, "the file was written again")
        with open(path, "rb") as f:
            check(f.readline().startswith(b"#ZELK_FORMAT_VERSION"), "a project")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
