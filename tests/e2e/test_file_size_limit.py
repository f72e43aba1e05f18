"""Under a file-size limit (ulimit -f, as shared and batch machines set one), a save that
would pass it fails with a box that says why, leaves no temporary beside the target, and the
program goes on with its documents: before, the limit's signal ended it without a word."""

import os
import resource
import sys

from zelk_e2e import Zelk, check, main

STATS = r"^(\d+) atoms, (\d+) bonds, (\d+) polyhedra; CPU time"
# The project of the many-site file is far larger than this; the log and the settings the
# program writes on the way are far smaller.
LIMIT = 48 * 1024


def many_sites(path, n=600):
    """A P 1 crystal of n sodium sites in a cell too wide for bonds, none on a face."""
    with open(path, "w") as f:
        f.write("data_many\n_cell_length_a 60\n_cell_length_b 60\n_cell_length_c 60\n"
                "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\n")
        for i in range(n):
            f.write("Na%d Na %.4f %.4f %.4f\n" % (i + 1, (i % 10 + 0.5) / 10,
                                                   (i // 10 % 10 + 0.5) / 10, (i // 100 + 0.5) / 10))


def limited():
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, hard))


def test(exe):
    z = Zelk(exe)
    source = os.path.join(z.tmp, "many.cif")
    many_sites(source)
    out = os.path.join(z.tmp, "out")
    os.mkdir(out)
    z.args = [source]
    z.preexec = limited
    try:
        z.start()
        z.wait_title("many.cif - ZELK-II")
        built = z.wait_log(STATS)[0]
        check(built[0] == "600", "the many sites are built: %r" % (built,))
        target = os.path.join(out, "many")
        z.key("ctrl+shift+s")
        z.answer_file_dialog("Save As", target)
        z.wait_log(r"^\[error\] The file could not be saved\.\n.*many\.zlk\n\nFile too large\.$")
        z.dismiss_error_boxes()
        check(z.alive(), "the program goes on")
        check(os.listdir(out) == [], "no file and no temporary left: %r" % os.listdir(out))
        # The document is still there, and the window still answers.
        z.wait_title("many.cif - ZELK-II")
        z.quit()
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
