#!/usr/bin/env python3
"""Generate the ROM boundary tables word/data/rom_bounds.txt and
word/data/rom_bounds_rev.txt.

The handheld's own boundary rows cannot be read out here, so the tables are
rebuilt from a real kana-kanji dictionary: the okuri-nasi readings of
SKK-JISYO.L (Debian package `skkdic`, EUC-JP) are turned into half-width
katakana stored readings, and the rows of each initial are put where the
dictionary's entries split into blocks of equal weight.  The two ROM
revisions weigh their entries differently (the first by candidate count, the
revision by candidate text length), so most of their boundaries fall at
different readings.  The rows that the converter's behaviour depends on
(the digit rows, the rows around the first kana, the last rows, the block
counts before a few readings) are pinned below and the rest is fitted
around them.

How it was run (from the repository root):

    apt-get update && apt-get install skkdic
    python3 tools/make_rom_bounds.py /usr/share/skk/SKK-JISYO.L word/data

The output is deterministic for a given dictionary file.  The build does not
run this script; it only reads the generated .txt files.
"""

import bisect
import sys
import unicodedata
from pathlib import Path

VOICED = 0xDE
SEMI = 0xDF
KANA_FIRST = 0xB1  # ｱ
KANA_LAST = 0xDC   # ﾜ
N_KANA = 0xDD      # ﾝ

COUNT = {"base": 890, "rev": 887}
MAX_LEN = {"base": 15, "rev": 16}

DIGIT_ROWS = [
    "0", "028", "048", "071", "088", "1", "158", "2", "242", "277", "29",
    "3", "305", "33", "36", "385", "4", "405", "44", "476", "5", "50", "538",
    "56", "592", "6", "60", "637", "68", "7", "70", "74", "77", "8", "80",
    "83", "86", "9", "90", "94", "97",
]
LETTER_ROWS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]

# Kana rows at the start of the kana section, the same in both revisions
# except the last one.
HEAD = {
    "base": ["ｱ", "ｱｱﾅ", "ｱｲｿﾂﾞｶｼ", "ｱｲﾏｲ"],
    "rev": ["ｱ", "ｱｱﾅ", "ｱｲｿﾂﾞｶｼ", "ｱｲﾏ"],
}
TAIL = {
    "base": ["ﾛｳﾋ", "ﾛﾃﾝ", "ﾜ", "ﾜｶﾁｶﾞｷ", "ﾜｷ", "ﾜｼ", "ﾜﾀﾘ", "ﾜﾘｶﾞｸ",
             "ﾜﾝﾀﾝ", "ﾝ"],
    "rev": ["ﾛｳﾋｶ", "ﾛﾃﾝ", "ﾜ", "ﾜｶﾂｷ", "ﾜｷｱｲｱｲ", "ﾜｼﾂ", "ﾜﾀﾘﾄﾞﾘ", "ﾜﾘｺﾐ",
            "ﾜﾝﾀﾞｰﾌｫｰｹﾞﾙ", "ﾝ"],
}

# Readings that are not rows, with the number of rows that must order before
# them in each revision.
ANCHORS = {
    "ｶﾞｯｺｳ": {"base": 227, "rev": 225},
    "ﾔﾏﾀﾞ": {"base": 833, "rev": 830},
}

# The first revision has no single row for ﾈ; its ﾈ rows start here.
BASE_NE_FIRST = "ﾈｷﾞ"

# Free rows the first revision has more than the second, per stretch (named
# by the initial whose rows it holds).  This keeps the single-character rows
# of the two revisions a few rows apart.
FREE_SHIFT = {
    "ｱ": 1, "ｳ": 1,
    "ｷ": 1, "ｺ": -1, "ｼ": 1, "ﾄ": 1, "ﾊ": -1,
    "ﾕ": -1, "ﾗ": 1,
}

# Block boundaries fall on readings of at most this many kana, except the
# one longest row of each revision.
PLACE_KANA = 6

# Texts both revisions share, counted over the whole tables.
SHARED = 215

# Initials whose voiced forms must have at least one row in each revision.
VOICED_INITIALS = ["ｶﾞ", "ｻﾞ", "ﾊﾞ", "ﾊﾟ"]

# Readings that must stay off the tables (they are looked up by position).
KEEP_OFF = {"ｶﾞｯｺｳ", "ﾔﾏﾀﾞ", "ｱｲ", "ｱｱ", "ｱｱﾅｱ", "ﾝﾝ"}


