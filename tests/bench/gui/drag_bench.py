#!/usr/bin/env python3
"""Frames the program shows while the mouse turns a large structure, and how long the
picture takes after the button is released. Runs the real program under its own Xvfb
(see tests/e2e/zelk_e2e.py) and counts its finished frames (ZELK_PROBE_LOG):

    tests/bench/gui/drag_bench.py build/zelk [FILE.zlk] [--cells N] [--seconds S] [--runs R]

Default: data/examples/forsterite.zlk shown with 15 x 15 x 15 cells (polyhedral, 103,417
atoms, 41,911 polyhedra), a drag of 2 s, three runs in one program."""

import argparse
import os
import re
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
from zelk_e2e import Zelk, run  # noqa: E402


def with_cells(path, cells, tmp):
    """A copy of the project file whose range is 0..cells on each axis."""
    with open(path) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.strip() == "BOUND" and i + 1 < len(lines):
            lines[i + 1] = "  ".join(["0", str(cells)] * 3)
    out = os.path.join(tmp, "cells%d_%s" % (cells, os.path.basename(path)))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return out


def drag(z, seconds, stamps):
    """Drags from the middle of the view to the right and down for `seconds`; returns
    the times of pressing and releasing."""
    x, y, w, h = z.geometry()
    cx, cy = w // 2, h // 2
    run(["xdotool", "mousemove", "--window", z.wid, str(cx), str(cy)], z.env)
    run(["xdotool", "mousedown", "1"], z.env)
    t0 = time.time()
    i = 0
    while time.time() - t0 < seconds:
        i += 1
        run(["xdotool", "mousemove", "--window", z.wid, str(cx + 2 * i), str(cy + i)], z.env)
        time.sleep(0.02)
    run(["xdotool", "mouseup", "1"], z.env)
    return t0, time.time(), i


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("file", nargs="?", default=os.path.join(REPO, "data", "examples",
                                                           "forsterite.zlk"))
    ap.add_argument("--cells", type=int, default=15)
    ap.add_argument("--seconds", type=float, default=2.0)
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="zelk_drag_")
    path = with_cells(a.file, a.cells, tmp) if a.cells > 0 else a.file
    z = Zelk(os.path.abspath(a.exe), [path], tmp=tmp)
    try:
        z.start()
        z.wait_log(r"atoms", timeout=300)
        # the first picture of the structure, then quiet
        z.wait_frames(since=z.frames(), timeout=300, quiet=3)
        for r in range(a.runs):
            stamps = []
            stop = [False]

            def watch():
                n = z.frames()
                while not stop[0]:
                    m = z.frames()
                    if m != n:
                        stamps.append(time.time())
                        n = m
                    time.sleep(0.005)

            t = threading.Thread(target=watch)
            t.start()
            t0, t1, moves = drag(z, a.seconds, stamps)
            z.wait_frames(timeout=300, quiet=3)
            stop[0] = True
            t.join()
            during = [s - t0 for s in stamps if s <= t1]
            after = [s - t1 for s in stamps if s > t1]
            print("run %d: %d moves in %.1f s; %d frames while dragging%s; last picture %.2f s "
                  "after the release (%d frames after it)" % (
                      r + 1, moves, t1 - t0, len(during),
                      (" (at " + ", ".join("%.2f" % d for d in during) + " s)") if during
                      else "", after[-1] if after else 0.0, len(after)))
            sys.stdout.flush()
        z.quit(timeout=120)
    finally:
        z.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
