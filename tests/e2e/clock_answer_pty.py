#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A key on the running statistics page (F6, the one screen whose clock runs)
is answered within 20 ms, on a loaded machine.

Each program runs in a pseudo-terminal pinned to two CPUs together with two
busy processes: a loaded two-core machine, whatever this one is. Each key is
sent right after a refresh of the clock has arrived, so a page that noticed
keys only at its next quarter-second refresh would answer 250 ms late. The
median of several keys is what is judged, so that one unlucky moment on a
busy machine does not fail the test.

    clock_answer_pty.py BUILD-FOLDER
"""

import fcntl
import os
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

ANSWER_MS = 20.0
KEYS = 9
PROGRAMS = ["drux", "drux2"]
F6 = b"\x1b[17~"


class Pty:
    def __init__(self, argv, env, cpus):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        tty = os.ttyname(slave)
        actions = [(os.POSIX_SPAWN_OPEN, 0, tty, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        os.close(slave)
        if cpus:
            os.sched_setaffinity(self.pid, cpus)
        self.fd = master
        self.seen = bytearray()

    def read(self, timeout):
        """One chunk and the moment it arrived, or None after `timeout` s."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return None
        at = time.monotonic()
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            raise AssertionError("the program ended: " + self.tail())
        self.seen += data
        return data, at

    def write(self, data):
        os.write(self.fd, data)

    def wait_for(self, text, timeout=5.0):
        deadline = time.monotonic() + timeout
        start = len(self.seen)
        while text.encode() not in self.seen[start:]:
            if self.read(deadline - time.monotonic()) is None:
                raise AssertionError(f"{text!r} did not appear: " + self.tail())

    def quiet(self, seconds):
        while self.read(seconds) is not None:
            pass

    def tail(self):
        return repr(bytes(self.seen[-300:]))

    def end(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def answers_ms(program, env, cpus):
    """Milliseconds from each key on the F6 page to the first byte drawn."""
    p = Pty([program], env, cpus)
    try:
        p.wait_for("Uporabnik prijavi se!")
        p.quiet(0.1)
        p.write(b"\x1b")
        p.wait_for("ESC=izhod")
        p.quiet(0.2)
        p.write(b"f")  # an exercise in progress: the page's clock runs
        p.quiet(0.1)
        answers = []
        for _ in range(KEYS):
            p.write(F6)
            p.wait_for("PRITISNI POLJUBNO TIPKO")
            # Straight after a refresh: the furthest from the next one.
            p.quiet(0.02)
            if p.read(1.0) is None:
                raise AssertionError("the page's clock does not run: " + p.tail())
            sent = time.monotonic()
            p.write(b" ")
            got = p.read(2.0)
            if got is None:
                raise AssertionError("no answer to a key on the F6 page")
            answers.append((got[1] - sent) * 1000.0)
            p.quiet(0.05)
        return answers
    finally:
        p.end()


def main():
    build = sys.argv[1]
    allowed = sorted(os.sched_getaffinity(0))
    cpus = set(allowed[:2])
    load = []
    parent = os.getpid()
    for _ in range(2):
        pid = os.fork()
        if pid == 0:
            # Busy until the test ends, and not a moment longer should the
            # test itself be killed.
            os.sched_setaffinity(0, cpus)
            while os.getppid() == parent:
                for _ in range(100000):
                    pass
            os._exit(0)
        load.append(pid)
    failed = False
    try:
        with tempfile.TemporaryDirectory() as home:
            env = {k: v for k, v in os.environ.items()
                   if not k.startswith(("LC_", "DRUX_"))}
            env.update(TERM="xterm-256color", LANG="C.UTF-8", XDG_DATA_HOME=home)
            for name in PROGRAMS:
                answers = answers_ms(os.path.join(build, name), env, cpus)
                middle = statistics.median(answers)
                ok = middle < ANSWER_MS
                failed |= not ok
                print(f"{'ok' if ok else 'FAIL'} {name}: F6 page, median answer "
                      f"{middle:.2f} ms (limit {ANSWER_MS:.0f}), each: "
                      + " ".join(f"{a:.1f}" for a in answers))
    finally:
        for pid in load:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
