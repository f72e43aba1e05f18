"""A value a dialog refuses, typed and followed at once by a click on OK, as a user does it,
under a window manager on the forsterite project: Preferences and Bonds say why and stay
open, with the field focused and its text selected, so that the next keys type the value
again (Bonds builds nothing until then); the side panel's rotation step refuses 0.04, which
the settings file cannot keep, and keeps 0.5 across a restart."""

import os
import re
import sys

from dialog_e2e import STATS, ProjectSession
from editor_keys import activate
from zelk_e2e import Zelk, check, main, run

PREFERENCES = "^Preferences$"
BONDS = r"^Bonds - \(forsterite\.zlk\)$"
WARNING = "^Warning !$"
# In each window's own pixels: Preferences' Radius (cylinder) and OK, Bonds' Max. length
# and OK, the side panel's Step (deg.).
RADIUS, PREFS_OK = (522, 116), (520, 603)
MAX_LENGTH, BONDS_OK = (556, 158), (402, 419)
STEP = (144, 362)
RADIUS_LINE = 11  # of the settings file: def_bond_rad
STEP_LINE = 18  # def_stepwise, def_interval


def refusal(s, name):
    """The message of a refused text: waits for it, keeps a picture of it and closes it
    with Return."""
    z = s.z
    box = z.wait_window(WARNING)
    activate(z, box, box=True)  # the toolkit's own box: no probe key
    run(["import", "-window", box, os.path.join(z.tmp, name + ".png")], z.env, check_rc=False)
    run(["xdotool", "key", "--clearmodifiers", "Return"], z.env)
    z.wait_gone(WARNING)


def type_over(s, wid, where, text):
    """A click into a field of window wid, its text selected and `text` typed over it."""
    x, y = where
    s.click(wid, x, y)
    run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], s.z.env)
    run(["xdotool", "type", "--delay", "40", "--", text], s.z.env)


def at_once(s, wid, where):
    """A click on a button of window wid right after typing; no wait, for the message
    box of a refusal may come up."""
    x, y = where
    run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"], s.z.env)


def test(exe):
    s = ProjectSession(exe)
    try:
        s.start()
        z = s.z
        builds = len(re.findall(STATS, z.log(), re.M))

        # Preferences: -5 as the bond radius, OK at once.
        z.menu("alt+e", "Up", "Return")
        prefs = s.opened(z.wait_window(PREFERENCES), 100, 100)
        type_over(s, prefs, RADIUS, "-5")
        at_once(s, prefs, PREFS_OK)
        refusal(s, "radius_refused")
        check(z.viewable(prefs), "OK closed Preferences over a refused radius")
        # The radius field has the focus and its text selected: typing replaces it.
        s.activate(prefs)
        run(["xdotool", "type", "--delay", "40", "0.3"], z.env)
        z.handled()
        at_once(s, prefs, PREFS_OK)
        z.wait_gone(PREFERENCES)

        # Bonds: letters as the longest length, OK at once: nothing is built.
        z.key("ctrl+b")
        bonds = s.opened(z.wait_window(BONDS), 100, 100)
        type_over(s, bonds, MAX_LENGTH, "abc")
        at_once(s, bonds, BONDS_OK)
        refusal(s, "length_refused")
        check(z.viewable(bonds), "OK closed Bonds over a refused length")
        check(len(re.findall(STATS, z.log(), re.M)) == builds, "Bonds built with the old rules")
        # Typed over at once, the length is taken and OK builds.
        s.activate(bonds)
        run(["xdotool", "type", "--delay", "40", "2"], z.env)
        z.handled()
        at_once(s, bonds, BONDS_OK)
        z.wait_gone(BONDS)
        z.wait_log(STATS, count=builds + 1)
        s.save(1)  # nothing left to ask about on quitting

        # The side panel's step: 0.04 would be saved as 0.0.
        type_over(s, z.wid, STEP, "0.04")
        run(["xdotool", "key", "--clearmodifiers", "Tab"], z.env)
        refusal(s, "step_refused")
        type_over(s, z.wid, STEP, "0.5")
        run(["xdotool", "key", "--clearmodifiers", "Tab"], z.env)
        z.handled()
        check(not z.shown(WARNING), "0.5 is a step")
        z.quit()
        saved = z.settings()
        check(saved[RADIUS_LINE].split() == ["0.300"], "radius saved: %r" % saved[RADIUS_LINE])
        check(saved[STEP_LINE].split()[0] == "0.5", "step saved: %r" % saved[STEP_LINE])

        again = Zelk(exe, display=z.display, tmp=z.tmp)
        try:
            again.start()
            again.quit()
            check(again.settings()[STEP_LINE].split()[0] == "0.5", "the step survives a restart")
        finally:
            again.close()
    finally:
        s.z.close()


if __name__ == "__main__":
    sys.exit(main(test))
