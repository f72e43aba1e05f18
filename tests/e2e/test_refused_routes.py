"""A refused value is mended where it was refused, whatever route committed it: OK, Apply,
Enter, Tab, a click on another page of the dialog. Each row types a value the dialog refuses,
commits it by its route, reads the box that says why (the dialog stays open), then types the
mend at once, with no click: the mend must land in the refused field, selected to be typed
over, and nowhere else. The saved project (or the settings file, for Preferences) then holds
the mend and every other value as it was. A route that abandons the dialog (Escape, the close
box) closes it without a word and stores nothing. Under a window manager on the forsterite
project."""

import difflib
import os
import re
import sys
import time

from dialog_e2e import STATS, ProjectSession
from editor_keys import activate
from zelk_e2e import Failure, Zelk, check, limit, main, run

WARNING = "^Warning !$"
OK, APPLY, ENTER, TAB, PAGE, ESCAPE, CLOSE_BOX = (
    "OK", "Apply", "Enter", "Tab", "another page", "Escape", "close box")
ABANDONING = (ESCAPE, CLOSE_BOX)


class Dialog:
    """A dialog with number fields, its places in its own pixels, and how it is opened."""

    def __init__(self, name, pattern, opener, ok, apply=None, page=None, parent=None):
        self.name = name
        self.pattern = pattern
        self.opener = opener  # keys, or ("menu", keys...), or a button of the parent dialog
        self.ok = ok
        self.apply = apply
        self.page = page  # another page's tab, and the tab of the field's page
        self.parent = parent  # the dialog it is opened from, and that one's OK


PROJECT = r"\(forsterite\.zlk\)$"
PREFERENCES = Dialog("preferences", "^Preferences$", ("menu", "alt+e", "Up", "Return"),
                     ok=(520, 603))
PROPERTIES = Dialog("properties", "^Properties - " + PROJECT, ("menu", "alt+e", "p", "a"),
                    ok=(385, 521), page=((309, 23), (236, 23)))
BOUNDARY = Dialog("boundary", "^Boundary - " + PROJECT, ("menu", "alt+v", "b"), ok=(260, 152),
                  apply=(65, 152))
EDITOR = Dialog("editor", "^Structure - " + PROJECT, ("ctrl+e",), ok=(443, 798),
                apply=(250, 798))
VECTORS = Dialog("vectors", "^Vectors - " + PROJECT, ("menu", "alt+e", "v"), ok=(442, 324))
ARROW = Dialog("arrow", "^Create a New Vector$", (538, 38), ok=None, parent=VECTORS)
THRESHOLD = Dialog("threshold", "^Threshold$", (558, 260), ok=None, parent=EDITOR)

# Fields, in their dialog's pixels.
RADIUS_CYLINDER, WIDTH_LINE = (522, 116), (522, 146)
ATOM_STACKS, ATOM_SLICES = (760, 141), (760, 178)
UNIT_CELL_WIDTH = (176, 224)
ATOM_RADIUS = (285, 346)  # Properties, Atoms page: the radius of Mg
X_MAX = (276, 40)
CELL_A = (383, 79)


class Row:
    """A value refused in `field` of `dialog` and committed by `route`; `mend` typed next.
    `stored` edits the expected file text: what the mend changes, and nothing else."""

    def __init__(self, dialog, field, route, bad, mend=None, stored=None):
        self.dialog, self.field, self.route = dialog, field, route
        self.bad, self.mend, self.stored = bad, mend, stored

    def __str__(self):
        return "%s, %r by %s" % (self.dialog.name, self.bad, self.route)


def settings_line(index, value):
    def edit(lines):
        lines[index] = value
        return lines
    return edit


def project_line(after, index, pattern, value):
    """Replaces group 1 of pattern in the index-th line after the keyword line `after`."""
    def edit(lines):
        i = lines.index(after) + 1 + index
        m = re.search(pattern, lines[i])
        check(m, "no %r in %r" % (pattern, lines[i]))
        lines[i] = lines[i][:m.start(1)] + value + lines[i][m.end(1):]
        return lines
    return edit


