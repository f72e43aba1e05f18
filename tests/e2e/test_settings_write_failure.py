"""The settings file cannot be written when the program quits: an error box says so, and
the program still ends normally once it is closed."""

import os
import sys

from zelk_e2e import Zelk, check, limit, main


def test(exe):
    z = Zelk(exe)
    try:
        z.start()
        settings = os.path.join(z.tmp, "ZELK.ini")
        os.remove(settings)
        os.mkdir(settings)  # a directory where the file should go
        z.key("ctrl+q")
        z.dismiss_error_boxes()
        rc = z.proc.wait(limit(20))
        check(rc == 0, "exit status %s" % rc)
        check("[error] The settings could not be saved to %s." % settings in z.log(),
              "reported in the log: " + z.log())
    finally:
        z.close()


if __name__ == "__main__":
    sys.exit(main(test))
