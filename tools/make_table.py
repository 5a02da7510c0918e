#!/usr/bin/env python3
"""Generate a code table of host/data from the C library's iconv.

    python3 tools/make_table.py cp932 > host/data/cp932.txt
    python3 tools/make_table.py jis > host/data/jis.txt

cp932: the program converts between CP932 and Unicode with constant tables
that the build makes from host/data/cp932.txt.  For every byte from 0x80
and every two-byte code (a lead byte and a byte after it that is no control
byte) the table holds the character iconv gives, when iconv gives that
character back as the same code; for every other code point iconv takes,
the code it is stored as.  glibc's CP932 is asked through ctypes, since
Python's own cp932 codec stores some characters as other codes.  It fails
where iconv has no CP932, or maps in a way the file cannot say (a code that
gives more than one character, a one-byte code that is not its character's
code, an ASCII code point that is not its own byte).  host/cp932_test
compares the program's conversions with the machine's iconv, so a C library
that maps otherwise is noticed there.

jis: an SKK dictionary comes in EUC-JP (JIS X 0208, and JIS X 0212 after
the byte 0x8F) or in EUC-JIS-2004 (JIS X 0213's two planes, the second
after 0x8F).  The program stores only JIS X 0208's characters, as the
two-byte Shift-JIS code of the same row and cell; every other character of
such a file is refused with its name, which is its Unicode code point.  The
table holds which cells JIS X 0208 fills, and the code points of the
characters of JIS X 0213 and JIS X 0212 that are not in it, as glibc's
iconv (EUC-JP, EUC-JISX0213) gives them.

The output is deterministic for a given C library.  The build does not run
this script; it only reads the generated files (host/data/embed_table.cpp).
"""

import ctypes
import sys

CP932_HEAD = """\
# CP932 and Unicode, as the program converts between them: the tables of
# host/cp932.h are made from this file at build time by
# host/data/embed_table.cpp, which refuses a malformed file. Generated from
# glibc's iconv by tools/make_table.py; UTF-8, one tab between fields.
#
#   CODE<TAB>U+SCALAR<TAB>CHARACTER
#       The code (two hex digits: a one-byte code, four: a two-byte code)
#       shows as the character, and the character is stored as the code.
#   CODE<TAB>U+SCALAR<TAB>CHARACTER<TAB>one-way
#       The character is stored as the code, which shows as another one
#       (its own line above, or ASCII). With - for CODE, the character is
#       taken and stored as nothing (the tag characters).
#
# Bytes 00-7F are ASCII both ways and are not listed. A one-byte code that
# is not listed is no character. A two-byte code that is not listed shows
# in the notation U+F0000 + code (host/utf8.h): it has no character, or its
# character is stored as another code (the extension rows 8790-879C and
# ED40-EEFC). A code point that is not listed has no code. Lines go by
# code, a code's own line before its one-way lines, those by scalar; the
# lines of no code (-) come last.

"""

JIS_HEAD = """\
# JIS X 0208, JIS X 0213 and JIS X 0212 as the program reads EUC-JP and
# EUC-JIS-2004: host/data/embed_table.cpp makes the tables of host/jis.h
# from this file at build time and refuses a malformed one. Generated from
# glibc's iconv (EUC-JP, EUC-JISX0213) by tools/make_table.py; UTF-8, one
# tab between fields.
#
#   SET<TAB>EUC<TAB>U+SCALAR[ U+SCALAR]<TAB>CHARACTER
#       0208  a cell of JIS X 0208 (an EUC pair): stored as the Shift-JIS
#             code of its row and cell, in either encoding
#       0213  a character of JIS X 0213 that JIS X 0208 has not (a pair of
#             plane 1, or 8F and a pair of plane 2), in EUC-JIS-2004: one
#             code point, or a letter and its combining mark
#       0212  a character of JIS X 0212 (8F and a pair), in EUC-JP
#
# Lines go by set in that order, then by their bytes. A pair that no line
# lists is no character of the encoding.

"""


def fail(why):
    raise SystemExit("make_table: " + why)


