#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A real drux program in a pseudo-terminal, typed at like a learner types,
beside GNU Typist and a raw floor, in interleaved rounds.

Runs the program (build/drux by default) at 80 x 25 under xterm-256color and
a UTF-8 locale, skips the login and types the first exercises of the course
(about 2,000 keystrokes, a wrong key every 20, the statistics page after each
exercise). For every keystroke it records the output bytes until the output
goes quiet, the time from the write to the first output byte, and the CPU the
program spent. In the same round GNU Typist (`gtypist`, when installed) types
the same lines as speed tests, a wrong key in place of every 20th stroke and
its result query as the page; and the keys drux had go to
`sh -c 'stty raw -echo; exec cat'`, the floor, through the same harness.
Every figure is taken in each round; the report gives the minimum, median and
maximum over the rounds, and the ratios to the floor and to GNU Typist are
taken inside each round before their spread is given.

Besides: CPU and wake-ups while waiting for a key, CPU on the F6 page with
its running clock, start-up to the first screen and memory (peak and
proportional) of each program and of a second build (--package-program),
and the progress page (F11) over learner's records of many rows. A
classroom of many programs at once is bench/classroom.py.

Standard library only. Prints the tables; --write-results also keeps them in
bench/RESULTS.md with the machine, its load and the date.
"""

import argparse
import codecs
import datetime
import fcntl
import json
import os
import platform
import resource
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

TITLE_TEXT = "Uporabnik prijavi se!"
SESSION_TEXT = "ESC=izhod"
PAGE_PROMPT = "ENTER=naslednja"
SAVE_QUESTION = "S = shrani na disketo"
TEMPLATE_ROW = 20  # the auxiliary line that shows the line to type

ESC = b"\x1b"
ENTER = b"\r"
F6 = b"\x1b[17~"
WRONG_KEY = "q"

CLOCK_TICK = os.sysconf("SC_CLK_TCK")

F11 = b"\x1b[23~"
PROGRESS_TEXT = "NAPREDEK"  # the progress page's title
LEARNER = "Bench"

TARGETS = {
    "bytes_per_char": 14,
    "bytes_p95": 200,
    "cpu_factor": 1.5,
    "latency_margin_ms": 0.2,
    "f6_percent": 1.0,
    "startup_ms": 10.0,
    "vmhwm_kib": 4096,
}


# --------------------------------------------------------------------------
# A small terminal: enough of xterm to know what the screen shows, so the
# harness can wait for a given text wherever ncurses chose to put it.


class Terminal:
    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.rows, self.columns = rows, columns
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.reset()

    def reset(self):
        self.grid = [[" "] * self.columns for _ in range(self.rows)]
        self.x = self.y = 0
        self.wrap_pending = False
        self.top, self.bottom = 0, self.rows - 1
        self.saved = (0, 0)
        self.state = "text"
        self.sequence = ""
        self.last_char = " "
        self.bells = 0
        self.cursor_visible = True

    def text(self, row):
        return "".join(self.grid[row])

    def contains(self, needle):
        return any(needle in self.text(r) for r in range(self.rows))

    def dump(self):
        return "\n".join(self.text(r).rstrip() for r in range(self.rows))

    def feed(self, data):
        for ch in self.decoder.decode(data):
            self._char(ch)

    # -- the parser

    def _char(self, ch):
        state = self.state
        if state == "text":
            if ch == "\x1b":
                self.state = "esc"
            elif ch >= " " and ch != "\x7f":
                self._print(ch)
            else:
                self._control(ch)
        elif state == "esc":
            self._escape(ch)
        elif state == "csi":
            if "\x40" <= ch <= "\x7e":
                self.state = "text"
                self._csi(self.sequence, ch)
            elif ch == "\x1b":
                self.state = "esc"
            else:
                self.sequence += ch
        elif state == "osc":
            if ch == "\x07":
                self.state = "text"
            elif ch == "\x1b":
                self.state = "osc_esc"
        elif state == "osc_esc":
            self.state = "text" if ch == "\\" else "osc"
        elif state == "charset":
            self.state = "text"

    def _control(self, ch):
        if ch == "\r":
            self.x = 0
            self.wrap_pending = False
        elif ch in "\n\x0b\x0c":
            self._index()
        elif ch == "\b":
            self.x = max(0, self.x - 1)
            self.wrap_pending = False
        elif ch == "\t":
            self.x = min(self.columns - 1, (self.x // 8 + 1) * 8)
        elif ch == "\x07":
            self.bells += 1

    def _escape(self, ch):
        self.state = "text"
        if ch == "[":
            self.state, self.sequence = "csi", ""
        elif ch == "]":
            self.state = "osc"
        elif ch in "()*+-./":
            self.state = "charset"
        elif ch == "7":
            self.saved = (self.x, self.y)
        elif ch == "8":
            self.x, self.y = self.saved
        elif ch == "D":
            self._index()
        elif ch == "E":
            self.x = 0
            self._index()
        elif ch == "M":
            if self.y == self.top:
                self._scroll_down(1)
            else:
                self.y = max(0, self.y - 1)
        elif ch == "c":
            self.reset()

    def _print(self, ch):
        if self.wrap_pending:
            self.x = 0
            self._index()
        self.grid[self.y][self.x] = ch
        self.last_char = ch
        if self.x == self.columns - 1:
            self.wrap_pending = True
        else:
            self.x += 1

    def _index(self):
        self.wrap_pending = False
        if self.y == self.bottom:
            self._scroll_up(1)
        elif self.y < self.rows - 1:
            self.y += 1

    def _scroll_up(self, n):
        for _ in range(n):
            del self.grid[self.top]
            self.grid.insert(self.bottom, [" "] * self.columns)

    def _scroll_down(self, n):
        for _ in range(n):
            del self.grid[self.bottom]
            self.grid.insert(self.top, [" "] * self.columns)

    def _csi(self, sequence, final):
        private = sequence[:1] in ("?", ">", "<", "=")
        body = sequence[1:] if private else sequence
        body = body.rstrip(" !\"#$%&'()*+,-./")
        try:
            params = [int(p) if p else 0 for p in body.split(";")] if body else []
        except ValueError:
            params = []

        def arg(i, default=1):
            value = params[i] if i < len(params) else 0
            return value if value else default

        row = self.grid[self.y]
        self.wrap_pending = self.wrap_pending and final in "mhl"
        if final in "Hf":
            self.y = min(self.rows - 1, arg(0) - 1)
            self.x = min(self.columns - 1, arg(1) - 1)
        elif final == "A":
            self.y = max(0, self.y - arg(0))
        elif final in "Be":
            self.y = min(self.rows - 1, self.y + arg(0))
        elif final in "Ca":
            self.x = min(self.columns - 1, self.x + arg(0))
        elif final == "D":
            self.x = max(0, self.x - arg(0))
        elif final == "E":
            self.x, self.y = 0, min(self.rows - 1, self.y + arg(0))
        elif final == "F":
            self.x, self.y = 0, max(0, self.y - arg(0))
        elif final in "G`":
            self.x = min(self.columns - 1, arg(0) - 1)
        elif final == "d":
            self.y = min(self.rows - 1, arg(0) - 1)
        elif final == "J":
            mode = arg(0, 0)
            if mode == 0:
                row[self.x:] = [" "] * (self.columns - self.x)
                for r in range(self.y + 1, self.rows):
                    self.grid[r] = [" "] * self.columns
            elif mode == 1:
                row[: self.x + 1] = [" "] * (self.x + 1)
                for r in range(self.y):
                    self.grid[r] = [" "] * self.columns
            else:
                self.grid = [[" "] * self.columns for _ in range(self.rows)]
        elif final == "K":
            mode = arg(0, 0)
            if mode == 0:
                row[self.x:] = [" "] * (self.columns - self.x)
            elif mode == 1:
                row[: self.x + 1] = [" "] * (self.x + 1)
            else:
                self.grid[self.y] = [" "] * self.columns
        elif final == "X":
            n = min(arg(0), self.columns - self.x)
            row[self.x : self.x + n] = [" "] * n
        elif final == "@":
            n = min(arg(0), self.columns - self.x)
            row[self.x : self.x] = [" "] * n
            del row[self.columns :]
        elif final == "P":
            n = min(arg(0), self.columns - self.x)
            del row[self.x : self.x + n]
            row.extend([" "] * n)
        elif final in "LM" and self.top <= self.y <= self.bottom:
            saved_top, self.top = self.top, self.y
            (self._scroll_down if final == "L" else self._scroll_up)(arg(0))
            self.top = saved_top
            self.x = 0
        elif final == "S":
            self._scroll_up(arg(0))
        elif final == "T" and not private:
            self._scroll_down(arg(0))
        elif final == "r" and not private:
            self.top = arg(0) - 1
            self.bottom = min(self.rows - 1, arg(1, self.rows) - 1)
            self.x = self.y = 0
        elif final == "b":
            for _ in range(arg(0)):
                self._print(self.last_char)
        elif final == "s" and not private:
            self.saved = (self.x, self.y)
        elif final == "u" and not private:
            self.x, self.y = self.saved
        elif final in "hl" and private:
            on = final == "h"
            for p in params:
                if p == 25:
                    self.cursor_visible = on
                elif p in (47, 1047, 1049):
                    self.grid = [[" "] * self.columns for _ in range(self.rows)]


# --------------------------------------------------------------------------
# A child on a pseudo-terminal, and what /proc says about it.


def task_files(pid, name):
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        tasks = []
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/{name}") as f:
                yield f.read()
        except OSError:
            pass


class Sample:
    """CPU and context switches of a process, summed over its threads."""

    def __init__(self, pid):
        self.ticks = 0
        self.runtime_ns = 0
        self.voluntary = self.involuntary = 0
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            self.ticks = int(fields[11]) + int(fields[12])  # utime + stime
        except (OSError, IndexError, ValueError):
            pass
        for text in task_files(pid, "schedstat"):
            self.runtime_ns += int(text.split()[0])
        for text in task_files(pid, "status"):
            for line in text.splitlines():
                if line.startswith("voluntary_ctxt_switches:"):
                    self.voluntary += int(line.split()[1])
                elif line.startswith("nonvoluntary_ctxt_switches:"):
                    self.involuntary += int(line.split()[1])

    def minus(self, earlier):
        return {
            "ticks": self.ticks - earlier.ticks,
            "cpu_ns": self.runtime_ns - earlier.runtime_ns,
            "voluntary": self.voluntary - earlier.voluntary,
            "involuntary": self.involuntary - earlier.involuntary,
        }


def pss_kib(pid):
    """Proportional set size: the shared pages divided among their users."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def vmhwm_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Child:
    def __init__(self, argv, env, cwd):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        tty = os.ttyname(slave)
        # posix_spawn, not fork: a fork of the harness costs milliseconds
        # that would land in the start-up figure. The child becomes a session
        # leader first and then opens the tty, which makes it its
        # controlling terminal.
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, tty, os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, 0, 2),
        ]
        here = os.getcwd()
        os.chdir(cwd)
        try:
            self.spawned_ns = time.perf_counter_ns()
            pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions, setsid=True)
        finally:
            os.chdir(here)
        os.close(slave)
        self.pid, self.fd = pid, master
        self.term = Terminal()
        self.output = bytearray()
        self.eof = False
        self.status = None
        self.cpu_seconds = None
        self.peak_kib = None

    def read(self, timeout):
        """One chunk of output and the time it arrived, or None."""
        if self.eof:
            return None
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return None
        now = time.perf_counter_ns()
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # EIO: the slave side is closed
            data = b""
        if not data:
            self.eof = True
            return None
        self.output += data
        self.term.feed(data)
        return data, now

    def write(self, data):
        os.write(self.fd, data)

    def settle(self, quiet, first_timeout):
        """Reads until no byte comes for `quiet` seconds after the last one.
        Returns (bytes, arrival of the first byte or None)."""
        got = self.read(first_timeout)
        if got is None:
            return 0, None
        count, first = len(got[0]), got[1]
        while True:
            more = self.read(quiet)
            if more is None:
                return count, first
            count += len(more[0])

    def wait_for(self, text, timeout):
        """Reads until `text` is on the screen; answers when it arrived."""
        deadline = time.monotonic() + timeout
        while not self.term.contains(text):
            got = self.read(deadline - time.monotonic())
            if got is None:
                return None
        return time.perf_counter_ns()

    def drain(self, seconds):
        """Everything that arrives within `seconds`; answers the byte count."""
        deadline = time.monotonic() + seconds
        count = 0
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return count
            got = self.read(left)
            if got is None:
                if self.eof:
                    return count
                continue
            count += len(got[0])

    def alive(self):
        return self.status is None

    def finish(self, timeout=5.0):
        """Waits for the end, keeping the last peak memory figure seen."""
        deadline = time.monotonic() + timeout
        while not self.eof and time.monotonic() < deadline:
            peak = vmhwm_kib(self.pid)
            if peak is not None:
                self.peak_kib = peak
            self.read(0.005)
        if not self.eof:
            os.kill(self.pid, signal.SIGTERM)
            self.drain(1.0)
        # Only one child is ever reaped at a time, so the change in the
        # children's rusage is this child's whole run.
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        _, status = os.waitpid(self.pid, 0)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.status = os.waitstatus_to_exitcode(status)
        self.cpu_seconds = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        os.close(self.fd)

    def kill(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGTERM)
            self.finish(2.0)


