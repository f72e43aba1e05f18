#!/usr/bin/env python3
"""How long the program takes from its start with a file to the first picture of the
file's model, and from Ctrl+Q to its end, beside what the build estimate said. Runs the
real program under its own Xvfb (see tests/e2e/zelk_e2e.py):

    tests/bench/gui/first_picture_bench.py build/zelk FILE...

For each file: the wall time to the first frame drawn after the build's statistics line
("first_s"), the CPU seconds of the process up to then, all threads ("cpu_s": on an idle
machine the wall time stays below it, and it varies less than the wall time with the
load of a shared machine), the time from Ctrl+Q to the end ("quit_s"), the counts of the
build, or the refusal with its estimate. The load average is printed beside each row.
The estimate of each build is printed by tests/bench/hostile_bench.cpp (est_s).
With ZELK_BUILD_SECONDS=1000 in the environment, builds beyond the limit are made too,
to measure where the limit should lie."""

import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
from zelk_e2e import Zelk  # noqa: E402

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time = (\d+) ms"
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def measure(exe, path, limit=300):
    z = Zelk(os.path.abspath(exe), [os.path.abspath(path)])
    row = {"file": os.path.basename(path)}
    try:
        t0 = time.time()
        z.start_background()
        built = None
        while time.time() - t0 < limit and z.alive():
            log = z.log()
            refused = [l for l in log.splitlines() if " would build about " in l or
                       " that can be built" in l]
            if refused:
                row["refused"] = refused[0]
                return row
            if built is None and re.search(STATS, log, re.M):
                built = z.frames()
            if built is not None and z.frames() > built:
                row["first_s"] = round(time.time() - t0, 2)
                row["cpu_s"] = round(cpu_seconds(z.proc.pid), 2)
                row["build"] = re.findall(STATS, log, re.M)[-1]
                break
            time.sleep(0.05)
        if "first_s" not in row:
            row["first_s"] = "> %d" % limit
            return row
        z.wid = z.wait_window("ZELK-II$")
        z.wait_frames(timeout=limit)
        t1 = time.time()
        z.quit(timeout=limit)
        row["quit_s"] = round(time.time() - t1, 2)
        return row
    finally:
        z.close()


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    for path in sys.argv[2:]:
        print(measure(sys.argv[1], path), "load %.1f" % os.getloadavg()[0], flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
