#!/usr/bin/env python3
"""Makes the Japanese manual page (doc/ja/marunote.1) from its UTF-8 text.

doc/ja/marunote.1.utf8 is the page as it reads, roff with Japanese in
UTF-8; the installed page writes every Japanese character as a \\[uXXXX]
escape, so that every groff renders it, whatever its input encoding.
Japanese has no spaces to break lines at, so a text line gets a break
point (\\:) after each Japanese character, except before a closing mark
or small kana and after an opening one; lines of one sentence run on
without the space a line end would make (\\c), as do a Japanese full stop
or comma and what follows, and an opening parenthesis and the bold or
italic word after it. Requests, comments and no-fill blocks get the
escapes alone.

  make_ja_man.py doc/ja/marunote.1.utf8 > doc/ja/marunote.1

The test manpage_ja_made_from_its_text fails when the page is not what
this makes of the text.
"""

import sys

FONT = (".B ", ".BR ", ".BI ", ".I ", ".IR ", ".RB ", ".RI ")
NO_BREAK_BEFORE = set("。、）」』ー・ぁぃぅぇぉっゃゅょァィゥェォッャュョ)")
NO_BREAK_AFTER = set("（「『(")
RUN_ON_AFTER = "。、"


def is_text(line):
    return bool(line) and not line.startswith((".", "'"))


def japanese(c):
    return ord(c) > 127


def run_on(line, after):
    """The line with \\c where it runs on into `after` without a space."""
    if line.endswith("\\c"):
        return line
    if is_text(line):
        if (line.endswith(" (") or line == "(") and after.startswith(FONT):
            return line + "\\c"
        if line[-1] in RUN_ON_AFTER and (is_text(after) or after.startswith(FONT)):
            return line + "\\c"
        if japanese(line[-1]) and is_text(after) and japanese(after[0]):
            return line + "\\c"
    elif line.startswith(FONT) and line[-1] in RUN_ON_AFTER and (is_text(after) or after.startswith(FONT)):
        return line + "\\c"
    return line


def escaped(line, breaks):
    out = []
    for k, c in enumerate(line):
        if not japanese(c):
            out.append(c)
            continue
        out.append("\\[u%04X]" % ord(c))
        after = line[k + 1] if k + 1 < len(line) else ""
        if breaks and c not in NO_BREAK_AFTER and after not in NO_BREAK_BEFORE:
            out.append("\\:")
    return "".join(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_ja_man.py doc/ja/marunote.1.utf8")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = []
    no_fill = False
    for i, line in enumerate(lines):
        after = lines[i + 1] if i + 1 < len(lines) else ""
        if line.startswith(".nf"):
            no_fill = True
        elif line.startswith(".fi"):
            no_fill = False
        if line.startswith('.\\"'):
            out.append(line)
            continue
        if not no_fill:
            line = run_on(line, after)
        out.append(escaped(line, is_text(line)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
