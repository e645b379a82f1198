#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Practice texts read by hunspell: real Slovene words, drills only where due.

practice_dump (built with the tests) prints the practice a learner gets at
every exercise of both courses and of the bundled exercise files, for one,
two and three weak keys. From the first course's exercise 24 on (where its
words begin), over all of them but the places where only drills have been
taught (the first exercises of a file of drills):

- at least 80 % of the word tokens are words hunspell -d sl_SI knows; a word
  it does not know that starts with a capital is a name and is not counted;
- a drill made for a weak key stands only where no taught word carries the
  key, or where the taught words are still too few to fill three lines.
  The taught words are those hunspell knows in the exercises that
  exercises.txt does not mark as drills or English.

    python3 tests/spelling/practice_check.py BUILD_DIR [--show N]

Without hunspell or its sl_SI dictionary the check says so and passes.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
from spelling_check import Exceptions, dictionary_works, unknown  # noqa: E402

WORD = re.compile(r"[^\W\d_]+")
REAL_SHARE = 0.80
# The first course's words begin at its exercise 24.
FIRST_WORDS = 24
# Fewer distinct lines of words than this cannot fill three practice lines
# without a unit twice: drills may complete them.
FEW_LINES = 12


def text_path(source):
    if source == "DRUX":
        return "content/course1.txt"
    if source == "DRUX2":
        return "content/course2.txt"
    return f"data/ZVK/VAJE/IZVOR/{Path(source).stem.lower()}.txt"


class Practice:
    def __init__(self, source, exercise, met, keys, taught):
        self.source, self.exercise, self.met, self.keys = source, exercise, met, keys
        self.taught = taught  # (source, exercise, line) taught so far
        self.lines, self.parts = [], []


def read_dump(text):
    practices, taught, pending, source = [], [], [], None
    for raw in text.splitlines():
        tag, _, rest = raw.partition(" ")
        if tag == "T":
            src, number, line = (rest.split(" ", 2) + [""])[:3]
            pending.append((src, int(number), line))
        elif tag == "@":
            src, exercise, met, keys = (rest.split(" ", 3) + [""])[:4]
            # A new source starts with the lines taught at its first place.
            taught = pending if src != source else taught + pending
            pending, source = [], src
            practices.append(Practice(src, int(exercise), met == "1", keys, taught))
        elif tag == "L":
            practices[-1].lines.append(rest)
        elif tag == "P":
            drill, _, part = rest.partition(" ")
            practices[-1].parts.append((drill == "1", part))
    return practices


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    ap.add_argument("--show", type=int, default=0, help="print N practices spread over all")
    args = ap.parse_args(argv)
    if not dictionary_works("sl_SI"):
        print("practice check skipped: hunspell with the sl_SI dictionary is not installed")
        return 0
    dump = Path(args.build_dir) / "tests" / "practice_dump"
    run = subprocess.run([str(dump), str(ROOT / "data/ZVK/VAJE")], capture_output=True,
                         timeout=300)
    if run.returncode != 0:
        sys.exit(f"practice_dump failed: {run.stderr.decode('utf-8', 'replace')}")
    practices = read_dump(run.stdout.decode("utf-8"))
    if not practices:
        sys.exit("practice_dump printed no practice")
    exc = Exceptions()
    exc.load(HERE / "exercises.txt", HERE / "words.txt")

    def word_exercise(src, number):
        path = text_path(src)
        return number not in exc.skip.get(path, ()) and number not in exc.english.get(path, ())

    words = set()
    for p in practices:
        for line in p.lines:
            words.update(WORD.findall(line))
        for src, number, line in p.taught[-30:] if p.exercise > 1 else p.taught:
            words.update(WORD.findall(line))
    bad = unknown(words, "sl_SI")
    failures = []

    # Real words.
    real = counted = 0
    per_source = {}
    not_real = {}
    for p in practices:
        if p.source == "DRUX" and p.exercise < FIRST_WORDS:
            continue
        # Where only drills have been taught, drills are all there is.
        if not any(word_exercise(src, number) for src, number, _ in p.taught):
            continue
        r = c = 0
        for line in p.lines:
            for w in WORD.findall(line):
                if w in bad and w[:1].isupper():
                    continue  # a name
                c += 1
                if w in bad:
                    not_real[w] = not_real.get(w, 0) + 1
                else:
                    r += 1
        real, counted = real + r, counted + c
        s = per_source.setdefault(p.source, [0, 0])
        s[0], s[1] = s[0] + r, s[1] + c
    share = real / counted if counted else 0.0
    print(f"practice: {len(practices)} practices; from DRUX {FIRST_WORDS} on, {real} of "
          f"{counted} word tokens are real Slovene words ({share:.1%})")
    for source, (r, c) in sorted(per_source.items()):
        print(f"  {source:13} {r:6} of {c:6} ({r / max(c, 1):.1%})")
    common = sorted(not_real.items(), key=lambda kv: -kv[1])[:20]
    print("  most frequent words hunspell does not know: " +
          ", ".join(f"{w} {n}" for w, n in common))
    if share < REAL_SHARE:
        failures.append(f"only {share:.1%} of the word tokens are real Slovene words "
                        f"(at least {REAL_SHARE:.0%} asked)")

    # Drills only where no taught word carries the key.
    for p in practices:
        drills = [t for d, t in p.parts if d]
        if not drills:
            continue
        drilled = {k for k in p.keys
                   if (k.isalpha() and any(3 * k in t for t in drills))
                   or (not k.isalpha() and any(k in t for t in drills))}
        lines = {line for src, number, line in p.taught if word_exercise(src, number)}
        if len(lines) < FEW_LINES:
            continue
        vocabulary = {w.lower() for line in lines for w in WORD.findall(line)
                      if w not in bad and len(w) > 1}
        carried = {k: sorted(w for w in vocabulary if k in w)[:3] for k in drilled}
        carried = {k: ws for k, ws in carried.items() if ws}
        if carried:
            failures.append(f"{p.source} {p.exercise} keys {p.keys}: drills for "
                            f"{''.join(sorted(carried))} though taught words carry them "
                            f"({'; '.join(', '.join(ws) for ws in carried.values())}): "
                            f"{' | '.join(drills[:2])}")

    if args.show:
        for p in practices[:: max(1, len(practices) // args.show)][: args.show]:
            print(f"\n{p.source} {p.exercise}, keys {p.keys}, share met: {int(p.met)}")
            for line in p.lines:
                print("   " + line)

    for f in failures[:40]:
        print("FAIL " + f)
    if len(failures) > 40:
        print(f"... and {len(failures) - 40} more")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
