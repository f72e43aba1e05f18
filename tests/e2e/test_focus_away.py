"""A user in the middle of a value may go to another program to read or copy it (a cell
parameter from a paper): whatever the field then holds, an empty text or letters, no box comes
up, the other program keeps the focus, and the field keeps what was typed, whether the user
left by a click on the other program or by Alt+Tab. Back in the field, the user goes on
typing, and what is committed then is stored. A text left so is judged when the user leaves
the field within the program, or by OK: a click on the main window, straight from the field,
brings the box over the field's dialog, and the side panel that takes the click and scrolls
says nothing on standard error. Under openbox, with a window of a second X client standing
for the other program, on the forsterite project's Boundary dialog."""

import ctypes
import ctypes.util
import re
import sys
import time

from dialog_e2e import STATS, ProjectSession
from editor_keys import activate
from zelk_e2e import check, limit, main, run

BOUNDARY = r"^Boundary - \(forsterite\.zlk\)$"
OTHER = "^Another program$"
WARNING = "^Warning !$"
X_MAX = (276, 40)  # in the dialog
OK, APPLY = (260, 152), (65, 152)
AROUND_X = (110, 614)  # in the main window: a radio button of a box cut off at the bottom
FOCUS_LINE = re.compile(r"^focus (kept|judged): ")


class _WMHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("input", ctypes.c_int),
                ("initial_state", ctypes.c_int), ("icon_pixmap", ctypes.c_ulong),
                ("icon_window", ctypes.c_ulong), ("icon_x", ctypes.c_int),
                ("icon_y", ctypes.c_int), ("icon_mask", ctypes.c_ulong),
                ("window_group", ctypes.c_ulong)]


class OtherProgram:
    """A plain window of a second X client that takes the keyboard focus."""

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        x.XSetWMHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WMHints)]
        x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        check(self.d, "cannot open display " + display)
        w = x.XCreateSimpleWindow(self.d, x.XDefaultRootWindow(self.d), 950, 600, 300, 200, 0,
                                  0, 0xffffff)
        x.XStoreName(self.d, w, b"Another program")
        hints = _WMHints(flags=1, input=1)  # InputHint: it takes the focus
        x.XSetWMHints(self.d, w, ctypes.byref(hints))
        x.XMapWindow(self.d, w)
        x.XFlush(self.d)

    def close(self):
        self.x.XCloseDisplay(self.d)


def key(z, *keys):
    run(["xdotool", "key", "--clearmodifiers"] + list(keys), z.env)


def active(z):
    return run(["xdotool", "getactivewindow"], z.env, check_rc=False).strip()


def focus_lines(lines):
    return [l for l in lines if FOCUS_LINE.match(l)]


def leave_for(s, other, how, since):
    """The focus given to the other program by `how` ("click" or "alt+Tab"), once the window
    manager has made it active and the program has taken in a loss of the field's focus
    (Alt+Tab may bring two: the window manager's grab of the keyboard, and the focus leaving)."""
    z = s.z
    if how == "click":
        run(["xdotool", "mousemove", "--window", other, "100", "100", "click", "1"], z.env)
    else:
        key(z, "alt+Tab")
    deadline = time.time() + limit(30)
    while active(z) != other or not focus_lines(z.probe_lines()[since:]):
        check(not z.shown(WARNING), "a refusal's box came up as the focus left by %s: %r" %
              (how, focus_lines(z.probe_lines()[since:])))
        check(z.alive(), "program ended: " + z.stderr_text())
        check(time.time() < deadline, "left by %s: the active window is %s, the field's "
              "focus losses %r" % (how, active(z), focus_lines(z.probe_lines()[since:])))
        time.sleep(0.05)


def come_back(s, wid):
    """The dialog made active again, as the window manager does for Alt+Tab or a task
    button; returns the probe lines up to the program's telling of it, which comes after
    every loss of the focus before it."""
    z = s.z
    since = len(z.probe_lines())
    run(["xdotool", "windowactivate", "--sync", wid], z.env, check_rc=False)
    title = "active: " + z.title(wid)
    deadline = time.time() + limit(30)
    while True:
        lines = z.probe_lines()
        if title in lines[since:]:
            return lines[:since + lines[since:].index(title)]
        check(z.alive(), "program ended: " + z.stderr_text())
        check(time.time() < deadline, "the dialog did not become active again")
        time.sleep(0.05)


