"""A name typed with the extension of another offered format is written in that format under
that name: x.pdf typed in Export Vector Image while its filter shows EPS is a PDF named x.pdf,
and x.png typed in Export Raster Image under BMP a PNG named x.png; the next choosers show
the formats written. The name proposed ("nacl_p1", the document's without its extension) is
given the format's extension after the chooser, and a file of that longer name is asked of
before it is replaced: Cancel keeps nacl_p1.pdf as it was, Replace writes nacl_p1.png."""

import os
import shutil
import sys
import time

from zelk_e2e import FIXTURES, Zelk, check, limit, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"


def close_box(z, title):
    box = z.wait_window("^%s$" % title, timeout=120)
    run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
    z.drawn(box)  # the toolkit's message box, ready for its key once drawn
    run(["xdotool", "key", "Return"], z.env)
    z.wait_gone("^%s$" % title)


def scale_at_one(z):
    """OK in the raster export's scale dialog, then the box that says the image is written."""
    scale = z.wait_window("^Export image$", timeout=60)
    run(["xdotool", "windowfocus", "--sync", scale], z.env, check_rc=False)
    z.drawn(scale)
    _, _, w, h = z.geometry(scale)  # its OK button
    run(["xdotool", "mousemove", "--window", scale, str(w // 2), str(h - 22), "click", "1"],
        z.env)
    close_box(z, "Export Graphics")


def made_before(path):
    with open(path, "wb") as f:
        f.write(b"made before\n")


def take_proposed(z, title, shown):
    """Return in the chooser titled title once it shows the name proposed and its Save
    button takes it: nothing typed, so nothing completed."""
    since = len(z.probe_lines())
    wid = z.wait_window("^%s$" % title, timeout=30)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    deadline = time.time() + limit(30)
    while True:
        texts = z.chooser_texts(since)
        shownAt = max((i for i, t in enumerate(texts) if t[0] == "shown"), default=-1)
        accepts = [t[1] for t in texts[shownAt + 1:] if t[0] == "accepts"]
        if ("name", shown) in texts and shownAt >= 0 and accepts[-1:] in ([], ["yes"]):
            break
        check(time.time() < deadline, "the chooser proposes %r" % texts)
        check(z.alive(), "program ended: " + z.stderr_text())
        time.sleep(0.05)
    run(["xdotool", "key", "Return"], z.env)
    z.wait_gone("^%s$" % title)


def test(exe):
    z = Zelk(exe)
    try:
        doc = os.path.join(z.tmp, "nacl_p1.cif")
        shutil.copy(os.path.join(FIXTURES, "nacl_p1.cif"), doc)
        z.args = [doc]
        z.start()
        z.wait_log(STATS)
        check(z.settings()[15].split() == ["0", "0", "0"],
              "the choosers start at BMP and EPS: %r" % z.settings()[15])

        vector = os.path.join(z.tmp, "x.pdf")
        z.menu("alt+f", "v")
        z.answer_file_dialog("Export Vector Image", vector)
        close_box(z, "Export Vector Graphics")
        check(not os.path.exists(vector + ".eps"), "no x.pdf.eps")
        with open(vector, "rb") as f:
            check(f.read(5) == b"%PDF-", "x.pdf is a PDF")

        proposed = os.path.join(z.tmp, "nacl_p1.pdf")
        made_before(proposed)
        popups = set(z.popups())
        z.menu("alt+f", "v")
        take_proposed(z, "Export Vector Image", "nacl_p1")
        z.answer(z.question(popups, "replace_pdf"), "alt+c")
        z.handled()
        with open(proposed, "rb") as f:
            check(f.read() == b"made before\n", "Cancel keeps nacl_p1.pdf")
        check(not os.path.exists(os.path.join(z.tmp, "nacl_p1")), "no file nacl_p1")

        raster = os.path.join(z.tmp, "x.png")
        z.menu("alt+f", "r")
        z.answer_file_dialog("Export Raster Image", raster)
        scale_at_one(z)
        check(not os.path.exists(raster + ".bmp"), "no x.png.bmp")
        with open(raster, "rb") as f:
            check(f.read(8) == b"\x89PNG\r\n\x1a\n", "x.png is a PNG")

        proposed = os.path.join(z.tmp, "nacl_p1.png")
        made_before(proposed)
        popups = set(z.popups())
        z.menu("alt+f", "r")
        take_proposed(z, "Export Raster Image", "nacl_p1")
        z.answer(z.question(popups, "replace_png"), "alt+r")
        scale_at_one(z)
        with open(proposed, "rb") as f:
            check(f.read(8) == b"\x89PNG\r\n\x1a\n", "Replace writes nacl_p1.png")
        z.quit()
        check(z.settings()[15].split() == ["0", "4", "1"],
              "the choosers remember PNG and PDF: %r" % z.settings()[15])
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
