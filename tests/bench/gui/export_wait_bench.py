#!/usr/bin/env python3
"""The whole wait of a vector export as the user meets it: the CPU time of the program from
the confirmation in the file chooser to the message that ends the export (the box that says
it was written, or why not), beside the wall time, for each project given. Runs the real
program under its own Xvfb (see tests/e2e/zelk_e2e.py):

    tests/bench/gui/export_wait_bench.py build/zelk FORMAT PROJECT...

FORMAT is pdf, eps or ps. A project with a grid is made, for instance, by
    tests/bench/make_density_grid.py wurtzite 96 w96.cube
    bench_structure w96.cube --density w96.cube --cells 3 --frames 0 --save w96_3.zlk
The confirmation is taken where the program starts the export's work (its "busy" probe
line, a few milliseconds after the chooser has gone), the message where its box is shown;
the load average is printed beside each row: the bound an export keeps holds for this
whole wait, with its margin, on a busy machine too."""

import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
from zelk_e2e import Zelk  # noqa: E402

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
TICK = os.sysconf("SC_CLK_TCK")
FILTERS = {"eps": 0, "pdf": 1, "ps": 2}


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def settings(folder, fmt):
    """The default settings, the vector export's filter set to fmt."""
    with open(os.path.join(REPO, "data", "ZELK_def.ini")) as f:
        lines = f.read().split("\n")
    lines[15] = "0 0 %d" % FILTERS[fmt]
    with open(os.path.join(folder, "ZELK.ini"), "w") as f:
        f.write("\n".join(lines))


def measure(exe, fmt, project):
    z = Zelk(os.path.abspath(exe), [os.path.abspath(project)], window_manager=True)
    row = {"project": os.path.basename(project), "format": fmt}
    try:
        settings(z.tmp, fmt)
        z.start()
        z.wait_log(STATS, timeout=300)
        z.wait_frames(timeout=300)
        target = os.path.join(z.tmp, "figure." + fmt)
        z.menu("alt+f", "v")
        z.answer_file_dialog("Export Vector Image", target)
        busy = "busy Writing figure.%s..." % fmt
        deadline = time.time() + 120
        while busy not in z.probe_lines() and time.time() < deadline:
            time.sleep(0.005)
        cpu0, t0 = cpu_seconds(z.proc.pid), time.time()
        box = None
        while time.time() < deadline + 600 and box is None:
            for title in ("^Error$", "^Export Vector Graphics$"):
                if z.shown(title):
                    box = title
            if box is None:
                time.sleep(0.01)
        row["cpu_s"] = round(cpu_seconds(z.proc.pid) - cpu0, 2)
        row["wall_s"] = round(time.time() - t0, 2)
        row["outcome"] = "written" if box and "Export" in box else "stopped" if box else "none"
        m = re.search(r"(took|would take) more than ([\d.]+ s) of CPU", z.log())
        if m:
            row["bound"] = m.group(2)
            row["stop"] = "foreseen" if m.group(1) == "would take" else "passed"
        row["load"] = os.getloadavg()[0]
    finally:
        z.close()
    return row


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in FILTERS:
        print(__doc__)
        return 2
    for project in sys.argv[3:]:
        print(measure(sys.argv[1], sys.argv[2], project), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