def away_and_back(s, wid, other, typed, how):
    """With x(max) holding `typed` (typed over it), the focus goes to the other program by
    `how` and comes back to the dialog: no box came up, the program took no focus back, and
    every loss of the field's focus kept the text."""
    z = s.z
    if how == "alt+Tab":
        # Alt+Tab goes to the window focused last before the dialog: the other program.
        run(["xdotool", "windowactivate", "--sync", other], z.env, check_rc=False)
        come_back(s, wid)
    s.click(wid, *X_MAX)
    key(z, "ctrl+a")
    if typed:
        run(["xdotool", "type", "--delay", "40", "--", typed], z.env)
    else:
        key(z, "BackSpace")
    z.handled()
    since = len(z.probe_lines())
    leave_for(s, other, how, since)
    check(active(z) == other and not z.shown(WARNING),
          "%r left by %s: the program took the focus back" % (typed, how))
    lines = focus_lines(come_back(s, wid)[since:])
    check(all(l.startswith("focus kept: ") for l in lines),
          "%r left by %s: the field's focus losses %r" % (typed, how, lines))
    check(not z.shown(WARNING), "%r left by %s: a box came up" % (typed, how))
    z.handled()


def refusal(s, wid):
    """The refusal's box: over the dialog, answered with Return; the dialog is active again
    with the field's text selected, to be typed over."""
    z = s.z
    box = z.wait_window(WARNING)
    activate(z, box, box=True)
    key(z, "Return")
    z.wait_gone(WARNING)
    s.activate(wid)


def bound_line(project):
    lines = open(project).read().splitlines()
    return lines[lines.index("BOUND") + 1].split()


def typed_and_stored(s, wid, text, saves):
    """Types text into the Boundary field that has the focus, presses OK, saves the project
    and checks that x(max) holds text; the count of saves so far."""
    z = s.z
    run(["xdotool", "type", "--delay", "40", text], z.env)
    z.handled()
    s.click(wid, *OK, handled=False)
    z.wait_gone(BOUNDARY)
    s.save(saves + 1)
    check(bound_line(s.project)[1] == text, "x(max) stored: %r" % bound_line(s.project))
    return saves + 1


def test(exe):
    s = ProjectSession(exe)
    z = s.z
    other_program = None
    try:
        s.start()
        other_program = OtherProgram(z.display.name)
        other = z.wait_window(OTHER)
        z.menu("alt+v", "b")
        wid = s.opened(z.wait_window(BOUNDARY), 100, 100)
        saves = 0

        # An empty field left by a click on the other program; back, the number is typed
        # into it, and Apply builds and stores it.
        away_and_back(s, wid, other, "", "click")
        run(["xdotool", "type", "--delay", "40", "2"], z.env)
        z.handled()
        builds = len(re.findall(STATS, z.log(), re.M))
        s.click(wid, *APPLY, handled=False)
        z.wait_log(STATS, count=builds + 1)
        saves += 1
        s.save(saves)
        check(bound_line(s.project)[1] == "2", "x(max) stored: %r" % bound_line(s.project))

        # Letters left by Alt+Tab; back, the text is typed over and OK stores it.
        away_and_back(s, wid, other, "abc", "alt+Tab")
        key(z, "ctrl+a")
        saves = typed_and_stored(s, wid, "1.5", saves)

        # Letters left by Alt+Tab, and OK pressed when the user is back: refused, the
        # dialog stays, and the mend typed at once is stored.
        z.menu("alt+v", "b")
        wid = s.opened(z.wait_window(BOUNDARY), 100, 100)
        away_and_back(s, wid, other, "abc", "alt+Tab")
        s.click(wid, *OK, handled=False)
        refusal(s, wid)
        check(z.viewable(wid), "the dialog closed over the refused letters")
        run(["xdotool", "type", "--delay", "40", "3"], z.env)
        z.handled()

        # Letters, and a click on the main window straight from the field: the user moved
        # on within the program, and the box comes up at once. The click falls on a radio
        # button of the side panel cut off at the window's edge, which scrolls the panel.
        key(z, "ctrl+a")
        run(["xdotool", "type", "--delay", "40", "abc"], z.env)
        z.handled()
        since = len(z.probe_lines())
        run(["xdotool", "mousemove", "--window", z.wid, str(AROUND_X[0]), str(AROUND_X[1]),
             "click", "1"], z.env)
        refusal(s, wid)
        lines = focus_lines(z.probe_lines()[since:])
        check(lines[:1] == ["focus judged: x(max)"], "the click judged nothing: %r" % lines)
        saves = typed_and_stored(s, wid, "1", saves)
        z.quit()
        err = z.stderr_text()
        check("Gtk-CRITICAL" not in err, "the program said:\n" + err)
    finally:
        if other_program:
            other_program.close()
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
