"""File names that are not UTF-8 (na\\xEFve.cif, written by a Latin-1 system) go through the
file choosers as they go through the command line. File > Open lists them under "All
supported files" (GTK matches its patterns on the shown name, which for such a file is
another text) and opens them by their bytes; Export Data and Save As of such a document
open in its folder, whose name is no UTF-8 either, propose the name read as Latin-1
("naïve"), which the chooser takes without its "Invalid file name" box, and write into the
folder's bytes the file of the name proposed, the document's own name (asked of before it
is replaced), or the file of such a name picked in the list; the ORFFE chooser reads a listing so named, and the KALDER template
chooser of Preferences keeps such a name into the settings."""

import os
import re
import shutil
import sys
import time

from zelk_e2e import FIXTURES, REPO, Zelk, check, limit, main, run, run_bytes
from test_orffe_browser import LISTING, copy_input, expect_cells, on, open_browser
from test_preferences_dialog import open_preferences, press

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
NACL = os.path.join(FIXTURES, "nacl_p1.cif")


def selected_since(z, since):
    """The files selected in the chooser's list, as its last "selection" line after the first
    `since` probe lines gives them (None when there is none)."""
    lines = [t for f, t in z.chooser_texts(since) if f == "selection"]
    return lines[-1].split(" | ") if lines and lines[-1] else None


def wait_selected(z, since, wanted, what):
    """Waits until the chooser's list, after the first `since` probe lines, has the files
    `wanted(paths)` asks for selected; the paths."""
    deadline = time.time() + limit(60)
    while True:
        paths = selected_since(z, since)
        if paths and wanted(paths):
            return paths
        check(z.alive(), "program ended: " + z.stderr_text())
        check(time.time() < deadline, "the chooser's list never had %s selected; it had %r"
              % (what, paths))
        time.sleep(0.05)


def name_taken(z, since, typed):
    """Waits until the chooser's name field, after the first `since` probe lines, holds the
    text typed (or more, which it completed) and the chooser has taken it in (a "selection"
    line after its last change, its completion of the name over); the field's text."""
    deadline = time.time() + limit(60)
    while True:
        texts = z.chooser_texts(since)
        last = max((i for i, t in enumerate(texts) if t[0] == "name"), default=-1)
        if last >= 0 and texts[last][1].startswith(typed) and \
                any(t[0] == "selection" for t in texts[last + 1:]):
            return texts[last][1]
        check(z.alive(), "program ended: " + z.stderr_text())
        check(time.time() < deadline, "the chooser did not take in its name field: %r"
              % texts[-5:])
        time.sleep(0.05)


def enter_folder(z, title, folder):
    """In the chooser titled title, goes into folder (typed, so UTF-8) and waits until it
    lists the folder's files: the chooser then selects the first one. Keys go to the list
    only after a click on a row."""
    wid = z.wait_window("^%s$" % title, timeout=30)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    typed = folder.rstrip("/") + "/"
    since = len(z.probe_lines())
    run(["xdotool", "type", "--delay", "20", typed], z.env)
    # The field may complete the name of the folder's one file after the slash, selected:
    # Delete drops it.
    if name_taken(z, since, typed) != typed:
        since = len(z.probe_lines())
        run(["xdotool", "key", "Delete"], z.env)
        text = name_taken(z, since, typed)
        check(text == typed, "the chooser's field holds %r, not %r" % (text, typed))
    since = len(z.probe_lines())
    run(["xdotool", "key", "Return"], z.env)  # into the folder
    shown = shownText(folder.rstrip("/")) + "/"
    wait_selected(z, since, lambda paths: all(p.startswith(shown) for p in paths),
                  "a file of " + shown)
    z.drawn(wid)
    return wid


def shownText(name):
    """A path as the log and the probe lines show it: bytes that are no UTF-8 escaped."""
    text = os.fsencode(name).decode("utf-8", "backslashreplace")
    return re.sub(r"\\x([0-9a-f]{2})", lambda m: "\\x" + m.group(1).upper(), text)


def confirm_proposed(z, title):
    """Takes the name a save chooser proposes, as it stands."""
    wid = z.wait_window("^%s$" % title, timeout=30)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    z.keep(title.replace(" ", "_").lower(), run_grab(z, wid))
    run(["xdotool", "key", "Return"], z.env)
    z.wait_gone("^%s$" % title)


def run_grab(z, wid):
    return run_bytes(["import", "-window", wid, "-depth", "8", "ppm:-"], z.env)


def test_open_lists_and_opens(exe):
    z = Zelk(exe)
    try:
        listed = os.path.join(os.fsencode(z.tmp), b"listed")
        os.mkdir(listed)
        names = [b"na\xefve.cif", b"UPPER\xef.CIF", b"plain.cif", b"z\xef.txt"]
        for n in names:
            shutil.copy(NACL, os.path.join(listed, n))
        z.start()
        z.focus()
        z.handled()
        z.key("ctrl+o")
        wid = enter_folder(z, "Open", os.fsdecode(listed))
        # Every file listed is selected and opened: those the filter shows, no other. A
        # click on the first row gives the list the keys; Return once all three are selected.
        z.click(280, 137, wid=wid)
        since = len(z.probe_lines())
        run(["xdotool", "key", "ctrl+a"], z.env)
        wait_selected(z, since, lambda paths: len(paths) == 3, "the three files")
        run(["xdotool", "key", "Return"], z.env)
        z.wait_log(STATS, count=3)
        z.wait_gone("^Open$")
        log = z.log()
        for shown in ("na\\xEFve.cif", "UPPER\\xEF.CIF", "plain.cif"):
            check("\n%s/listed/%s\n" % (z.tmp, shown) in log, "%s opened:\n%s" % (shown, log))
        check("z\\xEF.txt" not in log, "the text file is not listed:\n" + log)
        check("No such file" not in log and "[error]" not in log, "all opened:\n" + log)
        z.quit()
    finally:
        z.close()


