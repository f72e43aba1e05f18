"""The raster export's "Scale x" box refuses a number outside 1 to 100 as every number box
does, instead of clamping it: 500 typed and OK at once bring the warning, the dialog stays
for the scale to be typed again, and the picture is then written at the scale typed."""

import os
import struct
import sys

from zelk_e2e import FIXTURES, Zelk, check, main, run, run_bytes

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
SCALE = "^Export image$"
WARNING = "^Warning !$"


def bmp_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    check(head[:2] == b"BM", "a BMP file: %r" % head[:2])
    return struct.unpack("<ii", head[18:26])


def grab(z, wid):
    return run_bytes(["import", "-window", wid, "-depth", "8", "ppm:-"], z.env)


def scale_dialog(z):
    wid = z.wait_window(SCALE, timeout=60)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    return wid


def type_and_ok(z, wid, text):
    """Types text over the box's (selected) text and clicks OK at once."""
    run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], z.env)
    run(["xdotool", "type", "--delay", "40", text], z.env)
    _, _, w, h = z.geometry(wid)
    run(["xdotool", "mousemove", "--window", wid, str(w // 2), str(h - 22), "click", "1"], z.env)


def outcome(z):
    box = z.wait_window("^Export Graphics$", timeout=120)
    run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
    z.drawn(box)
    run(["xdotool", "key", "Return"], z.env)
    z.wait_gone("^Export Graphics$")


def test(exe):
    z = Zelk(exe, [os.path.join(FIXTURES, "nacl_p1.cif")])
    try:
        z.start()
        z.wait_log(STATS)
        one = os.path.join(z.tmp, "one.bmp")
        z.menu("alt+f", "r")
        z.answer_file_dialog("Export Raster Image", one)
        type_and_ok(z, scale_dialog(z), "1")
        outcome(z)
        w1, h1 = bmp_size(one)

        two = os.path.join(z.tmp, "two.bmp")
        z.menu("alt+f", "r")
        z.answer_file_dialog("Export Raster Image", two)
        wid = scale_dialog(z)
        z.keep("scale_dialog", grab(z, wid))
        type_and_ok(z, wid, "500")
        box = z.wait_window(WARNING, timeout=60)
        run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
        z.drawn(box)
        z.keep("refused", grab(z, box))
        run(["xdotool", "key", "Return"], z.env)
        z.wait_gone(WARNING)
        check(z.viewable(wid), "the scale dialog stays for the scale to be typed again")
        check(not os.path.exists(two), "nothing written at a refused scale")
        # The box has the focus back, its text selected: the next keys type the scale.
        z.drawn(wid)
        run(["xdotool", "type", "--delay", "40", "2"], z.env)
        _, _, w, h = z.geometry(wid)
        run(["xdotool", "mousemove", "--window", wid, str(w // 2), str(h - 22), "click", "1"],
            z.env)
        outcome(z)
        check(bmp_size(two) == (2 * w1, 2 * h1),
              "written at twice the window: %r, the window %r" % (bmp_size(two), (w1, h1)))
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