def child_env(drive_a):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and not k.startswith("DRUX_")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", DRUX_DRIVE_A=drive_a, COLUMNS="80", LINES="25")
    return env


FLOOR_ARGV = ["sh", "-c", "stty raw -echo; exec cat"]


# --------------------------------------------------------------------------
# The course text, read as the program reads it.


def read_course(path):
    """Exercise blocks of three lines; stops quietly where the text ends or
    stops making sense (the text may still be in the making)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except OSError:
        return []
    lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    if lines and lines[-1] == "":
        lines.pop()
    exercises, i = [], 0
    while i < len(lines):
        line = lines[i]
        if not line or line.startswith("#"):
            i += 1
            continue
        if not (len(line) >= 3 and line[0] == "[" and line[-1] == "]" and line[1:-1].isdigit()):
            break
        if int(line[1:-1]) != len(exercises) + 1:
            break
        block = [lines[i + 1 + k] if i + 1 + k < len(lines) else "" for k in range(3)]
        exercises.append(block)
        i += 4
    return exercises


class Script:
    """The keys of a course run; a wrong key before every 20th stroke."""

    def __init__(self):
        self.strokes = 0

    def line_keys(self, line):
        keys = []
        for ch in line:
            if (self.strokes + 1) % 20 == 0:
                keys.append(("wrong", ("w" if ch == WRONG_KEY else WRONG_KEY).encode()))
                self.strokes += 1
            keys.append(("char", ch.encode("utf-8")))
            self.strokes += 1
        return keys

    def enter(self, kind):
        self.strokes += 1
        return (kind, ENTER)


# --------------------------------------------------------------------------
# Measurements.


def percentile(values, p):
    if not values:
        return None
    ordered = sorted(values)
    k = (len(ordered) - 1) * p / 100.0
    lo, hi = int(k), min(int(k) + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def median(values):
    return statistics.median(values) if values else None


def measure_key(child, kind, data, quiet, first_timeout=0.5):
    before = Sample(child.pid)
    sent = time.perf_counter_ns()
    child.write(data)
    count, first = child.settle(quiet, first_timeout)
    cost = Sample(child.pid).minus(before)
    return {
        "kind": kind,
        "key": data,
        "bytes": count,
        "latency_ms": (first - sent) / 1e6 if first is not None else None,
        "cpu_ns": cost["cpu_ns"],
        "ticks": cost["ticks"],
    }


class Failure(Exception):
    pass


def start_program(program, drive_a, cwd, timeout=5.0):
    child = Child([program] if isinstance(program, str) else program, child_env(drive_a), cwd)
    if child.wait_for(TITLE_TEXT, timeout) is None:
        child.kill() if not child.eof else child.finish(1.0)
        text = child.output.decode("utf-8", "replace").strip()
        raise Failure(
            f"{program} showed no title screen (exit status {child.status}): {text[-300:]!r}")
    child.drain(0.05)
    return child


def skip_login(child, quiet):
    child.write(ESC)
    time.sleep(0.15)
    if child.wait_for(SESSION_TEXT, 5.0) is None:
        raise Failure("no session screen after ESC at the login:\n" + child.term.dump())
    child.settle(quiet, 0.2)


def leave_program(child, quiet):
    child.write(ESC)
    time.sleep(0.15)
    child.settle(quiet, 0.5)
    child.write(b"d")
    child.settle(quiet, 0.5)
    if child.term.contains(SAVE_QUESTION):
        child.write(b"n")
    child.finish(5.0)


def screen_template(child):
    return child.term.text(TEMPLATE_ROW - 1)[1:].rstrip()


def course_run(program, course, keys_wanted, quiet, drive_a, cwd, log):
    """The typing run: answers the per-key records, the keys as sent, the
    child (finished) and notes on anything that went out of step."""
    child = start_program(program, drive_a, cwd)
    skip_login(child, quiet)
    script = Script()
    records, sent, notes = [], [], []
    exercise = 0
    try:
        while len(records) < keys_wanted:
            block = course[exercise] if exercise < len(course) else None
            if block is None and exercise == len(course):
                notes.append(f"the course text holds {len(course)} exercises; the lines of the "
                             "rest were read from the screen")
            for line_no in range(3):
                line = block[line_no] if block is not None else None
                shown = screen_template(child)
                if line is None or line.rstrip() != shown:
                    if line is not None:
                        notes.append(f"exercise {exercise + 1} line {line_no + 1}: the screen "
                                     f"shows {shown!r}, the course text has {line!r}")
                    line = shown
                keys = script.line_keys(line)
                keys.append(script.enter("page_open" if line_no == 2 else "submit"))
                for kind, data in keys:
                    records.append(measure_key(child, kind, data, quiet))
                    sent.append((kind, data))
            if not child.term.contains(PAGE_PROMPT):
                notes.append(f"exercise {exercise + 1}: no statistics page prompt after the "
                             "last line:\n" + child.term.dump())
                raise Failure("the course run went out of step")
            kind, data = script.enter("page_close")
            records.append(measure_key(child, kind, data, quiet))
            sent.append((kind, data))
            exercise += 1
            log(f"  exercise {exercise} done, {len(records)} keystrokes")
        leave_program(child, quiet)
    finally:
        if child.status is None:
            child.kill()
    return records, sent, child, notes, exercise


def floor_run(sent, quiet, cwd):
    child = Child(FLOOR_ARGV, child_env(cwd), cwd)
    # stty has run once the shell has become cat.
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        try:
            if os.path.basename(os.readlink(f"/proc/{child.pid}/exe")) == "cat":
                break
        except OSError:
            pass
        time.sleep(0.002)
    time.sleep(0.05)
    records = []
    try:
        for kind, data in sent:
            records.append(measure_key(child, kind, data, quiet))
    finally:
        child.kill()
    return records, child


def idle_and_f6(program, course, quiet, drive_a, cwd, seconds):
    """Waits `seconds` in the middle of a line, then the same on the F6 page."""
    child = start_program(program, drive_a, cwd)
    result = {}
    try:
        skip_login(child, quiet)
        line = course[0][0] if course else screen_template(child)
        if not line.strip():
            line = screen_template(child)
        for ch in line[:12]:
            child.write(ch.encode())
            child.settle(quiet, 0.5)
        child.drain(0.3)
        before, wall = Sample(child.pid), time.monotonic()
        idle_bytes = child.drain(seconds)
        result["idle"] = Sample(child.pid).minus(before)
        result["idle"]["seconds"] = time.monotonic() - wall
        result["idle"]["bytes"] = idle_bytes

        child.write(F6)
        child.settle(quiet, 1.0)
        before, wall = Sample(child.pid), time.monotonic()
        f6_bytes = child.drain(seconds)
        result["f6"] = Sample(child.pid).minus(before)
        result["f6"]["seconds"] = time.monotonic() - wall
        result["f6"]["bytes"] = f6_bytes
        child.write(b" ")
        child.settle(quiet, 0.5)
        leave_program(child, quiet)
    finally:
        if child.status is None:
            child.kill()
    return result


def startup_runs(argv_list, runs, drive_a, cwd, text):
    times = []
    for _ in range(runs):
        child = Child(argv_list, child_env(drive_a), cwd)
        found = child.wait_for(text, 5.0)
        child.kill()
        if found is None:
            raise Failure("no title screen in a start-up run")
        times.append((found - child.spawned_ns) / 1e6)
    return times


def spawn_floor(runs, cwd):
    """Spawn to first output byte of a program that only prints: the part of
    the start-up that is the harness's fork and exec."""
    times = []
    for _ in range(runs):
        child = Child(["/bin/echo", "x"], child_env(cwd), cwd)
        got = child.read(5.0)
        if got is not None:
            times.append((got[1] - child.spawned_ns) / 1e6)
        child.finish(2.0)
    return times


