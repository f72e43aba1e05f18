"""Projects whose sites' images fall on one another by the thousand, opened through File >
Open as a user opens them: the box that refuses a build and the build obey one verdict. Ten
thousand sodium sites on a grid in rock salt (F m -3 m) would take far more than a build may:
the box says it opens without its model, and no model is built; ten thousand on a grid in a
plane of forsterite take a few seconds: the model is built and drawn, and no box comes before
or after it. Before, the box refused the first and the build went on all the same. A hundred
thousand sites stacked through forsterite's cell are refused at once, beyond the atoms that
can be built, where the window answered nothing for minutes."""

import os
import re
import subprocess
import sys

from zelk_e2e import REPO, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time = \d+ ms$"
REFUSED = (r"^\[error\] (.*rocksalt\.zlk)\n\nThis range would build about ([\d.]+ thousand|\d+) "
           r"atoms, .* It opens without its model; View > Boundary sets a narrower range\.$")
TOO_MANY = (r"^\[error\] .*stack\.zlk\n\nThis range would build more than the 4\.0 million atoms "
            r"that can be built\. Narrow the drawing range\. It opens without its model")


def stacked(path, layout, sites):
    with open(path, "w") as f:
        subprocess.run([sys.executable, os.path.join(REPO, "scripts", "gen_stacked_project.py"),
                        "--layout", layout, "--sites", str(sites)], stdout=f, check=True)


def open_file(z, path):
    z.key("ctrl+o")
    z.answer_file_dialog("Open", path)


def test(exe):
    z = Zelk(exe, [])
    rocksalt = os.path.join(z.tmp, "rocksalt.zlk")
    grid = os.path.join(z.tmp, "grid.zlk")
    stack = os.path.join(z.tmp, "stack.zlk")
    stacked(rocksalt, "fm3m", 10000)
    stacked(grid, "grid", 10000)
    stacked(stack, "stack", 100000)
    try:
        z.start()
        z.wait_frames(since=0)

        # Refused: the box, and a document without its model.
        open_file(z, rocksalt)
        z.wait_log(REFUSED, timeout=120)
        check(z.dismiss_error_boxes() == 1, "one box refuses the build")
        stats = z.wait_log(STATS, timeout=120)
        check(stats == [("0", "0", "0")], "no model after the refusal: %r" % (stats,))
        z.wait_title("rocksalt.zlk - ZELK-II")
        log = z.log()
        check(re.search(REFUSED, log, re.M).start() < re.search(STATS, log, re.M).start(),
              "the box's verdict before the (empty) build")

        # Built: the model, and no box before it or after it.
        before = z.frames()
        open_file(z, grid)
        stats = z.wait_log(STATS, count=2, timeout=180)
        check(int(stats[1][0]) > 30000, "the grid is built: %r" % (stats,))
        z.wait_title("grid.zlk - ZELK-II")
        z.wait_frames(since=before, timeout=180)
        z.handled()
        check(not z.shown("^Error$"), "no box with the model built")
        errors = re.findall(r"^\[error\]", z.log(), re.M)
        check(len(errors) == 1, "the one refusal only: %r" % errors)

        # Far beyond what can be built: refused at once, and nothing built.
        open_file(z, stack)
        z.wait_log(TOO_MANY, timeout=60)
        check(z.dismiss_error_boxes() == 1, "one box refuses the build")
        stats = z.wait_log(STATS, count=3, timeout=60)
        check(stats[2] == ("0", "0", "0"), "nothing of the stack is built: %r" % (stats,))
        z.quit(timeout=60)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
