"""A file whose name is not UTF-8 (for\\xEAt.cif), picked with the mouse in a save chooser, is
the file written, in every save chooser: Export Data, Export Raster Image, Export Vector
Image, Save Output Text and Save As. GTK puts its own text for such a name in the name field
("for\\ufffdt.cif (invalid encoding)") and, asked by a click on Save to replace the file, read
that text back as the name once its question was answered. The question names the file as a
person reads it; after a click into the name field and Return, about which GTK asks nothing,
the program asks, and Cancel there writes nothing."""

import os
import re
import shutil
import sys
import time

from zelk_e2e import FIXTURES, Zelk, check, limit, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
OLD = b"old contents\n"
FIRST_ROW = (280, 137)  # of the chooser's list, in the chooser's own pixels
SECOND_ROW = (280, 160)
NAME_FIELD = (400, 26)


def click(z, wid, where):
    z.click(where[0], where[1], wid=wid)
    z.drawn(wid)


def confirm(z, title, *keys):
    """The keys (Return when none) in the window titled title once it is drawn, and the
    wait for it to go."""
    wid = z.wait_window("^%s$" % title, timeout=60)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    run(["xdotool", "key"] + list(keys or ("Return",)), z.env)
    z.wait_gone("^%s$" % title, timeout=60)


def pick(z, title, menu, path, row=FIRST_ROW):
    """Opens the save chooser titled title by the menu keys `menu` and clicks the file
    `path` listed in `row`; the chooser's window id."""
    z.focus()
    z.handled()
    z.menu(*menu)
    wid = z.wait_window("^%s$" % title, timeout=30)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    z.pick_in_list(wid, row, path)
    z.drawn(wid)
    return wid


def save_by_click(z, wid, name):
    """A click on the chooser's Save, and Replace in the question that follows."""
    _, _, w, h = z.geometry(wid)
    before = set(z.popups())
    click(z, wid, (w - 50, h - 24))
    z.answer(z.question(before, name), "alt+r")


def test(exe):
    z = Zelk(exe)
    try:
        folder = os.path.join(os.fsencode(z.tmp), b"d")
        os.mkdir(folder)
        doc = os.path.join(folder, b"nacl.cif")
        shutil.copy(os.path.join(FIXTURES, "nacl_p1.cif"), doc)
        picked = {}
        for ext in ("cif", "bmp", "eps", "txt", "zlk"):
            # Save Output Text starts in the working folder: its file is there, listed after
            # the folder d.
            picked[ext] = os.path.join(os.fsencode(z.tmp) if ext == "txt" else folder,
                                       b"for\xea." + ext.encode())
            with open(picked[ext], "wb") as f:
                f.write(OLD)
        files = sorted(os.listdir(folder))
        z.args = [os.fsdecode(doc)]
        z.start()
        z.wait_log(STATS)
        z.wait_title("nacl.cif - ZELK-II")
        saved = z.SAVED + re.escape("%s/d/for\\xEA." % z.tmp)

        def written(ext, holds):
            with open(picked[ext], "rb") as f:
                data = f.read()
            check(data != OLD and holds in data,
                  "the picked for\\xEA.%s written: %r" % (ext, data[:40]))
            check(sorted(os.listdir(folder)) == files,
                  "no other file: %r" % sorted(os.listdir(folder)))

        # Export Data: its CIF entry lists for\xEA.cif first.
        wid = pick(z, "Export Data", ("alt+f", "e"), picked["cif"])
        save_by_click(z, wid, "question")
        z.wait_gone("^Export Data$")
        z.wait_log(saved + "cif$")
        written("cif", b"_cell_length_a")

        # The picked name, then a click into the name field and Return: the program asks.
        for key in ("alt+c", "alt+r"):
            with open(picked["cif"], "wb") as f:
                f.write(OLD)
            count = len(re.findall(saved + "cif$", z.log(), re.M))
            wid = pick(z, "Export Data", ("alt+f", "e"), picked["cif"])
            click(z, wid, NAME_FIELD)
            before = set(z.popups())
            run(["xdotool", "key", "Return"], z.env)
            z.wait_gone("^Export Data$")
            z.answer(z.question(before, "question_after_chooser"), key)
            z.handled()
            if key == "alt+c":
                with open(picked["cif"], "rb") as f:
                    check(f.read() == OLD, "Cancel leaves the picked file as it was")
                check(sorted(os.listdir(folder)) == files, "Cancel writes no file")
            else:
                z.wait_log(saved + "cif$", count=count + 1)
                written("cif", b"_cell_length_a")
        check(len(re.findall(saved + "cif$", z.log(), re.M)) == 2, "Cancel saved nothing")

        # Export Raster Image (its BMP entry), its scale and its outcome.
        wid = pick(z, "Export Raster Image", ("alt+f", "r"), picked["bmp"])
        save_by_click(z, wid, "question_raster")
        z.wait_gone("^Export Raster Image$")
        confirm(z, "Export image", "Tab", "Return")  # OK
        confirm(z, "Export Graphics")
        written("bmp", b"BM")

        # Export Vector Image (its EPS entry).
        wid = pick(z, "Export Vector Image", ("alt+f", "v"), picked["eps"])
        save_by_click(z, wid, "question_vector")
        z.wait_gone("^Export Vector Image$")
        confirm(z, "Export Vector Graphics")
        written("eps", b"%!PS-Adobe")

        # Save Output Text.
        wid = pick(z, "Save Output Text", ("alt+f", "t"), picked["txt"], SECOND_ROW)
        save_by_click(z, wid, "question_output")
        z.wait_gone("^Save Output Text$")
        deadline = time.time() + limit(30)
        while open(picked["txt"], "rb").read() == OLD and time.time() < deadline:
            time.sleep(0.1)
        written("txt", b"polyhedra; CPU time")
        check(not [n for n in os.listdir(z.tmp) if "invalid" in n], "no other file")

        # Save As last: the document takes the picked file's name.
        wid = pick(z, "Save As", ("alt+f", "a"), picked["zlk"])
        save_by_click(z, wid, "question_save_as")
        z.wait_gone("^Save As$")
        z.wait_log(saved + "zlk$")
        written("zlk", b"#ZELK_FORMAT_VERSION")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
