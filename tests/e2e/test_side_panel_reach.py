"""At the default window size every control of the side panel can be reached, in both
rotation modes: the lowest part of the panel, as a tall window shows it whole, appears
in the default-sized window once the panel is scrolled down with the mouse wheel. The
scrolling says nothing on standard error (the toolkit once complained there of the animation
kinds, hidden in Drag mode, at each scroll)."""

import sys

from zelk_e2e import Zelk, blobs, check, main, run

PANEL = (4, 190)  # columns of the panel's controls, left of its scroll bar
TALL = (1100, 960)


def rows(img):
    x0, x1 = PANEL
    return [bytes(v for px in row[x0:x1] for v in px) for row in img]


def resize(z, w, h, name):
    """The window at w x h, and a screenshot of it once the view has drawn at that size
    and nothing changes any more."""
    n = z.frames()
    run(["xdotool", "windowsize", "--sync", z.wid, str(w), str(h)], z.env, check_rc=False)
    check(z.geometry()[2:] == (w, h), "window is %dx%d" % z.geometry()[2:])
    return z.settled_screenshot(name, since=n)


def lowest_block(img, height=70):
    """The bottom `height` rows of the panel's content: the last rows that differ from
    the panel's plain background below them, which a tall window leaves empty."""
    panel = rows(img)
    blank = panel[len(panel) - 60]
    bottom = max(y for y in range(40, len(panel) - 60) if panel[y] != blank)
    return panel[bottom - height + 1:bottom + 1], bottom


def shows(img, block):
    panel = rows(img)
    return any(all(panel[y + i] == r for i, r in enumerate(block))
               for y in range(len(panel) - len(block) + 1))


def scroll_panel_down(z):
    run(["xdotool", "mousemove", "--window", z.wid, "5", "300"], z.env)
    for _ in range(30):
        run(["xdotool", "click", "5"], z.env)
    # away from the panel, so that no control is drawn highlighted under the pointer
    run(["xdotool", "mousemove", "--window", z.wid, "600", "300"], z.env)
    z.handled()


def selected_radios(img):
    """Centres of the filled (selected) radio buttons in the panel, top to bottom."""
    def blue(p):
        return p[2] > 180 and p[0] < 110 and 90 < p[1] < 170
    found = blobs(img, blue, (0, 30, PANEL[1], len(img) - 30), step=1, min_size=20)
    return sorted((cy, cx) for _, cx, cy in found)


def test(exe):
    z = Zelk(exe)
    try:
        z.start()
        z.wait_log(r"^Video configuration")
        default = z.geometry()[2:]
        check(default == (900, 700), "default size %r" % (default,))
        last_bottom = None
        for mode in ("Drag", "Animation"):
            z.focus()
            tall = resize(z, *TALL, "tall_" + mode)
            if mode == "Animation":
                # the second lowest selected radio button is Drag; the next one down is Animation
                radios = selected_radios(tall)
                check(len(radios) >= 2, "selected radio buttons: %r" % radios)
                y, x = radios[-2]
                z.click(x, y)
                z.key("Down", "space")
                z.handled()
                tall = z.settled_screenshot("tall_" + mode)
            block, bottom = lowest_block(tall)
            if last_bottom is not None:
                check(bottom > last_bottom + 15,
                      "Animation adds its choice to the panel (%d, %d)" % (last_bottom, bottom))
            last_bottom = bottom
            check(bottom < TALL[1] - 100, "a tall window shows the whole panel")
            resize(z, *default, "default_" + mode)
            scroll_panel_down(z)
            check(shows(z.settled_screenshot("default_" + mode), block),
                  "%s: the lowest controls of the panel are reachable at %dx%d" %
                  (mode, default[0], default[1]))
        z.quit()
        err = z.stderr_text()
        check("Gtk-CRITICAL" not in err, "the program said:\n" + err)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
