"""Work that holds the program, started as a user starts it: File > Open while the pointer rests
on the view, File > Export Vector Image, Apply in the Boundary dialog. The window is painted
before the work starts (no part of the file chooser stays on it) with the busy cursor over it,
and the status line says what is being done, stage by stage. Ctrl+Q pressed while the program
is busy, in the main window or in the dialog that started the work, is answered at once: a
build stops and leaves the document as it was, an export stops with nothing written, and the
question about unsaved documents comes; a window opening a file closes without drawing its
picture or opening the file."""

import glob
import os
import re
import sys
import time

from zelk_e2e import Zelk, check, forsterite_over, limit, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
STOPPED_OPEN = r"^Opening .* was stopped: the file is not opened\.$"
STOPPED_RANGE = r"^The build was stopped: the drawing range is left as it was\.$"
STOPPED_EXPORT = r"^The export of (.*) was stopped: nothing is written\.$"
QUESTION = r"^Save changes to a file\?$"
WRITTEN = r"^\[status\] Vector image written in [\d.]+ s\.$"
STATUS_BAR = 40  # the rows at the bottom of the window that hold the status line

# The Boundary dialog: its three max fields and its Apply button.
RANGE_MAX = [(268, 42), (268, 70), (268, 100)]
RANGE_APPLY = (78, 150)


def work(lines, what):
    """The probe lines of the last work named `what`, from its "busy" line to its "done" line
    (to the end when it has not ended)."""
    start = max(i for i, l in enumerate(lines) if l == "busy " + what)
    end = lines.index("done", start) + 1 if "done" in lines[start:] else len(lines)
    return lines[start:end]


def centre(z, wid=None):
    x, y, w, h = z.geometry(wid)
    return x + w // 2, y + h // 3


def without_status(rows):
    return rows[:-STATUS_BAR]


