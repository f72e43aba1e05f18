"""A structure opened through File > Open while the pointer rests on the view: the window is
painted before the build starts (no part of the file chooser stays on it), the status line
says what is being done, stage by stage, and Ctrl+Q pressed while the program is busy ends
it once the picture is drawn."""

import re
import sys

from zelk_e2e import Zelk, check, forsterite_over, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"


def work(lines):
    """The probe lines of the first work, from its "busy" line to its "done" line."""
    start = next(i for i, l in enumerate(lines) if l.startswith("busy "))
    return lines[start:lines.index("done", start) + 1]


def test(exe):
    z = Zelk(exe, [], window_manager=True)
    try:
        path = forsterite_over(z.tmp, 4)
        z.start()
        z.wait_frames(since=0)
        x, y, w, h = z.geometry()
        z.key("ctrl+o")
        z.answer_file_dialog("Open", path)
        run(["xdotool", "mousemove", "--window", z.wid, str(w // 2), str(h // 3)], z.env)
        z.wait_log(STATS, timeout=120)
        z.wait_frames(timeout=120)
        done = work(z.probe_lines())
        check(done[0] == "busy Reading forsterite4.zlk...", "the work named: %r" % done[0])
        check(done.count("frame") >= 2,
              "the window painted before the build, and the build's picture: %r" % done)
        said = re.findall(r"^\[status\] (.*)$", z.log(), re.M)
        stages = ["Reading forsterite4.zlk...", "Building the model of forsterite4.zlk...",
                  "Drawing the model..."]
        check(said[:3] == stages, "the status line says what is done: %r" % said)

        # Ctrl+Q in the middle of the next build: the program ends by itself.
        z.key("ctrl+o")
        z.answer_file_dialog("Open", path)
        z.wait_log(r"^\[status\] Reading forsterite4\.zlk\.\.\.$", count=2, timeout=60)
        z.quit(timeout=120)
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
