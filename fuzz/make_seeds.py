#!/usr/bin/env python3
# Writes the larger seeds of the document and import fuzz targets: documents and text files of
# the shapes users open (tens of KB, Japanese text, every cell kind, quoted CSV fields), so that
# a run starts on the real roads rather than growing there from a few bytes.
#   fuzz/make_seeds.py        (writes fuzz/seeds/docfile/*.qlm and fuzz/seeds/import/*)
import os
import random
import re
import struct

here = os.path.dirname(os.path.abspath(__file__))
rnd = random.Random(7)
WORDS = ["髙橋", "東京都", "売上", "合計", "メモ", "ｶﾅ", "①②", "〜", "−", "予定表", "abc", "x,y",
         "\"引用\"", "01234", "3.50", "-12", "１２３", "見出し", "http://example.com/a?b=1", "mailto:a@b.jp"]


def text(n):
    return "".join(rnd.choice(WORDS) for _ in range(n))


def pstr(b):
    return bytes([len(b)]) + b


def counted(s):
    b = s.encode("cp932", errors="replace")
    return struct.pack(">i", len(b)) + b


def document(columns, rows, multi):
    pref = [0] * 51
    pref[1], pref[2] = columns, rows
    pref[3] = 1 if multi else 0
    pref[7] = 17
    pref[15], pref[16], pref[17], pref[18] = 3, 2, 1, 0
    pref[19] = 0xEDF3FE
    pref[20] = 1
    pref[22] = 0x3399FF
    pref[50] = 12
    out = pstr(b"quelm:1") + struct.pack(">i", 51)
    for i, v in enumerate(pref):
        out += pstr(b"" if 31 <= i <= 38 and v == 0 else str(v).encode())
    prefs = [b""] * 21
    prefs[0] = b"osaka"
    out += struct.pack(">i", 21) + b"".join(pstr(t) for t in prefs)
    kinds = []
    for c in range(columns):
        kind = [0, 0, 1, 2, 0, 0][c % 6]
        align = c % 4
        width = rnd.choice([0, 40, 80, 100, 160, 240])
        word = align | (c % 2) << 4 | (c % 3 == 0) << 5 | kind << 7 | (c % 4) << 9 | (c % 5 == 0) << 15 | width << 16
        kinds.append(kind)
        out += struct.pack(">i", word - (1 << 32) if word >= 1 << 31 else word) + counted("列" + str(c + 1))
    for c in range(columns):
        out += struct.pack(">i", rnd.choice([0, 0xFF0000, 0x0000FF, 0x008000]))
    for r in range(rows):
        for c in range(columns):
            if kinds[c] == 1:
                out += counted(rnd.choice(["true", "false", "TRUE", ""]))
            elif kinds[c] == 2:
                out += counted(rnd.choice(["http://example.com/" + str(r), "a@b.jp", "", "ftp://x/y"]))
            elif multi and rnd.random() < 0.3:
                out += counted("\r".join(text(rnd.randint(1, 3)) for _ in range(rnd.randint(2, 4))))
            else:
                out += counted(text(rnd.randint(0, 2)))
    for r in range(rows):
        out += struct.pack(">i", rnd.choice([0, 17, 34, 51]) if multi else 0)
    return out


def import_encodings():
    """The import encodings in the program's order (common/JapaneseEncodings.h): the table's
    names, then the name that has the encoding guessed."""
    with open(os.path.join(here, "..", "src", "common", "JapaneseEncodings.h"), encoding="utf-8") as f:
        header = f.read()
    table = re.search(r"NamedEncoding kEncodings\[\] = \{(.*?)\n\};", header, re.S)
    guess = re.search(r'kGuessName\[\] = u"([^"]+)"', header)
    if not table or not guess:
        raise SystemExit("no encodings table in src/common/JapaneseEncodings.h")
    return re.findall(r'\{u"([^"]+)",', table.group(1)) + [guess.group(1)]


def import_separators():
    """The separator codes in the order the option byte picks them (fuzz/ImportOptionByte.h)."""
    with open(os.path.join(here, "ImportOptionByte.h"), encoding="utf-8") as f:
        found = re.search(r"kImportSeparators\[\] = \{([^}]*)\}", f.read())
    if not found:
        raise SystemExit("no separators in fuzz/ImportOptionByte.h")
    return [int(v) for v in found.group(1).split(",")]


ENCODINGS = import_encodings()
SEPARATORS = import_separators()


def option_byte(encoding, separator, header, cut_quotes):
    """The first byte of an import seed, as fuzz/ImportOptionByte.h reads it."""
    n = len(ENCODINGS)
    for o in range(256):
        if (o % n == ENCODINGS.index(encoding) and (o // n) % len(SEPARATORS) == SEPARATORS.index(separator)
                and bool(o & 0x40) == header and bool(o & 0x80) == cut_quotes):
            return bytes([o])
    raise SystemExit("no option byte for " + encoding)


def field(s, quote):
    if quote and ("," in s or "\"" in s or rnd.random() < 0.2):
        return "\"" + s.replace("\"", "\"\"") + "\""
    return s


def table(columns, rows, sep, quote, newline):
    lines = [sep.join("見出し" + str(c) for c in range(columns))]
    for _ in range(rows):
        lines.append(sep.join(field(text(rnd.randint(0, 2)), quote) for _ in range(columns)))
    return newline.join(lines) + newline


def write(path, data):
    assert len(data) < 65536, path
    with open(path, "wb") as f:
        f.write(data)


docs = os.path.join(here, "seeds", "docfile")
write(os.path.join(docs, "single-mixed.qlm"), document(12, 150, False))
write(os.path.join(docs, "multi-lines.qlm"), document(6, 160, True))
write(os.path.join(docs, "wide-64.qlm"), document(64, 30, False))

imp = os.path.join(here, "seeds", "import")
write(os.path.join(imp, "csv-sjis-quoted"),
      option_byte("Shift-JIS", -1, True, True) + table(16, 220, ",", True, "\r\n").encode("cp932", "replace"))
write(os.path.join(imp, "tsv-utf8"),
      option_byte("UTF-8", -2, True, False) + table(12, 200, "\t", False, "\n").encode("utf-8"))
write(os.path.join(imp, "csv-utf16"),
      option_byte("UTF-16", -1, False, True) + table(8, 130, ",", True, "\r\n").encode("utf-16"))
write(os.path.join(imp, "space-euc-auto"),
      option_byte("Auto", 1, True, False) + table(10, 150, " ", False, "\n").encode("euc_jp", "replace"))
write(os.path.join(imp, "comma-tab-jis"),
      option_byte("JIS", 110, False, True) + table(9, 120, "\t", True, "\r").encode("iso2022_jp", "replace"))
write(os.path.join(imp, "csv-wide-80"),
      option_byte("UTF-8", -1, True, True) + table(80, 40, ",", True, "\n").encode("utf-8"))
