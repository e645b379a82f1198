# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the pty benchmark's own parts: its terminal model, its reading
of the course text, its key script, and its pty plumbing against cat."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_bench as pb  # noqa: E402


class TerminalTest(unittest.TestCase):
    def screen(self, *chunks):
        t = pb.Terminal()
        for c in chunks:
            t.feed(c)
        return t

    def test_sequences_ncurses_sends(self):
        cases = [
            # (output, row, expected start of that row)
            (b"\x1b[?1049h\x1b[22;0;0t\x1b[3;5Habc", 2, "    abc"),
            (b"\x1b[1;1Hx\x1b[4b", 0, "xxxxx "),  # REP repeats the last glyph
            (b"\x1b[1;1Habcdef\x1b[1;2H\x1b[3X", 0, "a   ef"),  # ECH
            (b"\x1b[1;1Habcdef\x1b[1;3H\x1b[K", 0, "ab    "),
            (b"\x1b[1;1Habc\x1b[1;2H\x1b[P", 0, "ac "),
            (b"\x1b[1;1Habc\x1b[1;2H\x1b[@", 0, "a bc"),
            (b"\x1b]0;title\x07\x1b[2;1H\x1b[97m\x1b[40mok\x1b(B\x1b[m", 1, "ok "),
            (b"\x1b[5;10Hab\x1b[2Dz\r\x1b[Cq", 4, " q       zb"),
        ]
        for data, row, expected in cases:
            with self.subTest(data=data):
                self.assertTrue(self.screen(data).text(row).startswith(expected))

    def test_utf8_split_between_reads_and_bell(self):
        t = self.screen(b"\x1b[1;1H\xc4", b"\x8d\x07\xe2\x95", b"\x90")
        self.assertTrue(t.text(0).startswith("č═"))
        self.assertEqual(t.bells, 1)

    def test_wrap_is_deferred_at_the_last_column(self):
        t = self.screen(b"\x1b[1;80HA")
        self.assertEqual(t.text(0)[79], "A")
        self.assertEqual((t.x, t.y), (79, 0))
        t.feed(b"B")
        self.assertEqual(t.text(1)[0], "B")

    def test_insert_and_delete_lines_stay_in_the_scroll_region(self):
        rows = b"".join(b"\x1b[%d;1H%d" % (r, r % 10) for r in range(1, 26))
        t = self.screen(rows, b"\x1b[24;25r\x1b[24;1H\x1b[L\x1b[r")
        self.assertEqual([t.text(r)[0] for r in (22, 23, 24)], ["3", " ", "4"])
        t.feed(b"\x1b[1;1H\x1b[M")
        self.assertEqual(t.text(0)[0], "2")
        self.assertEqual(t.text(24)[0], " ")


