#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A drux program started in an 80 x 24 pseudo-terminal that presents itself
as an xterm (XTERM_VERSION), to see what becomes of the window-size request.

    grow_pty.py PROGRAM answer   resizes the pty as xterm does when the
                                 request comes (TIOCSWINSZ, and with it the
                                 kernel's SIGWINCH)
    grow_pty.py PROGRAM ignore   lets the request go unanswered, as a
                                 terminal without it does
    grow_pty.py PROGRAM killed   answers, then ends the program with SIGTERM

Prints one line per check, "ok: ..." or "FAIL: ..."; exits 1 on a failure.
Standard library only.
"""

import fcntl
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios
import time

REQUEST = b"\x1b[8;25;80t"
SHRINK_BACK = b"\x1b[8;24;80t"
NOTICE = "Okno je premajhno".encode()
HINT = b"xterm -geometry 80x25"
TITLE = "Uporabnik prijavi se!".encode()
STATUS_LINE = b"ESC=izhod"
LEAVE_QUESTION = b"ZAPUSTITI PROGRAM?"
BOTTOM_ROW = b"\x1b[25;"  # a cursor move to row 25

failed = False


def check(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failed = True


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class Pty:
    def __init__(self, program, home):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "xdg"),
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
            "XTERM_VERSION": "XTerm(379)",
        }
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            set_size(0, 24, 80)
            os.execve(program, [program], env)
        self.out = b""

    def read_until(self, wanted, seconds, on_bytes=None, start=0):
        """Reads until `wanted` is in the output after `start`, or the time is up."""
        deadline = time.monotonic() + seconds
        while wanted not in self.out[start:]:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return False
            if not data:
                return False
            self.out += data
            if on_bytes:
                on_bytes()
        return True

    def drain(self, seconds):
        self.read_until(b"\x00never\x00", seconds)

    def send(self, data):
        os.write(self.fd, data)

    def end(self):
        """ESC from the title, then ESC and D from the session; the status."""
        # Each key once the screen has answered the one before: ESC and a
        # key that follows it too soon would be Alt with that key.
        start = len(self.out)
        self.send(b"\x1b")
        if not self.read_until(STATUS_LINE, 5, start=start):
            return None
        start = len(self.out)
        self.send(b"\x1b")
        if not self.read_until(LEAVE_QUESTION, 5, start=start):
            return None
        self.send(b"d")
        self.drain(2)
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)


def answer(program, home):
    p = Pty(program, home)
    resized = []

    def like_xterm():
        if not resized and REQUEST in p.out:
            set_size(p.fd, 25, 80)
            resized.append(time.monotonic())

    check(p.read_until(REQUEST, 3, like_xterm), "asked for 80 x 25 with CSI 8 ; 25 ; 80 t")
    like_xterm()
    check(p.read_until(TITLE, 3), "the title came after the resize")
    waited = time.monotonic() - resized[0] if resized else 99
    check(waited < 0.4, f"went on {waited:.3f} s after the resize, without waiting out the wait")
    check(NOTICE not in p.out, "no notice that the window is too small")
    after = p.out[p.out.index(REQUEST):]
    check(BOTTOM_ROW in after, "drew on row 25")
    status = p.end()
    check(status == 0, f"ended with status {status}")
    check(SHRINK_BACK in p.out[p.out.rindex(STATUS_LINE):],
          "asked the window back to 80 x 24 at the end")


def killed(program, home):
    p = Pty(program, home)
    check(p.read_until(REQUEST, 3), "asked for 80 x 25")
    set_size(p.fd, 25, 80)
    check(p.read_until(TITLE, 3), "the title after the resize")
    os.kill(p.pid, signal.SIGTERM)
    p.drain(1)
    _, status = os.waitpid(p.pid, 0)
    check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM,
          "ended by SIGTERM")
    check(SHRINK_BACK in p.out[p.out.rindex(TITLE):], "asked the window back to 80 x 24 all the same")


def ignore(program, home):
    p = Pty(program, home)
    check(p.read_until(REQUEST, 3), "asked for 80 x 25")
    check(p.read_until(NOTICE, 3), "the notice once no resize came")
    check(p.read_until(HINT, 1), "the notice says how to start xterm at 80 x 25")
    check(TITLE not in p.out, "no title behind the notice")
    # Grown by hand after all: the program goes on, and the end leaves the
    # window as the learner made it.
    set_size(p.fd, 25, 80)
    check(p.read_until(TITLE, 3), "the title once the window was made larger")
    status = p.end()
    check(status == 0, f"ended with status {status}")
    check(SHRINK_BACK not in p.out, "no window-size request at the end")


def main():
    program, mode = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGCHLD, signal.SIG_DFL)
    with tempfile.TemporaryDirectory() as home:
        {"answer": answer, "ignore": ignore, "killed": killed}[mode](program, home)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
