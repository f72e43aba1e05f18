"""Ctrl+Q while a document is built and first drawn stops the work within a moment and leaves
the document as it was before the command, and the program then ends as after File > Exit,
asking first about a changed document. Forsterite's range widened in the Boundary dialog to
0..19 (206,233 atoms): the build is accepted and made, and Ctrl+Q comes as its first picture
is drawn; the picture stops, the range goes back to 0..2, and the document saved at the
question holds 0..2. A large file opened through File > Open (rock salt in P 1, 216,000
sites): Ctrl+Q comes as it is read; the reading stops, nothing is built, and the program ends.
The time from the key to the question or to the end is printed."""

import os
import re
import subprocess
import sys
import time

from test_busy_window import RANGE_APPLY, set_range
from zelk_e2e import REPO, Zelk, check, forsterite_over, limit, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
STOPPED_RANGE = r"^The build was stopped: the drawing range is left as it was\.$"
STOPPED_OPEN = r"^Opening (.*) was stopped: the file is not opened\.$"
QUESTION = r"^Save changes to a file\?$"
DRAWING = "Drawing the model..."


def bound(path):
    """The drawing range a project file holds."""
    with open(path) as f:
        lines = f.read().splitlines()
    return lines[lines.index("BOUND") + 1].split()


def first_picture_after_boundary(exe):
    z = Zelk(exe, window_manager=True)
    try:
        project = forsterite_over(z.tmp, 1)
        z.args = [project]
        z.start()
        z.wait_log(STATS)
        z.wait_frames()
        # 0..2 applied: the document is changed
        z.menu("alt+v", "b")
        rng = z.wait_window(r"^Boundary - ", timeout=20)
        set_range(z, rng, "2")
        z.click(*RANGE_APPLY, wid=rng)
        z.wait_log(STATS, count=2, timeout=120)
        z.wait_frames(timeout=120)

        # 0..19, accepted and built; Ctrl+Q as its first picture is drawn
        set_range(z, rng, "19")
        z.hold_next(DRAWING)
        z.click(*RANGE_APPLY, wid=rng)
        z.hold_in_stage(DRAWING, timeout=120)
        stats = re.findall(STATS, z.log(), re.M)
        check(len(stats) == 3 and stats[2][0] == "206233", "0..19 is built: %r" % (stats,))
        z.press_held("ctrl+q", wid=rng)
        z.resume()
        t0 = time.time()
        box = z.wait_window(QUESTION, timeout=60)
        print("the first picture of 0..19: the question %.2f s after the key" %
              (time.time() - t0), flush=True)
        check(re.search(STOPPED_RANGE, z.log(), re.M), "the log says the build was stopped")
        z.drawn(box)
        z.answer(box, "alt+y")  # saved
        check(z.proc.wait(limit(60)) == 0, "exit status: " + z.stderr_text())
        check(bound(project) == ["0", "2"] * 3,
              "the saved document holds the range as it was: %r" % bound(project))
    finally:
        z.close()


def open_large_file(exe):
    z = Zelk(exe, window_manager=True)
    try:
        path = os.path.join(z.tmp, "rocksalt.cif")
        subprocess.run([sys.executable, os.path.join(REPO, "tests", "bench",
                                                     "make_rocksalt_cif.py"), "30", path],
                       check=True)
        z.start()
        z.wait_frames(since=0)
        what = "Reading rocksalt.cif..."
        z.hold_next(what)
        z.key("ctrl+o")
        z.answer_file_dialog("Open", path)
        z.hold_in_work(what)
        z.press_held("ctrl+q")
        z.resume()
        t0 = time.time()
        check(z.proc.wait(limit(60)) == 0, "exit status: " + z.stderr_text())
        print("a file of 216,000 sites: ended %.2f s after the key" % (time.time() - t0),
              flush=True)
        check(re.findall(STOPPED_OPEN, z.log(), re.M) == [path],
              "the log says the open was stopped")
        lines = z.probe_lines()
        read = lines[lines.index("busy " + what):]
        check(not any(l.startswith("stage ") for l in read),
              "stopped as it was read, before the build: %r" % read)
        check(not re.search(STATS, z.log(), re.M), "nothing built")
        check("[error]" not in z.log(), "nothing said of the file cut short: " + z.log()[-500:])
    finally:
        z.close()


def test(exe):
    first_picture_after_boundary(exe)
    open_large_file(exe)


if __name__ == "__main__":
    sys.exit(main(test))
