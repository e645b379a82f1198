#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A real drux program in a pseudo-terminal, typed at like a learner types.

Runs the program (build/drux by default) at 80 x 25 under xterm-256color and
a UTF-8 locale, skips the login and types the first exercises of the course
(about 2,000 keystrokes, a wrong key every 20, the statistics page after each
exercise). For every keystroke it records the output bytes until the output
goes quiet, the time from the write to the first output byte, and the CPU the
program spent. The same keys go to `sh -c 'stty raw -echo; exec cat'` in the
same run: that is the floor the targets are set against.

Besides: CPU and wake-ups while the program waits for a key, CPU on the F6
page with its running clock, start-up time to the title screen, and the peak
memory of the program itself.

Standard library only. Prints a table; --write-results also keeps it in
bench/RESULTS.md with the machine and the date.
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

TARGETS = {
    "bytes_per_char": 35,
    "bytes_p95": 200,
    "cpu_factor": 2.0,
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
    child = Child([program], child_env(drive_a), cwd)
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
# The report.


def summarise(records, child, keys):
    chars = [r["bytes"] for r in records if r["kind"] == "char"]
    plain = [r["bytes"] for r in records if r["kind"] not in ("page_open", "page_close")]
    latencies = [r["latency_ms"] for r in records if r["latency_ms"] is not None]
    cpu_ns = sum(r["cpu_ns"] for r in records)
    ticks = sum(r["ticks"] for r in records)
    whole = child.cpu_seconds
    kinds = {}
    for r in records:
        kinds.setdefault(r["kind"], []).append(r)
    return {
        "keystrokes": len(records),
        "bytes_per_char_median": median(chars),
        "bytes_p95": percentile(plain, 95),
        "bytes_total": sum(r["bytes"] for r in records),
        "latency_median_ms": median(latencies),
        "latency_p95_ms": percentile(latencies, 95),
        "no_output": sum(1 for r in records if r["latency_ms"] is None),
        "cpu_per_key_rusage_us": whole * 1e6 / keys if whole is not None and keys else None,
        "cpu_whole_run_ms": whole * 1e3 if whole is not None else None,
        "cpu_per_key_sched_us": cpu_ns / 1e3 / len(records) if records else None,
        "cpu_per_key_stat_us": ticks * 1e6 / CLOCK_TICK / len(records) if records else None,
        "kinds": {
            k: {
                "count": len(v),
                "bytes_median": median([r["bytes"] for r in v]),
                "bytes_max": max(r["bytes"] for r in v),
                "latency_median_ms": median([r["latency_ms"] for r in v if r["latency_ms"] is not None]),
                "cpu_median_us": median([r["cpu_ns"] / 1e3 for r in v]),
            }
            for k, v in kinds.items()
        },
    }


def fmt(value, spec, unit=""):
    if value is None:
        return "n/a"
    return f"{value:{spec}}{unit}"


def verdict(ok):
    if ok is None:
        return "n/a"
    return "yes" if ok else "**NO**"


def build_table(res):
    p, f = res.get("program"), res.get("floor")
    idle, f6 = res.get("idle"), res.get("f6")
    rows = []

    def add(measure, value, floor, target, ok):
        rows.append((measure, value, floor, target, verdict(ok)))

    v = p and p["bytes_per_char_median"]
    add("Output bytes per typed character, median", fmt(v, ".0f"),
        fmt(f and f["bytes_per_char_median"], ".0f"), f"<= {TARGETS['bytes_per_char']}",
        None if v is None else v <= TARGETS["bytes_per_char"])
    v = p and p["bytes_p95"]
    add("Output bytes per keystroke, 95th percentile (no page keys)", fmt(v, ".0f"),
        fmt(f and f["bytes_p95"], ".0f"), f"<= {TARGETS['bytes_p95']}",
        None if v is None else v <= TARGETS["bytes_p95"])
    v, fl = p and p["cpu_per_key_rusage_us"], f and f["cpu_per_key_rusage_us"]
    add("CPU per keystroke, whole run from rusage", fmt(v, ".1f", " µs"), fmt(fl, ".1f", " µs"),
        "<= 2 × floor" + (f" ({2 * fl:.1f} µs)" if fl else ""),
        None if v is None or fl is None else v <= TARGETS["cpu_factor"] * fl)
    v, fl = p and p["cpu_per_key_sched_us"], f and f["cpu_per_key_sched_us"]
    add("CPU per keystroke, typing only (schedstat)", fmt(v, ".1f", " µs"), fmt(fl, ".1f", " µs"),
        "<= 2 × floor" + (f" ({2 * fl:.1f} µs)" if fl else ""),
        None if v is None or fl is None else v <= TARGETS["cpu_factor"] * fl)
    v, fl = p and p["latency_median_ms"], f and f["latency_median_ms"]
    add("Keystroke to first output byte, median", fmt(v, ".3f", " ms"), fmt(fl, ".3f", " ms"),
        "<= floor + 0.2 ms" + (f" ({fl + 0.2:.3f} ms)" if fl is not None else ""),
        None if v is None or fl is None else v <= fl + TARGETS["latency_margin_ms"])
    if idle:
        text = (f"{idle['cpu_ns'] / 1e6:.3f} ms, {idle['ticks']} ticks, "
                f"{idle['voluntary'] + idle['involuntary']} wake-ups, {idle['bytes']} bytes")
        ok = idle["ticks"] == 0 and idle["cpu_ns"] == 0 and idle["voluntary"] + idle["involuntary"] == 0
    else:
        text, ok = "n/a", None
    add(f"CPU while idle, waiting for a key for {res.get('idle_seconds', 5):g} s", text, "",
        "0, no wake-ups", ok)
    if f6:
        percent = f6["cpu_ns"] / 1e9 / f6["seconds"] * 100
        text = (f"{percent:.3f} % ({f6['cpu_ns'] / 1e6:.2f} ms in {f6['seconds']:.1f} s, "
                f"{f6['voluntary']} wake-ups, {f6['bytes']} bytes)")
        ok = percent < TARGETS["f6_percent"]
    else:
        text, ok = "n/a", None
    add("CPU on the running F6 page", text, "", "< 1 %", ok)
    st, sf = res.get("startup_ms"), res.get("spawn_floor_ms")
    v = median(st) if st else None
    add(f"Start-up to the title screen, median of {len(st) if st else 0}", fmt(v, ".2f", " ms"),
        fmt(median(sf) if sf else None, ".2f", " ms"), "< 10 ms",
        None if v is None else v < TARGETS["startup_ms"])
    v = res.get("vmhwm_kib")
    add("Peak memory (VmHWM of the program)", fmt(v, "d", " KiB"), "", "< 4 MiB (4096 KiB)",
        None if v is None else v < TARGETS["vmhwm_kib"])
    return rows


def render_table(rows, markdown):
    head = ("Measure", "Program", "Floor", "Target", "Met")
    text = render_table_generic(head, rows, markdown)
    return text if markdown else text.replace("**NO**", "NO")


def kinds_table(summary, markdown):
    names = {"char": "correct character", "wrong": "wrong key", "submit": "ENTER on a line",
             "page_open": "ENTER to the statistics page", "page_close": "ENTER to the next exercise"}
    head = ("Keystroke", "Count", "Bytes median", "Bytes max", "First byte median", "CPU median")
    rows = []
    for kind in ("char", "wrong", "submit", "page_open", "page_close"):
        k = summary["kinds"].get(kind)
        if not k:
            continue
        rows.append((names[kind], str(k["count"]), fmt(k["bytes_median"], ".0f"),
                     str(k["bytes_max"]), fmt(k["latency_median_ms"], ".3f", " ms"),
                     fmt(k["cpu_median_us"], ".1f", " µs")))
    return render_table_generic(head, rows, markdown)


def render_table_generic(head, rows, markdown):
    if markdown:
        out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        out += ["| " + " | ".join(r) + " |" for r in rows]
        return "\n".join(out)
    widths = [max(len(str(r[i])) for r in list(rows) + [head]) for i in range(len(head))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
    return "\n".join([line(head), line(["-" * w for w in widths])] + [line(r) for r in rows])


def engine_table(path):
    """The Google Benchmark figures (its JSON output) as a table."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    head = ("Benchmark", "Time per iteration", "Per key (or refresh)", "Cells changed per key")
    rows = []
    for b in data.get("benchmarks", []):
        unit = b.get("time_unit", "ns")
        per_key = b.get("per_key", b.get("per_refresh"))
        rows.append((b["name"], f"{b['real_time']:.0f} {unit}",
                     f"{per_key * 1e9:.0f} ns" if per_key is not None else "",
                     f"{b['cells/key']:.1f}" if "cells/key" in b else ""))
    return render_table_generic(head, rows, True)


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
        "uname": f"{u.sysname} {u.nodename} {u.release} {u.version} {u.machine}",
        "cpu": model,
        "cores": os.cpu_count(),
        "python": platform.python_version(),
    }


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


def write_results(path, res, rows, engine_json):
    m = machine()
    lines = [
        "# Benchmark results",
        "",
        "Written by `bench/pty_bench.py --write-results` (run all with `bench/run.sh`).",
        "",
        f"- Date: {res['date']}",
        f"- Machine: {m['uname']}",
        f"- CPU: {m['cpu']}, {m['cores']} cores",
        f"- Program: `{res['program_path']}` (commit {res.get('commit') or 'unknown'}), "
        f"TERM=xterm-256color, LANG=C.UTF-8, 80 × 25",
        f"- Course run: {res.get('keystrokes', 0)} keystrokes over {res.get('exercises', 0)} "
        f"exercises; output counted until {res['quiet_ms']:g} ms of quiet",
        f"- Floor: `{' '.join(FLOOR_ARGV[:2])} '{FLOOR_ARGV[2]}'` with the same keys in the same run",
        "",
        "## In a pseudo-terminal",
        "",
        render_table(rows, True),
        "",
    ]
    if res.get("error"):
        lines += [f"The program could not be measured: {res['error']}", ""]
    if res.get("program"):
        lines += ["### Per kind of keystroke", "", kinds_table(res["program"], True), ""]
    if res.get("notes"):
        lines += ["### Notes", ""] + [f"- {n}" for n in res["notes"][:20]] + [""]
    table = engine_table(engine_json) if engine_json else None
    if table:
        lines += ["## The engine on the headless backend (Google Benchmark)", "", table, ""]
    lines += [
        "Idle: CPU from /proc/PID/schedstat and /proc/PID/stat, wake-ups as the change in",
        "voluntary and involuntary context switches, all summed over the program's threads.",
        "CPU per keystroke from rusage is the whole run of each process (start-up and exit",
        "included) divided by the keystrokes typed; the schedstat row counts only the time",
        "between each key's write and the end of its output.",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default=os.path.join(REPO, "build", "drux"))
    ap.add_argument("--course", default=os.path.join(REPO, "content", "course1.txt"))
    ap.add_argument("--keys", type=int, default=2000, help="keystrokes of the course run (about)")
    ap.add_argument("--quiet-ms", type=float, default=20.0,
                    help="the output of a key has ended after this long without a byte")
    ap.add_argument("--startup-runs", type=int, default=20)
    ap.add_argument("--idle-seconds", type=float, default=5.0)
    ap.add_argument("--engine-json", help="Google Benchmark JSON output to add to the results")
    ap.add_argument("--write-results", action="store_true", help="write bench/RESULTS.md")
    ap.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    ap.add_argument("--json", help="also write every figure here")
    args = ap.parse_args()

    program = os.path.abspath(args.program)
    quiet = args.quiet_ms / 1000.0
    log = lambda msg: print(msg, file=sys.stderr, flush=True)
    course = read_course(args.course)
    log(f"course text: {len(course)} exercises in {args.course}")

    res = {
        "date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z"),
        "program_path": os.path.relpath(program, REPO) if program.startswith(REPO) else program,
        "commit": git_commit(REPO),
        "quiet_ms": args.quiet_ms,
        "idle_seconds": args.idle_seconds,
        "notes": [],
    }
    with tempfile.TemporaryDirectory(prefix="drux-bench-") as work:
        drive_a = os.path.join(work, "A")
        os.makedirs(drive_a)
        sent = None
        try:
            log(f"course run of {program}")
            records, sent, child, notes, exercises = course_run(
                program, course, args.keys, quiet, drive_a, work, log)
            res["notes"] += notes
            res["exercises"] = exercises
            res["keystrokes"] = len(records)
            res["vmhwm_kib"] = child.peak_kib
            res["program"] = summarise(records, child, len(records))
            if child.status != 0:
                res["notes"].append(f"the program ended with status {child.status}")
            log("idle and F6")
            waits = idle_and_f6(program, course, quiet, drive_a, work, args.idle_seconds)
            res.update(waits)
            log(f"start-up, {args.startup_runs} runs")
            res["startup_ms"] = startup_runs([program], args.startup_runs, drive_a, work, TITLE_TEXT)
        except (Failure, OSError) as e:
            res["error"] = str(e)
            log(f"program: {e}")
        if sent is None:  # the floor still gets the keys the program would have had
            script = Script()
            sent = []
            for block in course or [["asdf jklč " * 7] * 3]:
                for line_no, line in enumerate(block):
                    sent += script.line_keys(line)
                    sent.append(script.enter("page_open" if line_no == 2 else "submit"))
                sent.append(script.enter("page_close"))
                if len(sent) >= args.keys:
                    break
            res["keystrokes"] = len(sent)
        log(f"floor: {len(sent)} keystrokes to cat")
        floor_records, floor_child = floor_run(sent, quiet, work)
        res["floor"] = summarise(floor_records, floor_child, len(floor_records))
        res["spawn_floor_ms"] = spawn_floor(args.startup_runs, work)

    rows = build_table(res)
    print(render_table(rows, False))
    if res.get("program"):
        print()
        print(kinds_table(res["program"], False))
    for note in res["notes"][:10]:
        print("note:", note)
    if res.get("error"):
        print("error:", res["error"])
    if args.json:
        with open(args.json, "w") as f:
            json.dump(res, f, indent=1, default=str)
    if args.write_results:
        write_results(args.results, res, rows, args.engine_json)
        log(f"wrote {args.results}")
    return 0 if not res.get("error") else 1


if __name__ == "__main__":
    sys.exit(main())
