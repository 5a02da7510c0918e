#!/usr/bin/env python3
"""Debian's skktools read what command e writes as an SKK dictionary.

A dictionary that holds a word of every part of speech (and readings with
ー, ゔ and letters, written forms with / and ;, which e writes as
(concat "...")) is exported by e skk (UTF-8) and e skk-euc (EUC-JP).
skkdic-expr2 (which merges and rewrites a dictionary) and skkdic-sort
(which sorts its entries) must keep every entry and candidate of it, each
annotation included; skkdic-sort must keep the entries in the order e wrote
them, the byte order of the file's encoding; and i of what skkdic-expr2
wrote gives the same dictionary file as i of e's own (both pass the
program over). Exits 77 (skipped) where skktools is not installed.

    skktools_test.py MARUNOTE
"""

import os
import shutil
import subprocess
import sys
import tempfile

ENV = dict(os.environ, LC_ALL="C.UTF-8")
ABBREVIATIONS = ["無指定", "固苗字", "固名前", "固地名", "固団体", "固会社", "固建物", "固商品",
                 "基名詞", "基サ変", "基形容", "基形動", "基副詞", "基接続", "基感動", "基連体",
                 "動カ５", "動ガ５", "動サ５", "動タ５", "動ナ５", "動バ５", "動マ５", "動ラ５",
                 "動ア５", "動１段", "動サ変", "動カ変"]
# Readings (as the word file has them) and written forms besides one word
# of each class: ー and ゔ, which sort apart in EUC-JP and UTF-8, letters,
# one reading with many candidates, and the / and ; of a (concat ...).
WORDS = [("ｱｰ", "亜亜"), ("ｱｱ", "ああ"), ("ｳﾞｨ", "ヴィ"), ("ｱｲ", "愛"), ("ｱｲ", "藍"),
         ("ABC", "ＡＢＣ"), ("ｷｺﾞｳ", "a/b;c")]


def run(args, stdin=None):
    return subprocess.run(args, input=stdin, capture_output=True, env=ENV)


def entries(raw):
    """The entry lines of an SKK dictionary, in the file's order."""
    return [line for line in raw.split(b"\n") if line and not line.startswith(b";")]


def candidates(raw):
    """Each (reading, candidate with its annotation) of the dictionary."""
    pairs = set()
    for line in entries(raw):
        reading, _, rest = line.partition(b" ")
        for candidate in rest.strip(b"/").split(b"/"):
            pairs.add((reading, candidate))
    return pairs


def main():
    marunote = sys.argv[1]
    tools = {name: shutil.which(name) for name in ("skkdic-expr2", "skkdic-sort")}
    missing = [name for name, path in tools.items() if not path]
    if missing:
        print("SKIP: no %s (Debian's package skktools)" % ", ".join(missing))
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        dic = os.path.join(tmp, "ALL.DIC")
        lines = ["ｶﾝｼﾞ,漢字%d,%s" % (i, a) for i, a in enumerate(ABBREVIATIONS)]
        lines += ["%s,%s,基名詞" % w for w in WORDS]
        words = os.path.join(tmp, "words.txt")
        with open(words, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
        for args in (["c", "-xc"], ["f", words]):
            r = run([marunote, "-x", "-o:" + dic] + args)
            if r.returncode != 0:
                print("cannot make the dictionary:", r.stderr.decode(errors="replace"))
                return 1
        for fmt in ("skk", "skk-euc"):
            r = run([marunote, "-x", "-o:" + dic, "e", fmt])
            if r.returncode != 0:
                failures.append("e %s: %s" % (fmt, r.stderr.decode(errors="replace")))
                continue
            exported = r.stdout
            path = os.path.join(tmp, "export." + fmt)
            with open(path, "wb") as f:
                f.write(exported)
            expr = run([tools["skkdic-expr2"], path])
            sort = run([tools["skkdic-sort"]], exported)
            for name, out in (("skkdic-expr2", expr), ("skkdic-sort", sort)):
                if out.returncode != 0:
                    failures.append("%s of e %s: exit status %d: %s"
                                    % (name, fmt, out.returncode, out.stderr.decode(errors="replace")))
                elif candidates(out.stdout) != candidates(exported):
                    failures.append("%s of e %s: candidates lost %s, gained %s"
                                    % (name, fmt, sorted(candidates(exported) - candidates(out.stdout)),
                                       sorted(candidates(out.stdout) - candidates(exported))))
            if sort.returncode == 0 and entries(sort.stdout) != entries(exported):
                failures.append("skkdic-sort of e %s: the entries come in another order" % fmt)
            # What skkdic-expr2 wrote (after e's first line, its coding:
            # cookie) imports as e's own file does.
            if expr.returncode == 0:
                expr_path = os.path.join(tmp, "expr." + fmt)
                with open(expr_path, "wb") as f:
                    f.write(exported.split(b"\n", 1)[0] + b"\n" + expr.stdout)
                got = []
                for name, source in (("OWN.DIC", path), ("EXPR.DIC", expr_path)):
                    back = os.path.join(tmp, name)
                    run([marunote, "-x", "-o:" + back, "c", "-xc"])
                    r = run([marunote, "-x", "-o:" + back, "i", source])
                    with open(back, "rb") as f:
                        got.append((r.returncode, f.read()))
                if got[0] != got[1] or got[0][0] != 0:
                    failures.append("i of skkdic-expr2's e %s: not the dictionary i of e's file makes" % fmt)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