class Iconv:
    """The C library's iconv, from one encoding to another."""

    def __init__(self, to, frm):
        libc = ctypes.CDLL(None, use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p] + [
            ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)] * 2
        self.libc = libc
        self.cd = libc.iconv_open(to, frm)
        if self.cd == ctypes.c_void_p(-1).value:
            fail("this machine's iconv has no %s" % (frm if to == b"UTF-8" else to).decode())

    def convert(self, data):
        """All of `data` converted, or None when any of it does not convert."""
        libc = self.libc
        failed = ctypes.c_size_t(-1).value
        libc.iconv(self.cd, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(64)
        i = ctypes.c_char_p(ctypes.addressof(inbuf))
        i_left = ctypes.c_size_t(len(data))
        o = ctypes.c_char_p(ctypes.addressof(outbuf))
        o_left = ctypes.c_size_t(len(outbuf))
        if libc.iconv(self.cd, ctypes.byref(i), ctypes.byref(i_left),
                      ctypes.byref(o), ctypes.byref(o_left)) == failed:
            return None
        # A letter that waits for a combining mark comes out at the flush.
        if libc.iconv(self.cd, None, None, ctypes.byref(o), ctypes.byref(o_left)) == failed:
            return None
        return outbuf.raw[:len(outbuf) - o_left.value]

    def text(self, data):
        """`data` converted to UTF-8 and decoded, or None."""
        out = self.convert(data)
        return None if out is None else out.decode("utf-8")


def cp932_table():
    from_cp932 = Iconv(b"UTF-8", b"CP932")
    to_cp932 = Iconv(b"CP932", b"UTF-8")

    def character(code_bytes):
        text = from_cp932.text(code_bytes)
        if text is None:
            return None
        if len(text) != 1:
            fail("%s is not one character" % code_bytes.hex().upper())
        return ord(text)

    def code(cp):
        """The bytes code point `cp` is stored as, or None."""
        return to_cp932.convert(chr(cp).encode("utf-8"))

    def is_lead(b):
        return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC

    def is_control(b):
        return b <= 0x1F or b == 0x7F

    def line(code_text, cp, one_way=False):
        return "%s\tU+%04X\t%s%s\n" % (code_text, cp, chr(cp), "\tone-way" if one_way else "")

    own = {}  # code bytes -> its character, where that comes back as the code
    for b in range(0x80, 0x100):
        cp = character(bytes([b]))
        if cp is None:
            continue
        if code(cp) != bytes([b]):
            fail("%02X is not the code of its character" % b)
        own[bytes([b])] = cp
    for lead in range(0x81, 0x100):
        if not is_lead(lead):
            continue
        for trail in range(0x100):
            if is_control(trail):
                continue
            pair = bytes([lead, trail])
            cp = character(pair)
            if cp is not None and code(cp) == pair:
                own[pair] = cp

    one_way = []  # (code bytes or None, code point)
    shown = set(own.values())
    for cp in range(0x110000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        stored = code(cp)
        if cp < 0x80:
            if stored != bytes([cp]):
                fail("U+%04X is ASCII but not its own byte" % cp)
        elif stored is not None and cp not in shown:
            one_way.append((stored or None, cp))

    lines = []  # ((code or past every code, one-way, code point), line)
    for pair, cp in own.items():
        lines.append(((int.from_bytes(pair, "big"), 0, cp), line(pair.hex().upper(), cp)))
    for stored, cp in one_way:
        key = int.from_bytes(stored, "big") if stored else 0x10000
        lines.append(((key, 1, cp), line(stored.hex().upper() if stored else "-", cp, True)))
    lines.sort()
    return CP932_HEAD + "".join(text for _, text in lines)


def jis_table():
    eucjp = Iconv(b"UTF-8", b"EUC-JP")
    jis2004 = Iconv(b"UTF-8", b"EUC-JISX0213")

    def line(set_name, euc, text):
        if not 1 <= len(text) <= 2:
            fail("%s gives %d characters" % (euc.hex().upper(), len(text)))
        scalars = " ".join("U+%04X" % ord(c) for c in text)
        return "%s\t%s\t%s\t%s\n" % (set_name, euc.hex().upper(), scalars, text)

    pairs = [bytes([a, b]) for a in range(0xA1, 0xFF) for b in range(0xA1, 0xFF)]
    out = []
    jis0208 = set()
    for pair in pairs:
        text = eucjp.text(pair)
        if text is not None:
            jis0208.add(pair)
            out.append(line("0208", pair, text))
    for euc in pairs + [b"\x8f" + p for p in pairs]:
        if euc in jis0208:
            continue
        text = jis2004.text(euc)
        if text is not None:
            out.append(line("0213", euc, text))
    for pair in pairs:
        text = eucjp.text(b"\x8f" + pair)
        if text is not None:
            out.append(line("0212", b"\x8f" + pair, text))
    return JIS_HEAD + "".join(out)


TABLES = {"cp932": cp932_table, "jis": jis_table}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in TABLES:
        raise SystemExit("usage: make_table.py cp932|jis > host/data/TABLE.txt")
    sys.stdout.buffer.write(TABLES[sys.argv[1]]().encode("utf-8"))


if __name__ == "__main__":
    main()
