"""Start-up through an installed layout: bin/zelk is a relative link to ../lib/zelk/zelk
and the data files lie beside the real program; started by name through PATH it finds
them. Without "spgra.dat" start-up stops after its error box and no main window opens."""

import os
import shutil
import subprocess
import sys
import time

from zelk_e2e import Display, Zelk, check, limit, main


def install_copy(exe, prefix):
    lib = os.path.join(prefix, "lib", "zelk")
    build = os.path.dirname(exe)
    os.makedirs(lib)
    shutil.copy2(exe, os.path.join(lib, "zelk"))
    for name in ("elements.ini", "spgra.dat", "spgro.dat", "ZELK_def.ini", "template.ins"):
        if os.path.exists(os.path.join(build, name)):
            shutil.copy2(os.path.join(build, name), lib)
    shutil.copytree(os.path.join(build, "img"), os.path.join(lib, "img"))
    os.makedirs(os.path.join(prefix, "bin"))
    os.symlink("../lib/zelk/zelk", os.path.join(prefix, "bin", "zelk"))
    return lib


def test(exe):
    display = Display()
    try:
        z = Zelk("zelk", [], display=display)
        lib = install_copy(exe, os.path.join(z.tmp, "inst"))
        z.env["PATH"] = os.path.join(z.tmp, "inst", "bin") + ":" + z.env.get("PATH", "")
        try:
            z.start()
            z.wait_log(r"^Video configuration: ")
            z.quit()
        finally:
            z.kill()

        os.remove(os.path.join(lib, "spgra.dat"))
        z2 = Zelk("zelk", [], display=display, tmp=z.tmp)
        z2.env["PATH"] = z.env["PATH"]
        try:
            z2.start_background()
            z2.wait_log(r"^\[error\] The file \(spgra\.dat\) was not opend\.")
            z2.wait_window("^Error$")
            check(not z2.shown("ZELK-II"), "no main window")
            z2.dismiss_error_boxes(wait=False)
            try:
                z2.proc.wait(limit(20))
            except subprocess.TimeoutExpired:
                check(False, "program did not end after the box")
        finally:
            z2.kill()
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main(test))
