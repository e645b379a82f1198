#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every Slovene word a learner reads must be one Debian's hunspell-sl knows.

The texts checked: the course exercises (content/course*.txt), the exercise
files a teacher gets with the programs (their UTF-8 sources in
data/ZVK/VAJE/IZVOR/, or the code page 852 file itself where it has no
source), and the programs' own messages, the "..."_cp literals of the
sources. Drills, syllables, names and key names are not words hunspell can
know; exercises.txt and words.txt next to this script say which are exempt
and why.

    python3 tests/spelling/spelling_check.py          # whole tree
    python3 tests/spelling/spelling_check.py --unused # also list stale exceptions

Without hunspell or its sl_SI dictionary the check says so and passes: a
machine without them cannot tell, and CI installs both. Exercises marked
English are checked with en_US where that dictionary exists, else skipped.

hunspell-sl also knows some forms the Slovene norm rejects (sladak for
sladek); banned.txt lists them with the reason, and no text may use them,
whether or not hunspell is installed.
"""
import argparse
import re
import shutil
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent

COURSES = "content/course*.txt"
EXERCISE_SOURCES = "data/ZVK/VAJE/IZVOR"
EXERCISE_FILES = "data/ZVK/VAJE"
MESSAGE_DIRS = ["console", "session", "stats", "guide", "content", "programs", "platform", "class"]

# The learner sees the second course's exercises as 201 to 336; reports give
# both numbers so either the file or the screen leads to the line.
SHOWN_OFFSET = {"content/course2.txt": 200}

LETTER = r"[^\W\d_]"
# Slovene text is split at everything that is not a letter: hunspell-sl has
# no word with an apostrophe or a hyphen in it. English keeps "doesn't"
# whole, as en_US knows it that way.
SL_WORD = re.compile(f"{LETTER}+")
EN_WORD = re.compile(f"{LETTER}+(?:['’]{LETTER}+)*")


class Occurrence:
    __slots__ = ("path", "line", "where", "word", "lang", "group")

    def __init__(self, path, line, where, word, lang, group=None):
        self.path, self.line, self.where, self.word, self.lang = path, line, where, word, lang
        # Words of a plain literal share a group: it counts as a message
        # only if most of its words are Slovene.
        self.group = group


class Exceptions:
    """exercises.txt: whole exercises; words.txt: words, by section."""

    def __init__(self):
        self.skip = defaultdict(set)      # path -> exercise numbers not checked
        self.english = defaultdict(set)   # path -> exercise numbers in English
        self.words = defaultdict(set)     # section -> words
        self.used = set()                 # (section, word) that excused something

    @staticmethod
    def _numbers(items, where):
        out = set()
        for item in items:
            m = re.fullmatch(r"(\d+)(?:-(\d+))?", item)
            if not m:
                raise ValueError(f"{where}: not an exercise number or range: {item}")
            lo = int(m.group(1))
            hi = int(m.group(2) or lo)
            out.update(range(lo, hi + 1))
        return out

    def load(self, exercises, words):
        for no, raw in enumerate(exercises.read_text(encoding="utf-8").splitlines(), 1):
            fields = raw.split("#", 1)[0].split()
            if not fields:
                continue
            where = f"{exercises.name}:{no}"
            if fields[0] not in ("skip", "english") or len(fields) < 3:
                raise ValueError(f"{where}: expected 'skip|english PATH NUMBERS...'")
            target = self.skip if fields[0] == "skip" else self.english
            target[fields[1]] |= self._numbers(fields[2:], where)
        section = "*"
        for no, raw in enumerate(words.read_text(encoding="utf-8").splitlines(), 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            m = re.fullmatch(r"\[(.+)\]", text)
            if m:
                section = m.group(1).strip()
                continue
            self.words[section].update(text.split())

    def excuses(self, section, word):
        # As in a hunspell dictionary: a word listed in small letters may also
        # start with a capital or be written in capitals; a listed capital
        # stays one.
        forms = {word}
        if word.isupper() or word[:1].isupper():
            forms.add(word.lower())
            forms.add(word[:1] + word[1:].lower())
        for sec in (section, "*"):
            for form in forms:
                if form in self.words.get(sec, ()):
                    self.used.add((sec, form))
                    return True
        return False


def words_of(path, line_no, where, text, lang, group=None):
    pattern = EN_WORD if lang == "en" else SL_WORD
    return [Occurrence(path, line_no, where, m.group(0), lang, group)
            for m in pattern.finditer(text)]


def course_words(rel, text, exc):
    """[n] followed by three verbatim lines; '#' comments are not shown."""
    out = []
    lines = text.replace("\r\n", "\n").split("\n")
    offset = SHOWN_OFFSET.get(rel)
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.fullmatch(r"\[(\d+)\]", line.strip())
        if m:
            n = int(m.group(1))
            where = f"exercise [{n}]" + (f" (shown as {n + offset})" if offset else "")
            lang = "en" if n in exc.english.get(rel, ()) else "sl"
            for k in range(1, 4):
                if i + k < len(lines) and n not in exc.skip.get(rel, ()):
                    out += words_of(rel, i + k + 1, where, lines[i + k], lang)
            i += 4
            continue
        if line.strip() and not line.startswith("#"):
            out += words_of(rel, i + 1, "outside any exercise", line, "sl")
        i += 1
    return out


def exercise_file_words(rel, text, exc):
    """First line a title; then per exercise a header line and three lines."""
    out = []
    rows = [(no, l.lstrip(" \t")) for no, l in
            enumerate(text.replace("\r\n", "\n").replace("\x1a", "").split("\n"), 1)
            if l.strip(" \t")]
    for idx, (no, line) in enumerate(rows):
        if idx == 0:
            where, n = "title", None
        else:
            n = (idx - 1) // 4 + 1
            where = f"exercise {n}" + (" header" if (idx - 1) % 4 == 0 else "")
        # A drill exercise's header is still a sentence to spell.
        if n is not None and (idx - 1) % 4 != 0 and n in exc.skip.get(rel, ()):
            continue
        # A header is the teacher's Slovene title, whatever the exercise's language.
        header = n is None or (idx - 1) % 4 == 0
        lang = "en" if n in exc.english.get(rel, ()) and not header else "sl"
        out += words_of(rel, no, where, line, lang)
    return out


# C++ source, as far as string literals go: comments and character literals
# are passed over, adjacent literals join into one, and the text counts when
# the last of them carries the _cp suffix.
CPP_TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/|^[ \t]*\#[^\n]*)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)"(?P<rawsuffix>\w*))
  | (?P<str>(?:u8|u|U|L)?"(?P<body>(?:\\.|[^"\\\n])*)"(?P<suffix>\w*))
  | (?P<char>(?<![\w])(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<space>\s+)
  | (?P<other>.)
""", re.S | re.X | re.M)

ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]+|[0-7]{1,3}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)", re.S)
SIMPLE_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
                  "e": "\x1b"}
