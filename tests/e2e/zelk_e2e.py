"""Drives the program under its own Xvfb server: start it, read its log (ZELK_LOG_FILE),
press keys and click with xdotool, take screenshots with ImageMagick."""

import ctypes
import ctypes.util
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(REPO, "tests", "fixtures", "e2e")


# A loaded machine may run the program many times slower than an idle one. Every wait ends as soon
# as what it waits for arrives, so a generous limit costs nothing when things go right; it only
# decides how long a real fault takes to be reported.
PATIENCE = float(os.environ.get("ZELK_E2E_PATIENCE", "5"))


def limit(seconds):
    return seconds * PATIENCE


class Failure(Exception):
    pass


_scratch = []  # temporary directories of this run, removed when the test passed


def check(cond, message):
    if not cond:
        raise Failure(message)


def run(cmd, env, timeout=20, check_rc=True):
    r = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=limit(timeout))
    if check_rc and r.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(cmd), r.stderr.decode(errors="replace")))
    return r.stdout.decode(errors="replace")


class Display:
    """A private X server, so that tests running side by side do not share focus. With
    window_manager, openbox runs on it too: dialogs then get activation and focus events
    as on a desktop."""

    def __init__(self, window_manager=False):
        self.wm = None
        for tool in ("Xvfb", "xdotool", "import", "convert"):
            if not shutil.which(tool):
                raise Failure("missing tool: " + tool)
        rfd, wfd = os.pipe()
        self.proc = subprocess.Popen(
            # -noreset: the server stays as it is when its last client leaves, so that a
            # program started next on the same display never meets it half reset. -r: no
            # auto-repeat, which on a busy machine turns a key xdotool holds a moment too
            # long into several presses.
            ["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset", "-r"], pass_fds=(wfd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(wfd)
        data = b""
        deadline = time.time() + limit(20)
        while not data.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(rfd, 16)
            if not chunk:
                break
            data += chunk
        os.close(rfd)
        if not data.strip():
            self.proc.kill()
            raise Failure("Xvfb did not start")
        self.name = ":" + data.decode().strip()
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        if not shutil.which("openbox"):
            self.close()
            raise Failure("missing tool: openbox")
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("WAYLAND_DISPLAY", None)
        # openbox runs its start-up command once it manages windows; a window mapped
        # before that may never be shown.
        ready = tempfile.mktemp(prefix="zelk_wm_ready_")
        self.wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + ready],
                                   env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.time() + limit(30)
        while time.time() < deadline:
            if os.path.exists(ready):
                os.remove(ready)
                return
            if self.wm.poll() is not None:
                break
            time.sleep(0.1)
        self.close()
        raise Failure("openbox did not start")

    def close(self):
        if self.wm:
            self.wm.terminate()
            try:
                self.wm.wait(5)
            except subprocess.TimeoutExpired:
                self.wm.kill()
            self.wm = None
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Zelk:
    runs = 0  # program runs of this test so far

    def __init__(self, exe, args=(), display=None, tmp=None, keep_settings=None,
                 window_manager=False):
        self.exe = exe
        self.own_display = display is None
        self.display = display or Display(window_manager)
        if not tmp:
            tmp = tempfile.mkdtemp(prefix="zelk_e2e_")
            _scratch.append(tmp)
        self.tmp = tmp
        self.log_path = os.path.join(self.tmp, "log.txt")
        # Each run its own: a second program run in the same folder must not find the first
        # one's frames and take them for its own.
        Zelk.runs += 1
        self.probe_path = os.path.join(self.tmp, "probe%d.txt" % Zelk.runs)
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display.name,
            "HOME": self.tmp,
            "NORVA_PREF": self.tmp + "/",
            "ZELK_LOG_FILE": self.log_path,
            "ZELK_PROBE_LOG": self.probe_path,
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            "LC_ALL": "C.UTF-8",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        self.stderr_path = os.path.join(self.tmp, "stderr.txt")
        self.args = list(args)
        # Run in the program's process before it starts (resource limits, for instance).
        self.preexec = None
        self.proc = None
        self.wid = None

    # -- process ---------------------------------------------------------------------
    def start(self, title_pattern="ZELK-II$"):
        self.start_background()
        self.wid = self.wait_window(title_pattern)
        return self

    def start_background(self):
        for path in (self.log_path, self.probe_path):
            if os.path.exists(path):
                os.remove(path)
        self.stderr = open(self.stderr_path, "w")
        self.proc = subprocess.Popen([self.exe] + self.args, env=self.env, cwd=self.tmp,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr,
                                     preexec_fn=self.preexec)

    def wait_window(self, pattern, timeout=60):
        deadline = time.time() + limit(timeout)
        while time.time() < deadline:
            check(self.proc.poll() is None,
                  "program ended early (%s): %s" % (self.proc.returncode, self.stderr_text()))
            out = run(["xdotool", "search", "--onlyvisible", "--name", pattern], self.env,
                      check_rc=False)
            ids = out.split()
            if ids:
                return ids[-1]
            time.sleep(0.2)
        raise Failure("no window named %r; log:\n%s" % (pattern, self.log()))

    def quit(self, timeout=30):
        """Ctrl+Q; the program must end by itself with status 0."""
        self.key("ctrl+q")
        try:
            rc = self.proc.wait(limit(timeout))
        except subprocess.TimeoutExpired:
            raise Failure("program did not end after ctrl+q")
        check(rc == 0, "exit status %s: %s" % (rc, self.stderr_text()))

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()

    def close(self):
        self.kill()
        if self.own_display:
            self.display.close()

    def alive(self):
        return self.proc.poll() is None

    # -- reading ---------------------------------------------------------------------
    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def stderr_text(self):
        try:
            with open(self.stderr_path, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_log(self, pattern, timeout=30, count=1):
        deadline = time.time() + limit(timeout)
        while time.time() < deadline:
            found = re.findall(pattern, self.log(), re.M)
            if len(found) >= count:
                return found
            check(self.alive(), "program ended: " + self.stderr_text())
            time.sleep(0.2)
        raise Failure("log lacks %r (x%d); log:\n%s" % (pattern, count, self.log()))

    def probe_lines(self):
        """The lines the program wrote for scripts (ZELK_PROBE_LOG): "frame" for each
        finished frame of a view, "idle" once it has nothing left to do after a frame,
        "busy WHAT" and "done" around work that holds it (a build, a long export), with
        "shown" once the window shows the work (busy cursor, status line, window painted)
        and "stage WHAT" at each of its later stages (the build after the reading), "cells
        NAME ROW: ..." for each row of a filled list, "chooser FIELD: TEXT" for each change
        of a field of the toolkit's file chooser."""
        try:
            with open(self.probe_path, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def frames(self):
        """How many frames the program's views have finished so far."""
        return self.probe_lines().count("frame")

    def list_cells(self, name):
        """The rows of the list `name` as it was last filled, each a list of cell texts."""
        rows = {}
        for line in self.probe_lines():
            m = re.match(r"^cells %s (\d+): (.*)$" % re.escape(name), line)
            if m:
                if m.group(1) == "0":
                    rows = {}  # a new filling
                rows[int(m.group(1))] = m.group(2).split(" | ")
        return [rows[k] for k in sorted(rows)]

    @staticmethod
    def settled(lines):
        """Whether the program, after the probe lines so far, is neither in the middle of
        work (a frame drawn then is not yet the work's picture) nor has drawn a frame it has
        not gone idle after."""
        busy = sum(1 for l in lines if l.startswith("busy "))
        if busy > lines.count("done"):
            return False
        last_frame = max((i for i, l in enumerate(lines) if l.endswith("frame")), default=-1)
        last_idle = max((i for i, l in enumerate(lines) if l == "idle"), default=-1)
        return last_idle > last_frame or last_frame < 0

    def wait_frames(self, since=None, timeout=30):
        """Waits until a frame has finished after `since` frames (when given) and the
        program has gone idle after its last frame, with no work under way; returns the
        number of frames. Each frame asks for the "idle" line that follows it."""
        deadline = time.time() + limit(timeout)
        while True:
            lines = self.probe_lines()
            n = lines.count("frame")
            if (since is None or n > since) and self.settled(lines):
                return n
            check(self.alive(), "program ended: " + self.stderr_text())
            if time.time() > deadline:
                if since is not None and n <= since:
                    raise Failure("no frame drawn after frame %d; log:\n%s" % (since, self.log()))
                raise Failure("waited for an idle line after the last frame, with no work under "
                              "way; the last probe lines: %r" % lines[-12:])
            time.sleep(0.05)

    def settled_screenshot(self, name="shot", since=None, timeout=30):
        """A screenshot of the picture once drawing is over: after a frame that follows
        `since` frames (when given), two shots in a row alike with no frame between."""
        deadline = time.time() + limit(timeout)
        n = self.wait_frames(since, timeout=timeout)
        last = self.grab()
        while time.time() < deadline:
            ppm = self.grab()
            m = self.frames()
            if ppm == last and m == n:
                return self.keep(name, ppm)
            last, n = ppm, self.wait_frames(timeout=max(1, deadline - time.time()))
        raise Failure("the picture did not settle for %s: waited for two shots alike with no "
                      "frame between; the frames went on to %d" % (name, self.frames()))

    def hold_next(self, what):
        """Asks the program to stop itself in the next work named `what`, as soon as its
        window shows it (the "shown" line), before any of the work is done, or at the next
        stage of work named `what` as it begins (its "stage" line): keys sent while it is
        held wait for it as they wait for one busy at its work. Asked before the work is
        started; hold_in_work() or hold_in_stage() then waits for the program to be held."""
        with open(self.probe_path + ".hold", "w") as f:
            f.write(what + "\n")

    def stopped(self):
        """Whether the program is stopped (by a signal), from its state in /proc."""
        try:
            with open("/proc/%d/stat" % self.proc.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] in ("T", "t")
        except OSError:
            return False

    def hold_in_work(self, what, count=1, timeout=60):
        """Waits until the program is held in the count-th work named `what` (asked with
        hold_next), once its window shows it (the "shown" line) and before the work goes on:
        the window stays as the work shows it. resume() lets it go on."""
        deadline = time.time() + limit(timeout)
        while True:
            lines = self.probe_lines()
            starts = [i for i, l in enumerate(lines) if l == "busy " + what]
            if len(starts) >= count and "shown" in lines[starts[count - 1]:] and self.stopped():
                break
            check(self.alive(), "program ended: " + self.stderr_text())
            check(time.time() < deadline, "not held in work %r; log:\n%s" % (what, self.log()))
            time.sleep(0.01)
        held = lines[starts[count - 1]:]
        if held[-1] != "shown":
            self.resume()
            raise Failure("held in the work %r after it went on: %r" % (what, held))

    def hold_in_stage(self, what, timeout=60):
        """Waits until the program is held as the stage `what` of its work begins (asked
        with hold_next), before any of the stage is done. resume() lets it go on."""
        deadline = time.time() + limit(timeout)
        line = "stage " + what
        while True:
            lines = self.probe_lines()
            if line in lines and self.stopped():
                break
            check(self.alive(), "program ended: " + self.stderr_text())
            check(time.time() < deadline, "not held in the stage %r; log:\n%s" % (what, self.log()))
            time.sleep(0.01)
        if lines[-1] != line:
            self.resume()
            raise Failure("held in the stage %r after it went on: %r" % (what, lines[-5:]))

    def close_box(self, wid=None):
        """Asks window wid (the main window by default) to close as the window manager does
        when its close box is clicked: the WM_DELETE_WINDOW message of the window protocols."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        d = ctypes.c_void_p(x11.XOpenDisplay(self.display.name.encode()))
        check(d.value, "cannot open display " + self.display.name)
        try:
            window = int(wid or self.wid)
            protocols = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
            delete = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
            event = _ClientMessage(type=33, serial=0, send_event=1, display=d.value,
                                   window=window, message_type=protocols, format=32)
            event.data[0] = delete
            event.data[1] = 0  # CurrentTime
            x11.XSendEvent(d, ctypes.c_ulong(window), 0, ctypes.c_long(0), ctypes.byref(event))
            x11.XSync(d, 0)
        finally:
            x11.XCloseDisplay(d)

    # xdotool's names of modifier keys, as keysyms
    KEYSYMS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}

    def keys_down(self, keys):
        """Of the keys `keys` (as "ctrl+q"), those the X server holds down."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XStringToKeysym.restype = ctypes.c_ulong
        d = ctypes.c_void_p(x11.XOpenDisplay(self.display.name.encode()))
        check(d.value, "cannot open display " + self.display.name)
        try:
            bits = (ctypes.c_ubyte * 32)()
            x11.XQueryKeymap(d, bits)
            down = []
            for k in keys.split("+"):
                sym = x11.XStringToKeysym(self.KEYSYMS.get(k, k).encode())
                code = x11.XKeysymToKeycode(d, ctypes.c_ulong(sym))
                if code and bits[code // 8] >> (code % 8) & 1:
                    down.append(k)
            return down
        finally:
            x11.XCloseDisplay(d)

    def press_held(self, keys, wid=None, timeout=20):
        """Presses keys (as "ctrl+q") in window wid (the main window by default) while the
        program is held (hold_in_work), and returns once the X server has taken them: the
        program then finds them waiting when it goes on. xdotool ends once it has sent them,
        and the server may take them only after the program went on and looked."""
        run(["xdotool", "windowfocus", "--sync", wid or self.wid], self.env, check_rc=False)
        run(["xdotool", "keydown", keys], self.env)
        deadline = time.time() + limit(timeout)
        while len(self.keys_down(keys)) < len(keys.split("+")):
            if time.time() > deadline:
                run(["xdotool", "keyup", keys], self.env, check_rc=False)
                raise Failure("waited for the server to hold %s down; it holds %r" %
                              (keys, self.keys_down(keys)))
            time.sleep(0.05)
        run(["xdotool", "keyup", keys], self.env)

    def resume(self):
        os.kill(self.proc.pid, signal.SIGCONT)

    def cursor_at(self, x, y):
        """Puts the pointer at (x, y) of the screen and returns the cursor shown there, by its
        serial (one per cursor). The X server alone decides it (XFIXES): it is told while
        the program is held too."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        d = ctypes.c_void_p(x11.XOpenDisplay(self.display.name.encode()))
        check(d.value, "cannot open display " + self.display.name)
        try:
            events, errors = ctypes.c_int(), ctypes.c_int()
            check(xfixes.XFixesQueryExtension(d, ctypes.byref(events), ctypes.byref(errors)),
                  "the X server cannot tell its cursor (XFIXES)")
            root = ctypes.c_ulong(x11.XDefaultRootWindow(d))
            x11.XWarpPointer(d, ctypes.c_ulong(0), root, 0, 0, 0, 0, x, y)
            x11.XSync(d, 0)
            image = xfixes.XFixesGetCursorImage(d)
            check(bool(image), "no cursor image")
            serial = image.contents.cursor_serial
            x11.XFree(image)
            return serial
        finally:
            x11.XCloseDisplay(d)

    # A key no control acts on: its "keyup" line comes once the program has handled all
    # input sent before it.
    MARKER, MARKER_LINE = "Shift_R", "keyup 65506"

    def handled(self, timeout=30):
        """Waits until the program has handled the input sent so far (keys, clicks, window
        moves). The keyboard focus must be in one of its own windows: menus, message boxes
        and file choosers are the toolkit's and report nothing."""
        n = self.probe_lines().count(self.MARKER_LINE)
        run(["xdotool", "key", self.MARKER], self.env)
        deadline = time.time() + limit(timeout)
        while self.probe_lines().count(self.MARKER_LINE) <= n:
            check(self.alive(), "program ended: " + self.stderr_text())
            if time.time() > deadline:
                raise Failure("the program did not handle its input; log:\n" + self.log())
            time.sleep(0.05)

    def place(self, wid, x, y):
        """Moves window wid, just shown, to x, y. The program puts a dialog at its remembered
        place once the window manager has mapped it: the move waits until the program has
        handled that, so that its own placement cannot come after and undo the move."""
        self.handled()
        run(["xdotool", "windowmove", "--sync", wid, str(x), str(y)], self.env,
            check_rc=False)

    def drawn(self, wid, timeout=30):
        """Waits until window wid (a toolkit dialog too) looks the same in two shots in a
        row, that is, it is drawn and nothing in it moves any more."""
        deadline = time.time() + limit(timeout)
        last = None
        while time.time() < deadline:
            img = run_bytes(["import", "-window", wid, "ppm:-"], self.env)
            if img == last:
                return
            last = img
        raise Failure("window %s keeps changing" % wid)

    def shown(self, pattern):
        """The ids of the visible windows whose title matches pattern. A search walks the
        window tree while the window manager may be taking another window's frame down,
        which can cut the walk short: an empty answer is asked once more."""
        for attempt in range(2):
            ids = run(["xdotool", "search", "--onlyvisible", "--name", pattern], self.env,
                      check_rc=False).split()
            if ids:
                return ids
            if attempt == 0:
                time.sleep(0.1)
        return ids

    def viewable(self, wid):
        """Whether window wid is still there and shown: asked of that one window, so unlike
        a search it cannot be cut short by other windows coming and going."""
        out = subprocess.run(["xwininfo", "-id", wid], env=self.env, capture_output=True,
                             text=True)
        return out.returncode == 0 and "IsViewable" in out.stdout

    def wait_gone(self, pattern, timeout=20):
        deadline = time.time() + limit(timeout)
        while self.shown(pattern):
            if time.time() > deadline:
                run(["import", "-window", "root", os.path.join(self.tmp, "still_open.png")],
                    self.env, check_rc=False)
                raise Failure("window %r still open" % pattern)
            time.sleep(0.2)

    def chooser_texts(self, since=0):
        """What the fields of the toolkit's file chooser held, from the probe lines after the
        first `since` ones: (field, text) pairs in their order: "name", "search", "accepts"
        (its Open or Save button, "yes" or "no"), "shown" (a chooser came on the screen),
        "selection" (it took in its name field, or its list's selection changed: the paths
        of the files selected in its list, escaped as the log shows them, joined by " | ";
        an open chooser selects its first file once it has listed a folder), "listed" (its
        list was drawn with all the files of its folder, or with others than before: their
        paths, escaped and joined so)."""
        found = []
        for line in self.probe_lines()[since:]:
            m = re.match(r"^chooser (name|search|accepts|shown|selection|listed): (.*)$", line)
            if m:
                found.append((m.group(1), m.group(2)))
        return found

    def pick_in_list(self, wid, where, path):
        """Clicks the row at `where` (in the chooser's own pixels) of chooser wid's list
        and waits until the chooser says its list has the file `path` (bytes) selected, and
        keeps it so once the chooser is drawn. GTK fills its list a while after the chooser
        is shown: the click waits until the chooser says its list is drawn with the file,
        as a user waits to see it. It is given once: a pick that selects nothing in a
        filled list, or is dropped, is a fault."""
        wanted = shown_path(path)
        lines = self.probe_lines()
        opened = max((i for i, line in enumerate(lines) if line.startswith("chooser shown:")),
                     default=0)
        deadline = time.time() + limit(30)
        while True:
            drawn = [t for f, t in self.chooser_texts(opened) if f == "listed"]
            if drawn and wanted in drawn[-1].split(" | "):
                break
            check(self.alive(), "program ended: " + self.stderr_text())
            check(time.time() < deadline, "the chooser's list was never drawn with %s: %r"
                  % (wanted, drawn[-1:]))
            time.sleep(0.05)
        self.drawn(wid)
        since = len(self.probe_lines())
        self.click(where[0], where[1], wid=wid)

        def selected():
            chosen = [t for f, t in self.chooser_texts(since) if f == "selection"]
            return chosen[-1:] == [wanted]

        deadline = time.time() + limit(30)
        while not selected() and time.time() < deadline:
            check(self.alive(), "program ended: " + self.stderr_text())
            time.sleep(0.1)
        if selected():
            self.drawn(wid)
        if not selected():
            self.keep("chooser_list", run_bytes(["import", "-window", wid, "-depth", "8",
                                                 "ppm:-"], self.env))
            raise Failure("the chooser's row at %r, its list drawn with %s, does not keep it "
                          "selected: %r" % (where, wanted, self.chooser_texts(opened)[-6:]))

    def answer_file_dialog(self, title, path):
        """Types path into the file chooser titled title and confirms it. The chooser takes
        keys as soon as it has the focus, but Return does nothing until its Open button is
        set again, some time after the last key typed (an open chooser starts with it off),
        and a name may be completed meanwhile: Return is pressed only once the name field is
        seen to hold the whole path and the button to take it, and the chooser must then
        close or ask a question."""
        wid = self.wait_window("^%s$" % title, timeout=30)
        # Away from the chooser: a completion list popped up under the pointer would take
        # the row under it for the Return.
        run(["xdotool", "mousemove", "0", "0"], self.env)
        run(["xdotool", "windowfocus", "--sync", wid], self.env, check_rc=False)
        self.drawn(wid)
        since = len(self.probe_lines())
        # ctrl+a: a name field of a save chooser holds a proposed name; in an open chooser
        # the first "/" typed opens its location field
        run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], self.env)
        run(["xdotool", "type", "--delay", "20", path], self.env)
        # The chooser takes in the name a while after its last change (its "selection"
        # line), its completion list then shown for that name alone; its Open or Save
        # button, without which Return does nothing, is set anew only then: its last state
        # since the chooser came on the screen must say it takes the name.
        deadline = time.time() + limit(30)
        while True:
            mine = self.chooser_texts(since)
            texts = [t for t in mine if t[0] in ("name", "search")]
            last = max((i for i, t in enumerate(mine) if t[0] in ("name", "search")), default=-1)
            taken = any(t[0] == "selection" for t in mine[last + 1:])
            lines = self.chooser_texts()
            shown = max((i for i, t in enumerate(lines) if t[0] == "shown"), default=-1)
            accepts = [t[1] for t in lines[shown + 1:] if t[0] == "accepts"]
            if texts and texts[-1] == ("name", path) and taken and \
                    accepts[-1:] in ([], ["yes"]):
                break
            check(self.alive(), "program ended: " + self.stderr_text())
            if time.time() > deadline:
                raise Failure("typed %r into the chooser %r; its fields then held %r, it took "
                              "them in: %r, and its button took a name: %r" %
                              (path, title, texts[-5:], taken, accepts[-1:]))
            time.sleep(0.05)
        before = set(self.popups())
        pressed = len(self.probe_lines())
        run(["xdotool", "key", "Return"], self.env)
        # The chooser closes, or asks a question in a window of its own. A list of names
        # that completes the field may be up and have its first row selected (the toolkit
        # selects it as the list takes the focus): it then takes the Return for itself and
        # puts the row's name in the field anew, emptied first, and goes away; Return is
        # pressed again once that is seen, the list then down.
        deadline = time.time() + limit(30)
        again = False
        while wid in self.shown("^%s$" % title) and not set(self.popups()) - before:
            check(self.alive(), "program ended: " + self.stderr_text())
            after = self.chooser_texts(pressed)
            if not again and ("name", "") in after and after[-1] == ("name", path):
                again = True
                run(["xdotool", "key", "Return"], self.env)
            if time.time() > deadline:
                run(["import", "-window", "root", os.path.join(self.tmp, "chooser_stays.png")],
                    self.env, check_rc=False)
                raise Failure("Return in the chooser %r holding %r: it neither closed nor "
                              "asked anything; its fields held %r" %
                              (title, path, self.chooser_texts(since)[-5:]))
            time.sleep(0.1)

    def title(self, wid=None):
        return run(["xdotool", "getwindowname", wid or self.wid], self.env).strip()

    def wait_title(self, expected, timeout=30):
        deadline = time.time() + limit(timeout)
        while time.time() < deadline:
            if self.title() == expected:
                return
            time.sleep(0.2)
        raise Failure("title is %r, expected %r" % (self.title(), expected))

    SAVED = r"^\[status\] The file was successfully saved to: "

    def save(self):
        """Ctrl+S, and the wait for the program to report the file saved."""
        n = len(re.findall(self.SAVED, self.log(), re.M))
        self.key("ctrl+s")
        self.wait_log(self.SAVED, count=n + 1)

    def settings(self):
        with open(os.path.join(self.tmp, "ZELK.ini")) as f:
            return f.read().splitlines()

    # -- input -----------------------------------------------------------------------
    def focus(self):
        run(["xdotool", "windowfocus", "--sync", self.wid], self.env, check_rc=False)

    def key(self, *keys):
        self.focus()
        run(["xdotool", "key", "--clearmodifiers", "--delay", "60"] + list(keys), self.env)

    def menu(self, *keys):
        """Opens a menu with its Alt key, then picks items by their mnemonics. Before the
        next key the menu, or the submenu a mnemonic opened, must be shown (its popup window
        is new); arrow keys move within the shown menu."""
        self.focus()
        for i, k in enumerate(keys):
            before = len(self.popups())
            run(["xdotool", "key", "--clearmodifiers", k], self.env)
            if i + 1 == len(keys) or k in ("Up", "Down", "Left", "Right"):
                continue
            deadline = time.time() + limit(20)
            while len(self.popups()) <= before:
                check(time.time() < deadline, "no menu opened after %s" % k)
                time.sleep(0.05)

    def popups(self):
        """The program's visible windows, menus included."""
        return run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                   self.env, check_rc=False).split()

    def question(self, before, name=None, timeout=60):
        """Waits for a question in a window of the program new since `before` (a set of
        popups()), gives it the keyboard once it is drawn and keeps a picture of it named
        `name` when given; its id. A question comes a while after the key that asks for it,
        and the window it is over may look the same meanwhile: only the new window tells."""
        deadline = time.time() + limit(timeout)
        while True:
            new = [w for w in self.popups() if w not in before]
            if new:
                break
            check(self.alive(), "program ended: " + self.stderr_text())
            check(time.time() < deadline, "no question came")
            time.sleep(0.1)
        box = new[-1]
        run(["xdotool", "windowfocus", "--sync", box], self.env, check_rc=False)
        self.drawn(box)
        if name:
            self.keep(name, run_bytes(["import", "-window", box, "-depth", "8", "ppm:-"],
                                      self.env))
        return box

    def answer(self, box, key, timeout=30):
        """Answers the question in window box with key, and waits for it to go."""
        run(["xdotool", "key", "--clearmodifiers", key], self.env)
        deadline = time.time() + limit(timeout)
        while box in self.popups():
            check(time.time() < deadline, "the question stays after %s" % key)
            time.sleep(0.1)

    def click(self, x, y, button=1, wid=None, mods=(), handled=False):
        """A click at (x, y) of window wid (the main window by default), with the modifier
        keys mods held; with handled, returns once the program has acted on it (a click that
        closes its window, disables its own button or brings up a message box cannot wait)."""
        run(["xdotool", "mousemove", "--window", wid or self.wid, str(x), str(y)], self.env)
        time.sleep(0.15)  # the toolkit takes a press only where it has seen the pointer enter
        if mods:
            run(["xdotool", "keydown"] + list(mods), self.env)
        run(["xdotool", "click", str(button)], self.env)
        if mods:
            run(["xdotool", "keyup"] + list(mods), self.env)
        if handled:
            self.handled()

    def dismiss_error_boxes(self, wait=True, timeout=20, most=50):
        """Answers every error box shown (at most `most`), one after the other, each once it
        is drawn and until it is gone; with wait, waits for the first one (the program shows
        it when it is next idle, after its log line). Returns how many there were."""
        if wait:
            self.wait_window("^Error$", timeout=timeout)
        count = 0
        for _ in range(most):
            boxes = self.shown("^Error$")
            if not boxes:
                break
            run(["xdotool", "windowfocus", "--sync", boxes[0]], self.env, check_rc=False)
            self.drawn(boxes[0])  # the toolkit's message box, ready for its key once drawn
            run(["xdotool", "key", "Return"], self.env, check_rc=False)
            deadline = time.time() + limit(timeout)
            while boxes[0] in self.shown("^Error$"):
                check(time.time() < deadline, "the error box stays")
                time.sleep(0.1)
            count += 1
        return count

    def geometry(self, wid=None):
        out = run(["xdotool", "getwindowgeometry", "--shell", wid or self.wid], self.env)
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    # -- pixels ----------------------------------------------------------------------
    def screenshot(self, name="shot"):
        """The window as rows of (r, g, b) tuples; also kept as a PNG beside the log."""
        return self.keep(name, self.grab())

    def grab(self):
        """The window's pixels as a binary PPM."""
        return run_bytes(["import", "-window", self.wid, "-depth", "8", "ppm:-"], self.env)

    def keep(self, name, ppm):
        """Keeps a grabbed PPM as a PNG beside the log; returns its rows of pixels."""
        w, h, pixels = ppm_pixels(ppm)
        write_png(os.path.join(self.tmp, name + ".png"), w, h, pixels)
        return parse_ppm(ppm)


def forsterite_over(tmp, cells, model=None):
    """The forsterite example drawn over 0..cells cells on each axis, in the given model
    (MODEL's number) when one is given, written into tmp as forsterite<cells>.zlk; its path."""
    with open(os.path.join(REPO, "data", "examples", "forsterite.zlk")) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.strip() == "BOUND" and i + 1 < len(lines):
            lines[i + 1] = "  ".join(["0", str(cells)] * 3)
        if model is not None and line.startswith("MODEL"):
            lines[i] = "MODEL %d" % model
    path = os.path.join(tmp, "forsterite%d.zlk" % cells)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


ELEMENTS = {1: "H", 6: "C", 7: "N", 8: "O", 11: "Na", 13: "Al", 14: "Si", 17: "Cl", 30: "Zn"}


def density_project(tmp, cube, cells, name="density.zlk"):
    """A project over 0..cells cells of the structure of the Gaussian cube file `cube` (its
    axes the cell, its atoms the sites, in P 1), with the cube's grid as its density: the
    isosurface and sections drawn over that range. Written into tmp as `name`; its path."""
    bohr = 0.529177210903
    with open(cube) as f:
        lines = f.read().splitlines()
    count = abs(int(lines[2].split()[0]))
    axes = []
    for line in lines[3:6]:
        w = line.split()
        axes.append([int(w[0]) * float(v) * bohr for v in w[1:4]])
    length = [sum(c * c for c in a) ** 0.5 for a in axes]
    angle = lambda u, v: math.degrees(math.acos(sum(x * y for x, y in zip(axes[u], axes[v])) /
                                                (length[u] * length[v])))
    # fractional coordinates: the atom's position in the basis of the axes
    m = axes
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    inverse = [[(m[(j + 1) % 3][(i + 1) % 3] * m[(j + 2) % 3][(i + 2) % 3] -
                 m[(j + 1) % 3][(i + 2) % 3] * m[(j + 2) % 3][(i + 1) % 3]) / det
                for j in range(3)] for i in range(3)]
    sites, kinds = [], []
    for k, line in enumerate(lines[6:6 + count]):
        w = line.split()
        element = ELEMENTS[int(w[0])]
        p = [float(v) * bohr for v in w[2:5]]
        frac = [sum(p[j] * inverse[j][i] for j in range(3)) % 1.0 for i in range(3)]
        if element not in kinds:
            kinds.append(element)
        sites.append("%3d %2s %7s  1.0000 %10.6f %10.6f %10.6f\n%25s%10.6f %10.6f %10.6f" % (
            k + 1, element, element + str(k + 1), frac[0], frac[1], frac[2], "", 0, 0, 0))
    text = ["#ZELK_FORMAT_VERSION 1", "", "IMPORT_DENSITY", os.path.abspath(cube), "102", "",
            "TITLE", "density over %d cells" % cells, "GROUP", "1 1 P 1", "SYMOP",
            " 0.000000  0.000000  0.000000   1  0  0   0  1  0   0  0  1",
            " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0", "CELLP",
            "%10.6f %10.6f %10.6f %10.6f %10.6f %10.6f" % (length[0], length[1], length[2],
                                                         angle(1, 2), angle(0, 2), angle(0, 1)),
            "  0 0 0 0 0 0", "STRUC"] + sites + ["  0 0 0 0 0 0 0", "MODEL 1", "BOUND",
                                                 "  0 %d  0 %d  0 %d" % (cells, cells, cells)]
    path = os.path.join(tmp, name)
    with open(path, "w") as f:
        f.write("\n".join(text) + "\n")
    return path


class _CursorImage(ctypes.Structure):
    """XFixesCursorImage."""
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort),
                ("yhot", ctypes.c_ushort), ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.c_void_p), ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class _ClientMessage(ctypes.Structure):
    """XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def write_png(path, w, h, pixels):
    """An 8-bit RGB PNG of w x h pixels given as bytes r, g, b row by row (no filter, fast
    compression)."""
    stride = 3 * w
    raw = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def shown_path(path):
    """A path's bytes as the program's log and probe write them: UTF-8 as it is, any other
    byte as \\xHH."""
    text = path.decode("utf-8", errors="backslashreplace")
    return re.sub(r"\\x([0-9a-f]{2})", lambda m: "\\x" + m.group(1).upper(), text)


def run_bytes(cmd, env):
    r = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=30)
    if r.returncode != 0:
        raise Failure("%s failed" % cmd[0])
    return r.stdout


def ppm_pixels(data):
    """Width, height and the r, g, b bytes of a binary PPM with 8-bit samples."""
    tokens = []
    pos = 0
    while len(tokens) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        tokens.append(data[start:pos])
    pos += 1
    w, h = int(tokens[1]), int(tokens[2])
    return w, h, data[pos:pos + 3 * w * h]


def parse_ppm(data):
    w, h, pixels = ppm_pixels(data)
    rows = []
    for y in range(h):
        row = pixels[y * w * 3:(y + 1) * w * 3]
        rows.append(list(zip(row[0::3], row[1::3], row[2::3])))
    return rows


def blobs(img, is_member, region, step=2, min_size=20):
    """Connected groups of member pixels inside region (x0, y0, x1, y1), sampled every
    step pixels; largest first, each as (size, centre x, centre y)."""
    x0, y0, x1, y1 = region
    seen = set()
    found = []
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            if (x, y) in seen or not is_member(img[y][x]):
                continue
            stack = [(x, y)]
            seen.add((x, y))
            pts = []
            while stack:
                px, py = stack.pop()
                pts.append((px, py))
                for nx, ny in ((px + step, py), (px - step, py), (px, py + step), (px, py - step)):
                    if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen \
                            and is_member(img[ny][nx]):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if len(pts) >= min_size:
                cx = sum(p[0] for p in pts) // len(pts)
                cy = sum(p[1] for p in pts) // len(pts)
                found.append((len(pts), cx, cy))
    found.sort(reverse=True)
    return found


def main(test):
    """Runs test(exe) and reports the result as the exit status."""
    if len(sys.argv) < 2:
        print("usage: %s PATH_TO_ZELK" % sys.argv[0])
        return 2
    exe = os.path.abspath(sys.argv[1])
    try:
        test(exe)
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    # ZELK_E2E_KEEP keeps the folders with the logs and screenshots for a look afterwards.
    for d in _scratch:
        if os.environ.get("ZELK_E2E_KEEP"):
            print("kept " + d)
        else:
            shutil.rmtree(d, ignore_errors=True)
    print("passed")
    return 0