# --------------------------------------------------------------------------
# GNU Typist, typed at with the same lines.

GTYPIST_ARGV = ["gtypist", "-q", "-e", "100"]  # no beeps; no error limit
GTYPIST_TEXT = "Speed test"
GTYPIST_QUERY = "Press R to repeat"


def gtypist_path():
    for d in os.environ.get("PATH", "").split(os.pathsep):
        candidate = os.path.join(d, "gtypist")
        if os.access(candidate, os.X_OK):
            return candidate
    return None


def gtypist_lesson(blocks, path):
    """One speed test for each exercise of three lines."""
    with open(path, "w", encoding="utf-8") as f:
        for n, block in enumerate(blocks, 1):
            lines = [line.rstrip() or "." for line in block]
            f.write(f"*:E{n}\nS:{lines[0]}\n")
            for line in lines[1:]:
                f.write(f" :{line}\n")
        f.write("X:\n")


def gtypist_keys(blocks):
    """The keys of the same lines: GNU Typist takes a wrong key in a
    character's place, so it stands instead of every 20th stroke."""
    keys, strokes = [], 0
    for block in blocks:
        for line_no, line in enumerate(block):
            for ch in line.rstrip() or ".":
                strokes += 1
                if strokes % 20 == 0:
                    keys.append(("wrong", ("w" if ch == WRONG_KEY else WRONG_KEY).encode()))
                else:
                    keys.append(("char", ch.encode("utf-8")))
            strokes += 1
            keys.append(("page_open" if line_no == 2 else "submit", ENTER))
        keys.append(("page_close", b"N"))
    return keys


