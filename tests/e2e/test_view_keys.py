"""The view has the keyboard focus from the start and again after a file is opened, so
that + and - zoom and the arrows turn the model without a click into the view first.
Runs under a window manager, which activates the window as a desktop would."""

import os
import sys

from zelk_e2e import FIXTURES, Zelk, check, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"


def press(z, *keys, redraws=True):
    """Keys to whatever has the focus: no click, no focusing of a window first. Waits until
    the program has handled them (their releases too, which may draw once more) and drawn
    the frame they ask for (redraws)."""
    since = z.frames() if redraws else None
    run(["xdotool", "key", "--delay", "80"] + list(keys), z.env)
    z.handled()
    z.wait_frames(since)


def view(z, name):
    """The middle of the view (neither tab strip, nor side panel, nor log), once drawn."""
    img = z.settled_screenshot(name)
    h, w = len(img), len(img[0])
    return [row[int(w * 0.35):w - 20] for row in img[90:int(h * 0.68)]]


def changed(a, b):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa != pb)


def test(exe):
    z = Zelk(exe, [os.path.join(FIXTURES, "forsterite.cif")], window_manager=True)
    try:
        z.start()
        z.wait_title("forsterite.cif - ZELK-II")
        z.wait_log(STATS)
        # The window manager maps the window once it is found, and the window shows
        # nothing until the program has handled the exposure that follows: on a busy
        # machine the first picture was taken of the blank window. The marker key comes
        # after that exposure, and the view has the focus (what this test is about).
        z.handled()
        start = view(z, "start")
        area = len(start) * len(start[0])
        # zoom in and out again: each key changes the picture, the pair restores it
        for grow, shrink in (("plus", "minus"), ("shift+equal", "minus"),
                             ("KP_Add", "KP_Subtract")):
            press(z, grow)
            bigger = view(z, "bigger")
            check(changed(start, bigger) > area // 50, "%s zooms the view" % grow)
            press(z, shrink)
            check(changed(start, view(z, "back")) < area // 500,
                  "%s zooms back out after %s" % (shrink, grow))
        press(z, "Left")
        check(changed(start, view(z, "turned")) > area // 50, "Left turns the model")

        # the log takes the focus on a click; opening a file gives it back to the view
        x, y, w, h = z.geometry()
        z.click(w // 2, h - 60)
        before = view(z, "log_focus")
        press(z, "Left", redraws=False)
        check(changed(before, view(z, "log_focus_left")) == 0,
              "Left in the log leaves the view alone")
        run(["xdotool", "key", "ctrl+o"], z.env)
        z.answer_file_dialog("Open", os.path.join(FIXTURES, "nacl_p1.cif"))
        z.wait_title("nacl_p1.cif - ZELK-II")
        z.wait_log(STATS, count=2)
        opened = view(z, "opened")
        press(z, "Left")
        check(changed(opened, view(z, "opened_left")) > area // 100,
              "Left turns the model just opened")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