def half_width_map():
    """Full-width katakana (and the long vowel mark) -> half-width text."""
    table = {}
    for cp in range(0xFF66, 0xFF9E):
        base = chr(cp)
        for mark in ("", "\uFF9E", "\uFF9F"):
            full = unicodedata.normalize("NFKC", base + mark)
            if len(full) == 1 and full not in table:
                table[full] = base + mark
    return table


HW = half_width_map()


def stored(hira):
    """Hiragana reading -> stored reading bytes, or None if not storable."""
    out = []
    for ch in hira:
        cp = ord(ch)
        if 0x3041 <= cp <= 0x3096:
            ch = chr(cp + 0x60)
        hw = HW.get(ch)
        if hw is None:
            return None
        out.append(hw)
    return "".join(out).encode("cp932")


def enc(text):
    return text.encode("cp932")


def read_dictionary(path):
    """{stored reading: (candidate count, candidate text length)}."""
    entries = {}
    okuri_nasi = False
    with open(path, "rb") as f:
        for raw in f:
            line = raw.decode("euc_jp", errors="replace").rstrip("\n")
            if line.startswith(";;"):
                if "okuri-nasi" in line:
                    okuri_nasi = True
                continue
            if not okuri_nasi or " /" not in line:
                continue
            reading, rest = line.split(" /", 1)
            if not reading or not all(
                    "\u3041" <= c <= "\u3096" or c == "ー" for c in reading):
                continue
            key = stored(reading)
            if key is None:
                continue
            cands = [c.split(";", 1)[0] for c in rest.split("/") if c]
            cands = [c for c in cands if c]
            if not cands:
                continue
            n, length = entries.get(key, (0, 0))
            entries[key] = (n + len(cands), length + sum(len(c) for c in cands))
    return entries


def first_char_len(row):
    if len(row) >= 2 and row[1] in (VOICED, SEMI):
        return 2
    return 1


def kana_count(row):
    return sum(1 for b in row if b not in (VOICED, SEMI))


def pool_for(entries, rev, max_kana=None):
    """Sorted readings a row of revision `rev` may hold, with their weights;
    max_kana keeps only readings of at most that many kana (the everyday
    vocabulary that most block boundaries fall on)."""
    keep_off = {enc(t) for t in KEEP_OFF}
    keep_off |= {enc(t) for t in HEAD["base"] + HEAD["rev"]}
    keep_off |= {enc(t) for t in TAIL["base"] + TAIL["rev"]}
    pool = {}
    for key, (n, length) in entries.items():
        if len(key) > MAX_LEN[rev] or key in keep_off:
            continue
        if not KANA_FIRST <= key[0] <= KANA_LAST:
            continue
        if len(key) <= first_char_len(key):
            continue  # a lone kana, voiced or not, is no boundary reading
        if max_kana is not None and kana_count(key) > max_kana:
            continue
        pool[key] = n if rev == "base" else length
    keys = sorted(pool)
    return keys, [pool[k] for k in keys]


class Layout:
    """Fixed rows and anchors of one revision, in order, and the stretches
    of free rows between them."""

    def __init__(self, rev):
        self.rev = rev
        marks = []  # (bytes, is_row, stretch name of the stretch after it)
        for text in HEAD[rev]:
            marks.append((enc(text), True))
        for c in range(KANA_FIRST + 1, KANA_LAST):  # ﾜ opens the tail
            if rev == "base" and c == 0xC8:  # ﾈ
                marks.append((enc(BASE_NE_FIRST), True))
            else:
                marks.append((bytes([c]), True))
        for text in ANCHORS:
            marks.append((enc(text), False))
        for text in TAIL[rev]:
            marks.append((enc(text), True))
        marks.sort()
        self.marks = marks

    def stretches(self):
        """(lo, hi, name) for each gap between consecutive marks, where the
        name is the initial of the rows that go there."""
        out = []
        for (lo, _), (hi, _) in zip(self.marks, self.marks[1:]):
            name = bytes([lo[0]]).decode("cp932")
            # rows of a stretch keep its initial: where an initial has no
            # single row (ﾈ in the first revision) its readings before the
            # first row go to the block of the initial before it
            hi = min(hi, bytes([lo[0] + 1]))
            out.append((lo, hi, name))
        return out


