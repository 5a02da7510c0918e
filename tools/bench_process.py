#!/usr/bin/env python3
"""Whole-process timings of marunote against the cost of the bare file work.

Every command of the program reads and/or rewrites one 32768-byte file, so
each is timed against a floor: a process that moves the same bytes.

  l, l -xl, DEBUG, @ of a full         against  cat of that file to /dev/null
  dictionary (l also on the UTF-8
  console, l and DEBUG also under
  ja_JP.UTF-8 with the build's
  translations)
  a, d, c -xc                         against  a write that survives a crash,
                                               alone (bench/write_floor.cpp): 32768
                                               bytes into a new file in the folder,
                                               flushed, renamed over the dictionary,
                                               the folder flushed
  f with n distinct words            against  LC_ALL=C sort -u of the word file
                                               (n words that do not fit the word
                                               area are refused whole: f reads them
                                               all, writes nothing and exits 1)
  f of 1,000 words that fit           against  sort -u of the word file and the
                                               crash-safe write, each timed alone,
                                               added
  i of a 20,000-line Mozc export      against  LC_ALL=C sort -u of the export
                                               (2,000 words, each ten times)
  i of 20,000 refused lines           against  iconv of the file to CP932, piped
                                               into LC_ALL=C sort -u (a Mozc export
                                               whose every reading begins with ん:
                                               each line is refused and said, exit 2)

The fixtures are made in a temporary directory: a dictionary whose word area
is nearly full (filled with f) and word files of distinct words in random
order. Each round runs every command and, right before or after it (in
turns), its floor; a command is compared with its own runs of the floor,
and the figures are medians over the rounds. Each line gives the ratio program/floor
and the peak resident memory of the command, and against each target
whether it is met or missed. A command that ends with exit status 1 by
design (f and i of more words than the word area holds refuse to write)
must end so in every run. A command the program does not have yet (i) is
shown as pending.

Python 3 standard library only. Usage:

  bench_process.py [--bin PATH] [--write-floor PATH] [--runs N]
                   [--sizes 5000,10000,...] [--keep DIR] [--strict] [--smoke]
                   [--no-japanese]

--smoke runs everything once on tiny fixtures and only checks that every
command succeeds (for CI). --strict makes a missed target an exit status 1.
The rows under ja_JP.UTF-8 are left out where the system lacks that locale
(said on standard error) or with --no-japanese; they have no target of
their own, as the UTF-8 console's l has none, and their translations are
the build's (locale/ beside the program).
"""

import argparse
import math
import os
import random
import shutil
import statistics
import sys
import tempfile
import time
import unicodedata

WORD_AREA = 16128
DICT_SIZE = 32768
HEADER = 256
MARKER = "C:\\UNIKBROM.REV"

# Targets: the largest ratio to the floor, and the peak resident memory.
READ_RATIO = 1.0   # l, l -xl, DEBUG, @ against cat
WRITE_RATIO = 1.2  # a, d against the crash-safe write
F_RATIO = 1.3      # f of 20,000 words and f of 1,000 that fit, against sort -u
F_RATIO_N = 20000
FIT_N = 1000
I_RATIO = 1.5      # i of a 20,000-line Mozc export, against sort -u
I_N = 20000
REFUSED_RATIO = 2.0  # i of 20,000 refused lines, against iconv | sort -u
RSS_LIMIT_KIB = 4 * 1024

# Shift-JIS texts.
POS_NAMES = [b""] + [s.encode("cp932") for s in ("固苗字", "固名前", "固地名", "固団体")]
ADD_READING = "ﾍﾞﾝﾁﾏｰｸ".encode("cp932")  # never generated: see gen_reading
ADD_WORD = "測定".encode("cp932")

KANA_FIRST = list(range(0xB1, 0xDD))          # ｱ .. ﾜ (index characters)
KANA_NEXT = list(range(0xB1, 0xDE))           # ｱ .. ﾝ
KANA_SMALL = list(range(0xA7, 0xB1))          # ｧ .. ｯ, ｰ
VOICEABLE = set(range(0xB6, 0xC5)) | set(range(0xCA, 0xCF))  # ｶ-ﾄ, ﾊ-ﾎ
LATIN_FIRST = list(range(0x30, 0x3A)) + list(range(0x41, 0x5B))


