"""Ctrl+Q, or the main window's close box, while an image is exported stops the export within
a moment, wherever it is, and the program ends as it ends after File > Exit: nothing is
written, a file of the chosen name stays as it was, no temporary is left (beside the file or
in the folder of temporary files), the log says the export was stopped and no box comes
first. A vector export of a view the bound an export keeps would stop (the isosurface of AlN's
density over 0..6 cells, as PDF), stopped by the key while its page is drawn; a smaller one
(0..2 cells), which no bound stops before its page is written, stopped by the
close box as it is written over a file of that name; a raster image at ten times the window,
stopped by the key while the image is written. The time from the key to the end is
printed."""

import os
import re
import sys
import time

from zelk_e2e import REPO, Zelk, check, density_project, limit, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
STOPPED = r"^The export of (.*) was stopped: nothing is written\.$"
ALN = os.path.join(REPO, "tests", "corpus", "cube", "AlN.tden.cube")
OLD = b"the figure made before\n"


def settings(folder):
    """The default settings, the raster export's filter set to PNG, the vector export's to
    PDF."""
    with open(os.path.join(REPO, "data", "ZELK_def.ini")) as f:
        lines = f.read().split("\n")
    lines[15] = "0 4 1"
    with open(os.path.join(folder, "ZELK.ini"), "w") as f:
        f.write("\n".join(lines))


def started(exe, project):
    """The program on project, its first picture drawn, with folders of its own for the
    figures and for temporary files."""
    z = Zelk(exe, window_manager=True)
    settings(z.tmp)
    z.args = [project(z.tmp)]
    z.figures = os.path.join(z.tmp, "figures")
    os.mkdir(z.figures)
    z.env["TMPDIR"] = os.path.join(z.tmp, "temporary")
    os.mkdir(z.env["TMPDIR"])
    z.start()
    z.wait_log(STATS, timeout=120)
    z.wait_frames(timeout=120)
    return z


def choose(z, menu, title, target):
    """The export chosen from the File menu, to target; the question to replace a file of
    that name answered."""
    before = set(z.popups())
    z.menu("alt+f", menu)
    z.answer_file_dialog(title, target)
    if os.path.exists(target):
        z.answer(z.question(before), "alt+r")


def stopped_in(z, stage, how, what):
    """Held as the export's stage `stage` begins, the key pressed or the close box clicked
    (`how`): the program must end by itself, with nothing written and nothing left."""
    z.hold_in_stage(stage)
    if how == "ctrl+q":
        z.press_held("ctrl+q")
    else:
        z.close_box()
    z.resume()
    t0 = time.time()
    check(z.proc.wait(limit(60)) == 0, "%s: exit status: %s" % (what, z.stderr_text()))
    print("%s: ended %.2f s after the %s" % (what, time.time() - t0, how), flush=True)
    log = z.log()
    check(re.findall(STOPPED, log, re.M), "%s: the log says the export was stopped" % what)
    check("[error]" not in log, "%s: no error said: %s" % (what, log[-500:]))
    check(os.listdir(z.env["TMPDIR"]) == [], "%s: no temporary left: %r" %
          (what, os.listdir(z.env["TMPDIR"])))


def vector_over_a_file(exe):
    z = started(exe, lambda tmp: density_project(tmp, ALN, 2))
    try:
        target = os.path.join(z.figures, "figure.pdf")
        with open(target, "wb") as f:
            f.write(OLD)
        z.hold_next("Writing the page of figure.pdf...")
        choose(z, "v", "Export Vector Image", target)
        stopped_in(z, "Writing the page of figure.pdf...", "close box", "a vector export")
        check(os.listdir(z.figures) == ["figure.pdf"], "the folder as it was: %r" %
              os.listdir(z.figures))
        with open(target, "rb") as f:
            check(f.read() == OLD, "the file of that name as it was")
    finally:
        z.close()


def vector_bound_would_stop(exe):
    z = started(exe, lambda tmp: density_project(tmp, ALN, 6))
    try:
        target = os.path.join(z.figures, "figure.pdf")
        z.hold_next("Drawing the page of figure.pdf...")
        choose(z, "v", "Export Vector Image", target)
        stopped_in(z, "Drawing the page of figure.pdf...", "ctrl+q", "a vector export")
        check(os.listdir(z.figures) == [], "nothing written: %r" % os.listdir(z.figures))
    finally:
        z.close()


def raster_ten_times(exe):
    z = started(exe, lambda tmp: os.path.join(REPO, "data", "examples", "forsterite.zlk"))
    try:
        target = os.path.join(z.figures, "figure.png")
        z.hold_next("Writing the image of figure.png...")
        choose(z, "r", "Export Raster Image", target)
        scale = z.wait_window("^Export image$", timeout=60)
        run(["xdotool", "windowfocus", "--sync", scale], z.env, check_rc=False)
        z.drawn(scale)
        run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], z.env)
        run(["xdotool", "type", "--delay", "40", "10"], z.env)
        _, _, w, h = z.geometry(scale)
        run(["xdotool", "mousemove", "--window", scale, str(w // 2), str(h - 22), "click", "1"],
            z.env)  # its OK
        stopped_in(z, "Writing the image of figure.png...", "ctrl+q", "a raster export at 10x")
        check(os.listdir(z.figures) == [], "nothing written: %r" % os.listdir(z.figures))
    finally:
        z.close()


def test(exe):
    vector_over_a_file(exe)
    vector_bound_would_stop(exe)
    raster_ten_times(exe)


if __name__ == "__main__":
    sys.exit(main(test))
