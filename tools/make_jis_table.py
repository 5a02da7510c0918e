#!/usr/bin/env python3
"""Generate the JIS table host/data/jis.txt from the C library's iconv.

An SKK dictionary comes in EUC-JP (JIS X 0208, and JIS X 0212 after the
byte 0x8F) or in EUC-JIS-2004 (JIS X 0213's two planes, the second after
0x8F).  The program stores only JIS X 0208's characters, as the two-byte
Shift-JIS code of the same row and cell; every other character of such a
file is refused with its name, which is its Unicode code point.  This
script writes which cells JIS X 0208 fills, and the code points of the
characters of JIS X 0213 and JIS X 0212 that are not in it, as glibc's
iconv (EUC-JP, EUC-JISX0213) gives them.

How it was run (from the repository root):

    python3 tools/make_jis_table.py > host/data/jis.txt

The output is deterministic for a given C library.  The build does not run
this script; it only reads the generated file (host/data/embed_jis.cpp).
"""

import ctypes
import sys

HEAD = """\
# JIS X 0208, JIS X 0213 and JIS X 0212 as the program reads EUC-JP and
# EUC-JIS-2004: host/data/embed_jis.cpp makes the tables of host/jis.h from
# this file at build time and refuses a malformed one. Generated from
# glibc's iconv (EUC-JP, EUC-JISX0213) by tools/make_jis_table.py; UTF-8,
# one tab between fields.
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
        self.eucjp = libc.iconv_open(b"UTF-8", b"EUC-JP")
        self.jis2004 = libc.iconv_open(b"UTF-8", b"EUC-JISX0213")
        if failed in (self.eucjp, self.jis2004):
            raise SystemExit("make_jis_table: this machine's iconv has no EUC-JP or EUC-JISX0213")

    def text(self, cd, data):
        """`data` converted, or None when any of it does not convert."""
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
        # A letter that waits for a combining mark comes out at the flush.
        if libc.iconv(cd, None, None, ctypes.byref(o), ctypes.byref(o_left)) == failed:
            return None
        return outbuf.raw[:len(outbuf) - o_left.value].decode("utf-8")


def line(set_name, euc, text):
    if not 1 <= len(text) <= 2:
        raise SystemExit("make_jis_table: %s gives %d characters" % (euc.hex().upper(), len(text)))
    scalars = " ".join("U+%04X" % ord(c) for c in text)
    return "%s\t%s\t%s\t%s\n" % (set_name, euc.hex().upper(), scalars, text)


def main():
    conv = Iconv()
    pairs = [bytes([a, b]) for a in range(0xA1, 0xFF) for b in range(0xA1, 0xFF)]
    out = []
    jis0208 = set()
    for pair in pairs:
        text = conv.text(conv.eucjp, pair)
        if text is not None:
            jis0208.add(pair)
            out.append(line("0208", pair, text))
    for euc in pairs + [b"\x8f" + p for p in pairs]:
        if euc in jis0208:
            continue
        text = conv.text(conv.jis2004, euc)
        if text is not None:
            out.append(line("0213", euc, text))
    for pair in pairs:
        text = conv.text(conv.eucjp, b"\x8f" + pair)
        if text is not None:
            out.append(line("0212", b"\x8f" + pair, text))
    sys.stdout.buffer.write((HEAD + "".join(out)).encode("utf-8"))


if __name__ == "__main__":
    main()