def gen_reading(rng):
    """A stored reading of 2 to 12 bytes; half-width kana mostly."""
    out = bytearray()
    if rng.random() < 0.08:
        out.append(rng.choice(LATIN_FIRST))
        for _ in range(rng.randint(1, 5)):
            out.append(rng.choice(LATIN_FIRST))
        return bytes(out)
    out.append(rng.choice(KANA_FIRST))
    target = rng.randint(2, 8)
    while len(out) < target:
        r = rng.random()
        if r < 0.08:
            out.append(rng.choice(KANA_SMALL))
        else:
            out.append(rng.choice(KANA_NEXT))
        if out[-1] in VOICEABLE and rng.random() < 0.15:
            out.append(0xDE)
    # Never "ﾍﾞﾝﾁﾏｰｸ" (7 bytes with ﾞ second): kept free for a and d.
    if bytes(out) == ADD_READING:
        out.append(0xB1)
    return bytes(out)


def gen_written(rng):
    """A written form of 1 to 6 two-byte characters: kanji and hiragana."""
    out = bytearray()
    for _ in range(rng.randint(1, 6)):
        if rng.random() < 0.7:
            trail = rng.choice([b for b in range(0x40, 0xFD) if b != 0x7F])
            out += bytes((rng.randint(0x89, 0x97), trail))
        else:
            out += bytes((0x82, rng.randint(0x9F, 0xF1)))
    return bytes(out)


def gen_words(rng, n):
    """n words with distinct (reading, written form) pairs, in random order."""
    seen = set()
    words = []
    while len(words) < n:
        r = gen_reading(rng)
        w = gen_written(rng)
        # Some words share their reading with an earlier one, as homophones do.
        if words and rng.random() < 0.15:
            r = rng.choice(words)[0]
        if (r, w) in seen:
            continue
        seen.add((r, w))
        words.append((r, w, rng.choice(POS_NAMES)))
    rng.shuffle(words)
    return words


def word_file(words):
    lines = []
    for r, w, p in words:
        lines.append(r + b"," + w + (b"," + p if p else b"") + b"\r\n")
    return b"".join(lines)


def hiragana(reading):
    """A stored reading as a Mozc export spells it: kana in hiragana."""
    text = reading.decode("cp932")
    out = []
    for ch in unicodedata.normalize("NFKC", text):
        c = ord(ch)
        out.append(chr(c - 0x60) if 0x30A1 <= c <= 0x30F6 else ch)
    return "".join(out)


MOZC_POS = ["名詞", "人名", "地名", "組織", "固有名詞", "動詞カ行五段", "形容詞", "副詞"]


def mozc_export(rng, words):
    """A Mozc user-dictionary export of `words`: reading, word, part of speech, comment."""
    lines = []
    for r, w, _ in words:
        lines.append(f"{hiragana(r)}\t{w.decode('cp932')}\t{rng.choice(MOZC_POS)}\t\n")
    return "".join(lines).encode("utf-8")


