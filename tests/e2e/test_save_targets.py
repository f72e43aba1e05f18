"""Ctrl+S and Save As onto what a user has: a read-only project is refused with the
reason and left as it was; a project reached through a symbolic or a hard link is
written where the name leads and keeps its links; a failed Save As keeps the tab's name
and path; a name of 250 bytes saves."""

import os
import shutil
import stat
import sys

from zelk_e2e import REPO, Zelk, check, main

PROJECT = os.path.join(REPO, "data", "examples", "forsterite.zlk")
SOURCE = os.path.join(REPO, "tests", "fixtures", "e2e", "forsterite.cif")
PAST = 1000000000  # 2001: any save afterwards is newer
# What the box says of a file marked read-only, to its owner and to root alike.
READ_ONLY = "The file is marked read-only (mode 0444); change its mode or save under another name."


def save_read_only(exe):
    z = Zelk(exe)
    try:
        folder = os.path.join(z.tmp, "work")
        os.mkdir(folder)
        ro = os.path.join(folder, "ro.zlk")
        shutil.copy(PROJECT, ro)
        os.chmod(ro, 0o444)
        with open(ro, "rb") as f:
            before = f.read()
        z.args = [ro]
        z.start()
        z.wait_title("ro.zlk - ZELK-II")
        z.key("ctrl+s")
        z.wait_log(r"^\[error\] The file could not be saved\.$")
        log = z.log()
        check(ro + "\n\n" + READ_ONLY in log, "the box gives the reason: %s" % log[-300:])
        check("successfully saved" not in log, "no success reported")
        with open(ro, "rb") as f:
            check(f.read() == before, "the read-only project is as it was")
        check(stat.S_IMODE(os.stat(ro).st_mode) == 0o444, "still read-only")
        check(os.listdir(folder) == ["ro.zlk"], "nothing written beside it: %s" % os.listdir(folder))
        z.dismiss_error_boxes()
        z.wait_title("ro.zlk - ZELK-II")
        z.quit()
    finally:
        z.close()


def save_through_links(exe):
    z = Zelk(exe)
    try:
        real = os.path.join(z.tmp, "real")
        os.mkdir(real)
        target = os.path.join(real, "forsterite.zlk")
        shutil.copy(PROJECT, target)
        symlink = os.path.join(z.tmp, "link.zlk")
        os.symlink("real/forsterite.zlk", symlink)
        one = os.path.join(real, "one.zlk")
        shutil.copy(PROJECT, one)
        hard = os.path.join(z.tmp, "hard.zlk")
        os.link(one, hard)
        for p in (target, one):
            os.utime(p, (PAST, PAST))
        z.args = [symlink]
        z.start()
        z.wait_title("link.zlk - ZELK-II")
        z.save()
        check(os.path.islink(symlink), "the symbolic link stays a link")
        check(os.readlink(symlink) == "real/forsterite.zlk", "and leads where it led")
        check(os.stat(target).st_mtime > PAST, "its target got the new content")
        z.quit()

        again = Zelk(exe, [hard], tmp=z.tmp)
        try:
            inode = os.stat(one).st_ino
            again.start()
            again.wait_title("hard.zlk - ZELK-II")
            again.save()
            st = os.stat(hard)
            check(st.st_ino == inode and st.st_nlink == 2, "both names are still one file")
            check(os.stat(one).st_mtime > PAST, "the other name shows the new content")
            with open(one) as f:
                check(f.readline().startswith("#ZELK_FORMAT_VERSION"), "a whole project")
            again.quit()
        finally:
            again.close()
    finally:
        z.close()


def save_as_failed_then_long_name(exe):
    z = Zelk(exe, [SOURCE])
    try:
        z.start()
        z.wait_title("forsterite.cif - ZELK-II")
        taken = os.path.join(z.tmp, "taken.zlk")
        with open(taken, "w") as f:
            f.write("not yours\n")
        os.chmod(taken, 0o444)
        z.key("ctrl+shift+s")
        before = set(z.popups())
        z.answer_file_dialog("Save As", taken)
        # The chooser asks whether to replace the file: yes.
        z.answer(z.question(before), "alt+r")
        z.wait_log(r"^\[error\] The file could not be saved\.$")
        check(taken + "\n\n" + READ_ONLY in z.log(), "the box gives the reason")
        z.dismiss_error_boxes()
        with open(taken) as f:
            check(f.read() == "not yours\n", "the read-only file is as it was")
        # The tab keeps the name of the file it still stands for.
        z.wait_title("forsterite.cif - ZELK-II")
        z.focus()
        z.handled()  # whatever the failed save had left to do is done
        check(z.title() == "forsterite.cif - ZELK-II", "title kept: %r" % z.title())

        # The next Save As proposes the old folder and name again; a name of 250 bytes saves.
        name = "n" * 246
        z.key("ctrl+shift+s")
        z.answer_file_dialog("Save As", os.path.join(z.tmp, name))
        z.wait_log(r"^\[status\] The file was successfully saved to: .*/n{246}\.zlk$")
        check(os.path.exists(os.path.join(z.tmp, name + ".zlk")), "the long name was written")
        check([n for n in os.listdir(z.tmp) if n.startswith(".zk")] == [], "no temporary left")
        z.wait_title(name + ".zlk - ZELK-II")
        z.quit()
    finally:
        z.close()


def test(exe):
    save_read_only(exe)
    save_through_links(exe)
    save_as_failed_then_long_name(exe)


if __name__ == "__main__":
    sys.exit(main(test))