class CourseTest(unittest.TestCase):
    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as f:
            f.write(text)
        try:
            return pb.read_course(f.name)
        finally:
            os.unlink(f.name)

    def test_blocks_comments_and_verbatim_lines(self):
        text = "# kom\n\n[1]\nfff jjj \r\n# ni komentar\n\n[2]\nčšž\n"
        self.assertEqual(self.read(text), [["fff jjj ", "# ni komentar", ""], ["čšž", "", ""]])

    def test_short_broken_and_missing_texts(self):
        cases = [
            ("", []),
            ("# samo komentar\n", []),
            ("[1]\na\nb\nc\n[3]\nx\ny\nz\n", [["a", "b", "c"]]),  # a gap ends the course
            ("[1]\na\nb\nc\nnesmisel\n", [["a", "b", "c"]]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.read(text), expected)
        self.assertEqual(pb.read_course("/nonexistent/course.txt"), [])


class ScriptTest(unittest.TestCase):
    def test_a_wrong_key_before_every_twentieth_stroke(self):
        s = pb.Script()
        keys = s.line_keys("q" * 30) + [s.enter("submit")] + s.line_keys("a" * 10)
        wrong = [i for i, (kind, _) in enumerate(keys) if kind == "wrong"]
        self.assertEqual(wrong, [19, 39])
        self.assertEqual(keys[19][1], b"w")  # never the key that is due
        self.assertEqual(keys[39][1], b"q")
        self.assertEqual(sum(1 for kind, _ in keys if kind == "char"), 40)

    def test_percentile(self):
        self.assertEqual(pb.percentile(list(range(101)), 95), 95)
        self.assertIsNone(pb.percentile([], 95))


class FloorTest(unittest.TestCase):
    def test_cat_in_the_pty_echoes_each_key(self):
        keys = [("char", "a".encode()), ("char", "č".encode()), ("submit", b"\r")]
        with tempfile.TemporaryDirectory() as work:
            records, child = pb.floor_run(keys, 0.02, work)
        self.assertEqual([r["bytes"] for r in records], [1, 2, 1])
        self.assertTrue(all(r["latency_ms"] is not None for r in records))
        self.assertIsNotNone(child.cpu_seconds)


class GtypistTest(unittest.TestCase):
    def test_the_same_lines_a_wrong_key_in_place_of_every_twentieth(self):
        blocks = [["a" * 12, "b" * 5 + " ", "xč"], ["dd", "ee", "ff"]]
        keys = pb.gtypist_keys(blocks)
        kinds = [k for k, _ in keys]
        # 12 + ENTER + 5 + ENTER: the 20th stroke is x's place.
        self.assertEqual(keys[19], ("wrong", b"q"))
        self.assertEqual(kinds.count("wrong"), 1)
        self.assertEqual(kinds.count("page_open"), 2)
        self.assertEqual(keys[kinds.index("page_close")], ("page_close", b"N"))
        self.assertIn(("char", "č".encode()), keys)
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "t.typ")
            pb.gtypist_lesson(blocks, path)
            with open(path, encoding="utf-8") as f:
                self.assertEqual(f.read(), "*:E1\nS:aaaaaaaaaaaa\n :bbbbb\n :xč\n"
                                 "*:E2\nS:dd\n :ee\n :ff\nX:\n")


class RecordTest(unittest.TestCase):
    def test_rows_in_time_order_the_newest_today(self):
        import datetime
        today = datetime.date(2027, 1, 4)
        with tempfile.TemporaryDirectory() as work:
            pb.write_record(work, 2 * pb.ROWS_A_DAY + 4500, today)
            with open(os.path.join(work, "DRUXTIPK.CSV"), encoding="utf-8", newline="") as f:
                rows = f.read().split("\r\n")[1:-1]
            with open(os.path.join(work, "DRUXZGOD.CSV"), encoding="utf-8", newline="") as f:
                exercises = f.read().split("\r\n")[1:-1]
        self.assertEqual(len(rows), 2 * pb.ROWS_A_DAY + 4500)
        self.assertEqual(len(exercises), len(rows) // 30)
        dates = [r.split(",")[0] for r in rows]
        self.assertEqual(dates, sorted(dates))
        self.assertEqual(dates.count("2027-01-02"), 4500)
        self.assertEqual(dates.count("2027-01-04"), pb.ROWS_A_DAY)
        learners = {r.split(",")[3] for r in rows}
        self.assertEqual(len(learners), pb.CLASS)
        self.assertIn(pb.LEARNER, learners)
        self.assertIn('"' + " " + '"', {r.split(",")[5] for r in rows})  # a quoted blank


class SpreadTest(unittest.TestCase):
    def test_ratios_are_taken_inside_each_round(self):
        def run(cpu):
            return {k: None for _, k, _, _, _ in pb.FIGURES} | {"cpu_key_us": cpu}
        rounds = [{"drux": run(30), "floor": run(20), "gtypist": run(60)},
                  {"drux": run(60), "floor": run(40), "gtypist": run(60)},
                  {"drux": run(33), "floor": run(30), "gtypist": None}]
        row = next(r for r in pb.figure_rows(rounds) if r[0].startswith("CPU per keystroke, from"))
        # drux's median 33 over the floor's 30 would read 1.10; the rounds say 1.50.
        self.assertEqual(row[1], "33.0 µs (30.0 to 60.0)")
        self.assertEqual(row[4], "1.50 (1.10 to 1.50)")
        self.assertEqual(row[5], "0.75 (0.50 to 1.00)")
        self.assertEqual(row[7], "yes")


if __name__ == "__main__":
    unittest.main()
