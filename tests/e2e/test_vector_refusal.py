"""A vector export whose estimate shows it could not end within the bound an export keeps is
refused before any work: forsterite in translucent polyhedra over 0..6 cells, exported as PDF,
brings up a box that gives the number of shapes, the estimated time, memory and file size, the
bound, and points to the raster export. Once it is dismissed there is no file, and the window
answers: the keys turn the model, and the small structure beside it exports a PDF that qpdf
finds sound."""

import os
import re
import shutil
import subprocess
import sys

from zelk_e2e import FIXTURES, REPO, Zelk, check, limit, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
REFUSAL = (r"^\[error\] Unable to export (.*):\nThis view is too large for a vector image: it "
           r"draws ([\d.]+(?: million)?) shapes, ([\d.]+(?: million)?) facets on the page \(([\d.]+(?: million)?) "
           r"translucent\)\.(?: Most of the work is the polyhedra's [\d.]+(?: million)? "
           r"facets\.)?\nWriting them would take about (\d+) (s|minutes) and ([\d.]+) (MB|GB) "
           r"of memory, for a file of about ([\d.]+) (MB|GB); an export stops once it has taken (\d+) s "
           r"or ([\d.]+) GB of memory\.\n"
           r"Export a raster image instead \(File > Export Raster Image\), which can be of any "
           r"size, or show fewer cells, (?:no lattice planes or a simpler model|or opaque "
           r"polyhedra or none)\.$")
WRITTEN = r"^\[status\] Vector image written in [\d.]+ s\.$"
NOT_WRITTEN = r"^\[status\] Vector image not written\.$"


def settings(folder):
    """The default settings, the vector export's filter set to PDF."""
    with open(os.path.join(REPO, "data", "ZELK_def.ini")) as f:
        lines = f.read().split("\n")
    lines[15] = "0 0 1"
    with open(os.path.join(folder, "ZELK.ini"), "w") as f:
        f.write("\n".join(lines))


def six_cells(folder):
    """The example forsterite project (translucent polyhedra) drawn over 0..6 cells on
    each axis: 7,567 atoms and 2,833 polyhedra, far too many translucent faces for a PDF."""
    with open(os.path.join(REPO, "data", "examples", "forsterite.zlk")) as f:
        text = f.read()
    text, n = re.subn(r"(\nBOUND\n)[^\n]*\n", r"\1 0 6 0 6 0 6\n", text)
    check(n == 1, "the example project has its drawing range")
    path = os.path.join(folder, "forsterite_6.zlk")
    with open(path, "w") as f:
        f.write(text)
    return path


def export(z, target):
    """File > Export Vector Image to target (its extension given by the PDF filter)."""
    z.menu("alt+f", "v")
    z.answer_file_dialog("Export Vector Image", target)


def test(exe):
    z = Zelk(exe, window_manager=True)
    settings(z.tmp)
    small = os.path.join(z.tmp, "forsterite.cif")
    shutil.copy(os.path.join(FIXTURES, "forsterite.cif"), small)
    z.args = [small, six_cells(z.tmp)]
    out = os.path.join(z.tmp, "figures")
    os.mkdir(out)
    try:
        z.start()
        z.wait_title("forsterite_6.zlk - ZELK-II")
        stats = z.wait_log(STATS, count=2)
        check(stats[1][0] == "7567" and stats[1][2] == "2833", "0..6 cells built: %r" % (stats,))
        z.wait_frames(timeout=120)  # the first picture of 7,567 atoms on a loaded machine

        export(z, os.path.join(out, "large"))
        found = z.wait_log(REFUSAL, timeout=60)[0]
        path, shapes, facets, translucent = found[:4]
        seconds, unit = int(found[4]), found[5]
        check(path.endswith("large.pdf"), "the refusal names the file: %r" % path)
        amount = lambda text: float(text.split()[0]) * (1e6 if "million" in text else 1)
        check(amount(shapes) > 3000 and amount(facets) > 3e5 and amount(translucent) > 1000,
              "the refusal counts what the view draws: %r" % (found,))
        memory = float(found[6]) * (1e9 if found[7] == "GB" else 1e6)
        check(unit == "minutes" or seconds > int(found[10]) or memory > float(found[11]) * 1e9,
              "the estimated time or memory is over the bound: %r" % (found,))
        box = z.wait_window("^Error$", timeout=30)
        run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
        z.drawn(box)
        # the box as a person meets it, kept beside the log
        ppm = subprocess.run(["import", "-window", box, "-depth", "8", "ppm:-"], env=z.env,
                             stdout=subprocess.PIPE, timeout=limit(30)).stdout
        shot = z.keep("refusal_box", ppm)
        check(len(shot) > 50 and len(shot[0]) > 200, "the box is drawn: %dx%d" %
              (len(shot[0]) if shot else 0, len(shot)))
        check(z.dismiss_error_boxes(wait=False, most=1) == 1, "the refusal box is dismissed")
        z.wait_log(NOT_WRITTEN)
        check(os.listdir(out) == [], "nothing written: %r" % os.listdir(out))

        # the window answers: the view has the keys again (an arrow turns the model), the
        # document closes, and the small one left exports
        z.handled()
        n = z.frames()
        run(["xdotool", "key", "Right"], z.env)
        z.wait_frames(since=n, timeout=90)
        z.key("ctrl+w")
        z.wait_title("forsterite.cif - ZELK-II")
        z.wait_frames()
        export(z, os.path.join(out, "small"))
        box = z.wait_window("^Export Vector Graphics$")
        z.wait_log(WRITTEN)
        run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
        z.drawn(box)
        run(["xdotool", "key", "Return"], z.env)
        z.wait_gone("^Export Vector Graphics$")
        check(os.listdir(out) == ["small.pdf"], "one file written: %r" % os.listdir(out))
        qpdf = subprocess.run(["qpdf", "--check", os.path.join(out, "small.pdf")],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=limit(60))
        check(qpdf.returncode == 0, "qpdf --check: " + qpdf.stdout.decode(errors="replace"))
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
