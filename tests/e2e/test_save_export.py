"""Save a project (Save As), export a structure (Export Data, CIF), close the document,
and open the project again in a new run: the same counts come back. A name typed without
its extension is given it after the chooser: exporting to that name again asks before the
file of the longer name is replaced, and Cancel there leaves it as it was."""

import os
import re
import sys

from zelk_e2e import FIXTURES, Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"


def test(exe):
    source = os.path.join(FIXTURES, "forsterite.cif")
    z = Zelk(exe, [source])
    try:
        z.start()
        z.wait_title("forsterite.cif - ZELK-II")
        counts = z.wait_log(STATS)[0]
        project = os.path.join(z.tmp, "olivine")
        z.key("ctrl+shift+s")
        z.answer_file_dialog("Save As", project)
        z.wait_log(r"^\[status\] The file was successfully saved to: .*olivine\.zlk$")
        check(os.path.exists(project + ".zlk"), "project written")
        with open(project + ".zlk") as f:
            check(f.readline().startswith("#ZELK_FORMAT_VERSION"), "project header")

        exported = os.path.join(z.tmp, "exported")
        z.menu("alt+f", "e")
        z.answer_file_dialog("Export Data", exported)
        z.wait_log(r"^\[status\] The file was successfully saved to: .*exported\.cif$")
        with open(exported + ".cif") as f:
            check("_cell_length_a" in f.read(), "CIF export holds the cell")

        # The same name again: the chooser sees no file "exported"; the command asks of
        # "exported.cif" before writing it.
        st = os.stat(exported + ".cif")
        kept = (st.st_ino, st.st_mtime_ns, st.st_size)
        for key in ("alt+c", "alt+r"):
            since = len(z.log().splitlines())
            popups = set(z.popups())
            z.menu("alt+f", "e")
            z.answer_file_dialog("Export Data", exported)
            z.wait_gone("^Export Data$")
            box = z.question(popups, "replace_" + key[-1])
            z.answer(box, key)
            z.handled()
            st = os.stat(exported + ".cif")
            written = any(re.match(r"^\[status\] The file was successfully saved to: .*"
                                   r"exported\.cif$", line)
                          for line in z.log().splitlines()[since:])
            if key == "alt+c":
                check((st.st_ino, st.st_mtime_ns, st.st_size) == kept and not written,
                      "Cancel at the question leaves exported.cif as it was")
        z.wait_log(r"^\[status\] The file was successfully saved to: .*exported\.cif$",
                   count=2)

        z.key("ctrl+w")
        z.wait_title("ZELK-II")
        z.quit()
        lines = z.settings()
        check(lines[15].split()[0] == "0", "export filter index kept: %r" % lines[15])

        again = Zelk(exe, [project + ".zlk"], tmp=z.tmp)
        try:
            again.start()
            again.wait_title("olivine.zlk - ZELK-II")
            check(again.wait_log(STATS)[0] == counts, "same counts after reopening")
            again.quit()
        finally:
            again.close()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