def gtypist_run(blocks, quiet, cwd):
    lesson = os.path.join(cwd, "drux-bench.typ")
    gtypist_lesson(blocks, lesson)
    child = Child(GTYPIST_ARGV + [lesson], child_env(cwd), cwd)
    records = []
    try:
        if child.wait_for(GTYPIST_TEXT, 5.0) is None:
            raise Failure("GNU Typist showed no speed test:\n" + child.term.dump())
        child.settle(quiet, 0.2)
        for kind, data in gtypist_keys(blocks):
            if kind == "page_close":
                if not child.term.contains(GTYPIST_QUERY):
                    raise Failure("GNU Typist went out of step:\n" + child.term.dump())
                # Before the key: after the last exercise's, it ends.
                child.peak_kib = vmhwm_kib(child.pid) or child.peak_kib
                child.pss_kib = pss_kib(child.pid) or getattr(child, "pss_kib", None)
            records.append(measure_key(child, kind, data, quiet))
    finally:
        child.kill()
    return records, child


# --------------------------------------------------------------------------
# The progress page over a record of many rows.


# A class of 20 sharing drive A, 15 000 key rows a day (500 exercises of 30
# keys): the rate the record was built for.
ROWS_A_DAY = 15000
CLASS = 20


def write_record(drive_a, rows, today):
    """DRUXTIPK.CSV with `rows` rows in the order the programs append them,
    the newest today, ROWS_A_DAY a day, every CLASS-th exercise LEARNER's;
    and one row in DRUXZGOD.CSV for every 30 key rows."""
    chars = "asdfjklčšžghqwertzuiopć đyxcvbnm,.-"
    keys_path = os.path.join(drive_a, "DRUXTIPK.CSV")
    days = (rows + ROWS_A_DAY - 1) // ROWS_A_DAY
    with open(keys_path, "w", encoding="utf-8", newline="") as keys, \
            open(os.path.join(drive_a, "DRUXZGOD.CSV"), "w", encoding="utf-8", newline="") as ex:
        keys.write("datum,ura,program,ucenec,vaja,znak,zadetki,napake,ms\r\n")
        ex.write("datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,"
                 "datoteka\r\n")
        # One day's rows differ only in their date: made once, dated for each day.
        day_keys, day_ex = [], []
        for e in range(ROWS_A_DAY // 30):
            who = LEARNER if e % CLASS == 0 else f"U{e % CLASS:02d}"
            when = f"{8 + e * 8 // (ROWS_A_DAY // 30):02d}:{e % 60:02d}:00"
            day_ex.append(f",{when},DRUX,{who},{1 + e % 200},1,300,{e % 9},60.0,300.0,"
                          f"{300 - 25 * (e % 9):.1f},\r\n")
            for k in range(30):
                ch = chars[(e + k) % len(chars)]
                ch = f'"{ch}"' if ch in ' ,"' else ch
                day_keys.append(f",{when},DRUX,{who},{1 + e % 200},{ch},{10 + k % 7},{k % 3},"
                                f"{150 + (e + k) % 90}\r\n")
        left = rows
        for d in range(days):
            date = (today - datetime.timedelta(days=days - 1 - d)).isoformat()
            # The oldest day is the partial one, so that today is whole.
            n = left - ROWS_A_DAY * (days - 1 - d)
            n, left = min(n, ROWS_A_DAY), left - min(n, ROWS_A_DAY)
            first = ROWS_A_DAY - n
            keys.write("".join(date + r for r in day_keys[first:]))
            ex.write("".join(date + r for r in day_ex[(first + 29) // 30:]))
    return os.path.getsize(keys_path)


def progress_page(program, rows, quiet, cwd, log):
    """F11 over a record of `rows` rows: time to the first byte and to the
    whole page, the CPU it took and the program's peak memory."""
    drive_a = tempfile.mkdtemp(prefix="progress-", dir=cwd)
    size = write_record(drive_a, rows, datetime.date.today())
    child = start_program(program, drive_a, cwd)
    try:
        for ch in LEARNER:
            child.write(ch.encode())
            child.settle(quiet, 0.5)
        child.write(ENTER)
        if child.wait_for(SESSION_TEXT, 5.0) is None:
            raise Failure("no session after the login:\n" + child.term.dump())
        child.settle(quiet, 0.3)
        before = Sample(child.pid)
        sent = time.perf_counter_ns()
        child.write(F11)
        got = child.read(600.0)
        if got is None:
            raise Failure(f"no progress page over {rows} rows")
        first = got[1]
        if child.wait_for(PROGRESS_TEXT, 600.0) is None:
            raise Failure(f"no progress page over {rows} rows:\n" + child.term.dump())
        done = time.perf_counter_ns()
        # The page is whole at its last byte, not at the quiet after it.
        while (more := child.read(quiet)) is not None:
            done = more[1]
        cost = Sample(child.pid).minus(before)
        peak = vmhwm_kib(child.pid)
        child.write(b" ")
        child.settle(quiet, 1.0)
    finally:
        child.kill()
        for name in os.listdir(drive_a):
            os.unlink(os.path.join(drive_a, name))
        os.rmdir(drive_a)
    log(f"  progress page over {rows} rows: {(done - sent) / 1e6:.1f} ms")
    return {"rows": rows, "bytes": size, "first_ms": (first - sent) / 1e6,
            "page_ms": (done - sent) / 1e6, "cpu_ms": cost["cpu_ns"] / 1e6, "vmhwm_kib": peak}


# --------------------------------------------------------------------------
# The figures of a run, and their spread over the rounds.


def summarise(records, child):
    """The figures of one run; every key counts, the page keys too."""
    chars = [r["bytes"] for r in records if r["kind"] == "char"]
    latencies = [r["latency_ms"] for r in records if r["latency_ms"] is not None]
    keys = len(records)
    whole = child.cpu_seconds
    return {
        "keystrokes": keys,
        "bytes_per_char": median(chars),
        "bytes_p95": percentile([r["bytes"] for r in records], 95),
        "bytes_per_key": sum(r["bytes"] for r in records) / keys if keys else None,
        "latency_p50_ms": median(latencies),
        "latency_p99_ms": percentile(latencies, 99),
        "latency_max_ms": max(latencies) if latencies else None,
        "no_output": sum(1 for r in records if r["latency_ms"] is None),
        "cpu_key_us": sum(r["cpu_ns"] for r in records) / 1e3 / keys if keys else None,
        "cpu_run_us": whole * 1e6 / keys if whole is not None and keys else None,
        "vmhwm_kib": child.peak_kib,
        "pss_kib": getattr(child, "pss_kib", None),
    }


def kinds(records):
    out = {}
    for r in records:
        out.setdefault(r["kind"], []).append(r)
    return {
        k: {
            "count": len(v),
            "bytes_median": median([r["bytes"] for r in v]),
            "bytes_max": max(r["bytes"] for r in v),
            "latency_median_ms": median([r["latency_ms"] for r in v if r["latency_ms"] is not None]),
            "cpu_median_us": median([r["cpu_ns"] / 1e3 for r in v]),
        }
        for k, v in out.items()
    }


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return (min(values), statistics.median(values), max(values))


def ratio(a, b):
    return a / b if a is not None and b else None


def fmt(value, spec, unit=""):
    if value is None:
        return "n/a"
    return f"{value:{spec}}{unit}"


def fmt_spread(triple, spec, unit=""):
    if triple is None:
        return "n/a"
    lo, mid, hi = triple
    return f"{mid:{spec}}{unit} ({lo:{spec}} to {hi:{spec}})"


def verdict(ok):
    if ok is None:
        return "n/a"
    return "yes" if ok else "**NO**"


# Figure, key in summarise, format, unit, target on the median of drux's
# figure or of its ratio to the floor (None: reported only).
FIGURES = [
    ("Output bytes per typed character, median", "bytes_per_char", ".0f", "", "bytes"),
    ("Output bytes per keystroke, 95th percentile", "bytes_p95", ".0f", "", "p95"),
    ("Output bytes per keystroke, mean", "bytes_per_key", ".1f", "", None),
    ("CPU per keystroke, from its write to its output's end", "cpu_key_us", ".1f", " µs", "cpu"),
    ("CPU per keystroke, whole run (rusage)", "cpu_run_us", ".1f", " µs", None),
    ("Keystroke to first output byte, median", "latency_p50_ms", ".3f", " ms", "latency"),
    ("Keystroke to first output byte, 99th percentile", "latency_p99_ms", ".3f", " ms", None),
    ("Keystrokes without output", "no_output", ".0f", "", None),
]


def figure_rows(rounds):
    """One row per figure: drux, GNU Typist and the floor over the rounds,
    and the ratios taken inside each round."""
    rows = []
    for name, key, spec, unit, target in FIGURES:
        d = [r["drux"][key] if r.get("drux") else None for r in rounds]
        g = [r["gtypist"][key] if r.get("gtypist") else None for r in rounds]
        f = [r["floor"][key] if r.get("floor") else None for r in rounds]
        to_floor = spread([ratio(a, b) for a, b in zip(d, f)])
        to_gtypist = spread([ratio(a, b) for a, b in zip(d, g)])
        sd = spread(d)
        ok, text = None, ""
        if target == "bytes":
            text, ok = f"<= {TARGETS['bytes_per_char']}", sd and sd[1] <= TARGETS["bytes_per_char"]
        elif target == "p95":
            text, ok = f"<= {TARGETS['bytes_p95']}", sd and sd[1] <= TARGETS["bytes_p95"]
        elif target == "cpu":
            text = f"<= {TARGETS['cpu_factor']:g} × floor"
            ok = to_floor and to_floor[1] <= TARGETS["cpu_factor"]
        elif target == "latency":
            margins = spread([a - b if a is not None and b is not None else None
                              for a, b in zip(d, f)])
            text = f"<= floor + {TARGETS['latency_margin_ms']:g} ms"
            ok = margins and margins[1] <= TARGETS["latency_margin_ms"]
        rows.append((name, fmt_spread(sd, spec, unit), fmt_spread(spread(g), spec, unit),
                     fmt_spread(spread(f), spec, unit), fmt_spread(to_floor, ".2f"),
                     fmt_spread(to_gtypist, ".2f"), text, verdict(ok) if text else ""))
    return rows


def waits_rows(res):
    rows = []
    for who in ("drux", "gtypist"):
        name = "drux" if who == "drux" else "GNU Typist"
        idle = [r[f"{who}_idle"] for r in res["rounds"] if r.get(f"{who}_idle")]
        if not idle:
            continue
        cpu = spread([i["cpu_ns"] / 1e6 for i in idle])
        wakes = spread([i["voluntary"] + i["involuntary"] for i in idle])
        out = spread([i["bytes"] for i in idle])
        ok = (cpu[2] == 0 and wakes[2] == 0) if who == "drux" else None
        rows.append((f"{name}: waiting for a key for {res['idle_seconds']:g} s",
                     f"{fmt_spread(cpu, '.3f', ' ms')} CPU, {fmt_spread(wakes, '.0f')} wake-ups, "
                     f"{fmt_spread(out, '.0f')} bytes", "0, no wake-ups" if who == "drux" else "",
                     verdict(ok) if who == "drux" else ""))
    f6 = [r["drux_f6"] for r in res["rounds"] if r.get("drux_f6")]
    if f6:
        pct = spread([x["cpu_ns"] / 1e9 / x["seconds"] * 100 for x in f6])
        wakes = spread([x["voluntary"] + x["involuntary"] for x in f6])
        rows.append((f"drux: the running F6 page for {res['idle_seconds']:g} s",
                     f"{fmt_spread(pct, '.3f', ' %')} CPU, {fmt_spread(wakes, '.0f')} wake-ups",
                     "< 1 %", verdict(pct[1] < TARGETS["f6_percent"])))
    return rows


def startup_rows(res):
    rows = []
    names = [("drux", "drux, this build"), ("package", "drux, package build"),
             ("gtypist", "GNU Typist"), ("spawn", "the harness's spawn alone (`echo`)")]
    for key, name in names:
        st = [m for r in res["rounds"] for m in r.get(f"{key}_startup", [])]
        if not st:
            continue
        per_round = spread([median(r[f"{key}_startup"]) for r in res["rounds"]
                            if r.get(f"{key}_startup")])
        mem = [r[f"{key}_memory"] for r in res["rounds"] if r.get(f"{key}_memory")]
        hwm = spread([m["vmhwm_kib"] for m in mem])
        pss = spread([m["pss_kib"] for m in mem])
        target = "< 10 ms, < 4 MiB" if key == "drux" else ""
        ok = None
        if key == "drux" and per_round and hwm:
            ok = per_round[1] < TARGETS["startup_ms"] and hwm[1] < TARGETS["vmhwm_kib"]
        rows.append((name, fmt_spread(per_round, ".2f", " ms"), fmt_spread(hwm, ".0f", " KiB"),
                     fmt_spread(pss, ".0f", " KiB"), target, verdict(ok) if target else ""))
    return rows


def progress_rows(res):
    rows = []
    by_rows = {}
    for r in res["rounds"]:
        for p in r.get("progress", []):
            by_rows.setdefault(p["rows"], []).append(p)
    for n in sorted(by_rows):
        ps = by_rows[n]
        rows.append((f"{n:,}".replace(",", " "), f"{ps[0]['bytes'] / 1e6:.1f} MB",
                     fmt_spread(spread([p["first_ms"] for p in ps]), ".1f", " ms"),
                     fmt_spread(spread([p["page_ms"] for p in ps]), ".1f", " ms"),
                     fmt_spread(spread([p["cpu_ms"] for p in ps]), ".1f", " ms"),
                     fmt_spread(spread([p["vmhwm_kib"] for p in ps]), ".0f", " KiB")))
    return rows


def kinds_rows(res):
    names = {"char": "correct character", "wrong": "wrong key", "submit": "ENTER on a line",
             "page_open": "ENTER to the statistics page (GNU Typist: its result)",
             "page_close": "ENTER to the next exercise (GNU Typist: N)"}
    rows = []
    for kind in ("char", "wrong", "submit", "page_open", "page_close"):
        cells = [names[kind]]
        for who in ("drux", "gtypist", "floor"):
            ks = [r[f"{who}_kinds"].get(kind) for r in res["rounds"] if r.get(f"{who}_kinds")]
            ks = [k for k in ks if k]
            if not ks:
                cells.append("n/a")
                continue
            cells.append(f"{ks[0]['count']} × {fmt(median([k['bytes_median'] for k in ks]), '.0f')} B, "
                         f"{fmt(median([k['cpu_median_us'] for k in ks]), '.1f')} µs")
        rows.append(tuple(cells))
    return rows


def render(head, rows, markdown):
    if markdown:
        out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        out += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
        return "\n".join(out)
    widths = [max(len(str(r[i])) for r in list(rows) + [head]) for i in range(len(head))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
    text = "\n".join([line(head), line(["-" * w for w in widths])] + [line(r) for r in rows])
    return text.replace("**NO**", "NO")


FIGURE_HEAD = ("Figure", "drux", "GNU Typist", "Floor", "drux / floor", "drux / GNU Typist",
               "Target", "Met")
WAIT_HEAD = ("Measure", "Figure", "Target", "Met")
STARTUP_HEAD = ("Program", "Start-up to the first screen, median of a round",
                "Peak memory (VmHWM)", "Proportional memory (Pss)", "Target", "Met")
PROGRESS_HEAD = ("Rows", "DRUXTIPK.CSV", "F11 to first byte", "F11 to the whole page",
                 "CPU", "Peak memory")
KINDS_HEAD = ("Keystroke", "drux", "GNU Typist", "Floor")


def report(res, markdown):
    parts = [render(FIGURE_HEAD, figure_rows(res["rounds"]), markdown)]
    waits = waits_rows(res)
    if waits:
        parts.append(render(WAIT_HEAD, waits, markdown))
    starts = startup_rows(res)
    if starts:
        parts.append(render(STARTUP_HEAD, starts, markdown))
    progress = progress_rows(res)
    if progress:
        parts.append(render(PROGRESS_HEAD, progress, markdown))
    parts.append(render(KINDS_HEAD, kinds_rows(res), markdown))
    return parts


def engine_table(path):
    """The Google Benchmark figures (its JSON output) as a table."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    head = ("Benchmark", "Time per iteration", "Per key (or refresh)", "Cells changed per key",
            "Bytes per key")
    rows = []
    for b in data.get("benchmarks", []):
        unit = b.get("time_unit", "ns")
        per_key = b.get("per_key", b.get("per_refresh"))
        rows.append((b["name"], f"{b['real_time']:.0f} {unit}",
                     f"{per_key * 1e9:.0f} ns" if per_key is not None else "",
                     f"{b['cells/key']:.1f}" if "cells/key" in b else "",
                     f"{b['bytes/key']:.1f}" if "bytes/key" in b else ""))
    return render(head, rows, True)


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    u = os.uname()
    return {
        "uname": f"{u.sysname} {u.release} {u.machine}",
        "cpu": model,
        "cores": os.cpu_count(),
        "python": platform.python_version(),
    }


def load_average():
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


def git_commit(repo):
    """The commit, marked when the tree the program was built from differs
    from it (files of others still in the making)."""
    try:
        head = subprocess.run(["git", "-C", repo, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, timeout=5).stdout.strip()
        changed = subprocess.run(
            ["git", "-C", repo, "status", "--porcelain", "--untracked-files=no", "--",
             ":!bench/RESULTS.md"], capture_output=True, text=True, timeout=5).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return None
    if not head:
        return None
    return head + (" with uncommitted changes" if changed else "")


# What follows these headings in RESULTS.md was measured by other means
# (bench/classroom.py, by hand) and is kept when the file is written again.
KEPT_HEADING = "## Measured by hand"
KEPT_HEADINGS = ("## A classroom", KEPT_HEADING)


def write_results(path, res, engine_json):
    m = machine()
    kept = ""
    try:
        with open(path, encoding="utf-8") as f:
            old = f.read()
        starts = [old.index(h) for h in KEPT_HEADINGS if h in old]
        if starts:
            kept = old[min(starts):]
    except OSError:
        pass
    parts = report(res, True)
    lines = [
        "# Benchmark results",
        "",
        "Written by `bench/pty_bench.py --write-results` (run all with `bench/run.sh`).",
        "",
        f"- Date: {res['date']}",
        f"- Machine: {m['uname']}, {m['cpu']}, {m['cores']} cores; load average "
        f"{res['load_before']} before the run, {res['load_after']} after it",
        f"- Programs: `{res['program_path']}` (commit {res.get('commit') or 'unknown'}); "
        f"{res.get('gtypist') or 'GNU Typist not installed'}; the floor "
        f"`{' '.join(FLOOR_ARGV[:2])} '{FLOOR_ARGV[2]}'` with drux's keys of the round. "
        "TERM=xterm-256color, LANG=C.UTF-8, 80 × 25",
        f"- {len(res['rounds'])} rounds, the three programs in a rotating order in each; "
        f"drux's course run {res.get('keystrokes', 0)} keystrokes over "
        f"{res.get('exercises', 0)} exercises; output counted until {res['quiet_ms']:g} ms "
        "of quiet",
        "- Each cell: the median over the rounds, then the smallest and the largest; a ratio is "
        "taken inside each round, then spread the same way",
        "",
        "## Typing, in a pseudo-terminal",
        "",
        parts[0],
        "",
        "CPU per keystroke counts the program's threads from /proc/PID/schedstat, from the "
        "key's write to the end of its output; every keystroke counts, the page keys too. The "
        "whole-run figure is the process's rusage (start-up and end included) over its "
        "keystrokes.",
        "",
    ]
    rest = parts[1:]
    titles = []
    if waits_rows(res):
        titles.append("## Waiting: idle and the running clock")
    if startup_rows(res):
        titles.append("## Start-up and memory")
    if progress_rows(res):
        titles.append("## The progress page (F11) over the learner's record")
    titles.append("### Per kind of keystroke (count × median bytes, median CPU)")
    for title, table in zip(titles, rest):
        lines += [title, "", table, ""]
        if title.startswith("## Waiting"):
            lines += ["CPU from /proc/PID/schedstat, wake-ups as the change in voluntary and "
                      "involuntary context switches, summed over the program's threads.", ""]
        if title.startswith("## Start-up"):
            lines += ["Start-up is the time from the spawn to the first screen's text "
                      "(drux: the title, GNU Typist: its first speed test); memory is read at "
                      "the end of the typing run.", ""]
        if title.startswith("## The progress"):
            lines += [f"DRUXTIPK.CSV as a class of {CLASS} on one drive A fills it, "
                      f"{ROWS_A_DAY} key rows a day in the order they are appended, the newest "
                      f"today, {LEARNER} (who opens the page) one of them; one row in "
                      "DRUXZGOD.CSV for every 30 key rows. Timed from the F11 key to the "
                      "page's first and last byte.", ""]
    for note in res.get("notes", [])[:20]:
        lines.append(f"- note: {note}")
    if res.get("notes"):
        lines.append("")
    table = engine_table(engine_json) if engine_json else None
    if table:
        lines += [
            "## The engine alone (Google Benchmark, headless)",
            "",
            "What these time: the engine's own work for a key, from the key to the cells of "
            "the new screen, on the headless backend; the `Writer` rows add the bytes the "
            "terminal backend would send. Not in them: the kernel's share (the pty's read, "
            "write and wake-up), which is most of what a keystroke costs in the table above.",
            "",
            table,
            "",
        ]
    if kept:
        lines.append(kept.rstrip() + "\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


# --------------------------------------------------------------------------
# The rounds.


def keys_for_floor(course, keys_wanted):
    script = Script()
    sent = []
    for block in course or [["asdf jklč " * 7] * 3]:
        for line_no, line in enumerate(block):
            sent += script.line_keys(line)
            sent.append(script.enter("page_open" if line_no == 2 else "submit"))
        sent.append(script.enter("page_close"))
        if len(sent) >= keys_wanted:
            break
    return sent


def gtypist_idle(quiet, cwd, seconds, blocks):
    lesson = os.path.join(cwd, "drux-bench-idle.typ")
    gtypist_lesson(blocks[:1], lesson)
    child = Child(GTYPIST_ARGV + [lesson], child_env(cwd), cwd)
    try:
        if child.wait_for(GTYPIST_TEXT, 5.0) is None:
            raise Failure("GNU Typist showed no speed test")
        for ch in blocks[0][0][:12]:
            child.write(ch.encode())
            child.settle(quiet, 0.5)
        child.drain(0.3)
        before, wall = Sample(child.pid), time.monotonic()
        count = child.drain(seconds)
        idle = Sample(child.pid).minus(before)
        idle["seconds"], idle["bytes"] = time.monotonic() - wall, count
        return idle
    finally:
        child.kill()


def memory_of(program, drive_a, cwd, quiet):
    """Peak and proportional memory a few keys into an exercise."""
    child = start_program(program, drive_a, cwd)
    try:
        skip_login(child, quiet)
        for ch in "fjfj":
            child.write(ch.encode())
            child.settle(quiet, 0.5)
        return {"vmhwm_kib": vmhwm_kib(child.pid), "pss_kib": pss_kib(child.pid)}
    finally:
        child.kill()


def gtypist_startup(runs, cwd, blocks):
    lesson = os.path.join(cwd, "drux-bench-start.typ")
    gtypist_lesson(blocks[:1], lesson)
    return startup_runs(GTYPIST_ARGV + [lesson], runs, cwd, cwd, GTYPIST_TEXT)


def one_round(n, args, course, quiet, work, log):
    program, package = args.program_abs, args.package_abs
    out = {}
    drive_a = os.path.join(work, f"A{n}")
    os.makedirs(drive_a)
    sent = None
    order = ["drux", "gtypist", "floor"]
    order = order[n % 3:] + order[: n % 3]
    for who in order:
        if who == "drux":
            log(f"round {n + 1}: drux")
            try:
                records, sent, child, notes, exercises = course_run(
                    program, course, args.keys, quiet, drive_a, work, log)
                child.pss_kib = None
                out["drux"] = summarise(records, child)
                out["drux_kinds"] = kinds(records)
                out["exercises"], out["notes"] = exercises, notes
            except (Failure, OSError) as e:
                out.setdefault("errors", []).append(f"drux: {e}")
        elif who == "gtypist":
            if not args.gtypist:
                continue
            log(f"round {n + 1}: GNU Typist")
            blocks = course[: max(1, out.get("exercises") or args.keys // 220)]
            try:
                records, child = gtypist_run(blocks, quiet, work)
                out["gtypist"] = summarise(records, child)
                out["gtypist_kinds"] = kinds(records)
            except (Failure, OSError) as e:
                out.setdefault("errors", []).append(f"GNU Typist: {e}")
        else:
            log(f"round {n + 1}: the floor")
            keys = sent if sent else keys_for_floor(course, args.keys)
            records, child = floor_run(keys, quiet, work)
            out["floor"] = summarise(records, child)
            out["floor_kinds"] = kinds(records)
    # The same for drux and GNU Typist: idle, start-up and memory, in turn.
    try:
        waits = idle_and_f6(program, course, quiet, drive_a, work, args.idle_seconds)
        out["drux_idle"], out["drux_f6"] = waits["idle"], waits["f6"]
        if args.gtypist:
            out["gtypist_idle"] = gtypist_idle(quiet, work, args.idle_seconds, course)
        for _ in range(args.startup_runs):
            out.setdefault("drux_startup", []).extend(
                startup_runs([program], 1, drive_a, work, TITLE_TEXT))
            if package:
                out.setdefault("package_startup", []).extend(
                    startup_runs([package], 1, drive_a, work, TITLE_TEXT))
            if args.gtypist:
                out.setdefault("gtypist_startup", []).extend(gtypist_startup(1, work, course))
            out.setdefault("spawn_startup", []).extend(spawn_floor(1, work))
        out["drux_memory"] = memory_of(program, drive_a, work, quiet)
        if package:
            out["package_memory"] = memory_of(package, drive_a, work, quiet)
        if out.get("gtypist"):
            out["gtypist_memory"] = {"vmhwm_kib": out["gtypist"]["vmhwm_kib"],
                                     "pss_kib": out["gtypist"]["pss_kib"]}
    except (Failure, OSError) as e:
        out.setdefault("errors", []).append(f"waits and start-up: {e}")
    if args.progress_rows and n < args.progress_rounds:
        out["progress"] = []
        for rows in args.progress_rows:
            try:
                out["progress"].append(progress_page(program, rows, quiet, work, log))
            except (Failure, OSError) as e:
                out.setdefault("errors", []).append(f"progress page over {rows} rows: {e}")
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default=os.path.join(REPO, "build", "drux"))
    ap.add_argument("--package-program", help="a second build of drux (the package's) whose "
                    "start-up and memory are measured beside")
    ap.add_argument("--course", default=os.path.join(REPO, "content", "course1.txt"))
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--keys", type=int, default=2000, help="keystrokes of a course run (about)")
    ap.add_argument("--quiet-ms", type=float, default=20.0,
                    help="the output of a key has ended after this long without a byte")
    ap.add_argument("--startup-runs", type=int, default=10, help="start-ups of each in a round")
    ap.add_argument("--idle-seconds", type=float, default=3.0)
    ap.add_argument("--progress-rows", default="0,100000,1000000,10000000",
                    help="record sizes for the progress page, comma-separated; empty: none")
    ap.add_argument("--progress-rounds", type=int, default=3,
                    help="in how many of the rounds the progress page is measured")
    ap.add_argument("--no-gtypist", action="store_true", help="leave GNU Typist out")
    ap.add_argument("--engine-json", help="Google Benchmark JSON output to add to the results")
    ap.add_argument("--write-results", action="store_true", help="write bench/RESULTS.md")
    ap.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    ap.add_argument("--json", help="also write every figure here")
    args = ap.parse_args()

    args.program_abs = os.path.abspath(args.program)
    args.package_abs = os.path.abspath(args.package_program) if args.package_program else None
    args.progress_rows = [int(x) for x in args.progress_rows.split(",") if x.strip()]
    args.gtypist = None if args.no_gtypist else gtypist_path()
    quiet = args.quiet_ms / 1000.0
    log = lambda msg: print(msg, file=sys.stderr, flush=True)
    course = read_course(args.course)
    log(f"course text: {len(course)} exercises in {args.course}")
    if not args.gtypist and not args.no_gtypist:
        log("GNU Typist is not installed (sh .ci/deps.sh --bench): measured without it")

    version = None
    if args.gtypist:
        try:
            version = subprocess.run([args.gtypist, "-v"], capture_output=True, text=True,
                                     timeout=5).stdout.splitlines()[0]
        except (OSError, subprocess.SubprocessError, IndexError):
            version = "gtypist"
    program = args.program_abs
    res = {
        "date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z"),
        "program_path": os.path.relpath(program, REPO) if program.startswith(REPO) else program,
        "commit": git_commit(REPO),
        "gtypist": version and f"GNU Typist `{version.strip()}` with `{' '.join(GTYPIST_ARGV)}`",
        "quiet_ms": args.quiet_ms,
        "idle_seconds": args.idle_seconds,
        "load_before": load_average(),
        "rounds": [],
        "notes": [],
    }
    with tempfile.TemporaryDirectory(prefix="drux-bench-") as work:
        for n in range(args.rounds):
            out = one_round(n, args, course, quiet, work, log)
            res["rounds"].append(out)
            for e in out.get("errors", []):
                res["notes"].append(f"round {n + 1}: {e}")
            for note in out.get("notes", [])[:3]:
                res["notes"].append(f"round {n + 1}: {note}")
    res["load_after"] = load_average()
    first = next((r for r in res["rounds"] if r.get("drux")), None)
    if first:
        res["keystrokes"] = first["drux"]["keystrokes"]
        res["exercises"] = first.get("exercises")

    for part in report(res, False):
        print(part)
        print()
    for note in res["notes"][:10]:
        print("note:", note)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(res, f, indent=1, default=str)
    if args.write_results:
        write_results(args.results, res, args.engine_json)
        log(f"wrote {args.results}")
    failed = not first or any("drux" in e for r in res["rounds"] for e in r.get("errors", []))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