PRINTF = re.compile(r"%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%]")


def unescape(body):
    def one(m):
        e = m.group(1)
        if e[0] == "x":
            return chr(int(e[1:], 16))
        if e[0] in "01234567":
            return chr(int(e, 8))
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        return SIMPLE_ESCAPES.get(e, e)
    return ESCAPE.sub(one, body)


def literals(text):
    """(line, text, is_cp) of every literal, adjacent pieces joined."""
    found = []
    group = []   # (line, text) of the literals seen since the last other token
    for m in CPP_TOKEN.finditer(text):
        if m.group("comment") is not None or m.group("space") is not None:
            continue
        line = text.count("\n", 0, m.start()) + 1
        if m.group("str") is not None or m.group("raw") is not None:
            if m.group("str") is not None:
                body, suffix = unescape(m.group("body")), m.group("suffix")
            else:
                body, suffix = m.group("rawbody"), m.group("rawsuffix")
            group.append((line, body))
            if suffix:
                found.append((group[0][0], "".join(t for _, t in group), suffix == "_cp"))
                group = []
            continue
        if group:
            found.append((group[0][0], "".join(t for _, t in group), False))
        group = []
    return found


# " P A Z I   N A   Z A M I K ": a title spread out letter by letter, words
# apart by a wider gap. Joined, its words are spelled like any other.
SPREAD = re.compile(f"(?<!\\S){LETTER}(?: +{LETTER}){{2,}}(?!\\S)")


DOS_PATH = re.compile(r"\b[A-Za-z]:\\[\w.\\]*")


def join_spread(text):
    def one(m):
        run = m.group(0)
        gaps = re.findall(" +", run)
        narrow = min(len(g) for g in gaps)
        return re.sub(" +", lambda g: "" if len(g.group(0)) == narrow else " ", run)
    return SPREAD.sub(one, text)


def message_words(rel, text):
    """Words of the _cp literals, and of the plain ones that may be messages.

    A message needs the _cp suffix only for letters beyond ASCII, so a plain
    literal with two or more words is a candidate too; whether it is Slovene
    is settled once hunspell has seen its words.
    """
    out = []
    for k, (line, literal, is_cp) in enumerate(literals(text)):
        # Format directives (%7.1lf, %s) are not text; a blank keeps the
        # letters on either side apart.
        plain = join_spread(PRINTF.sub(" ", literal))
        group = None if is_cp else (rel, k)
        # A file name is listed whole, as the learner sees it.
        words = [Occurrence(rel, line, "message", m.group(0), "file", group)
                 for m in DOS_PATH.finditer(plain)]
        words += words_of(rel, line, "message", DOS_PATH.sub(" ", plain), "sl", group)
        if is_cp or sum(o.lang == "sl" and len(o.word) > 1 for o in words) >= 2:
            out += words
    return out


