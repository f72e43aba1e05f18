"""Vector export on a black background: the EPS and the PDF, rasterised at 72 dpi (one
point a pixel), show the compass as the screen does, with light axis labels and the
red and green axes where the screen has them."""

import os
import subprocess
import sys
import time

from zelk_e2e import FIXTURES, REPO, Zelk, blobs, check, limit, main, parse_ppm, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
FORMATS = ((0, "eps"), (1, "pdf"))  # filter index of the vector export dialog


def black_settings(folder, vector_filter):
    """The default settings with a black background and the given vector filter."""
    with open(os.path.join(REPO, "data", "ZELK_def.ini")) as f:
        lines = f.read().split("\n")
    lines[6] = " 0.000  0.000  0.000"
    lines[15] = "0 0 %d" % vector_filter
    with open(os.path.join(folder, "ZELK.ini"), "w") as f:
        f.write("\n".join(lines))


def rasterise(path, env):
    png = path + ".png"
    if path.endswith(".pdf"):
        run(["pdftoppm", "-r", "72", "-png", "-singlefile", path, path], env)
    else:
        run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72",
             "-dEPSCrop", "-sOutputFile=" + png, path], env)
    r = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                       timeout=limit(30))
    check(r.returncode == 0, "cannot read " + png)
    return parse_ppm(r.stdout)


def view_of(img):
    """The view inside a screenshot: the box of its black background."""
    ys = [y for y, row in enumerate(img) if row.count((0, 0, 0)) > len(row) // 3]
    check(ys, "no black view on screen")
    y0 = y1 = ys[0]
    for y in ys:  # the first unbroken run: the log below holds black text too
        if y > y1:
            break
        y1 = y + 1
    xs = [x for x, p in enumerate(img[(y0 + y1) // 2]) if p == (0, 0, 0)]
    x0, x1 = xs[0], xs[-1] + 1
    return [row[x0:x1] for row in img[y0:y1]]


def light(p):
    return min(p) > 170


def pure(channel):
    return lambda p: p[channel] > 180 and all(p[k] < 60 for k in range(3) if k != channel)


def spot(img, test, box):
    x0, y0, x1, y1 = box
    pts = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if test(img[y][x])]
    if not pts:
        return 0, None
    return len(pts), (sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts))


def export(exe, index, ext):
    z = Zelk(exe, [os.path.join(FIXTURES, "forsterite.cif")])
    black_settings(z.tmp, index)
    try:
        z.start()
        z.wait_title("forsterite.cif - ZELK-II")
        z.wait_log(STATS)
        screen = view_of(z.settled_screenshot("screen_" + ext, since=0))
        target = os.path.join(z.tmp, "compass")
        z.menu("alt+f", "v")
        z.answer_file_dialog("Export Vector Image", target)
        box = z.wait_window("^Export Vector Graphics$")
        run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
        z.drawn(box)  # the toolkit's message box, ready for its key once drawn
        run(["xdotool", "key", "Return"], z.env)
        z.quit()
        path = target + "." + ext
        check(os.path.exists(path), "%s written" % path)
        picture = rasterise(path, z.env)
    finally:
        z.close()
    return screen, picture


def test(exe):
    for index, ext in FORMATS:
        screen, picture = export(exe, index, ext)
        h, w = len(screen), len(screen[0])
        check(abs(len(picture) - h) <= 1 and abs(len(picture[0]) - w) <= 1,
              "%s is the view's size: %dx%d, view %dx%d" % (ext, len(picture[0]),
                                                            len(picture), w, h))
        # the compass stands a tenth of the width and height from the lower left corner
        reach = w // 10
        box = (0, max(0, h * 9 // 10 - reach), 2 * reach, min(h, len(picture)))
        labels = blobs(screen, light, box, step=1, min_size=5)
        check(len(labels) >= 2, "light labels on screen: %r" % (labels,))
        for _, cx, cy in labels:
            near = (max(0, cx - 9), max(0, cy - 9), cx + 10, min(cy + 10, len(picture)))
            n, _ = spot(picture, light, near)
            check(n >= 4, "%s: a light label near (%d, %d) as on screen" % (ext, cx, cy))
        for channel, axis in ((0, "red a"), (1, "green b")):
            want, at = spot(screen, pure(channel), box)
            got, found = spot(picture, pure(channel), box)
            check(want > 10, "%s axis on screen" % axis)
            check(got > want // 2 and found and
                  abs(found[0] - at[0]) + abs(found[1] - at[1]) < 6,
                  "%s: the %s axis as on screen (%d px at %r; screen %d px at %r)" %
                  (ext, axis, got, found, want, at))


if __name__ == "__main__":
    sys.exit(main(test))
