"""The settings keep where the main window's frame stands, on every way out: a run that
changes the example (Properties, OK), opens a second project into a new tab and quits
answering No to the question to save stores the same place as a plain run, and the window
does not creep down the screen by its title bar with each such run. Under a window
manager, which puts a frame around the window; without one the frame and the window are
one."""

import os
import shutil
import sys

from zelk_e2e import REPO, Failure, Zelk, check, limit, main, run

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
PLACE_LINE = 16  # "x y width height log height"
EXAMPLE = os.path.join(REPO, "data", "examples", "forsterite.zlk")


def change(z):
    """OK in Properties > General 1 marks the document changed."""
    z.menu("alt+e", "p", "Return")
    d = z.wait_window(r"^Properties - ", timeout=20)
    run(["xdotool", "windowactivate", "--sync", d], z.env, check_rc=False)
    z.handled()
    run(["xdotool", "key", "--clearmodifiers", "alt+o"], z.env)
    z.wait_gone(r"^Properties - ")
    z.focus()
    z.handled()


def open_second(z):
    """File > Open of a second project, into a new tab."""
    second = os.path.join(z.tmp, "second.zlk")
    shutil.copy(EXAMPLE, second)
    z.key("ctrl+o")
    z.answer_file_dialog("Open", second)
    z.wait_log(STATS, count=2)
    z.wait_title("second.zlk - ZELK-II")


def quit_answering_no(z):
    """Ctrl+Q, and No to every question to save; the program must end by itself."""
    z.focus()
    z.key("ctrl+q")
    questions = 0
    while z.alive():
        try:
            box = z.wait_window(r"^Save changes to a file\?$", timeout=5)
        except Failure:
            break
        z.drawn(box)
        run(["xdotool", "windowactivate", "--sync", box], z.env, check_rc=False)
        run(["xdotool", "key", "--clearmodifiers", "alt+n"], z.env)
        z.wait_gone(r"^Save changes to a file\?$")
        questions += 1
    check(z.proc.wait(limit(30)) == 0, "exit status: " + z.stderr_text())
    return questions


def place(z):
    return tuple(int(v) for v in z.settings()[PLACE_LINE].split()[:2])


def run_once(exe, tmp, changed):
    """One run in the folder tmp (a new one when None): the example, changed or not, and a
    second project; the place stored and the folder."""
    z = Zelk(exe, [EXAMPLE], tmp=tmp, window_manager=True)
    try:
        z.start()
        z.wait_log(STATS)
        z.focus()
        z.handled()
        if changed:
            change(z)
        open_second(z)
        questions = quit_answering_no(z)
        check(questions == (1 if changed else 0), "%d questions to save" % questions)
        return place(z), z.tmp
    finally:
        z.close()


def test(exe):
    # The plain run stores the place the window stands at; the runs that quit past a
    # question store the same.
    plain, tmp = run_once(exe, None, changed=False)
    places = [plain] + [run_once(exe, tmp, changed=True)[0] for _ in range(2)]
    check(places == [plain] * 3, "the stored place moves: %r" % places)


if __name__ == "__main__":
    sys.exit(main(test))
