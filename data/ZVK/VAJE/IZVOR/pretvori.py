#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the exercise files of C:\\ZVK\\VAJE\\ from their UTF-8 sources here.

Each source IME.txt (UTF-8, any line ends) becomes ../IME.TXT in code page
852 with CR LF line ends, as the programs have always read them. Before
writing, the source is checked the way the programs will read it: a header
line with its stage, stage mode, number of exercises and a title; then,
ignoring empty lines, one header line and three text lines per exercise, no
text line longer than 77 characters. A header line that ends right after its
number would make the programs take the next line as its text, so it is
refused here.

    python3 pretvori.py            # all sources
    python3 pretvori.py tipke.txt  # one source
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
TARGET = HERE.parent
WIDTH = 77


def check(name, lines):
    rows = [l.lstrip(" \t") for l in lines if l.strip(" \t")]
    if not rows:
        raise ValueError("prazna datoteka")
    head = re.fullmatch(r"([+-]?\d+)\s+(\S)\s*([+-]?\d+)\s+(\S.*)", rows[0])
    if not head:
        raise ValueError("1. vrstica ni glava 'stopnja način število naslov': " + rows[0])
    mode, count = head.group(2), int(head.group(3))
    if not 1 <= count <= 100:
        raise ValueError(f"število vaj {count} ni med 1 in 100")
    if len(rows) != 1 + 4 * count:
        raise ValueError(f"glava napove {count} vaj, vrstic je za {(len(rows) - 1) / 4:g}")
    for i in range(count):
        header = rows[1 + 4 * i]
        if mode != "=" and not re.fullmatch(r"[+-]?\d+\s+\S.*", header):
            raise ValueError(f"vaja {i + 1}: glava brez stopnje ali brez besedila: {header}")
        for text in rows[2 + 4 * i:5 + 4 * i]:
            if len(text) > WIDTH:
                raise ValueError(f"vaja {i + 1}: vrstica daljša od {WIDTH} znakov: {text}")
    return count


def convert(source):
    text = source.read_text(encoding="utf-8")
    lines = text.replace("\r\n", "\n").split("\n")
    while lines and lines[-1] == "":
        lines.pop()
    count = check(source.name, lines)
    data = "".join(l.rstrip(" \t") + "\r\n" for l in lines).encode("cp852")
    target = TARGET / (source.stem.upper() + ".TXT")
    target.write_bytes(data)
    print(f"{source.name} -> {target.name}: {count} vaj")


def main(args):
    sources = [HERE / a for a in args] or sorted(HERE.glob("*.txt"))
    failed = False
    for s in sources:
        try:
            convert(s)
        except (ValueError, UnicodeError) as e:
            print(f"{s.name}: {e}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