def fill_words(rng, budget):
    """Words whose entries fill at most `budget` bytes of the word area."""
    readings = set()
    used = 0
    chosen = []
    for r, w, p in gen_words(rng, 4 * budget // 10):
        size = len(w) + 4 + (0 if r in readings else len(r))
        if used + size > budget:
            continue
        readings.add(r)
        used += size
        chosen.append((r, w, p))
        if budget - used < 8:
            break
    return chosen, used


class Runner:
    def __init__(self):
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
        self.null_actions = [
            (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
            (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
        ]
        self.gnu_time = None
        for path in ("/usr/bin/time", shutil.which("time")):
            if path and os.access(path, os.X_OK):
                self.gnu_time = os.fsencode(path)
                break

    def run(self, argv, env=None):
        """Runs argv with the standard streams on /dev/null: (seconds, exit code, KiB)."""
        t0 = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, env or self.env, file_actions=self.null_actions)
        _, status, ru = os.wait4(pid, 0)
        t1 = time.perf_counter_ns()
        return (t1 - t0) / 1e9, os.waitstatus_to_exitcode(status), ru.ru_maxrss

    def peak_rss(self, argv, env=None):
        """Peak resident memory of argv in KiB, through GNU time.

        The wait4 figure of a child of this script also counts the memory of
        the interpreter that spawned it (the kernel keeps the high-water mark
        of the image that exec replaced), so the peak is measured by GNU time,
        a small process whose own share is a few hundred KiB at most.
        """
        out = os.path.join(os.getcwd(), "rss.out")
        _, rc, _ = self.run([self.gnu_time, b"-f", b"%M", b"-o", os.fsencode(out)] + argv, env)
        with open(out) as fh:
            return rc, int(fh.read().split()[-1])

    def capture(self, argv):
        """Runs argv and answers (exit code, stdout bytes, stderr bytes)."""
        import subprocess
        p = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True)
        return p.returncode, p.stdout, p.stderr


def fail(msg):
    print("bench_process: " + msg, file=sys.stderr)
    sys.exit(2)


def has_japanese_locale():
    """Whether the system has ja_JP.UTF-8 (tools/install-deps.sh makes it)."""
    try:
        import subprocess
        out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
    except OSError:
        return False
    return any(l.lower().replace("-", "") == "ja_jp.utf8" for l in out.split())


def fit_exponent(ns, ts):
    """Least-squares slope of log t over log n."""
    xs = [math.log(n) for n in ns]
    ys = [math.log(t) for t in ts]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default="build-bench/marunote", help="the program to time")
    ap.add_argument("--tail-mib", type=int, default=3072,
                    help="the bytes after the dictionary for the memory of a, in MiB (default 3072)")
    ap.add_argument("--write-floor", help="the floor of a and d (default: bench/write_floor beside the program)")
    ap.add_argument("--runs", type=int, default=20,
                    help="rounds (at least 20 for figures; an even number puts each side first as often)")
    ap.add_argument("--sizes", default="5000,10000,20000,30000", help="word counts for f")
    ap.add_argument("--seed", type=int, default=20261220)
    ap.add_argument("--keep", help="make the fixtures in this directory and keep them")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a target is missed")
    ap.add_argument("--smoke", action="store_true", help="one round on tiny fixtures")
    ap.add_argument("--no-japanese", dest="japanese", action="store_false",
                    help="leave out the rows of l and DEBUG under ja_JP.UTF-8")
    args = ap.parse_args()

    prog = os.path.abspath(args.bin)
    if not os.access(prog, os.X_OK):
        fail(f"no program at {prog}: build it first")
    tools = {}
    write_floor = os.path.abspath(args.write_floor or
                                  os.path.join(os.path.dirname(prog), "bench", "write_floor"))
    if not os.access(write_floor, os.X_OK):
        fail(f"no write floor at {write_floor}: build it first")
    for name in ("cat", "sort", "iconv", "sh"):
        path = shutil.which(name)
        if not path:
            fail(f"{name} not found")
        tools[name] = path

    sizes = [int(s) for s in args.sizes.split(",")]
    runs = args.runs
    fill_budget = WORD_AREA - 32
    if args.smoke:
        sizes, runs, fill_budget = [50, 100, 200, 300], 1, 2000
    elif runs < 20:
        print(f"note: {runs} rounds; the figures want at least 20", file=sys.stderr)

    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        work = os.path.abspath(args.keep)
    else:
        tmp = tempfile.TemporaryDirectory(prefix="marunote-bench-")
        work = tmp.name
    old_cwd = os.getcwd()
    os.chdir(work)  # the program looks for its marker file here
    if os.path.exists(MARKER):
        fail(f"{work} holds the marker file {MARKER!r}; remove it")

    rng = random.Random(args.seed)
    runner = Runner()

    def must(argv, what):
        rc, out, err = runner.capture(argv)
        if rc != 0:
            fail(f"{what} failed ({rc}): {err.decode('cp932', 'replace')}")
        return out, err

    # The empty dictionary, kept as bytes to reset f's target before each run.
    must([prog, "c", "-x", "-xc", "-o:empty.dic"], "c -xc")
    with open("empty.dic", "rb") as fh:
        empty = fh.read()
    if len(empty) != DICT_SIZE:
        fail("the empty dictionary is not 32768 bytes")

    # The full dictionary.
    fill, fill_used = fill_words(rng, fill_budget)
    with open("fill.txt", "wb") as fh:
        fh.write(word_file(fill))
    shutil.copyfile("empty.dic", "full.dic")
    _, err = must([prog, "f", "-x", "-o:full.dic", "fill.txt"], "filling the dictionary")
    if err:
        fail("filling the dictionary cut words: " + err.decode("cp932", "replace"))
    out, _ = must([prog, "DEBUG", "-x", "-o:full.dic"], "DEBUG")
    if f"Count = {len(fill)}".encode() not in out:
        fail("the full dictionary does not hold the words it was given")
    with open("full.dic", "rb") as fh:
        head = fh.read(HEADER)
    used = int.from_bytes(head[0x10:0x12], "little") - HEADER
    if used != fill_used:
        fail(f"word area holds {used} bytes, expected {fill_used}")
    for name in ("write-src.dic", "write-dst.dic", "clear.dic"):
        shutil.copyfile("full.dic", name)

    # Word files for f, and for the cost of f without its words one that
    # holds a word twice: f reads it and refuses it whole, as it refuses n
    # words that do not fit, and writes nothing either; 1,000 words that fit
    # the word area (a part of the full dictionary's), and a Mozc export of
    # 20,000 words for i.
    wf = {}
    for n in [0] + sizes:
        name = f"words-{n}.txt"
        with open(name, "wb") as fh:
            fh.write(word_file(gen_words(rng, n) if n else gen_words(rng, 1) * 2))
        wf[n] = name
    fit_n = min(FIT_N, len(fill))
    with open("fit.txt", "wb") as fh:
        fh.write(word_file(fill[:fit_n]))
    i_n = 200 if args.smoke else I_N
    # Fewer distinct words than a word area can ever hold, so that i reads
    # every line (the others are given again, as registered already) before
    # the words are found not to fit: an import of more new words than that
    # is refused as soon as that is plain.
    lines = mozc_export(rng, gen_words(rng, i_n // 10)).splitlines(keepends=True) * 10
    rng.shuffle(lines)
    with open("mozc.txt", "wb") as fh:
        fh.write(b"".join(lines))
    # Lines that are all refused: no reading begins with ん.
    refused = [f"ん{hiragana(r)}\t{w.decode('cp932')}\t名詞\t\n"
               for r, w, _ in gen_words(rng, i_n)]
    with open("refused.txt", "wb") as fh:
        fh.write("".join(refused).encode("utf-8"))

    def reset_f_target():
        # Written over in place and flushed, untimed, as a dictionary that has
        # lain on the disk: the timed run then flushes its own write, not the
        # blocks the preparation allocated and left dirty.
        fd = os.open("f.dic", os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            os.write(fd, empty)
            os.fsync(fd)
        finally:
            os.close(fd)

    env_utf8 = dict(runner.env, LC_ALL="C.UTF-8")
    # The desktop console in Japanese, with the build's translations where
    # the program finds them: a listing must cost gettext nothing.
    locale_dir = os.path.join(os.path.dirname(prog), "locale")
    env_ja = dict(runner.env, LC_ALL="ja_JP.UTF-8", MARUNOTE_LOCALEDIR=locale_dir)
    ja_rows = args.japanese and has_japanese_locale()
    if args.japanese and not ja_rows:
        print("note: no ja_JP.UTF-8 locale here: the rows under it are left out", file=sys.stderr)
    if ja_rows and not os.path.exists(os.path.join(locale_dir, "ja", "LC_MESSAGES", "marunote.mo")):
        fail(f"no translations under {locale_dir}: build them first")
    write = [write_floor, "write-src.dic", "write-dst.dic"]
    cat = [tools["cat"], "full.dic"]

    # (label, argv, floor label, target ratio or None, preparation, environment)
    cases = [
        ("l", [prog, "l", "-x", "-o:full.dic"], "cat", READ_RATIO, None, None),
        ("l -xl", [prog, "l", "-x", "-xl", "-o:full.dic"], "cat", READ_RATIO, None, None),
        ("DEBUG", [prog, "DEBUG", "-x", "-o:full.dic"], "cat", READ_RATIO, None, None),
        ("@", [prog, "@", "-x", "-o:full.dic"], "cat", READ_RATIO, None, None),
        ("l UTF-8", [prog, "l", "-x", "-o:full.dic"], "cat", None, None, env_utf8),
    ]
    if ja_rows:
        cases += [
            ("l ja_JP", [prog, "l", "-x", "-o:full.dic"], "cat", None, None, env_ja),
            ("DEBUG ja_JP", [prog, "DEBUG", "-x", "-o:full.dic"], "cat", None, None, env_ja),
        ]
    cases += [
        ("a", [prog, "a", "-x", "-o:full.dic", ADD_READING, ADD_WORD], "write", WRITE_RATIO, None, None),
        ("d", [prog, "d", "-x", "-o:full.dic", ADD_READING, ADD_WORD], "write", WRITE_RATIO, None, None),
        ("c -xc", [prog, "c", "-x", "-xc", "-o:clear.dic"], "write", None, None, None),
        (f"f {fit_n} fit", [prog, "f", "-x", "-o:f.dic", "fit.txt"], "sort fit", F_RATIO,
         reset_f_target, None),
    ]
    for n in [0] + sizes:
        cases.append((f"f {n}", [prog, "f", "-x", "-o:f.dic", wf[n]], f"sort {n}",
                      F_RATIO if n == F_RATIO_N else None, reset_f_target, None))
    # f of words that fit sorts them and writes the dictionary: its floor is
    # both, each timed alone and the two added.
    floors = {"cat": cat, "write": write, "sort fit": [[tools["sort"], "-u", "fit.txt"], write]}
    for n in [0] + sizes:
        floors[f"sort {n}"] = [tools["sort"], "-u", wf[n]]

    # What each f answers: 0, or 1 when its words do not fit the word area
    # (then nothing is written, and that refusal is what is timed).
    for label, argv, _, _, prep, _ in cases:
        if not label.startswith("f "):
            continue
        prep()
        rc, _, err = runner.capture(argv)
        if rc == 1 and (b"Dict_Write(): no room in" in err or b"earlier in the file" in err):
            with open("f.dic", "rb") as fh:
                if fh.read() != empty:
                    fail(f"{label} was refused but changed the dictionary")
        elif rc != 0:
            fail(f"{label} failed ({rc}): {err.decode('cp932', 'replace')}")

    # i comes with the import command; a program without it shows it pending.
    i_case = (f"i {i_n}", [prog, "i", "-x", "-o:f.dic", "mozc.txt"], "sort mozc", I_RATIO,
              reset_f_target, None)
    reset_f_target()
    rc, out, err = runner.capture([prog, "i", "-x", "-n", "-o:f.dic", "fit.txt"])
    has_import = rc == 0
    if has_import:
        cases.append(i_case)
        floors["sort mozc"] = [tools["sort"], "-u", "mozc.txt"]
        cases.append(("i refused", [prog, "i", "-x", "-o:f.dic", "refused.txt"], "iconv sort", REFUSED_RATIO,
                      reset_f_target, None))
        floors["iconv sort"] = [tools["sh"], "-c",
                                f"{tools['iconv']} -f UTF-8 -t CP932 refused.txt | {tools['sort']} -u"]

    times = {}
    rss = {}
    codes = {}  # the exit status each command gives, the same in every run

    def as_bytes(argv):
        return [os.fsencode(a) if isinstance(a, str) else a for a in argv]

    def check_code(label, rc):
        # Only 0, or 1 where the command refuses to write by design, or 2
        # for the import whose lines are all refused.
        allowed = (2,) if label == "i refused" else (0, 1)
        if rc not in allowed or codes.setdefault(label, rc) != rc:
            fail(f"{label} exited with {rc} (before: {codes.get(label)})")

    def timed(label, argv, prep=None, env=None):
        if prep:
            prep()
        t, rc, kib = runner.run(as_bytes(argv), env)
        check_code(label, rc)
        times.setdefault(label, []).append(t)
        if not runner.gnu_time:
            rss[label] = max(rss.get(label, 0), kib)

    def timed_floor(label, floor):
        # A floor of several programs is the sum of their times.
        parts = floor if isinstance(floor[0], list) else [floor]
        total = 0.0
        for argv in parts:
            t, rc, kib = runner.run(as_bytes(argv))
            check_code(label, rc)
            total += t
            if not runner.gnu_time:
                rss[label] = max(rss.get(label, 0), kib)
        times.setdefault(label, []).append(total)

    def measure_rss(label, argv, prep=None, env=None):
        if prep:
            prep()
        rc, kib = runner.peak_rss(as_bytes(argv), env)
        check_code(label, rc)
        rss[label] = max(rss.get(label, 0), kib)

    # Floors are programs that succeed.
    for label in floors:
        codes[label] = 0
    # Commands that write must write: a refusal is allowed only for f and i
    # of more words than fit.
    for label, _, _, _, _, _ in cases:
        if not (label.startswith("f ") or label.startswith("i ")) or label.endswith(" fit"):
            codes[label] = 0

    # One warm-up round, untimed, so that the page cache holds everything.
    rounds = runs + (0 if args.smoke else 1)
    for i in range(rounds):
        # What ran last (the largest f and i) leaves the caches to whatever
        # runs next: an untimed run of the program and of its floor first,
        # so that the first pair meets them as warm as every other pair.
        runner.run(as_bytes([prog, "@", "-x", "-o:full.dic"]))
        runner.run(as_bytes(cat))
        # a then d: a adds the word that d deletes again.
        for label, argv, floor, _, prep, env in cases:
            # Alternate which of the two goes first. Each command has its
            # own runs of its floor: the pair is what is compared.
            codes.setdefault(f"{floor} / {label}", 0)
            if i % 2:
                timed_floor(f"{floor} / {label}", floors[floor])
                timed(label, argv, prep, env)
            else:
                timed(label, argv, prep, env)
                timed_floor(f"{floor} / {label}", floors[floor])
        if i == 0 and not args.smoke:
            times.clear()

    if runner.gnu_time:
        for _ in range(1 if args.smoke else 3):
            for label, argv, _, _, prep, env in cases:  # a before d, as above
                measure_rss(label, argv, prep, env)
            for label, floor in floors.items():
                for argv in (floor if isinstance(floor[0], list) else [floor]):
                    measure_rss(label, argv)
        # a on a dictionary that holds bytes after its 32768 keeps them,
        # copied a block at a time: its memory does not grow with them.
        tail_bytes = (16 if args.smoke else args.tail_mib) * 1024 * 1024
        shutil.copyfile("full.dic", "tail.dic")
        os.truncate("tail.dic", 32768 + tail_bytes)
        measure_rss("a tail", [prog, "a", "-x", "-o:tail.dic", ADD_READING, ADD_WORD])
        if os.path.getsize("tail.dic") != 32768 + tail_bytes:
            fail("a did not keep the bytes after the dictionary")
        os.remove("tail.dic")
        rss_note = "peak RSS by GNU time, the largest of 3 runs"
    else:
        rss_note = ("peak RSS from wait4: no GNU time here, so each figure also counts "
                    "this interpreter's memory and is only an upper bound")

    med = {k: statistics.median(v) for k, v in times.items()}

    cpu = open("/proc/cpuinfo").read()
    model = next((l.split(":", 1)[1].strip() for l in cpu.splitlines() if l.startswith("model name")), "?")
    print(f"marunote process timings: {time.strftime('%Y-%m-%d')}, {os.cpu_count()} CPUs, {model}")
    print(f"program: {prog}")
    print(f"full dictionary: {len(fill)} words, {used} of {WORD_AREA} bytes of the word area "
          f"({100 * used / WORD_AREA:.1f} %); {runs} rounds, medians")
    print(rss_note)
    print()
    print(f"{'command':<12} {'median':>10} {'floor':<10} {'median':>10} {'ratio':>7} "
          f"{'peak RSS':>10} {'floor RSS':>10}  exit  target")
    results = []

    def line(label, floor, limit):
        t, ft = med[label], med[f"{floor} / {label}"]
        ratio = t / ft
        ok = ratio <= limit if limit else None
        verdict = "" if limit is None else (f"<= {limit:.1f}x " + ("met" if ok else "missed"))
        print(f"{label:<12} {t * 1e3:8.3f}ms {floor:<10} {ft * 1e3:8.3f}ms {ratio:6.2f}x "
              f"{rss[label] / 1024:7.2f}MiB {rss[floor] / 1024:7.2f}MiB  {codes[label]:>4}  {verdict}")
        if limit is not None:
            results.append((f"{label} / {floor} {ratio:.2f}x <= {limit}x", ok))

    for label, _, floor, limit, _, _ in cases:
        line(label, floor, limit)
    if not has_import:
        print(f"{i_case[0]:<12} {'pending':>10} {'sort mozc':<10} {'':>10} {'':>7} {'':>10} {'':>10}  "
              f"{'':>4}  <= {I_RATIO:.1f}x pending: the program has no command i")

    print()
    ns = sizes
    raw = [med[f"f {n}"] for n in ns]
    base = med["f 0"]
    net = [t - base for t in raw]
    nlogn = fit_exponent(ns, [n * math.log(n) for n in ns])
    e_raw = fit_exponent(ns, raw)
    print(f"f over n = {', '.join(map(str, ns))}: fitted exponent {e_raw:.3f} of the whole run;")
    print(f"  {'n':>6} {'f':>10} {'f - f 0':>10} {'per word':>10}")
    for n, t, d in zip(ns, raw, net):
        print(f"  {n:>6} {t * 1e3:8.3f}ms {d * 1e3:8.3f}ms {d / n * 1e9:8.0f}ns")
    if all(d > 0 for d in net):
        e_net = fit_exponent(ns, net)
        ok = e_net <= nlogn
        print(f"  exponent of f minus f with no words: {e_net:.3f} "
              f"(n log n over these n: {nlogn:.3f}) {'met' if ok else 'missed'}")
        results.append((f"f grows no faster than n log n ({e_net:.3f} <= {nlogn:.3f})", ok))
    else:
        print("  f minus f with no words is not positive for every n: no fit")
        results.append(("f grows no faster than n log n (no fit)", False))

    if "a tail" in rss:
        ok = rss["a tail"] <= RSS_LIMIT_KIB
        print(f"a with {tail_bytes >> 20} MiB after the dictionary: peak RSS {rss['a tail'] / 1024:.2f} MiB "
              f"{'<=' if ok else '>'} {RSS_LIMIT_KIB // 1024} MiB {'met' if ok else 'missed'}")
        results.append((f"peak RSS <= {RSS_LIMIT_KIB // 1024} MiB for a with {tail_bytes >> 20} MiB after "
                        f"the dictionary ({rss['a tail'] / 1024:.2f} MiB)", ok))
    worst = max((rss[label], label) for label, _, _, _, _, _ in cases)
    ok = worst[0] <= RSS_LIMIT_KIB
    print(f"peak RSS: largest {worst[0] / 1024:.2f} MiB ({worst[1]}) "
          f"{'<=' if ok else '>'} {RSS_LIMIT_KIB // 1024} MiB {'met' if ok else 'missed'}")
    results.append((f"peak RSS <= {RSS_LIMIT_KIB // 1024} MiB for every command "
                    f"({worst[0] / 1024:.2f} MiB, {worst[1]})", ok))

    os.chdir(old_cwd)
    print()
    if args.smoke:
        print("smoke run: every command ran as it should; the figures of one tiny round mean nothing")
        return 0
    missed = [name for name, ok in results if not ok]
    print(f"targets: {len(results) - len(missed)} of {len(results)} met"
          + ("" if has_import else f", i pending"))
    for name, ok in results:
        print(f"  {'met' if ok else 'missed'}: {name}")
    return 1 if (missed and args.strict) else 0


if __name__ == "__main__":
    sys.exit(main())