# Lines of the settings file: atom stacks and slices; the line widths, that of bonds last;
# the bond radius; the main window's place; the dialogs' places from here on.
STACKS_LINE, WIDTHS_LINE, BOND_RADIUS_LINE, WINDOW_LINE, DIALOG_PLACES = 1, 3, 11, 16, 21
COLOUR_LINES = range(6, 11)
mg_radius = lambda v: project_line("ATOMT", 0, r"^\s+1 Mg\s+(\S+)", v)
x_max = lambda v: project_line("BOUND", 0, r"^\s+\S+\s+(\S+)", v)
cell_a = lambda v: project_line("CELLP", 0, r"^\s+(\S+)", v)

ROWS = [
    # Preferences: each row mends its own field; the settings file at the end tells them all.
    Row(PREFERENCES, RADIUS_CYLINDER, TAB, "-5", "0.3"),
    Row(PREFERENCES, ATOM_STACKS, OK, "abc", "20"),
    Row(PREFERENCES, WIDTH_LINE, ENTER, "-1", "3.0"),
    Row(PREFERENCES, ATOM_SLICES, TAB, "2.5", "30"),
    Row(PREFERENCES, UNIT_CELL_WIDTH, ESCAPE, "-1"),
    Row(PREFERENCES, RADIUS_CYLINDER, CLOSE_BOX, "abc"),
    # Properties: the radius of Mg, refused as another page's tab is clicked.
    Row(PROPERTIES, ATOM_RADIUS, PAGE, "0", "1.4", mg_radius("1.4000")),
    Row(PROPERTIES, ATOM_RADIUS, ENTER, "abc", "1.3", mg_radius("1.3000")),
    Row(PROPERTIES, ATOM_RADIUS, TAB, "-2", "1.5", mg_radius("1.5000")),
    Row(PROPERTIES, ATOM_RADIUS, ESCAPE, "0"),
    Row(PROPERTIES, ATOM_RADIUS, CLOSE_BOX, "abc"),
    # Boundary: x(max); y(min) beside it must stay 0.
    Row(BOUNDARY, X_MAX, TAB, "abc", "2", x_max("2")),
    Row(BOUNDARY, X_MAX, ENTER, "abc", "1", x_max("1")),
    Row(BOUNDARY, X_MAX, APPLY, "abc", "2", x_max("2")),
    Row(BOUNDARY, X_MAX, OK, "abc", "1", x_max("1")),
    Row(BOUNDARY, X_MAX, ESCAPE, "abc"),
    Row(BOUNDARY, X_MAX, CLOSE_BOX, "abc"),
    # The structure editor: a; esd(a) beside it must stay 0.
    Row(EDITOR, CELL_A, TAB, "-5", "10.3", cell_a("10.300000")),
    Row(EDITOR, CELL_A, ENTER, "-5", "10.207", cell_a("10.207000")),
    Row(EDITOR, CELL_A, ESCAPE, "-5"),
    Row(EDITOR, CELL_A, CLOSE_BOX, "-5"),
    # The vector editor: Radius; Height beside it must stay 1.
    Row(ARROW, "radius", TAB, "abc", "0.2", "arrow"),
    Row(ARROW, "radius", ENTER, "1/0", "0.3", "arrow"),
    Row(ARROW, "radius", OK, "abc", "0.4", "arrow"),
    Row(ARROW, "radius", ESCAPE, "abc"),
    Row(ARROW, "radius", CLOSE_BOX, "abc"),
    # The merge threshold: stays open over a refused value.
    Row(THRESHOLD, "field", OK, "abc", "0.001"),
    Row(THRESHOLD, "field", ENTER, "abc", "0.002"),
    Row(THRESHOLD, "field", ESCAPE, "abc"),
    Row(THRESHOLD, "field", CLOSE_BOX, "abc"),
]


def key(z, *keys):
    run(["xdotool", "key", "--clearmodifiers"] + list(keys), z.env)


def click(z, wid, where):
    """A click right away: no wait, for a message box may come up."""
    x, y = where
    run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"], z.env)


