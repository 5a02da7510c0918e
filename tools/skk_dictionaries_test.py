#!/usr/bin/env python3
"""Command i on Debian's SKK dictionaries (packages skkdic, skkdic-extra).

The dictionaries in EUC-JIS-2004 hold characters beyond JIS X 0208, which
the handheld does not store: every word of theirs must come back from
command e exactly as the dictionary has it (decoded by the machine's iconv)
or be refused with the character named as U+XXXX, and no export may hold a
private-use code point. SKK-JISYO.L's okuri-ari entries, those marked > or
# among them, are all passed over. A dictionary holds a few thousand words,
so each file is imported in parts, each after the file's first line (its
coding: cookie). Exits 77 (skipped) where the dictionaries are not
installed; they are not shipped with the program (their licences).

    skk_dictionaries_test.py MARUNOTE
"""

import os
import re
import subprocess
import sys
import tempfile

SKK = "/usr/share/skk"
JIS2004 = ["SKK-JISYO.JIS2004", "SKK-JISYO.JIS3_4", "SKK-JISYO.fullname",
           "SKK-JISYO.itaiji.JIS3_4", "SKK-JISYO.office.zipcode", "SKK-JISYO.zipcode"]
PART_WORDS = 400  # a part that a dictionary cannot hold is halved
ENV = dict(os.environ, LC_ALL="C.UTF-8")


def run(marunote, args, stdin=b""):
    return subprocess.run([marunote] + args, input=stdin, capture_output=True, env=ENV)


def parts(raw):
    """The file's first line, and its other lines in parts of at most
    PART_WORDS candidates."""
    lines = raw.split(b"\n")
    head, part, words = lines[0], [], 0
    for line in lines[1:]:
        n = max(line.count(b"/") - 1, 1)
        if part and words + n > PART_WORDS:
            yield head, part
            part, words = [], 0
        part.append(line)
        words += n
    if part:
        yield head, part


# The JIS X 0208 cells that glibc's EUC-JISX0213 and CP932 give different
# code points: one character each, as the handheld's code has it (CP932's).
SAME_CELL = str.maketrans({"\u2014": "\u2015", "\u301C": "\uFF5E", "\u2016": "\u2225", "\u2212": "\uFF0D",
                           "\u00A2": "\uFFE0", "\u00A3": "\uFFE1", "\u00AC": "\uFFE2"})


def entries(text):
    """Each (reading, candidate) of the text's entries."""
    pairs = set()
    for line in text.split("\n"):
        if line.startswith(";") or " /" not in line:
            continue
        kana, rest = line.split(" /", 1)
        for c in rest.split("/"):
            pairs.add((kana, c.split(";")[0].translate(SAME_CELL)))
    return pairs


def import_part(marunote, tmp, data):
    dic = os.path.join(tmp, "U.DIC")
    src = os.path.join(tmp, "part.txt")
    if os.path.exists(dic):
        os.remove(dic)
    if run(marunote, ["c", "-o:" + dic], b"y\n").returncode != 0:
        raise SystemExit("cannot make a dictionary")
    with open(src, "wb") as f:
        f.write(data)
    i = run(marunote, ["i", "-o:" + dic, src])
    e = run(marunote, ["e", "mozc", "-o:" + dic])
    return i, e


def fit_small(marunote, tmp, path):
    """SKK-JISYO.S holds more new words than a word area: i writes nothing,
    and i --fit fills the area in the file's order and names each word
    left (exit 2)."""
    failures = []
    dic = os.path.join(tmp, "S.DIC")
    if run(marunote, ["c", "-o:" + dic], b"y\n").returncode != 0:
        return ["cannot make a dictionary"]
    empty = open(dic, "rb").read()
    i = run(marunote, ["i", "-o:" + dic, path])
    if i.returncode != 1 or open(dic, "rb").read() != empty:
        failures.append("SKK-JISYO.S without --fit: exit %d, or the dictionary changed" % i.returncode)
    i = run(marunote, ["i", "--fit", "-o:" + dic, path])
    err = i.stderr.decode()
    left = len(re.findall(r"not taken: no room left in the word area", err))
    m = re.search(r": (\d+) new, .*; (\d+) not taken \(no room\)", err)
    fill = run(marunote, ["@", "-o:" + dic]).stdout.decode()
    if i.returncode != 2 or not m or int(m.group(2)) != left or left == 0:
        failures.append("SKK-JISYO.S --fit: exit %d, %d words named as left: %s" % (i.returncode, left, err[-300:]))
    elif not re.search(r"(99\.\d|100\.0) ％", fill):
        failures.append("SKK-JISYO.S --fit: the word area is not filled: " + fill)
    return failures


def main():
    marunote = sys.argv[1]
    present = [n for n in JIS2004 + ["SKK-JISYO.L"] if os.path.exists(os.path.join(SKK, n))]
    if not present:
        print("SKIP: no SKK dictionaries in " + SKK + " (packages skkdic, skkdic-extra)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        small = os.path.join(SKK, "SKK-JISYO.S")
        if os.path.exists(small):
            failures += fit_small(marunote, tmp, small)
        for name in present:
            raw = open(os.path.join(SKK, name), "rb").read()
            if name == "SKK-JISYO.L":
                end = raw.index(b"\n;; okuri-nasi entries.")
                i, _ = import_part(marunote, tmp, raw[:end + 1])
                summary = i.stderr.decode().strip().split("\n")[-1]
                if i.returncode != 0 or " 0 new, 0 already registered, 0 refused," not in summary:
                    failures.append("%s okuri-ari: exit %d: %s" % (name, i.returncode, summary))
                continue
            todo = list(parts(raw))
            while todo:
                head, part = todo.pop()
                data = head + b"\n" + b"\n".join(part) + b"\n"
                text = subprocess.run(["iconv", "-f", "EUC-JISX0213", "-t", "UTF-8"], input=data,
                                      capture_output=True, check=True).stdout.decode()
                pairs = entries(text)
                i, e = import_part(marunote, tmp, data)
                if i.returncode == 1 and b"too many; nothing written" in i.stderr and len(part) > 1:
                    todo += [(head, part[:len(part) // 2]), (head, part[len(part) // 2:])]
                    continue
                if i.returncode not in (0, 2):
                    failures.append("%s: exit %d: %s" % (name, i.returncode, i.stderr.decode()[-300:]))
                    continue
                for line in e.stdout.decode().split("\n"):
                    f = line.split("\t")
                    if len(f) < 2:
                        continue
                    if (f[0], f[1]) not in pairs:
                        failures.append("%s: %s %s exported, not as the file has it" % (name, f[0], f[1]))
                    if any(0xE000 <= ord(c) <= 0xF8FF or ord(c) >= 0xF0000 for c in f[1]):
                        failures.append("%s: %s %s exported with a private-use code point" % (name, f[0], f[1]))
                # Each character refused as beyond JIS X 0208 is named by a
                # code point that its line holds.
                lines = text.split("\n")
                for m in re.finditer(r":(\d+): U\+([0-9A-F]{4,6}) is not in JIS X 0208", i.stderr.decode()):
                    if chr(int(m.group(2), 16)) not in lines[int(m.group(1)) - 1]:
                        failures.append("%s: U+%s named on a line without it" % (name, m.group(2)))
    for f in failures[:20]:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
