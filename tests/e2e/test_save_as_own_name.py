"""Save As of a document whose name is not UTF-8 (stru\\xE7ture d\\xE9mo.zlk, written by a
Latin-1 system) proposes the document's own name, shown readable ("struçture démo"), and
Return writes that file, the one the document came from, and no other beside it, once the
user has agreed to replace it: the name chosen is given its extension after the chooser, and
the file of the longer name is asked of as any file the chooser would replace. The question
before a file is replaced breaks a long name (205 bytes, no blank in it) into lines: the box
fits the screen with its buttons."""

import os
import re
import shutil
import sys
import time

from zelk_e2e import REPO, Zelk, check, limit, main, run, run_bytes

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
DOC = b"stru\xe7ture d\xe9mo.zlk"
SHOWN = "stru\u00e7ture d\u00e9mo"  # as the chooser proposes it, without the extension
LONG = b"an\xe9ther_" + b"structure_" * 19 + b"x" * 3 + b".zlk"
FIRST_ROW = (280, 137)  # of the chooser's list, in the chooser's own pixels
SCREEN = (1280, 1024)


def state(path):
    st = os.stat(path)
    return st.st_ino, st.st_mtime_ns, st.st_size


def open_save_as(z):
    """File > Save As; the chooser's window id, once it is drawn and proposes a name, and the
    probe lines before it."""
    since = len(z.probe_lines())
    z.focus()
    z.handled()
    z.menu("alt+f", "a")
    wid = z.wait_window("^Save As$", timeout=30)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    z.drawn(wid)
    return wid, since


def test(exe):
    check(len(LONG) == 205, "the long name has %d bytes" % len(LONG))
    z = Zelk(exe, window_manager=True)
    try:
        folder = os.path.join(os.fsencode(z.tmp), b"d")
        os.mkdir(folder)
        doc = os.path.join(folder, DOC)
        other = os.path.join(folder, LONG)
        shutil.copy(os.path.join(REPO, "data", "examples", "forsterite.zlk"), doc)
        shutil.copy(doc, other)
        files = sorted(os.listdir(folder))
        z.args = [os.fsdecode(doc)]
        z.start()
        z.wait_log(STATS)
        z.wait_title(SHOWN + ".zlk - ZELK-II")
        before = state(doc)
        kept = state(other)

        # Save As and Return: the name proposed is the document's own.
        wid, since = open_save_as(z)
        # Return once the chooser shows the name and its Save button takes it.
        deadline = time.time() + limit(30)
        while True:
            texts = z.chooser_texts(since)
            shown = max((i for i, t in enumerate(texts) if t[0] == "shown"), default=-1)
            accepts = [t[1] for t in texts[shown + 1:] if t[0] == "accepts"]
            if ("name", SHOWN) in texts and shown >= 0 and accepts[-1:] in ([], ["yes"]):
                break
            check(time.time() < deadline, "the chooser proposes %r" % texts)
            check(z.alive(), "program ended: " + z.stderr_text())
            time.sleep(0.05)
        z.keep("save_as", run_bytes(["import", "-window", wid, "-depth", "8", "ppm:-"], z.env))
        popups = set(z.popups())
        run(["xdotool", "key", "Return"], z.env)
        z.wait_gone("^Save As$")
        box = z.question(popups, "replace_own_file")
        check(state(doc) == before, "nothing is written before the question is answered")
        z.answer(box, "alt+r")
        z.wait_log(z.SAVED + re.escape("%s/d/stru\\xE7ture d\\xE9mo.zlk" % z.tmp) + "$")
        check(sorted(os.listdir(folder)) == files, "no other file: %r" % os.listdir(folder))
        check(state(doc) != before, "the document's own file is written")
        with open(doc, "rb") as f:
            check(f.readline().startswith(b"#ZELK_FORMAT_VERSION"), "a project")
        check(state(other) == kept, "the other file is left as it was")
        z.wait_title(SHOWN + ".zlk - ZELK-II")

        # The long name picked in the list, and Return: the question fits the screen; Cancel
        # there, then in the chooser, writes nothing.
        wid, _ = open_save_as(z)
        z.pick_in_list(wid, FIRST_ROW, other)
        z.drawn(wid)
        popups = set(z.popups())
        run(["xdotool", "key", "Return"], z.env)
        box = z.question(popups, "replace_question")
        z.keep("replace_question_screen",
               run_bytes(["import", "-window", "root", "-depth", "8", "ppm:-"], z.env))
        x, y, w, h = z.geometry(box)
        check(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1],
              "the question at %d,%d, %dx%d, fits a screen of %dx%d" % ((x, y, w, h) + SCREEN))
        z.answer(box, "alt+c")
        if z.shown("^Save As$"):
            chooser = z.wait_window("^Save As$")
            run(["xdotool", "windowfocus", "--sync", chooser], z.env, check_rc=False)
            run(["xdotool", "key", "Escape"], z.env)
            z.wait_gone("^Save As$")
        z.handled()
        check(state(other) == kept, "Cancel leaves the long file as it was")
        check(sorted(os.listdir(folder)) == files, "no other file: %r" % os.listdir(folder))
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