def check_open(z, path):
    """File > Open of path: the window painted before the build, stage by stage."""
    name = os.path.basename(path)
    z.key("ctrl+o")
    z.answer_file_dialog("Open", path)
    run(["xdotool", "mousemove", "--window", z.wid, str(z.geometry()[2] // 2),
         str(z.geometry()[3] // 3)], z.env)
    z.wait_log(STATS, timeout=120)
    z.wait_frames(timeout=120)
    done = work(z.probe_lines(), "Reading %s..." % name)
    building = "stage Building the model of %s..." % name
    check(building in done, "the build is a stage of the work: %r" % done)
    check("frame" in done[:done.index(building)],
          "the window painted before the build starts: %r" % done)
    check(done.count("frame") >= 2, "and the build's picture after it: %r" % done)
    said = re.findall(r"^\[status\] (.*)$", z.log(), re.M)
    stages = ["Reading %s..." % name, "Building the model of %s..." % name,
              "Drawing the model..."]
    check(said[:3] == stages, "the status line says what is done: %r" % said)


def export(z, target, count):
    """File > Export Vector Image to target, held in the middle of its work."""
    what = "Writing %s..." % os.path.basename(target)
    z.hold_next(what)
    z.menu("alt+f", "v")
    z.answer_file_dialog("Export Vector Image", target)
    z.hold_in_work(what, count=count)


def set_range(z, rng, value):
    """Types `value` into the three max fields of the Boundary dialog."""
    for pos in RANGE_MAX:
        run(["xdotool", "windowfocus", "--sync", rng], z.env, check_rc=False)
        z.click(*pos, wid=rng, handled=True)
        run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], z.env)
        run(["xdotool", "type", "--delay", "40", value], z.env)
        run(["xdotool", "key", "Tab"], z.env)
        z.handled()


def answer_question(z, key):
    box = z.wait_window(QUESTION, timeout=60)
    run(["xdotool", "windowactivate", "--sync", box], z.env, check_rc=False)
    z.drawn(box)
    run(["xdotool", "key", "--clearmodifiers", key], z.env)


def test_open_and_export(exe):
    z = Zelk(exe, [], window_manager=True)
    # scroll bars that stay, so that two shots of the window differ only where it changed
    z.env["GTK_OVERLAY_SCROLLING"] = "0"
    try:
        path = forsterite_over(z.tmp, 4)
        z.start()
        z.wait_frames(since=0)
        check_open(z, path)
        view = centre(z)
        idle = z.cursor_at(*view)

        # Exported at the window's default size: while it is written the window is as it
        # was, but for its status line, under the busy cursor; then the box says it is done.
        before = z.settled_screenshot("before_export")
        export(z, os.path.join(z.tmp, "figure.eps"), 1)
        try:
            during = z.screenshot("during_export")
            busy = z.cursor_at(*view)
        finally:
            z.resume()
        check(busy != idle, "the busy cursor over the view during the export")
        check(without_status(during) == without_status(before),
              "the window during the export is the window before it (no chooser left on it)")
        box = z.wait_window("^Export Vector Graphics$", timeout=60)
        run(["xdotool", "windowactivate", "--sync", box], z.env, check_rc=False)
        z.drawn(box)
        # The view draws what the box covered only once the box is gone: until that frame,
        # the screen still shows the box. The window manager takes down the box's frame a
        # while after the box itself, on a busy machine after the view has settled: the
        # picture the box leaves goes with the frame the view draws once uncovered.
        frames = z.frames()
        run(["xdotool", "key", "Return"], z.env)
        z.wait_gone("^Export Vector Graphics$")
        deadline = time.time() + limit(60)
        after = z.settled_screenshot("after_export", since=frames)
        while without_status(after) != without_status(before) and time.time() < deadline:
            after = z.settled_screenshot("after_export")
        check(without_status(after) == without_status(before), "the window after the export")
        check(z.cursor_at(*view) == idle, "the arrow back over the view")
        z.wait_log(WRITTEN)

        # Ctrl+Q in the middle of a new open: the build stops, the file is not opened, and the
        # program ends without drawing a picture.
        what = "Reading %s..." % os.path.basename(path)
        z.hold_next(what)
        z.key("ctrl+o")
        z.answer_file_dialog("Open", path)
        z.hold_in_work(what, count=2)
        frames = work(z.probe_lines(), what).count("frame")
        try:
            z.press_held("ctrl+q")
        finally:
            z.resume()
        check(z.proc.wait(limit(120)) == 0, "exit status: " + z.stderr_text())
        done = work(z.probe_lines(), what)
        check(done.count("frame") == frames and "stage Drawing the model..." not in done,
              "no picture drawn before the program ends: %r" % done)
        check(re.search(STOPPED_OPEN, z.log(), re.M), "the log says the open was stopped")
        check(len(re.findall(STATS, z.log(), re.M)) == 1, "the second open built nothing")
    finally:
        z.close()


def test_boundary_and_export(exe):
    z = Zelk(exe, [], window_manager=True)
    try:
        z.args = [forsterite_over(z.tmp, 1)]
        z.start()
        z.wait_log(STATS)
        z.wait_frames()

        # Apply in the Boundary dialog: the range 0..2 is built, and the document is edited.
        z.menu("alt+v", "b")
        rng = z.wait_window(r"^Boundary - ", timeout=20)
        set_range(z, rng, "2")
        z.click(*RANGE_APPLY, wid=rng)
        z.wait_log(STATS, count=2, timeout=120)
        z.wait_frames(timeout=120)

        # Apply of 0..4, Ctrl+Q in the dialog while the model is built: the build stops, the
        # document stays as it was (0..2, edited), and the question comes.
        set_range(z, rng, "4")
        dialog = centre(z, rng)
        idle = z.cursor_at(*dialog)
        what = "Building the model in the new range..."
        z.hold_next(what)
        z.click(*RANGE_APPLY, wid=rng)
        z.hold_in_work(what)
        try:
            check(z.cursor_at(*dialog) != idle, "the busy cursor over the dialog")
            # in the dialog, which had the focus when Apply was clicked
            z.press_held("ctrl+q", wid=rng)
        finally:
            z.resume()
        answer_question(z, "Escape")  # called off
        z.wait_log(STOPPED_RANGE, timeout=60)
        z.wait_frames(timeout=120)
        check(len(re.findall(STATS, z.log(), re.M)) == 2, "the range 0..4 is not built")
        check(z.alive(), "the program goes on once the quit is called off")

        # Ctrl+Q during an export: it stops with nothing written, the question, then the end.
        target = os.path.join(z.tmp, "range.eps")
        export(z, target, 1)
        try:
            z.press_held("ctrl+q")
        finally:
            z.resume()
        answer_question(z, "alt+n")
        check(z.proc.wait(limit(60)) == 0, "exit status: " + z.stderr_text())
        stopped = re.findall(STOPPED_EXPORT, z.log(), re.M)
        check(stopped == [target], "the log says the export was stopped: %r" % stopped)
        check(not glob.glob(target + "*"), "nothing written: %r" % glob.glob(target + "*"))
        check(not re.search(WRITTEN, z.log(), re.M), "no image said written")
    finally:
        z.close()


def test(exe):
    test_open_and_export(exe)
    test_boundary_and_export(exe)


if __name__ == "__main__":
    sys.exit(main(test))
