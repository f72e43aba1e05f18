"""A name typed with the extension of another offered format is written in that format under
that name: x.pdf typed in Export Vector Image while its filter shows EPS is a PDF named x.pdf,
and x.png typed in Export Raster Image under BMP a PNG named x.png; the next choosers show
the formats written. "x" typed then is given the format's extension after the chooser, and
the file of that longer name is asked of before it is replaced: Cancel keeps x.pdf as it
was, Replace writes x.png anew."""

import os
import sys

from zelk_e2e import FIXTURES, Zelk, check, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"


def close_box(z, title):
    box = z.wait_window("^%s$" % title, timeout=120)
    run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
    z.drawn(box)  # the toolkit's message box, ready for its key once drawn
    run(["xdotool", "key", "Return"], z.env)
    z.wait_gone("^%s$" % title)


def test(exe):
    z = Zelk(exe, [os.path.join(FIXTURES, "nacl_p1.cif")])
    try:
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

        kept = os.stat(vector)
        popups = set(z.popups())
        z.menu("alt+f", "v")
        z.answer_file_dialog("Export Vector Image", os.path.join(z.tmp, "x"))
        z.wait_gone("^Export Vector Image$")
        z.answer(z.question(popups, "replace_pdf"), "alt+c")
        z.handled()
        check(os.stat(vector).st_mtime_ns == kept.st_mtime_ns, "Cancel keeps x.pdf")
        check(not os.path.exists(os.path.join(z.tmp, "x")), "no file x")

        raster = os.path.join(z.tmp, "x.png")
        z.menu("alt+f", "r")
        z.answer_file_dialog("Export Raster Image", raster)
        scale = z.wait_window("^Export image$", timeout=60)
        run(["xdotool", "windowfocus", "--sync", scale], z.env, check_rc=False)
        z.drawn(scale)
        _, _, w, h = z.geometry(scale)  # its OK button
        run(["xdotool", "mousemove", "--window", scale, str(w // 2), str(h - 22), "click", "1"],
            z.env)
        close_box(z, "Export Graphics")
        check(not os.path.exists(raster + ".bmp"), "no x.png.bmp")
        with open(raster, "rb") as f:
            check(f.read(8) == b"\x89PNG\r\n\x1a\n", "x.png is a PNG")

        kept = os.stat(raster)
        popups = set(z.popups())
        z.menu("alt+f", "r")
        z.answer_file_dialog("Export Raster Image", os.path.join(z.tmp, "x"))
        z.wait_gone("^Export Raster Image$")
        z.answer(z.question(popups, "replace_png"), "alt+r")
        scale = z.wait_window("^Export image$", timeout=60)
        run(["xdotool", "windowfocus", "--sync", scale], z.env, check_rc=False)
        z.drawn(scale)
        _, _, w, h = z.geometry(scale)
        run(["xdotool", "mousemove", "--window", scale, str(w // 2), str(h - 22), "click", "1"],
            z.env)
        close_box(z, "Export Graphics")
        check(os.stat(raster).st_mtime_ns != kept.st_mtime_ns, "Replace writes x.png anew")
        z.quit()
        check(z.settings()[15].split() == ["0", "4", "1"],
              "the choosers remember PNG and PDF: %r" % z.settings()[15])
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
