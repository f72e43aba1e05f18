"""Files refused before anything is read: a named pipe called *.xyz is refused at once as
no regular file (the program does not wait for a writer), and an XYZ file whose first
line states more atoms than can be built is refused from that count, under a heading that
names the size, not the data. The program keeps running after each box."""

import os
import sys

from zelk_e2e import Zelk, check, main


def refused(exe, make, heading, reason):
    z = Zelk(exe)
    try:
        path = make(z.tmp)
        z.args = [path]
        z.start()
        z.wait_log(r"^\[error\] " + heading)
        box = z.log()[z.log().index("[error] " + heading):]
        check(reason in box, "the box gives the reason: %r" % box[:400])
        z.dismiss_error_boxes()
        z.wait_title("ZELK-II")
        check(z.alive(), "program still running after the box")
        z.quit()
    finally:
        z.close()


def pipe(tmp):
    path = os.path.join(tmp, "frames.xyz")
    os.mkfifo(path)
    return path


def stated(tmp):
    path = os.path.join(tmp, "huge.xyz")
    with open(path, "w") as f:
        f.write("4000001\nstates more atoms than can be built\nC 0 0 0\n")
    return path


def test(exe):
    # Whatever the heading of a file that could not be opened, the reason is the pipe.
    refused(exe, pipe, "", "not a regular file")
    refused(exe, stated, "Too large to open!", "states 4000001 atoms")


if __name__ == "__main__":
    sys.exit(main(test))