def segments(rev):
    """Points that fix how many rows order before them: [(reading, rows)],
    where a point that is itself a row counts that row too."""
    head_end = enc(HEAD[rev][-1])
    tail_start = enc(TAIL[rev][0])
    points = [(head_end, len(DIGIT_ROWS) + len(LETTER_ROWS) + len(HEAD[rev]))]
    for text, need in sorted(ANCHORS.items(), key=lambda kv: enc(kv[0])):
        points.append((enc(text), need[rev]))
    points.append((tail_start, COUNT[rev] - len(TAIL[rev])))
    return points


def allocate(layout, keys, weights):
    """Number of free rows per stretch for the first revision: each stretch
    between anchors gets its share by weight (largest remainder)."""
    prefix = [0]
    for w in weights:
        prefix.append(prefix[-1] + w)

    def weight(lo, hi):
        return prefix[bisect.bisect_left(keys, hi)] - prefix[
            bisect.bisect_right(keys, lo)]

    points = segments(layout.rev)
    stretches = layout.stretches()
    counts = {}
    for (lo, before_lo), (hi, before_hi) in zip(points, points[1:]):
        inside = [s for s in stretches if lo <= s[0] and s[1] <= hi]
        fixed_rows = sum(1 for m, is_row in layout.marks
                         if lo < m < hi and is_row)
        free = before_hi - before_lo - fixed_rows
        ws = [weight(s[0], s[1]) for s in inside]
        total = sum(ws)
        quota = [free * w / total for w in ws]
        got = [int(q) for q in quota]
        order = sorted(range(len(inside)), key=lambda i: got[i] - quota[i])
        for i in order[:free - sum(got)]:
            got[i] += 1
        for s, g in zip(inside, got):
            counts[(s[0], s[1])] = g
    # stretches outside every budget (inside the head and the tail) are empty
    for s in stretches:
        counts.setdefault((s[0], s[1]), 0)
    return counts


def place(keys, weights, lo, hi, k):
    """k readings strictly between lo and hi that split the weight of the
    readings there into k + 1 even blocks."""
    a = bisect.bisect_right(keys, lo)
    b = bisect.bisect_left(keys, hi)
    if b - a < k:
        raise SystemExit("not enough readings between %r and %r" % (lo, hi))
    prefix = [0]
    for w in weights[a:b]:
        prefix.append(prefix[-1] + w)
    total = prefix[-1]
    picked = []
    for j in range(1, k + 1):
        # first reading with at least j/(k+1) of the weight before it
        i = bisect.bisect_left(prefix, total * j / (k + 1))
        i = max(i, picked[-1] + 1 if picked else 0)
        i = min(i, (b - a) - (k - j) - 1)
        picked.append(i)
    return [keys[a + x] for x in picked]


def build(rev, keys, weights, counts):
    layout = Layout(rev)
    kana = [m for m, is_row in layout.marks if is_row]
    free = []
    for lo, hi, _ in layout.stretches():
        free += place(keys, weights, lo, hi, counts[(lo, hi)])
    rows = [enc(t) for t in DIGIT_ROWS + LETTER_ROWS] + sorted(kana + free)
    return rows, set(free)


def neighbours(rows, i):
    return rows[i - 1], rows[i + 1]


def same_side(a, b):
    """True when no anchor lies between a and b."""
    for text in ANCHORS:
        x = enc(text)
        if (a < x) != (b < x):
            return False
    return True


def replace(rows, free, i, new):
    free.discard(rows[i])
    rows[i] = new
    free.add(new)


def candidates(keys, lo, hi):
    a = bisect.bisect_right(keys, lo)
    b = bisect.bisect_left(keys, hi)
    return keys[a:b]


