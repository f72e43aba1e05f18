"""The question to save a changed document before quitting shows its text in the lines the
program broke it into, also for a long file name of wide letters, and No ends the program."""

import os
import shutil
import sys

from zelk_e2e import FIXTURES, Zelk, check, limit, main, parse_ppm, run, run_bytes

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"

# File name, and the lines of the question: the program breaks it at 80 columns.
CASES = [
    ("a_rather_long_name_for_a_structure_file_of_forsterite_from_the_mineral_collection_"
     + "x" * 40 + ".cif", 3),
    ("MW" * 34 + "W" * 40 + ".cif", 3),
]


def text_lines(rows, left=66, below=70):
    """The lines of text in the box above its buttons, right of its icon: runs of rows with
    ink, apart by three blank rows or more (an underscore lies two rows below its line)."""
    lines, blank = 0, 3
    for y in range(len(rows) - below):
        if any(sum(p) < 500 for p in rows[y][left:]):
            if blank >= 3:
                lines += 1
            blank = 0
        else:
            blank += 1
    return lines


def change_and_quit(z):
    """Apply in the Structure dialog marks the document changed; then Ctrl+Q."""
    z.key("ctrl+e")
    d = z.wait_window("^Structure - ")
    run(["xdotool", "windowactivate", "--sync", d], z.env, check_rc=False)
    z.handled()
    run(["xdotool", "key", "--clearmodifiers", "alt+a"], z.env)
    z.handled()
    run(["xdotool", "key", "--clearmodifiers", "alt+o"], z.env)
    z.wait_gone("^Structure - ")
    z.focus()
    z.key("ctrl+q")
    return z.wait_window(r"^Save changes to a file\?$", timeout=20)


def test(exe):
    for name, expected in CASES:
        z = Zelk(exe, window_manager=True)
        try:
            path = os.path.join(z.tmp, name)
            shutil.copy(os.path.join(FIXTURES, "forsterite.cif"), path)
            z.args = [path]
            z.start()
            z.wait_log(STATS)
            z.focus()
            z.handled()
            box = change_and_quit(z)
            z.drawn(box)
            ppm = run_bytes(["import", "-window", box, "-depth", "8", "ppm:-"], z.env)
            z.keep("question", ppm)
            lines = text_lines(parse_ppm(ppm))
            check(lines == expected, "%s: %d lines in the box, not %d" % (name[:12], lines,
                                                                          expected))
            run(["xdotool", "windowactivate", "--sync", box], z.env, check_rc=False)
            run(["xdotool", "key", "--clearmodifiers", "alt+n"], z.env)
            check(z.proc.wait(limit(30)) == 0, "exit status: " + z.stderr_text())
        finally:
            z.close()


if __name__ == "__main__":
    sys.exit(main(test))