class Session(ProjectSession):
    def __init__(self, exe):
        super().__init__(exe)
        self.saves = 0
        self.builds = 0
        self.open = {}  # dialog name: window id

    def save_lines(self):
        self.saves += 1
        return self.save(self.saves).decode().splitlines()

    def open_dialog(self, d):
        z = self.z
        if d.parent:
            parent = self.open_dialog(d.parent)
            click(z, parent, d.opener)
        elif d.opener[0] == "menu":
            z.menu(*d.opener[1:])
        else:
            z.key(*d.opener)
        wid = z.wait_window(d.pattern)
        # A dialog opened from another stays where that one put it.
        wid = self.opened(wid, 60, 60) if d.parent else self.opened(wid, 100, 100)
        self.open[d.name] = wid
        if d.page:
            self.click(wid, *d.page[1])
        return wid

    def close_parent(self, d):
        """OK in the dialog a child was opened from."""
        if not d.parent:
            return
        parent = self.open.pop(d.parent.name)
        self.activate(parent)
        click(self.z, parent, d.parent.ok)
        self.z.wait_gone(d.parent.pattern)


def field_place(s, row, wid):
    if isinstance(row.field, tuple):
        return row.field
    _, _, w, h = s.z.geometry(wid)
    if row.dialog is ARROW:
        return (100, 72)  # Radius, in the row below U V W
    return (150, h // 2)  # the threshold's one field


def ok_place(s, d, wid):
    if d.ok:
        return d.ok
    _, _, w, h = s.z.geometry(wid)
    if d is ARROW:
        return (w // 2 + 45, h - 35)
    return (w - 120, h // 2)  # the threshold's OK, left of Cancel


def type_over(s, wid, where, text):
    s.click(wid, *where)
    key(s.z, "ctrl+a")
    run(["xdotool", "type", "--delay", "40", "--", text], s.z.env)


def type_bad(s, wid, where, text, n):
    """Types the value to be refused and waits until the program has handled it. The dialog
    must still be active with no box up: its field judges the text only when the focus goes
    to another window of the program, and nothing here sends it there before the route."""
    z = s.z
    type_over(s, wid, where, text)
    try:
        z.handled()
    except Failure as e:
        raise Failure("row %d: %s\n%s" % (n, focus_left(s, wid, "row%02d_typed" % n), e))
    if run(["xdotool", "getactivewindow"], z.env, check_rc=False).strip() != wid or \
            z.shown(WARNING):
        raise Failure("row %d: %s" % (n, focus_left(s, wid, "row%02d_typed" % n)))


def focus_left(s, wid, name):
    """What took the focus from dialog wid: the active window, and whether a refusal's box is
    up; the screen is kept as a picture."""
    z = s.z
    run(["import", "-window", "root", os.path.join(z.tmp, name + "_focus.png")], z.env,
        check_rc=False)
    active = run(["xdotool", "getactivewindow"], z.env, check_rc=False).strip()
    title = run(["xdotool", "getwindowname", active], z.env, check_rc=False).strip() \
        if active else ""
    return "the dialog %s lost the focus to window %s %r%s" % (
        wid, active or "(none)", title, ", and a refusal's box is up" if z.shown(WARNING) else "")


def closed_or_refused(z, pattern):
    deadline = time.time() + limit(20)
    while time.time() < deadline:
        if not z.shown(pattern):
            return "closed"
        if z.shown(WARNING):
            return "refused"
        time.sleep(0.1)
    raise Failure("window %r still open" % pattern)


def refusal(s, name):
    """The box of a refusal: waited for, kept as a picture, and closed with Return."""
    z = s.z
    try:
        box = z.wait_window(WARNING)
    except Failure:
        run(["import", "-window", "root", os.path.join(z.tmp, name + "_missing.png")], z.env,
            check_rc=False)
        raise
    activate(z, box, box=True)
    run(["import", "-window", box, os.path.join(z.tmp, name + ".png")], z.env, check_rc=False)
    key(z, "Return")
    z.wait_gone(WARNING)


def play(s, row, n):
    """Plays one row; returns once the dialog has closed."""
    z, d = s.z, row.dialog
    wid = s.open_dialog(d)
    type_bad(s, wid, field_place(s, row, wid), row.bad, n)
    if row.route in ABANDONING:
        key(z, "Escape" if row.route == ESCAPE else "alt+F4")
        if closed_or_refused(z, d.pattern) == "refused":
            raise Failure("%s: the abandoned value was refused: %s" % (
                row, focus_left(s, wid, "row%02d_abandoned" % n)))
        z.wait_gone(d.pattern)
        # Once the program has handled a key after the closing, any word it had to say about
        # the abandoned text would be up: there is none.
        if d.parent:
            s.activate(s.open[d.parent.name])
        else:
            z.focus()
            z.handled()
        check(not z.shown(WARNING), "%s: a box speaks of the abandoned value" % row)
        return
    if row.route == OK:
        click(z, wid, ok_place(s, d, wid))
    elif row.route == APPLY:
        click(z, wid, d.apply)
    elif row.route == ENTER:
        key(z, "Return")
    elif row.route == TAB:
        key(z, "Tab")
    elif row.route == PAGE:
        click(z, wid, d.page[0])
    refusal(s, "row%02d_box" % n)
    check(z.viewable(wid), "%s: the dialog closed over the refused value" % row)
    # The dialog active again (by the window manager, as when the box closes), no click: the
    # keys typed go where the program put the focus.
    s.activate(wid)
    run(["xdotool", "type", "--delay", "40", "--", row.mend], z.env)
    z.handled()
    run(["import", "-window", wid, os.path.join(z.tmp, "row%02d_mended.png" % n)], z.env,
        check_rc=False)
    click(z, wid, ok_place(s, d, wid))
    z.wait_gone(d.pattern)


def test(exe):
    # The settings file as a run that changes nothing leaves it.
    plain = Zelk(exe)
    try:
        plain.start()
        plain.quit()
        baseline = plain.settings()
    finally:
        plain.close()

    s = Session(exe)
    try:
        s.start()
        z = s.z
        saved = s.save_lines()
        arrows = 0
        for n, row in enumerate(ROWS):
            builds = len(re.findall(STATS, z.log(), re.M))
            play(s, row, n)
            s.close_parent(row.dialog)
            if row.dialog is PREFERENCES:
                continue
            now = s.save_lines()
            expected = list(saved)
            if callable(row.stored) and row.route not in ABANDONING:
                expected = row.stored(expected)
            if row.stored == "arrow" and row.route not in ABANDONING:
                arrows += 1
                check(now.count("ARROW") == 1, "%s: no vectors saved" % row)
                records = [l for l in now[now.index("ARROW") + 1:] if re.match(r"^\s+\d+ \S", l)]
                check(len(records) >= arrows, "%s: %d vectors saved" % (row, len(records)))
                fields = records[arrows - 1].split()
                check(fields[4:6] == ["1.000", "%.3f" % float(row.mend)],
                      "%s: height and radius saved as %r" % (row, fields[4:6]))
                saved = now
                continue
            check(now == expected, "%s: the project differs from the one expected:\n%s" % (
                row, "\n".join(difflib.unified_diff(expected, now, lineterm=""))))
            if row.route in ABANDONING and not row.dialog.parent:  # a parent's OK builds
                check(len(re.findall(STATS, z.log(), re.M)) == builds,
                      "%s: the abandoned value was built" % row)
            saved = now
        z.quit()
        settings = z.settings()
    finally:
        s.z.close()

    # The mends of Preferences, each in its own field; nothing else but the places of the
    # windows (moved by the test) differs from a run that changed nothing.
    check(len(settings) == len(baseline), "the settings file has %d lines" % len(settings))
    expected = list(baseline)
    stacks = baseline[STACKS_LINE].split()
    expected[STACKS_LINE] = " ".join(["20", "30", stacks[2]])
    widths = baseline[WIDTHS_LINE].split()
    expected[WIDTHS_LINE] = " ".join(widths[:3] + ["3.000"])
    expected[BOND_RADIUS_LINE] = "0.300"
    for i in range(len(baseline)):
        if i == WINDOW_LINE or i >= DIALOG_PLACES:
            continue
        if i in COLOUR_LINES:  # OK stores the colours as the dialog shows them, in bytes
            check(all(abs(float(a) - float(b)) < 1.01 / 255
                      for a, b in zip(settings[i].split(), expected[i].split())),
                  "settings line %d is %r, not %r" % (i, settings[i], expected[i]))
            continue
        check(settings[i].split() == expected[i].split(),
              "settings line %d is %r, not %r" % (i, settings[i], expected[i]))

if __name__ == "__main__":
    sys.exit(main(test))
