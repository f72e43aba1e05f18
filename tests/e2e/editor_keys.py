"""Keyboard and screenshot helpers for the structure editor's end-to-end tests. The
editor's fields are reached by Tab from a known field; the counts follow the page's
creation order, in which disabled fields are skipped."""

import os
import subprocess

from zelk_e2e import Failure, limit, run

GEMMI_PYTHON = "/usr/bin/python3"  # Debian's python3-gemmi
STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"


def keys(z, *k, handled=True):
    """Keys to the focused window. With handled, waits until the program has acted on
    them; keys that open or close a window pass handled=False and wait for that window."""
    run(["xdotool", "key", "--clearmodifiers", "--delay", "80"] + list(k), z.env)
    if handled:
        z.handled()


def tabs(z, n, back=False):
    keys(z, *(["shift+Tab" if back else "Tab"] * n))


def type_text(z, text):
    run(["xdotool", "type", "--delay", "40", "--", text], z.env)
    z.handled()


def replace_field(z, text):
    """Types text over the focused field's content."""
    keys(z, "ctrl+a")
    type_text(z, text)


def activate(z, wid, box=False):
    """Gives window wid the keyboard focus, through the window manager. A message box
    (box) is the toolkit's own: it takes keys once it is drawn."""
    run(["xdotool", "windowactivate", "--sync", wid], z.env, check_rc=False)
    run(["xdotool", "windowfocus", "--sync", wid], z.env, check_rc=False)
    if box:
        z.drawn(wid)
    else:
        z.handled()


def shot(z, wid, name):
    path = os.path.join(z.tmp, name + ".png")
    run(["import", "-window", wid, path], z.env, check_rc=False)
    return path


def gone(z, pattern, timeout=20):
    z.wait_gone(pattern, timeout)


def gemmi(script):
    """Runs a Python snippet with gemmi and returns its standard output."""
    r = subprocess.run([GEMMI_PYTHON, "-c", script], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=limit(60))
    if r.returncode != 0:
        raise Failure("gemmi peer failed: " + r.stderr.decode(errors="replace"))
    return r.stdout.decode()


# Atoms in the closed unit cube [0, 1]^3 (within 1e-4), as gemmi expands the sites.
GEMMI_COUNT = """
import gemmi
sg = gemmi.find_spacegroup_by_number(%d)
sites = %r
total = 0
for xyz in sites:
    seen = []
    for op in sg.operations():
        p = [v - int(v // 1) for v in op.apply_to_xyz(xyz)]
        p = [0.0 if abs(v) < 1e-4 or abs(v - 1) < 1e-4 else v for v in p]
        if any(max(abs(a - b) for a, b in zip(p, q)) < 1e-4 for q in seen):
            continue
        seen.append(p)
        n = 1
        for v in p:
            n *= 2 if v == 0.0 else 1
        total += n
print(total)
"""


def gemmi_count(number, sites):
    return int(gemmi(GEMMI_COUNT % (number, sites)).strip())


def quit_discarding(z, documents=1, timeout=30):
    """Ctrl+Q, answering No to the save question of each modified document; the
    program must end by itself with status 0."""
    z.key("ctrl+q")
    for _ in range(documents):
        box = z.wait_window("^Save changes to a file\\?$")
        activate(z, box, box=True)
        keys(z, "alt+n", handled=False)
    try:
        rc = z.proc.wait(limit(timeout))
    except subprocess.TimeoutExpired:
        raise Failure("program did not end after ctrl+q")
    if rc != 0:
        raise Failure("exit status %s: %s" % (rc, z.stderr_text()))
