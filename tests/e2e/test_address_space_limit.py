"""Under an address-space limit (ulimit -v, as shared login machines set one) the program
either draws what it opens or says at start, plainly, that the limit leaves too little to
draw, and runs on without drawing: it never aborts. Under ulimit -v 600000 forsterite is
opened and drawn (the GL driver aborted there, its compiler short of the room that the
threads' stacks and the record pool had taken); under 450000 the program says why it does
not draw and still opens the file, and both image exports name the limit as the reason no
image is written; under every other limit from 500 to 800 MB it does one or
the other, and each run ends at Ctrl+Q. Under 300000, too little for the toolkit, it says so
on standard error and ends with a status of its own before any window (GTK, Pango and
Fontconfig once started there, and ended it by a signal)."""

import os
import re
import resource
import sys
import time

from zelk_e2e import REPO, Zelk, check, limit, main, run

STATS = r"^97 atoms, 130 bonds, 23 polyhedra; CPU time"
NO_DRAWING = (r"^\[error\] The address-space limit of this process leaves \d+ MB at start, too "
              r"little for the OpenGL driver to draw, which takes about \d+ MB\. ZELK-II runs "
              r"without drawing: .* Raise the limit \(ulimit -v \d+\) to draw\.$")


def limited(kb):
    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (kb * 1024, kb * 1024))
    return set_limit


NO_IMAGE = (r"^\[error\] Unable to export (.*):\nThe address-space limit of this process leaves "
            r"\d+ MB at start, too little for the OpenGL driver to draw, .* no image can be "
            r"exported\. Raise the limit \(ulimit -v \d+\) to draw\.$")


def export_without_drawing(z):
    """Both image exports, chosen as a user chooses them: each says that the limit leaves
    no image to export, and writes nothing."""
    vector = os.path.join(z.tmp, "figure.eps")
    raster = os.path.join(z.tmp, "figure.bmp")
    z.menu("alt+f", "v")
    z.answer_file_dialog("Export Vector Image", vector)
    check(z.wait_log(NO_IMAGE)[-1] == vector, "the vector export names its file")
    check(z.dismiss_error_boxes() == 1, "one box says it")
    z.menu("alt+f", "r")
    z.answer_file_dialog("Export Raster Image", raster)
    scale = z.wait_window("^Export image$", timeout=60)
    run(["xdotool", "windowfocus", "--sync", scale], z.env, check_rc=False)
    z.drawn(scale)
    _, _, w, h = z.geometry(scale)
    run(["xdotool", "mousemove", "--window", scale, str(w // 2), str(h - 22), "click", "1"],
        z.env)  # its OK
    check(z.wait_log(NO_IMAGE, count=2)[-1] == raster, "the raster export names its file")
    check(z.dismiss_error_boxes() == 1, "one box says it")
    check(not os.path.exists(vector) and not os.path.exists(raster), "no image written")


def drawn_pixels(rows):
    """Pixels of the view (the upper half of the window) unlike its background."""
    view = rows[len(rows) // 8:len(rows) // 2]
    ground = view[0][len(view[0]) // 2]
    return sum(1 for row in view for p in row
               if max(abs(p[i] - ground[i]) for i in range(3)) > 40)


def run_under(exe, kb, want=None):
    """Opens forsterite under a limit of kb kilobytes; returns "drawn" or "not drawn"."""
    z = Zelk(exe, [os.path.join(REPO, "data", "examples", "forsterite.zlk")])
    z.preexec = limited(kb)
    try:
        z.start_background()
        z.wid = z.wait_window("ZELK-II$")
        said = None
        deadline = time.time() + limit(60)
        while said is None:
            log = z.log()
            if re.search(NO_DRAWING, log, re.M):
                said = "not drawn"
            elif re.search(STATS, log, re.M):
                said = "drawn"
            check(z.alive(), "the program ended under %d KB: %s" % (kb, z.stderr_text()))
            check(time.time() < deadline, "neither drawn nor said why under %d KB" % kb)
            time.sleep(0.2)
        if said == "not drawn":
            check(z.dismiss_error_boxes() == 1, "one box says it under %d KB" % kb)
            z.wait_log(STATS, timeout=60)
            z.wait_title("forsterite.zlk - ZELK-II")
            z.focus()
            z.handled()
            check(z.frames() == 0, "nothing drawn under %d KB" % kb)
            if kb == 450000:
                export_without_drawing(z)
        else:
            z.wait_title("forsterite.zlk - ZELK-II")
            rows = z.settled_screenshot("limit%d" % kb)
            check(drawn_pixels(rows) > 2000, "the model drawn under %d KB" % kb)
        check(want is None or said == want, "under %d KB: %s, not %s" % (kb, said, want))
        z.quit(timeout=60)
        check("LLVM ERROR" not in z.stderr_text(), z.stderr_text())
        return said
    finally:
        z.close()


CANNOT_START = (r"^The address-space limit of this process leaves \d+ MB once the toolkit has "
                r"started, too little for the window, which takes about \d+ MB\. ZELK-II "
                r"cannot start; raise the limit \(ulimit -v \d+\)\.$")


def too_little(exe, kb):
    """Under a limit of kb kilobytes the program ends by itself, before any window, with a
    plain status and the reason on standard error."""
    z = Zelk(exe, [os.path.join(REPO, "data", "examples", "forsterite.zlk")])
    z.preexec = limited(kb)
    try:
        z.start_background()
        rc = z.proc.wait(limit(30))
        said = z.stderr_text()
        check(rc > 0, "under %d KB: status %d (a negative one is a signal): %s" % (kb, rc, said))
        check(re.search(CANNOT_START, said, re.M), "under %d KB the reason: %r" % (kb, said))
        check("Fontconfig" not in said and "Gtk" not in said,
              "under %d KB the toolkit was not started: %r" % (kb, said))
    finally:
        z.close()


def test(exe):
    too_little(exe, 300000)
    run_under(exe, 600000, "drawn")
    run_under(exe, 450000, "not drawn")
    for kb in (500000, 550000, 650000, 700000, 800000):
        print("%d KB: %s" % (kb, run_under(exe, kb)), flush=True)


if __name__ == "__main__":
    sys.exit(main(test))
