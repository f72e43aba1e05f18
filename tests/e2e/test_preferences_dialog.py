"""Edit > Preferences: a black default background, confirmed with OK, is what the next
opened document shows and what the settings file holds after quitting; a change
cancelled in a second run leaves the settings file as it was; OK without a change leaves
it byte for byte as a run without the dialog writes it, though its colours, opacities and
widths are no whole byte, percent or tenth."""

import os
import sys

from zelk_e2e import FIXTURES, REPO, Zelk, check, main, run

BACKGROUND_LINE = 6  # of the settings file: red, green, blue of the default background
SPINS = [(160, 349), (277, 349), (394, 349)]  # the background row, from the dialog's top left


def open_preferences(z):
    z.menu("alt+e", "Up", "Return")
    wid = z.wait_window("^Preferences$")
    z.drawn(wid)  # laid out, so that its fields are where the clicks go
    return wid


def set_background(z, wid, value):
    for x, y in SPINS:
        z.click(x, y, wid=wid)
        run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], z.env)
        run(["xdotool", "type", "--delay", "30", str(value)], z.env)
        run(["xdotool", "key", "Tab"], z.env)
        z.handled()


def press(z, wid, ok):
    _, _, w, h = z.geometry(wid)
    z.click(w // 2 + (45 if ok else -45), h - 28, wid=wid)
    z.wait_gone("^Preferences$")


def black_share(img, region):
    x0, y0, x1, y1 = region
    total = black = 0
    for y in range(y0, y1, 4):
        for x in range(x0, x1, 4):
            total += 1
            black += max(img[y][x]) < 20
    return black / total


def untouched(exe):
    with open(os.path.join(REPO, "data", "ZELK_def.ini")) as f:
        lines = f.read().splitlines()
    lines[3] = "1.2345  1.000  1.000  2.000"
    lines[5] = " 0.333  0.505"
    lines[6] = " 0.999  0.998  0.997"
    lines[8] = " 0.300  0.300  0.300"
    lines[10] = " 0.500  0.500  0.500"
    lines[13] = "1.65432 1"
    z = Zelk(exe)
    try:
        path = os.path.join(z.tmp, "ZELK.ini")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        z.start()
        z.quit()
        with open(path, "rb") as f:
            plain = f.read()
        check(b" 0.300  0.300  0.300\n" in plain, "a plain run keeps the colours:\n%s" % plain)
        again = Zelk(exe, display=z.display, tmp=z.tmp)
        try:
            again.start()
            dlg = open_preferences(again)
            press(again, dlg, ok=True)
            again.quit()
        finally:
            again.close()
        with open(path, "rb") as f:
            after = f.read()
        check(after == plain, "OK without a change rewrote the settings file:\n%s\n%s" %
              (plain.decode(), after.decode()))
    finally:
        z.close()


def test(exe):
    untouched(exe)
    z = Zelk(exe)
    try:
        z.start()
        dlg = open_preferences(z)
        set_background(z, dlg, 0)
        press(z, dlg, ok=True)
        check(z.alive(), "running after OK")

        n = z.frames()
        z.key("ctrl+o")
        z.answer_file_dialog("Open", os.path.join(FIXTURES, "nacl_p1.cif"))
        z.wait_title("nacl_p1.cif - ZELK-II")
        z.wait_log(r"^2 atoms, ")
        img = z.settled_screenshot("black", since=n)
        x, y, w, h = z.geometry()
        share = black_share(img, (220, 80, w - 20, int(h * 0.6)))
        check(share > 0.5, "the new document's background is black (%.2f)" % share)
        z.quit()
        saved = z.settings()
        check(saved[BACKGROUND_LINE].split() == ["0.000"] * 3,
              "settings file holds the black background: %r" % saved[BACKGROUND_LINE])

        again = Zelk(exe, display=z.display, tmp=z.tmp)
        try:
            again.start()
            dlg = open_preferences(again)
            set_background(again, dlg, 255)
            press(again, dlg, ok=False)
            again.quit()
            after = again.settings()
            check(after[:16] == saved[:16], "Cancel changed nothing:\n%r\n%r" %
                  (after[:16], saved[:16]))
        finally:
            again.close()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
