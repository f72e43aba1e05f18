"""A project whose atoms and bonds ask for 10000 stacks and 10000 slices (the most its
ATOMP and BONDP records hold), opened under an address-space limit of 4 GB: the log says
once that balls and sticks are drawn with 160 of each and why, the picture comes, two
atoms picked in Distance mode give their distance, a raster image three times the
window's size is written, a vector image is written with its balls cut as the page shows them
(as at the default stacks and slices, not the 160 of the window), and the program quits with
status 0, having used a modest share of the memory."""

import os
import re
import resource
import sys

from zelk_e2e import Zelk, blobs, check, forsterite_over, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
BALLS = (r"^Balls are drawn with 160 slices and 160 stacks, not the 10000 and 10000 asked: "
         r"finer facets show in no picture, and would not fit in memory\.$")
STICKS = r"^Sticks are drawn with 160 slices and 160 stacks, not the 10000 and 10000 asked: "
LIMIT = 4000000 * 1024  # ulimit -v 4000000


def finest_project(folder):
    """The example forsterite project over one cell with balls and sticks, its ATOMP and
    BONDP records asking for 10000 stacks and slices."""
    with open(forsterite_over(folder, 1, model=1)) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.strip() in ("ATOMP", "BONDP"):
            fields = lines[i + 1].split()
            lines[i + 1] = " ".join(["10000", "10000"] + fields[2:])
    path = os.path.join(folder, "finest.zlk")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, resource.getrlimit(resource.RLIMIT_AS)[1]))


def coloured(p):
    return max(p) - min(p) > 60


def confirm(z, title):
    box = z.wait_window(title, timeout=120)
    run(["xdotool", "windowfocus", "--sync", box], z.env, check_rc=False)
    z.drawn(box)
    run(["xdotool", "key", "Return"], z.env)
    z.wait_gone(title, timeout=30)


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def test(exe):
    z = Zelk(exe, window_manager=True)
    z.args = [finest_project(z.tmp)]
    z.preexec = limited
    try:
        z.start()
        z.wait_title("finest.zlk - ZELK-II")
        z.wait_log(STATS, timeout=60)
        z.wait_log(BALLS)
        z.wait_log(STICKS)

        x, y, w, h = z.geometry()
        z.click(w - 20, 80)  # the view takes the keyboard focus on a click
        z.key("t", "t", "t")  # Distance mode
        z.handled()
        img = z.settled_screenshot("finest", since=0, timeout=120)
        atoms = blobs(img, coloured, (200, 70, w, int(h * 0.7)), step=2, min_size=100)
        check(len(atoms) >= 2, "atoms on screen, found %r" % (atoms,))
        for _, cx, cy in atoms[:2]:
            z.click(cx, cy)
        z.wait_log(r"l\(\w+-\w+\) = +[0-9.]+", timeout=60)

        raster = os.path.join(z.tmp, "finest_raster")
        z.menu("alt+f", "r")
        z.answer_file_dialog("Export Raster Image", raster)
        scale = z.wait_window("^Export image$", timeout=60)
        run(["xdotool", "windowfocus", "--sync", scale], z.env, check_rc=False)
        z.drawn(scale)
        run(["xdotool", "key", "ctrl+a", "3", "Tab", "Return"], z.env)
        confirm(z, "^Export Graphics$")
        written = [n for n in os.listdir(z.tmp) if n.startswith("finest_raster.")]
        check(written and os.path.getsize(os.path.join(z.tmp, written[0])) > 0,
              "raster image written: %r" % written)

        # the balls cut as the page shows them: a page of about a hundred thousand facets
        # (at 160 x 160, 3.8 million, which the export's bound stopped), written in about a
        # second of CPU
        vector = os.path.join(z.tmp, "finest_vector")
        z.menu("alt+f", "v")
        z.answer_file_dialog("Export Vector Image", vector)
        ended = z.wait_log(r"^(\[status\] Vector image written in [\d.]+ s\.|"
                           r"This view is too large for a vector image: .*)", timeout=120)[0]
        check(ended.startswith("[status]"), "the vector image is written: %r" % ended)
        made = [n for n in os.listdir(z.tmp) if n.startswith("finest_vector.")]
        confirm(z, "^Export Vector Graphics$")
        check(made == ["finest_vector.eps"], "the vector image written: %r" % made)
        with open(os.path.join(z.tmp, made[0]), "rb") as f:
            f.seek(-64, os.SEEK_END)
            check(b"%%EOF" in f.read(), "the vector image is whole")
        z.key("Right")  # the window answers: the key turns the model
        z.wait_frames(timeout=60)

        # the lists were compiled again for the raster image and after it
        check(len(re.findall(BALLS, z.log(), re.M)) == 1, "the note is said once")
        check(len(re.findall(STICKS, z.log(), re.M)) == 1, "the sticks' note is said once")
        peak = peak_kb(z.proc.pid)
        check(0 < peak < 1500 * 1024, "a modest peak of memory: %d kB" % peak)
        z.quit(timeout=60)
        check("exception" not in z.stderr_text().lower(), z.stderr_text())
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
