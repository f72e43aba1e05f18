"""A structure file that cannot be read: the error stands in the log, the program keeps
running with its empty window, and the error box goes away with Return. A CIF without
atom sites is explained by that reason, not called an unsupported type, also when its
path is too long for the box. A file that is not there is said to be so."""

import os
import shutil
import sys

from zelk_e2e import FIXTURES, Zelk, check, main, run_bytes


def test(exe):
    bad = os.path.join(FIXTURES, "damaged.cif")
    z = Zelk(exe, [bad])
    try:
        z.start()
        z.wait_log(r"^\[error\] Invalid data!")
        check(bad in z.log(), "the error names the file")
        # The box also carries the reader's own reason, after the fixed words.
        box = z.log()[z.log().index("[error] Invalid data!"):]
        check("holds no atom sites" in box, "the error gives the reader's reason")
        check("not supported" not in box, "a CIF is a supported type: %r" % box)
        check(z.alive(), "program still running")
        # Dismiss the error box, then the program goes on as before. The box comes when the
        # program is next idle, after the log line: wait for it first.
        z.dismiss_error_boxes()
        z.wait_title("ZELK-II")
        check(z.alive(), "program still running after the box")
        z.quit()
    finally:
        z.close()


def long_path(exe):
    """The box of a file whose path fills many lines still ends with the reason."""
    z = Zelk(exe)
    try:
        folder = z.tmp
        for part in ("a", "b", "c", "d"):
            folder = os.path.join(folder, part * 200)
        os.makedirs(folder)
        bad = os.path.join(folder, "damaged.cif")
        shutil.copy(os.path.join(FIXTURES, "damaged.cif"), bad)
        z.args = [bad]
        z.start()
        z.wait_log(r"^\[error\] Invalid data!")
        box = z.log()[z.log().index("[error] Invalid data!"):]
        check("not supported" not in box, "a CIF is a supported type")
        check(") holds no atom sites" in box, "the reason stands whole: %r" % box[-300:])
        wid = z.wait_window("^Error$", timeout=20)
        z.drawn(wid)
        # The screen as a person sees it (a toolkit dialog grabbed alone may show half drawn).
        z.keep("long_path_error", run_bytes(["import", "-window", "root", "ppm:-"], z.env))
        _, _, w, h = z.geometry(wid)
        check(w < 1280 and h < 1024, "the box fits the screen: %dx%d" % (w, h))
        z.dismiss_error_boxes()
        check(z.alive(), "program still running after the box")
        z.quit()
    finally:
        z.close()


def missing(exe):
    """A file that is not there was never read: its box says it could not be opened, not
    that its data are invalid, and gives the system's reason."""
    z = Zelk(exe)
    try:
        gone = os.path.join(z.tmp, "gone.cif")
        z.args = [gone]
        z.start()
        z.wait_log(r"^\[error\] The file could not be opened!")
        box = z.log()[z.log().index("[error] The file could not be opened!"):]
        check("Invalid data" not in z.log(), "nothing read is called invalid: %r" % box)
        check(gone in box and "No such file" in box, "the box names the file and why: %r" % box)
        z.dismiss_error_boxes()
        check(z.alive(), "program still running after the box")
        z.quit()
    finally:
        z.close()


def test_both(exe):
    test(exe)
    long_path(exe)
    missing(exe)


if __name__ == "__main__":
    sys.exit(main(test_both))
