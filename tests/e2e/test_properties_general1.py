"""Edit > Properties > General 1 on the forsterite project, under a window manager: dragging
the light-direction ball turns the shading of the view at once; Cancel gives a byte-identical
project; depth-cueing from 0 to 1 fades the far atoms and OK + Save stores it; a dialog
opened on another page draws the ball once General 1 is shown."""

import os
import sys
import time

from dialog_e2e import DIALOG, ProjectSession
from dialog_e2e import differing as pixels_differing
from zelk_e2e import blobs, check, limit, main, run

VIEW_RIGHT = 850  # the dialog is moved to the right of this column of the main window


def differing(a, b):
    return pixels_differing(a, b, VIEW_RIGHT)


def faded_towards(a, b, colour, by=30):
    """Pixels of the view that came closer to a colour from picture a to picture b."""
    def dist(p):
        return abs(p[0] - colour[0]) + abs(p[1] - colour[1]) + abs(p[2] - colour[2])
    n = 0
    for ra, rb in zip(a, b):
        for pa, pb in zip(ra[:VIEW_RIGHT], rb[:VIEW_RIGHT]):
            if dist(pb) + by < dist(pa):
                n += 1
    return n


def line(data, key):
    for row in data.decode().splitlines():
        if row.startswith(key + " "):
            return row.split()
    raise AssertionError("no %s line" % key)


def grey(p):
    return p[0] == p[1] == p[2] and 60 < p[0] < 215


def red(p):
    return p[0] > 240 and p[1] < 20 and p[2] < 20


