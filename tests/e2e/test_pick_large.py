"""A click in Select mode on a large structure (forsterite, 9 x 9 x 9 cells, space-filling,
over 20,000 balls) redraws only the part of the view it changes, and that picture is the
one a whole frame draws (forced here by resizing the window and back)."""

import sys
import tempfile
import time

from zelk_e2e import Zelk, check, forsterite_over, limit, main, parse_ppm, run


def view_part(img, w, h):
    """The view's rows and columns (the log below changes with every pick)."""
    return [row[220:w - 10] for row in img[70:int(h * 0.7)]]


def resize(z, w, h):
    """The main window made w x h, once the program's window has that size: the frames
    counted from then on are drawn at it."""
    run(["xdotool", "windowsize", z.wid, str(w), str(h)], z.env)
    deadline = time.time() + limit(30)
    while z.geometry()[2:] != (w, h):
        check(time.time() < deadline, "the window is not %d x %d: %r" % (w, h, z.geometry()))
        time.sleep(0.1)


def test(exe):
    tmp = tempfile.mkdtemp(prefix="zelk_pick_large_")
    z = Zelk(exe, [forsterite_over(tmp, 9, model=1)])  # space-filling
    try:
        z.start()
        found = z.wait_log(r"^(\d+) atoms, ", timeout=120)
        check(int(found[0]) > 20000, "a large structure: %r" % found)
        x, y, w, h = z.geometry()
        z.click(w - 20, 80)  # the view takes the keyboard focus on a click
        z.key("t")  # Select
        z.handled()
        img = z.settled_screenshot("before", timeout=120)
        # the balls cover the view's middle: click on a coloured pixel there
        targets = [(cx, cy) for cy in range(200, 400, 7) for cx in range(400, 700, 7)
                   if max(img[cy][cx]) - min(img[cy][cx]) > 60]
        check(targets, "balls in the view")
        lines = len(z.log().splitlines())
        for cx, cy in targets[:12]:
            n = z.frames()
            z.click(cx, cy)
            z.settled_screenshot("click", since=n, timeout=60)
            if len(z.log().splitlines()) > lines:
                break
        check(len(z.log().splitlines()) > lines, "a click picked an atom: " + z.log()[-300:])
        parts = [l for l in z.probe_lines() if l.startswith("part ")]
        check(parts, "the click's frame drew only its part of the view")
        px, py, pw, ph = (int(v) for v in parts[-1].split()[1:])
        check(pw * ph < w * h / 4, "a small part: %r" % parts[-1])
        quick = parse_ppm(z.grab())

        # a whole frame of the same state
        resize(z, w + 40, h)
        z.settled_screenshot("wider", timeout=60)
        n = z.frames()
        resize(z, w, h)
        whole = z.settled_screenshot("whole", since=n, timeout=60)
        check(view_part(quick, w, h) == view_part(whole, w, h),
              "the part drawn after the click and the whole frame agree")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
