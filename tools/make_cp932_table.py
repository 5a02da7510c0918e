#!/usr/bin/env python3
"""Generate the CP932 table host/data/cp932.txt from the C library's iconv.

The program converts between CP932 and Unicode with constant tables that
the build makes from host/data/cp932.txt; this script wrote that file once,
from glibc's CP932 (Python's own cp932 codec stores some characters as other
codes, so iconv is asked through ctypes).  For every byte from 0x80 and
every two-byte code (a lead byte and a byte after it that is no control
byte) it writes the character iconv gives, when iconv gives that character
back as the same code; for every other code point iconv takes, the code it
is stored as.  It fails where iconv has no CP932, or maps in a way the file
cannot say (a code that gives more than one character, a one-byte code that
is not its character's code, an ASCII code point that is not its own byte).

How it was run (from the repository root):

    python3 tools/make_cp932_table.py > host/data/cp932.txt

The output is deterministic for a given C library.  The build does not run
this script; it only reads the generated file.  host/cp932_test compares
the program's conversions with the machine's iconv, so a C library that
maps otherwise is noticed there.
"""

import ctypes
import sys

HEAD = """\
# CP932 and Unicode, as the program converts between them: the tables of
# host/cp932.h are made from this file at build time by
# host/data/embed_cp932.cpp, which refuses a malformed file. Generated from
# glibc's iconv by tools/make_cp932_table.py; UTF-8, one tab between fields.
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


class Iconv:
    def __init__(self):
        libc = ctypes.CDLL(None, use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p] + [
            ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)] * 2
        self.libc = libc
        failed = ctypes.c_void_p(-1).value
        self.from_cp932 = libc.iconv_open(b"UTF-8", b"CP932")
        self.to_cp932 = libc.iconv_open(b"CP932", b"UTF-8")
        if failed in (self.from_cp932, self.to_cp932):
            raise SystemExit("make_cp932_table: this machine's iconv has no CP932")

    def convert(self, cd, data):
        """All of `data` converted, or None when any of it does not convert."""
        libc = self.libc
        failed = ctypes.c_size_t(-1).value
        libc.iconv(cd, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(64)
        i = ctypes.c_char_p(ctypes.addressof(inbuf))
        i_left = ctypes.c_size_t(len(data))
        o = ctypes.c_char_p(ctypes.addressof(outbuf))
        o_left = ctypes.c_size_t(len(outbuf))
        if libc.iconv(cd, ctypes.byref(i), ctypes.byref(i_left),
                      ctypes.byref(o), ctypes.byref(o_left)) == failed:
            return None
        if libc.iconv(cd, None, None, ctypes.byref(o), ctypes.byref(o_left)) == failed:
            return None
        return outbuf.raw[:len(outbuf) - o_left.value]

    def character(self, code_bytes):
        out = self.convert(self.from_cp932, code_bytes)
        if out is None:
            return None
        text = out.decode("utf-8")
        if len(text) != 1:
            raise SystemExit("make_cp932_table: %s is not one character" % code_bytes.hex().upper())
        return ord(text)

    def code(self, cp):
        """The bytes code point `cp` is stored as, or None."""
        return self.convert(self.to_cp932, chr(cp).encode("utf-8"))


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_control(b):
    return b <= 0x1F or b == 0x7F


def line(code, cp, one_way=False):
    return "%s\tU+%04X\t%s%s\n" % (code, cp, chr(cp), "\tone-way" if one_way else "")


def main():
    conv = Iconv()
    own = {}  # code bytes -> its character, where that comes back as the code
    for b in range(0x80, 0x100):
        cp = conv.character(bytes([b]))
        if cp is None:
            continue
        if conv.code(cp) != bytes([b]):
            raise SystemExit("make_cp932_table: %02X is not the code of its character" % b)
        own[bytes([b])] = cp
    for lead in range(0x81, 0x100):
        if not is_lead(lead):
            continue
        for trail in range(0x100):
            if is_control(trail):
                continue
            code = bytes([lead, trail])
            cp = conv.character(code)
            if cp is not None and conv.code(cp) == code:
                own[code] = cp

    one_way = []  # (code bytes or None, code point)
    shown = set(own.values())
    for cp in range(0x110000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        code = conv.code(cp)
        if cp < 0x80:
            if code != bytes([cp]):
                raise SystemExit("make_cp932_table: U+%04X is ASCII but not its own byte" % cp)
        elif code is not None and cp not in shown:
            one_way.append((code or None, cp))

    lines = []  # ((code or past every code, one-way, code point), line)
    for code, cp in own.items():
        lines.append(((int.from_bytes(code, "big"), 0, cp), line(code.hex().upper(), cp)))
    for code, cp in one_way:
        key = int.from_bytes(code, "big") if code else 0x10000
        lines.append(((key, 1, cp), line(code.hex().upper() if code else "-", cp, True)))
    lines.sort()
    out = sys.stdout.buffer
    out.write(HEAD.encode("utf-8"))
    out.write("".join(text for _, text in lines).encode("utf-8"))

if __name__ == "__main__":
    main()