def adjust_shared(base, rev, rev_free, rev_keys):
    """Move free rows of the revision until exactly SHARED texts are common."""
    def shared():
        return len(set(base) & set(rev))

    base_set = set(base)
    step = 0
    while shared() != SHARED:
        step += 1
        if step > 10000:
            raise SystemExit("cannot fit the shared row count")
        rev_set = set(rev)
        best = None
        if shared() < SHARED:
            # reuse a nearby row of the first revision
            for i in range(1, len(rev) - 1):
                if rev[i] not in rev_free or rev[i] in base_set:
                    continue
                lo, hi = neighbours(rev, i)
                j = bisect.bisect_right(base, lo)
                while j < len(base) and base[j] < hi:
                    cand = base[j]
                    if (cand not in rev_set and len(cand) <= MAX_LEN["rev"]
                            and same_side(cand, rev[i])):
                        d = abs(bisect.bisect_left(rev_keys, cand)
                                - bisect.bisect_left(rev_keys, rev[i]))
                        if best is None or d < best[0]:
                            best = (d, i, cand)
                    j += 1
        else:
            # move a common row to a reading of the revision's own
            for i in range(1, len(rev) - 1):
                if rev[i] not in rev_free or rev[i] not in base_set:
                    continue
                lo, hi = neighbours(rev, i)
                pos = bisect.bisect_left(rev_keys, rev[i])
                for cand in candidates(rev_keys, lo, hi):
                    if cand in base_set or not same_side(cand, rev[i]):
                        continue
                    d = abs(bisect.bisect_left(rev_keys, cand) - pos)
                    if best is None or d < best[0]:
                        best = (d, i, cand)
        if best is None:
            raise SystemExit("no row left to move")
        _, i, cand = best
        replace(rev, rev_free, i, cand)


def ensure(rows, free, keys, other, want):
    """Make some free row satisfy `want`, by moving a row to a nearby reading
    that satisfies it, keeping the shared texts as they are."""
    if any(want(r) for r in rows):
        return
    best = None
    for i in range(1, len(rows) - 1):
        if rows[i] not in free or rows[i] in other:
            continue
        lo, hi = neighbours(rows, i)
        pos = bisect.bisect_left(keys, rows[i])
        for cand in candidates(keys, lo, hi):
            if not want(cand) or cand in other or not same_side(cand, rows[i]):
                continue
            d = abs(bisect.bisect_left(keys, cand) - pos)
            if best is None or d < best[0]:
                best = (d, i, cand)
    if best is None:
        raise SystemExit("cannot place a required row")
    replace(rows, free, best[1], best[2])


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: make_rom_bounds.py SKK-JISYO.L OUTDIR")
    entries = read_dictionary(sys.argv[1])
    outdir = Path(sys.argv[2])

    base_keys, base_w = pool_for(entries, "base", PLACE_KANA)
    rev_keys, rev_w = pool_for(entries, "rev", PLACE_KANA)
    base_long, _ = pool_for(entries, "base")
    rev_long, _ = pool_for(entries, "rev")

    base_layout = Layout("base")
    counts = allocate(base_layout, base_keys, base_w)
    base, base_free = build("base", base_keys, base_w, counts)

    # The revision keeps the first revision's share of free rows per
    # stretch, less FREE_SHIFT in the largest stretch of each initial.
    rev_layout = Layout("rev")
    base_by_name = {}
    for lo, hi, name in base_layout.stretches():
        base_by_name.setdefault(name, []).append(counts[(lo, hi)])
    rev_by_name = {}
    for lo, hi, name in rev_layout.stretches():
        rev_by_name.setdefault(name, []).append((lo, hi))
    rev_counts = {}
    for name, spans in rev_by_name.items():
        ks = list(base_by_name[name])
        assert len(ks) == len(spans), name
        ks[ks.index(max(ks))] -= FREE_SHIFT.get(name, 0)
        for span, k in zip(spans, ks):
            rev_counts[span] = k
    rev, rev_free = build("rev", rev_keys, rev_w, rev_counts)

    adjust_shared(base, rev, rev_free, rev_keys)

    for mark in VOICED_INITIALS:
        m = enc(mark)
        ensure(base, base_free, base_keys, set(rev), lambda r: r[:2] == m)
        ensure(rev, rev_free, rev_keys, set(base), lambda r: r[:2] == m)
    ensure(base, base_free, base_long, set(rev),
           lambda r: len(r) == MAX_LEN["base"])
    ensure(rev, rev_free, rev_long, set(base),
           lambda r: len(r) == MAX_LEN["rev"])

    for rev_name, rows in (("base", base), ("rev", rev)):
        assert len(rows) == COUNT[rev_name], (rev_name, len(rows))
        assert all(a < b for a, b in zip(rows, rows[1:])), rev_name
    assert len(set(base) & set(rev)) == SHARED

    (outdir / "rom_bounds.txt").write_bytes(b"".join(r + b"\n" for r in base))
    (outdir / "rom_bounds_rev.txt").write_bytes(
        b"".join(r + b"\n" for r in rev))


if __name__ == "__main__":
    main()