def dictionary_works(name):
    try:
        run = subprocess.run(["hunspell", "-i", "utf-8", "-d", name, "-l"], input=b"",
                             capture_output=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return run.returncode == 0 and b"Can't open" not in run.stderr


def unknown(words, dictionary):
    if not words:
        return set()
    run = subprocess.run(["hunspell", "-i", "utf-8", "-d", dictionary, "-l"],
                         input="\n".join(sorted(words)).encode("utf-8"),
                         capture_output=True, timeout=120)
    if run.returncode != 0:
        sys.exit(f"spelling: hunspell -d {dictionary} failed: "
                 f"{run.stderr.decode('utf-8', 'replace').strip()}")
    return set(run.stdout.decode("utf-8", "replace").split())


def suggestions(words, dictionary):
    """hunspell's first few suggestions for each word, from its pipe mode."""
    run = subprocess.run(["hunspell", "-i", "utf-8", "-d", dictionary, "-a"],
                         input="\n".join("^" + w for w in sorted(words)).encode("utf-8"),
                         capture_output=True, timeout=120)
    out = {}
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        m = re.match(r"& (\S+) \d+ \d+: (.*)", line)
        if m:
            out[m.group(1)] = ", ".join(m.group(2).split(", ")[:3])
    return out


def collect(exc, missing):
    occ = []
    for path in sorted(ROOT.glob(COURSES)):
        rel = path.relative_to(ROOT).as_posix()
        occ += course_words(rel, path.read_text(encoding="utf-8"), exc)
    sources = ROOT / EXERCISE_SOURCES
    have_source = set()
    for path in sorted(sources.glob("*.txt")):
        rel = path.relative_to(ROOT).as_posix()
        have_source.add(path.stem.upper())
        occ += exercise_file_words(rel, path.read_text(encoding="utf-8"), exc)
    # A file dropped into the folder without a source is read as the programs
    # read it.
    for path in sorted((ROOT / EXERCISE_FILES).glob("*")):
        if path.is_file() and path.suffix.upper() == ".TXT" and path.stem.upper() not in have_source:
            rel = path.relative_to(ROOT).as_posix()
            data = path.read_bytes()
            try:
                text = data.decode("utf-8")
            except UnicodeDecodeError:
                text = data.decode("cp852")
            occ += exercise_file_words(rel, text, exc)
    for d in MESSAGE_DIRS:
        for path in sorted((ROOT / d).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                rel = path.relative_to(ROOT).as_posix()
                occ += message_words(rel, path.read_text(encoding="utf-8"))
    # A tree moved about must not leave the check passing on nothing.
    for kind, found in (("courses " + COURSES, any(o.path.startswith("content/course") for o in occ)),
                        ("exercise files in " + EXERCISE_FILES,
                         any(o.path.startswith(EXERCISE_FILES) for o in occ)),
                        ("messages in the sources", any(o.where == "message" for o in occ))):
        if not found:
            missing.append(kind)
    return occ


class Banned:
    """banned.txt: words and runs of words no learner's text may hold."""

    def __init__(self, path):
        self.forms = {}  # tuple of small-letter words -> reason
        for no, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            form, sep, reason = text.partition(":")
            words = tuple(w.lower() for w in SL_WORD.findall(form))
            if not sep or not reason.strip() or not words or " ".join(words) != form.strip().lower():
                raise ValueError(f"{path.name}:{no}: expected 'FORM: REASON', "
                                 f"FORM made of words only: {raw}")
            self.forms[words] = reason.strip()
        self.longest = max((len(f) for f in self.forms), default=0)

    def found(self, text):
        """(form, reason) of every banned form in one line of text."""
        words = [w.lower() for w in SL_WORD.findall(text)]
        hits = []
        for i in range(len(words)):
            for n in range(1, self.longest + 1):
                form = tuple(words[i:i + n])
                if len(form) == n and form in self.forms:
                    hits.append((" ".join(form), self.forms[form]))
        return hits


def learner_texts():
    """(path, line number, text) of every line a learner may type.

    Drills count here too: a banned form is wrong even where hunspell is not
    asked, and the programs never show a course's '#' comments.
    """
    for path in sorted(ROOT.glob(COURSES)):
        rel = path.relative_to(ROOT).as_posix()
        for no, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line.startswith("#"):
                yield rel, no, line
    sources = ROOT / EXERCISE_SOURCES
    have_source = {p.stem.upper() for p in sources.glob("*.txt")}
    files = sorted(sources.glob("*.txt"))
    files += [p for p in sorted((ROOT / EXERCISE_FILES).glob("*"))
              if p.is_file() and p.suffix.upper() == ".TXT" and p.stem.upper() not in have_source]
    for path in files:
        data = path.read_bytes()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            text = data.decode("cp852")
        rel = path.relative_to(ROOT).as_posix()
        for no, line in enumerate(text.replace("\r\n", "\n").split("\n"), 1):
            yield rel, no, line


def banned_forms(banned):
    return [(rel, no, form, reason) for rel, no, line in learner_texts()
            for form, reason in banned.found(line)]


def section_of(o):
    return "messages" if o.where == "message" else o.path


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    ap.add_argument("--unused", action="store_true", help="list exceptions nothing needs")
    args = ap.parse_args(argv)

    banned = Banned(HERE / "banned.txt")
    found = banned_forms(banned)
    if found:
        print(f"spelling: {len(found)} form(s) of tests/spelling/banned.txt in the texts:")
        for rel, no, form, reason in found:
            print(f"  {rel}:{no}: {form}  ({reason})")
        return 1

    if shutil.which("hunspell") is None:
        print("spelling check skipped: hunspell is not installed (Debian: hunspell hunspell-sl)")
        return 0
    if not dictionary_works("sl_SI"):
        print("spelling check skipped: hunspell has no sl_SI dictionary (Debian: hunspell-sl)")
        return 0
    english = dictionary_works("en_US")

    exc = Exceptions()
    exc.load(HERE / "exercises.txt", HERE / "words.txt")
    notes, missing = [], []
    occ = collect(exc, missing)
    if missing:
        print("spelling: found no text to check: " + "; ".join(missing))
        return 1
    if not english:
        occ = [o for o in occ if o.lang != "en"]
        notes.append("no en_US dictionary: the English exercises are not checked")

    # One letter is a key name (tipki F in J), a menu key (D/N, I=ista) or a
    # drill, never a word a dictionary could judge.
    occ = [o for o in occ if len(o.word) > 1]

    bad = set()
    for lang, dictionary in (("sl", "sl_SI"), ("en", "en_US")):
        words = {o.word for o in occ if o.lang == lang}
        bad |= {(lang, w) for w in unknown(words, dictionary)}

    # A plain literal is a message when hunspell-sl knows most of its words;
    # otherwise it is a key sequence, a path or a developer's English.
    groups = defaultdict(list)
    for o in occ:
        if o.group is not None:
            groups[o.group].append(o)
    foreign = {g for g, ws in groups.items()
               if 2 * sum(("sl", o.word) not in bad for o in ws if o.lang == "sl")
               <= sum(o.lang == "sl" for o in ws)}
    occ = [o for o in occ if o.group not in foreign]

    failures = sorted({(o.path, o.line, o.where, o.word, o.lang) for o in occ
                       if (o.lang == "file" or (o.lang, o.word) in bad)
                       and not exc.excuses(section_of(o), o.word)},
                      key=lambda f: (f[0], f[1], f[3]))
    for n in notes:
        print(f"note: {n}")
    if args.unused:
        for sec in sorted(exc.words):
            stale = sorted(w for w in exc.words[sec] if (sec, w) not in exc.used)
            if stale:
                print(f"unused in words.txt [{sec}]: {' '.join(stale)}")
    checked = len(occ)
    if failures:
        print(f"spelling: {len(failures)} unknown word(s); fix the text, or if the word is a "
              f"name, drill, syllable or key name, add it to tests/spelling/words.txt "
              f"(whole drill exercises to exercises.txt):")
        hints = {}
        for lang, dictionary in (("sl", "sl_SI"), ("en", "en_US")):
            words = {f[3] for f in failures if f[4] == lang}
            # Suggestions cost hunspell a moment per word; a flood of
            # unknown words is a wrong exception list, not typos.
            if words and len(words) <= 40:
                hints.update({(lang, w): h for w, h in suggestions(words, dictionary).items()})
        for path, line, where, word, lang in failures:
            tag = "  [en_US]" if lang == "en" else ""
            hint = hints.get((lang, word))
            print(f"  {path}:{line}: {where}: {word}{tag}" + (f"  (perhaps: {hint})" if hint else ""))
        return 1
    print(f"spelling: {checked} words checked, all known"
          + ("" if english else " (English exercises skipped)"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