class Session(ProjectSession):
    def balls(self):
        """How many pictures the light ball has drawn so far."""
        return self.z.probe_lines().count("ball frame")

    def open(self, item):
        # "&General 1..." and "&General 2..." share their mnemonic: Return takes the first item.
        self.since = self.balls()
        self.z.menu("alt+e", "p", *item)
        wid = self.z.wait_window(DIALOG, timeout=20)
        # Beside the main window, so that screenshots of the view see no dialog.
        return self.opened(wid, 880, 150)

    def dialog_shot(self, wid, name):
        png = os.path.join(self.z.tmp, name + ".png")
        run(["import", "-window", wid, png], self.z.env)
        from zelk_e2e import parse_ppm, run_bytes
        return parse_ppm(run_bytes(["convert", png, "-depth", "8", "ppm:-"], self.z.env))

    def ball(self, wid, name, since):
        """Centre of the ball in the dialog's pixels and the size of its grey blob, once
        the ball has drawn a picture after `since` ones."""
        deadline = time.time() + limit(30)
        while self.balls() <= since:
            check(time.time() < deadline, "the ball draws no picture (%s)" % name)
            time.sleep(0.05)
        self.z.drawn(wid)
        img = self.dialog_shot(wid, name)
        h, w = len(img), len(img[0])
        found = blobs(img, grey, (w // 2, 0, w, h // 2), step=2, min_size=200)
        check(found, "the ball is drawn in the dialog (%s)" % name)
        return found[0][1], found[0][2], found[0][0]

    def ramp(self, wid):
        """Top-left corner of the depth-cueing ramp (its first red band)."""
        img = self.dialog_shot(wid, "ramp")
        for y, row in enumerate(img):
            for x, p in enumerate(row):
                if red(p) and red(row[x + 5]) and red(img[y + 5][x]):
                    return x, y
        raise AssertionError("no ramp in the dialog")

    def type_field(self, wid, x, y, text):
        self.click(wid, x, y)
        self.keys("ctrl+a")
        run(["xdotool", "type", "--delay", "60", text], self.z.env)
        self.keys("Tab")

    def drag_ball(self, wid, cx, cy):
        env = self.z.env
        n = self.z.frames()
        # Paced as a hand drags, each step once the last one was handled: the toolkit merges
        # motions that come at once.
        run(["xdotool", "mousemove", "--window", wid, str(cx), str(cy)], env)
        self.z.handled()
        run(["xdotool", "mousedown", "1"], env)
        self.z.handled()
        for i in range(1, 9):
            run(["xdotool", "mousemove", "--window", wid, str(cx + 3 * i), str(cy + 2 * i)], env)
            self.z.handled()
        run(["xdotool", "mouseup", "1"], env)
        self.z.wait_frames(n)  # the view shows the turned light



def test(exe):
    s = Session(exe)
    z = s.z
    try:
        s.start()
        saved_before = s.save(1)
        check(line(saved_before, "DPTHQ")[1:] == ["1", "-0.500", "3.500"],
              "the example holds depth-cueing from -0.5 to 3.5")
        base = s.shot("base")
        rows = saved_before.decode().splitlines()
        bkgr = rows[rows.index("BKGRC") + 1].split()
        background = tuple(round(float(c) * 255) for c in bkgr)  # depth-cueing fades to it

        # The ball dragged: the view's shading turns at once; Cancel undoes it.
        wid = s.open(("Return",))
        cx, cy, size = s.ball(wid, "ball_before", s.since)
        s.drag_ball(wid, cx, cy)
        turned = s.shot("turned")
        check(differing(base, turned) > 500,
              "the view's shading follows the ball: %d pixels" % differing(base, turned))
        n = z.frames()
        s.keys("Escape", wid=wid)
        s.dialog_gone()
        # The same light as before: the same picture up to the renderer's rounding, which
        # may move a few pixels after other light directions were in use.
        cancelled = s.shot("cancelled", since=n)
        check(differing(base, cancelled) < 30,
              "Cancel gives the old picture: %d pixels differ" % differing(base, cancelled))
        check(s.save(2) == saved_before, "Cancel then Save: the project is byte-identical")

        # Depth-cueing from 0 to 1 instead of -0.5 to 3.5: the far atoms fade towards the
        # background (and the near ones, now before the starting depth, get their colour).
        wid = s.open(("Return",))
        rx, ry = s.ramp(wid)
        # Its check box sits above the two depth fields: off shows the view without
        # depth-cueing, on again as it was.
        n = z.frames()
        s.click(wid, rx - 55, ry - 89)
        plain = s.shot("no_depth_cueing", since=n)
        check(differing(base, plain) > 500, "depth-cueing switched off shows at once")
        n = z.frames()
        s.click(wid, rx - 55, ry - 89)
        again = s.shot("depth_cueing_again", since=n)
        check(differing(base, again) < 30,
              "depth-cueing on again: %d pixels differ" % differing(base, again))
        # The two depth fields sit above the ramp, the ending depth lowest.
        s.type_field(wid, rx + 75, ry - 53, "0")
        s.type_field(wid, rx + 75, ry - 23, "1")
        faded = s.shot("faded")
        check(differing(base, faded) > 500, "the depth-cueing range shows at once")
        n = faded_towards(base, faded, background)
        check(n > 1000, "far atoms fade to the background: %d pixels" % n)
        s.keys("alt+o", wid=wid)
        s.dialog_gone()
        check(differing(faded, s.shot("faded_ok")) == 0, "OK keeps the picture")
        saved_after = s.save(3)
        check(line(saved_after, "DPTHQ")[1:] == ["1", "0.000", "1.000"],
              "the project holds the new depths: %r" % line(saved_after, "DPTHQ"))
        light = lambda d: d.decode().split("\nLIGHT\n")[1].splitlines()[:8]
        check(light(saved_after) == light(saved_before), "the light stays as it was")

        # Opened on the Bonds page, then General 1 shown: the ball draws.
        wid = s.open(("b",))
        n = s.balls()
        s.click(wid, 60, 22)
        _, _, size = s.ball(wid, "ball_later", n)
        check(size > 500, "the ball is drawn when its page is first shown: %d" % size)
        s.keys("Escape", wid=wid)
        s.dialog_gone()
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