def test_save_and_export(exe):
    z = Zelk(exe)
    try:
        folder = os.path.join(os.fsencode(z.tmp), b"d\xe9")
        os.mkdir(folder)
        doc = os.path.join(folder, b"na\xefve.cif")
        shutil.copy(NACL, doc)
        with open(doc, "rb") as f:
            original = f.read()
        z.args = [os.fsdecode(doc)]
        z.start()
        z.wait_log(STATS)
        z.wait_title("na\u00efve.cif - ZELK-II")  # readable, as the choosers show it
        z.focus()
        z.handled()

        # Export Data over the document's own file, picked in the list: the chooser asks
        # to replace it, and the file of those bytes is written.
        z.menu("alt+f", "e")
        wid = z.wait_window("^Export Data$")
        z.drawn(wid)
        z.pick_in_list(wid, (280, 137), doc)  # the one CIF file listed
        z.drawn(wid)
        before = set(z.popups())
        run(["xdotool", "key", "Return"], z.env)
        z.answer(z.question(before), "alt+r")  # the question to replace the file
        z.wait_gone("^Export Data$")
        z.wait_log(z.SAVED + re.escape("%s/d\\xE9/na\\xEFve.cif" % z.tmp) + "$")
        with open(doc, "rb") as f:
            exported = f.read()
        check(exported != original, "the picked file was written")
        check(os.listdir(folder) == [b"na\xefve.cif"], "no other file: %r" % os.listdir(folder))

        # Export Data proposes "naïve" in the document's folder, the document's own name; the
        # CIF entry adds ".cif": the document's file, asked of before it is replaced, and no
        # other.
        z.menu("alt+f", "e")
        before = set(z.popups())
        confirm_proposed(z, "Export Data")
        z.answer(z.question(before, "replace_proposed"), "alt+r")
        # the second time the log says so: the first export's line is there already
        z.wait_log(z.SAVED + re.escape("%s/d\\xE9/na\\xEFve.cif" % z.tmp) + "$", count=2)
        check(os.listdir(folder) == [b"na\xefve.cif"], "no other file: %r" % os.listdir(folder))

        # Save As the same: the project goes beside it, of its name, and the document takes it.
        z.menu("alt+f", "a")
        confirm_proposed(z, "Save As")
        z.wait_log(z.SAVED + re.escape("%s/d\\xE9/na\\xEFve.zlk" % z.tmp) + "$")
        z.wait_title("na\u00efve.zlk - ZELK-II")
        got = sorted(os.listdir(folder))
        check(got == [b"na\xefve.cif", b"na\xefve.zlk"], "the files of the folder: %r" % got)
        with open(os.path.join(folder, b"na\xefve.zlk"), "rb") as f:
            check(f.readline().startswith(b"#ZELK_FORMAT_VERSION"), "a project")
        check(not z.shown("Invalid file name"), "no box about the name")
        err = z.stderr_text()
        check("Pango" not in err and "invalid UTF-8" not in err, "clean stderr: " + err)
        z.quit()
    finally:
        z.close()


def test_orffe_listing(exe):
    z = Zelk(exe)
    try:
        z.args = [copy_input(z.tmp, "sil")]
        listings = os.path.join(os.fsencode(z.tmp), b"listings")
        os.mkdir(listings)
        shutil.copy(os.path.join(LISTING, "silicate.ffe"), os.path.join(listings, b"sil\xe9.ffe"))
        os.remove(os.path.join(z.tmp, "sil.ffe"))
        z.start()
        z.wait_title("sil.ins - ZELK-II")
        z.wait_log(r"^12 atoms, ")
        d = open_browser(z, "sil.ins")
        dx, dy, dw, dh = z.geometry(d)
        on(z, d, lambda: z.click(dw - 60, 26))
        enter_folder(z, "Open", os.fsdecode(listings))
        run(["xdotool", "key", "Return"], z.env)
        expect_cells(z)
        z.key("ctrl+q")
        ask = z.wait_window(r"^Save changes to a file\?$")
        on(z, ask, lambda: z.key("alt+n"))
        check(z.proc.wait(60) == 0, "exit status: " + z.stderr_text())
    finally:
        z.close()


TEMPLATE_LINE = 14  # of the settings file


def test_template_chooser(exe):
    z = Zelk(exe)
    try:
        folder = os.path.join(os.fsencode(z.tmp), b"templates")
        os.mkdir(folder)
        chosen = os.path.join(folder, b"t\xe9mplate.ins")
        shutil.copy(os.path.join(REPO, "data", "template.ins"), chosen)
        z.start()
        d = open_preferences(z)
        z.click(570, 48, wid=d)  # Browse
        enter_folder(z, "Open", os.fsdecode(folder))
        run(["xdotool", "key", "Return"], z.env)
        z.wait_gone("^Open$")
        z.drawn(d)
        z.keep("template", run_grab(z, d))  # the field shows the name readable
        press(z, d, ok=True)
        z.quit()
        with open(os.path.join(z.tmp, "ZELK.ini"), "rb") as f:
            line = f.read().split(b"\n")[TEMPLATE_LINE]
        check(line == chosen, "the template kept: %r" % line)
    finally:
        z.close()


def test(exe):
    test_open_lists_and_opens(exe)
    test_save_and_export(exe)
    test_orffe_listing(exe)
    test_template_chooser(exe)


if __name__ == "__main__":
    sys.exit(main(test))
