#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A classroom: many learners at once, each a real drux in a pseudo-terminal
of its own, all of them on two CPUs, typing at 5 keys a second.

The harness runs in several worker processes pinned to other CPUs, so that
what is measured is the programs and not the harness: each worker starts its
share of the learners, skips their logins, and then sends each learner's keys
on a schedule of its own (the learners' phases spread evenly over a key's
interval), timing every key from its write to the first byte of its answer.

Reported for each class size: the key-to-first-byte time (median, 99th
percentile, largest), the keys that got no answer before the learner's next
key, how late the harness sent keys against their schedule (its own
lateness, which would show a harness that cannot keep up), the programs' CPU
on their two CPUs, and their proportional memory (Pss) per learner and in
all. Standard library only.

    classroom.py [--program build/drux] [--learners 100,300,1000] [--write-results]
"""

import argparse
import array
import datetime
import fcntl
import heapq
import multiprocessing
import os
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import pty_bench as pb  # noqa: E402

SECTION = "## A classroom"
TITLE = pb.TITLE_TEXT.encode()
SESSION = pb.SESSION_TEXT.encode()


def learner_keys(course, count):
    """The keys a learner types: the course's lines, ENTER after each, a
    wrong key before every 20th stroke, ENTER again to leave each page."""
    script, keys = pb.Script(), []
    blocks = course or [["asdf jklč " * 7] * 3]
    while len(keys) < count:
        for block in blocks:
            for line in block:
                keys += [data for _, data in script.line_keys(line)]
                keys.append(pb.ENTER)
            keys.append(pb.ENTER)
            if len(keys) >= count:
                break
    return keys[:count]


class Learner:
    def __init__(self, program, home, program_cpus):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        tty = os.ttyname(slave)
        os.makedirs(home)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "DRUX_"))}
        env.update(TERM="xterm-256color", LANG="C.UTF-8", XDG_DATA_HOME=home,
                   DRUX_DRIVE_A=home)
        actions = [(os.POSIX_SPAWN_OPEN, 0, tty, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        self.pid = os.posix_spawn(program, [program], env, file_actions=actions, setsid=True)
        os.close(slave)
        os.sched_setaffinity(self.pid, program_cpus)
        os.set_blocking(master, False)
        self.fd = master
        self.seen = b""
        self.state = "title"  # then "login", "session"
        self.esc_at = 0.0
        self.sent_at = None  # the key waiting for its answer
        self.next_key = 0

    def take(self):
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return b""
        except OSError:
            data = b""
        if not data:
            raise EOFError
        return data


def busy_ns(cpus):
    """Time the CPUs spent on anything but idling, from /proc/stat."""
    per_tick = 1e9 / os.sysconf("SC_CLK_TCK")
    total = 0
    with open("/proc/stat") as f:
        for line in f:
            name, *fields = line.split()
            if name.startswith("cpu") and name[3:].isdigit() and int(name[3:]) in cpus:
                user, nice, system, idle, iowait, irq, softirq, steal = map(int, fields[:8])
                total += (user + nice + system + irq + softirq) * per_tick
    return total


def cpu_ns(pids):
    total = 0
    for pid in pids:
        for text in pb.task_files(pid, "schedstat"):
            total += int(text.split()[0])
    return total


def worker(index, share, args, keys, phase_of, harness_cpu, ready, go, results):
    """Runs `share` learners; reports their figures on `results`."""
    import gc
    gc.disable()  # a collection would land in some key's time
    os.sched_setaffinity(0, {harness_cpu})
    if args.realtime:
        # Ahead of whatever else runs on the harness's CPU, so that its
        # timestamps are not late; it sleeps between keys.
        try:
            os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(1))
        except OSError:
            pass
    program_cpus = set(args.program_cpus)
    work = tempfile.mkdtemp(prefix=f"classroom-{index}-", dir=args.work)
    learners, by_fd = [], {}
    poller = select.epoll()
    out = {"index": index, "failed": 0, "keys": 0, "no_answer": 0}
    try:
        for n in range(share):
            learner = Learner(args.program, os.path.join(work, str(n)), program_cpus)
            learners.append(learner)
            by_fd[learner.fd] = learner
            poller.register(learner.fd, select.EPOLLIN)
        # Logins: the title, ESC, the session screen.
        deadline = time.monotonic() + 30 + share * 0.05
        waiting = len(learners)
        while waiting and time.monotonic() < deadline:
            now = time.monotonic()
            for learner in learners:
                if learner.state == "login" and learner.esc_at and now - learner.esc_at > 2:
                    learner.esc_at = 0
                    os.write(learner.fd, pb.ESC)  # the first one came too early
            for fd, _ in poller.poll(0.05):
                learner = by_fd[fd]
                try:
                    learner.seen = (learner.seen + learner.take())[-8192:]
                except EOFError:
                    poller.unregister(fd)
                    learner.state = "dead"
                    waiting -= 1
                    continue
                if learner.state == "title" and TITLE in learner.seen:
                    learner.state, learner.seen = "login", b""
                    time.sleep(0.002)
                    os.write(fd, pb.ESC)
                    learner.esc_at = time.monotonic()
                elif learner.state == "login" and SESSION in learner.seen:
                    learner.state, learner.seen = "session", b""
                    waiting -= 1
        out["failed"] = sum(1 for x in learners if x.state != "session")
        ready.put(index)
        start = go.get()
        live = [x for x in learners if x.state == "session"]
        pids = [x.pid for x in live]
        cpu_before = cpu_ns(pids)
        interval = 1.0 / args.rate
        latencies, lateness = array.array("d"), array.array("d")
        due = []
        for n, learner in enumerate(live):
            heapq.heappush(due, (start + phase_of(index, n) * interval, n))
        end = start + args.seconds
        while True:
            now = time.monotonic()
            while due and due[0][0] <= now:
                at, n = heapq.heappop(due)
                learner = live[n]
                if learner.sent_at is not None:
                    out["no_answer"] += 1
                lateness.append((now - at) * 1000.0)
                learner.sent_at = time.monotonic()
                try:
                    os.write(learner.fd, keys[learner.next_key % len(keys)])
                except OSError:
                    learner.sent_at = None
                learner.next_key += 1
                out["keys"] += 1
                if at + interval < end:
                    heapq.heappush(due, (at + interval, n))
            if not due and all(x.sent_at is None for x in live):
                break
            if not due and now > end + 1.0:
                break
            timeout = max(0.0, min(due[0][0] - time.monotonic(), 0.05)) if due else 0.05
            events = poller.poll(timeout)
            arrived = time.monotonic()
            for fd, _ in events:
                learner = by_fd[fd]
                try:
                    learner.take()
                except EOFError:
                    poller.unregister(fd)
                    continue
                if learner.sent_at is not None:
                    latencies.append((arrived - learner.sent_at) * 1000.0)
                    learner.sent_at = None
        out["no_answer"] += sum(1 for x in live if x.sent_at is not None)
        out["cpu_ns"] = cpu_ns(pids) - cpu_before
        out["pss_kib"] = [pb.pss_kib(x.pid) or 0 for x in live]
        out["hwm_kib"] = [pb.vmhwm_kib(x.pid) or 0 for x in live]
        out["latencies"] = latencies.tobytes()
        out["lateness"] = lateness.tobytes()
    except Exception as e:  # reported, not lost in a worker
        out["error"] = f"{type(e).__name__}: {e}"
        ready.put(index)
    finally:
        for learner in learners:
            try:
                os.kill(learner.pid, signal.SIGKILL)
            except OSError:
                pass
        for learner in learners:
            try:
                os.waitpid(learner.pid, 0)
            except OSError:
                pass
            os.close(learner.fd)
        shutil.rmtree(work, ignore_errors=True)
        results.put(out)


def percentile(values, p):
    return pb.percentile(values, p)


def classroom(size, args, keys, log):
    workers = min(args.workers, size)
    shares = [size // workers + (1 if i < size % workers else 0) for i in range(workers)]
    offsets = [sum(shares[:i]) for i in range(workers)]
    # Learner k of the class starts k / size of an interval late: the keys
    # of the class are spread evenly in time.
    phase_of = lambda w, n: (offsets[w] + n) / size  # noqa: E731
    ctx = multiprocessing.get_context("fork")
    ready, go, results = ctx.Queue(), ctx.Queue(), ctx.Queue()
    procs = []
    for w in range(workers):
        cpu = args.harness_cpus[w % len(args.harness_cpus)]
        p = ctx.Process(target=worker,
                        args=(w, shares[w], args, keys, phase_of, cpu, ready, go, results))
        p.start()
        procs.append(p)
    for _ in range(workers):
        ready.get(timeout=300)
    start = time.monotonic() + 0.5
    for _ in range(workers):
        go.put(start)
    # What else ran on the programs' CPUs meanwhile: the machine's other work.
    time.sleep(max(0.0, start - time.monotonic()))
    busy_before = busy_ns(set(args.program_cpus))
    time.sleep(args.seconds)
    busy = busy_ns(set(args.program_cpus)) - busy_before
    outs = [results.get(timeout=args.seconds + 300) for _ in range(workers)]
    for p in procs:
        p.join(30)
    lat, late, pss, hwm = array.array("d"), array.array("d"), [], []
    res = {"learners": size, "workers": workers, "keys": 0, "no_answer": 0, "failed": 0,
           "cpu_ns": 0, "errors": []}
    for o in outs:
        if "error" in o:
            res["errors"].append(f"worker {o['index']}: {o['error']}")
            continue
        lat.frombytes(o["latencies"])
        late.frombytes(o["lateness"])
        pss += o["pss_kib"]
        hwm += o["hwm_kib"]
        for k in ("keys", "no_answer", "failed", "cpu_ns"):
            res[k] += o[k]
    lat, late = list(lat), list(late)
    res.update(
        p50=percentile(lat, 50), p99=percentile(lat, 99), max=max(lat) if lat else None,
        late_p99=percentile(late, 99), late_max=max(late) if late else None,
        cpu_percent=res["cpu_ns"] / 1e9 / args.seconds / len(args.program_cpus) * 100,
        other_percent=max(0.0, (busy - res["cpu_ns"]) / 1e9 / args.seconds
                          / len(args.program_cpus) * 100),
        pss_per_learner_kib=sum(pss) / len(pss) if pss else None,
        pss_total_mib=sum(pss) / 1024 if pss else None,
        hwm_per_learner_kib=sum(hwm) / len(hwm) if hwm else None,
        answered=len(lat),
    )
    log(f"  {size} learners: p50 {pb.fmt(res['p50'], '.3f')} ms, p99 {pb.fmt(res['p99'], '.3f')} "
        f"ms, max {pb.fmt(res['max'], '.1f')} ms, {res['no_answer']} keys without answer, "
        f"Pss {pb.fmt(res['pss_total_mib'], '.0f')} MiB")
    return res


def table(results, args):
    head = ("Learners", "Keys", "First byte p50", "p99", "Largest", "Without answer",
            "Harness late, p99", "Programs' CPU (of 2)", "Other work on those CPUs",
            "Pss per learner", "Pss in all",
            "p99 < 2 ms, Pss < 600 MiB")
    rows = []
    for r in results:
        ok = None
        if r.get("p99") is not None and r.get("pss_total_mib") is not None:
            ok = r["p99"] < 2.0 and r["pss_total_mib"] < 600 and r["no_answer"] == 0
        failed = f" ({r['failed']} did not start)" if r["failed"] else ""
        rows.append((f"{r['learners']}{failed}", str(r["keys"]), pb.fmt(r.get("p50"), ".3f", " ms"),
                     pb.fmt(r.get("p99"), ".3f", " ms"), pb.fmt(r.get("max"), ".1f", " ms"),
                     str(r["no_answer"]), pb.fmt(r.get("late_p99"), ".3f", " ms"),
                     pb.fmt(r.get("cpu_percent"), ".0f", " %"),
                     pb.fmt(r.get("other_percent"), ".0f", " %"),
                     pb.fmt(r.get("pss_per_learner_kib"), ".0f", " KiB"),
                     pb.fmt(r.get("pss_total_mib"), ".0f", " MiB"), pb.verdict(ok)))
    return head, rows


def write_section(path, text):
    """Puts the classroom's section into RESULTS.md, in place of the one
    there, before the part measured by hand."""
    try:
        with open(path, encoding="utf-8") as f:
            old = f.read()
    except OSError:
        old = "# Benchmark results\n"
    if SECTION in old:
        start = old.index(SECTION)
        rest = old[start + len(SECTION):]
        nxt = rest.find("\n## ")
        old = old[:start] + (rest[nxt + 1:] if nxt >= 0 else "")
    if pb.KEPT_HEADING in old:
        i = old.index(pb.KEPT_HEADING)
        new = old[:i] + text + "\n" + old[i:]
    else:
        new = old.rstrip("\n") + "\n\n" + text
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default=os.path.join(REPO, "build", "drux"))
    ap.add_argument("--course", default=os.path.join(REPO, "content", "course1.txt"))
    ap.add_argument("--learners", default="100,300,1000")
    ap.add_argument("--seconds", type=float, default=20.0, help="typing time of each class")
    ap.add_argument("--rate", type=float, default=5.0, help="keys a second of each learner")
    ap.add_argument("--program-cpus",
                    help="the CPUs of the programs (default: the two least busy)")
    ap.add_argument("--harness-cpus", help="the harness's CPUs (default: up to 6 others)")
    ap.add_argument("--workers", type=int, help="harness processes (default: one a CPU)")
    ap.add_argument("--no-realtime", dest="realtime", action="store_false",
                    help="leave the harness at the ordinary priority (it is put first in "
                    "line on its CPUs where it may be)")
    ap.add_argument("--write-results", action="store_true")
    ap.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    args = ap.parse_args()

    allowed = sorted(os.sched_getaffinity(0))
    if len(allowed) < 3:
        print("classroom: needs at least 3 CPUs (2 for the programs, 1 for the harness)",
              file=sys.stderr)
        return 2
    args.program = os.path.abspath(args.program)
    if not args.program_cpus:
        # On a shared machine, the CPUs least busy over a second.
        before = {c: busy_ns({c}) for c in allowed}
        time.sleep(1.0)
        allowed.sort(key=lambda c: busy_ns({c}) - before[c])
    args.program_cpus = ([int(c) for c in args.program_cpus.split(",")] if args.program_cpus
                         else sorted(allowed[:2]))
    args.harness_cpus = ([int(c) for c in args.harness_cpus.split(",")] if args.harness_cpus
                         else [c for c in allowed if c not in args.program_cpus][:6])
    args.workers = args.workers or len(args.harness_cpus)
    sizes = [int(x) for x in args.learners.split(",") if x.strip()]
    log = lambda msg: print(msg, file=sys.stderr, flush=True)  # noqa: E731
    keys = learner_keys(pb.read_course(args.course), int(args.seconds * args.rate) + 10)
    # One pseudo-terminal and a few descriptors for every learner.
    soft, hard = __import__("resource").getrlimit(__import__("resource").RLIMIT_NOFILE)
    need = max(sizes) // args.workers * 4 + 64
    if soft < need:
        __import__("resource").setrlimit(__import__("resource").RLIMIT_NOFILE, (min(hard, need), hard))
    load_before = pb.load_average()
    results = []
    with tempfile.TemporaryDirectory(prefix="drux-classroom-") as work:
        args.work = work
        for size in sizes:
            log(f"classroom of {size}")
            results.append(classroom(size, args, keys, log))
    head, rows = table(results, args)
    m = pb.machine()
    lines = [
        SECTION,
        "",
        f"Written by `bench/classroom.py --write-results` on "
        f"{datetime.datetime.now().astimezone().strftime('%Y-%m-%d %H:%M %Z')}: "
        f"{m['cpu']}, {m['cores']} cores, load average {load_before} before and "
        f"{pb.load_average()} after. The programs (`{os.path.relpath(args.program, REPO)}`) on "
        f"CPUs {','.join(map(str, args.program_cpus))}, the harness in {args.workers} processes "
        f"on CPUs {','.join(map(str, args.harness_cpus))}; each learner types "
        f"{args.rate:g} keys a second for {args.seconds:g} s, the learners' keys spread evenly "
        "in time. The other CPUs' work on this machine (not ours) can run on the programs' "
        "CPUs too.",
        "",
        pb.render(head, rows, True),
        "",
    ]
    for r in results:
        for e in r["errors"]:
            lines.append(f"- {r['learners']} learners: {e}")
    text = "\n".join(lines)
    print(pb.render(head, rows, False))
    if args.write_results:
        write_section(args.results, text)
        log(f"wrote {args.results}")
    broken = [r for r in results if r["errors"] or r["failed"] or not r.get("answered")]
    for r in broken:
        log(f"{r['learners']} learners: {r['failed']} did not start, {r.get('answered', 0)} keys "
            f"answered; {'; '.join(r['errors'])}")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
