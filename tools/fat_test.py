#!/usr/bin/env python3
"""Power cuts on the handheld's FAT card, under Linux's own FAT driver.

Every command that writes the dictionary runs on a real FAT16 file system,
the card image as the first disk of a User-Mode Linux guest, mounted with
the guest kernel's vfat or msdos driver, the way the card is mounted when
the user keeps the dictionary on it. The guest boots with the host's root
as its own (hostfs), so it runs the program and reads the test's files
where they are on the host; tools/fat_guest.sh runs the one command. As
soon as the command has exited 0 the host kills the whole guest at once,
which is a power cut: no sync, no umount, and the guest's write-back is off,
so the card holds only what the program made the driver write. Then, from
the host:

  - fsck.vfat -n finds nothing to repair;
  - the card's root folder lists the dictionary once, under its 8.3 name
    with no long-name entry, and nothing the write left beside it;
  - the dictionary's DOS attributes are the ones it had (hidden and system
    stay set, for one);
  - the dictionary is byte for byte the new one, the result of the same
    command run on a copy on the host's own file system.

Each case (a mount type and a command) gets a fresh card and its own guest;
the guests run side by side.

  fat_test.py PROGRAM [CASE...] [-v] [--keep] [-j N]

CASE picks cases by name (`vfat/a`, `msdos/c-new`; `vfat` alone picks all
vfat cases); FAT_TEST_CASES does the same from the environment. -v (or
FAT_TEST_VERBOSE=1) shows, for each case, the guest's console, the
command's output, fsck's report and the card's listing; --keep (or
FAT_TEST_KEEP=1) keeps the work folder and names it. -j N (FAT_TEST_JOBS)
runs N guests at a time, 8 unless told; FAT_TEST_KERNEL names another UML
kernel than /usr/bin/linux.uml.

Exit status: 0 every case passed, 1 one failed, 77 no guest can be booted
here or the program cannot run in one (the reason on one line).
"""

import argparse
import concurrent.futures
import dataclasses
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
UML = os.environ.get("FAT_TEST_KERNEL", "/usr/bin/linux.uml")
MODULES = "/usr/lib/uml/modules"
GUEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fat_guest.sh")
CARD_KIB = 16 * 1024  # a 16 MiB card: FAT16, 2 KiB clusters
GUEST_MEM = "64M"
BOOT_SECONDS = 90  # from the start of the guest to its script's first line
RUN_SECONDS = 90  # from there to the command's exit (a lock wait is 30 s)
GONE_SECONDS = 10  # for the killed guest's processes to be gone
TOOL_PATH = os.environ.get("PATH", "") + ":/usr/sbin:/sbin"
ENV_C = {"LC_ALL": "C", "TZ": "UTC0"}


def sjis(text):
    return text.encode("cp932")


# ---- the fixtures --------------------------------------------------------

# A reading begins with one of ｱ..ﾜ (no reading begins with ﾝ) and goes on
# with any of ｱ..ﾝ; the written forms are JIS level-1 kanji, lead bytes
# 0x89-0x96, all of whose codes are characters.
FIRST_KANA = list(range(0xB1, 0xDD))
KANA = list(range(0xB1, 0xDE))
KANJI = [bytes([lead, trail]) for lead in range(0x89, 0x97)
         for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))]
POS = [b"", sjis("基名詞"), sjis("固地名"), sjis("固苗字"), sjis("動カ５"), sjis("基サ変")]


def card_words(count):
    """`count` words of two-kana readings, each reading once, as word-file
    lines (reading, written form, part of speech)."""
    words = []
    for i in range(count):
        reading = bytes([FIRST_KANA[i % len(FIRST_KANA)], KANA[(i // len(FIRST_KANA)) % len(KANA)]])
        written = KANJI[i] + KANJI[(i * 7 + 3) % len(KANJI)]
        words.append((reading, written, POS[i % len(POS)]))
    return words


def word_file(words):
    return b"".join(r + b"," + w + (b"," + p if p else b"") + b"\r\n" for r, w, p in words)


WORDS = card_words(400)
DELETED = WORDS[123]  # the word `d` deletes, with its part of speech
# `f`: new words, longer readings than any of WORDS.
NEW_WORDS = word_file([(sjis("ﾔﾏﾀﾞ"), sjis("山田"), sjis("固苗字")),
                       (sjis("ｱｵｿﾞﾗ"), sjis("青空"), sjis("基名詞")),
                       (sjis("ﾊｼﾙ"), sjis("走る"), sjis("動ラ５")),
                       (sjis("ﾖｺﾊﾏ"), sjis("横浜"), sjis("固地名")),
                       (sjis("ｶﾝｼﾞ"), sjis("漢字"), b"")])
# `i`: a Mozc user-dictionary export (UTF-8 TSV).
MOZC_TSV = ("とうきょう\t東京\t地名\t\n"
            "うみべ\t海辺\t名詞\t\n"
            "はしる\t走\t動詞ラ行五段\t\n"
            "しずか\t静か\t形容動詞\tメモ\n").encode("utf-8")


@dataclasses.dataclass
class Command:
    name: str
    args: list  # bytes, the word files' names as {words} / {tsv}
    target: str = "D.DIC"  # the dictionary the command writes
    attrib: str = ""  # mattrib flags given to D.DIC beforehand


COMMANDS = [
    Command("c-new", [b"c", b"-xc", b"-x", b"-o:NEW.DIC"], target="NEW.DIC"),
    Command("c", [b"c", b"-xc", b"-x", b"-o:D.DIC"]),
    Command("a", [b"a", b"-x", b"-o:D.DIC", b"\xb1\xb2", b"\x88\xa4"]),  # ｱｲ 愛
    Command("a-ascii", [b"a", b"-x", b"-o:D.DIC", b"AI", b"\x88\xa4"]),
    Command("d", [b"d", b"-x", b"-o:D.DIC"] + [k for k in DELETED if k]),
    Command("f", [b"f", b"-x", b"-o:D.DIC", b"{words}"]),
    Command("i", [b"i", b"-x", b"-o:D.DIC", b"{tsv}"]),
    Command("a-hidden-system", [b"a", b"-x", b"-o:D.DIC", b"\xb1\xb2", b"\x88\xa4"], attrib="+h +s"),
]
FILESYSTEMS = ["vfat", "msdos"]


# ---- running things ------------------------------------------------------

def run(argv, **kw):
    env = dict(os.environ, PATH=TOOL_PATH, MTOOLS_SKIP_CHECK="1", **kw.pop("env", {}))
    return subprocess.run(argv, capture_output=True, env=env, timeout=kw.pop("timeout", 60), **kw)


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def show(data, sep="\n"):
    """Program output (Shift-JIS on the C locale) for a UTF-8 terminal."""
    return sep.join(data.decode("cp932", errors="backslashreplace").replace("\r\n", "\n").strip("\n").split("\n"))


def tool(*names):
    for name in names:
        found = shutil.which(name, path=TOOL_PATH)
        if found:
            return found
    return None


def running_in_group(pgid):
    """Whether a process of the group is alive (not a zombie)."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()  # state, ppid, pgrp, ...
        if int(fields[2]) == pgid and fields[0] not in "ZX":
            return True
    return False


class Guests:
    """The guests that are running, so that every one of them is killed
    whatever ends the harness, and none starts after that."""

    def __init__(self):
        self.lock = threading.Lock()
        self.live = set()
        self.stopping = False

    def start(self, argv, console, cwd, env):
        with self.lock:
            if self.stopping:
                return None
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=console, stderr=subprocess.STDOUT,
                                    start_new_session=True, cwd=cwd, env=env)
            self.live.add(proc)
            return proc

    def kill(self, proc):
        """Kills the guest's every process at once (UML forks one for each
        process of the guest and helpers of its own, all in its process
        group) and waits until none is left running. The helpers that
        outlive the main process are reaped by init, in its own time: a
        zombie no longer writes the card, so it counts as gone."""
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=GONE_SECONDS)
        except subprocess.TimeoutExpired:
            pass
        deadline = time.monotonic() + GONE_SECONDS
        while running_in_group(proc.pid) and time.monotonic() < deadline:
            time.sleep(0.01)
        with self.lock:
            self.live.discard(proc)
        return not running_in_group(proc.pid)

    def kill_all(self):
        with self.lock:
            self.stopping = True
            live = list(self.live)
        for proc in live:
            self.kill(proc)


GUESTS = Guests()


@dataclasses.dataclass
class Boot:
    started: bool  # the guest's script ran
    done: str  # what the guest told (an exit status), or "" when it told nothing
    why: str  # why not, when it told nothing
    console: str
    seconds: float
    killed_clean: bool = True


def boot(case_dir, card, tmpdir=None):
    """Boots a guest on `card`, waits until it has run its command, and cuts
    the power. The guest's memory is a file that UML maps executable, in
    /dev/shm unless TMPDIR names another folder: `tmpdir` is that folder,
    for where /dev/shm is mounted noexec."""
    for name in ("started", "done", "done.new"):
        try:
            os.remove(os.path.join(case_dir, name))
        except FileNotFoundError:
            pass
    uml_dir = os.path.join(case_dir, "uml")
    os.makedirs(uml_dir, exist_ok=True)
    console_path = os.path.join(case_dir, "console.log")
    argv = [UML, "mem=" + GUEST_MEM, "root=/dev/root", "rootfstype=hostfs", "rootflags=/", "rw",
            "init=" + GUEST, "fat_case=" + case_dir, "ubda=" + card, "uml_dir=" + uml_dir,
            "con=null", "con0=null,fd:1", "ssl=null",
            # Two seconds less to boot: no legacy ptys, no zswap pool.
            "pty.legacy_count=0", "zswap.enabled=0"]
    env = dict(os.environ)
    if tmpdir:
        env["TMPDIR"] = tmpdir
    start = time.monotonic()
    with open(console_path, "wb") as console:
        proc = GUESTS.start(argv, console, case_dir, env)
    if proc is None:
        return Boot(False, "", "the harness is stopping", "", 0.0)
    started, done, why = False, "", ""
    started_at = None
    done_path = os.path.join(case_dir, "done")
    try:
        while True:
            if os.path.exists(done_path):
                break  # the power goes in `finally`, before anything else
            now = time.monotonic()
            if started_at is None and os.path.exists(os.path.join(case_dir, "started")):
                started, started_at = True, now
            if proc.poll() is not None:
                why = f"the guest stopped (status {proc.returncode})"
                break
            if started_at is None and now - start > BOOT_SECONDS:
                why = f"the guest did not start its script within {BOOT_SECONDS} s"
                break
            if started_at is not None and now - started_at > RUN_SECONDS:
                why = f"the command did not end within {RUN_SECONDS} s"
                break
            time.sleep(0.01)
    finally:
        killed_clean = GUESTS.kill(proc)
    seconds = time.monotonic() - start
    if os.path.exists(done_path):
        with open(done_path) as f:
            done = f.read().strip()
        started = True
    with open(console_path, "rb") as f:
        console_text = f.read().decode("utf-8", errors="replace")
    return Boot(started, done, why, console_text, seconds, killed_clean)


# ---- reading the card ----------------------------------------------------

DIRTY_OFFSET = 0x25  # FAT16 boot sector: the state byte; bit 0, mounted


def root_entries(card):
    """The live entries of a FAT16 card's root folder, in order: (name as
    stored, 11 bytes, attribute byte), the long-name pieces among them."""
    with open(card, "rb") as f:
        boot_sector = f.read(512)
        bps, _, reserved, fats, root_count = struct.unpack_from("<HBHBH", boot_sector, 11)
        fat_sectors = struct.unpack_from("<H", boot_sector, 22)[0]
        f.seek((reserved + fats * fat_sectors) * bps)
        data = f.read(root_count * 32)
    entries = []
    for i in range(0, len(data), 32):
        entry = data[i:i + 32]
        if entry[0] == 0:
            break
        if entry[0] == 0xE5:
            continue
        entries.append((entry[:11], entry[11]))
    return entries


def fsck(card, work):
    """fsck.vfat -n on a copy of the card whose mounted bit is cleared: the
    power went while the card was mounted, so the bit is always set and
    says nothing of what the program did. Returns (whether the bit was
    set, fsck's status, its report)."""
    copy = work + ".fsck"
    shutil.copyfile(card, copy)
    with open(copy, "r+b") as f:
        f.seek(DIRTY_OFFSET)
        state = f.read(1)[0]
        f.seek(DIRTY_OFFSET)
        f.write(bytes([state & ~1]))
    r = run([tool("fsck.vfat", "fsck.fat"), "-n", copy])
    os.remove(copy)
    report = (r.stdout + r.stderr).decode(errors="replace").replace(copy, "CARD")
    return bool(state & 1), r.returncode, report


FSCK_CLEAN = re.compile(r"^(fsck\.fat \S+ \(.*\)|CARD: \d+ files?, \d+/\d+ clusters|Leaving filesystem unchanged\.)$")
LEFTOVER = re.compile(r"^(MN.*\.TMP|\.mn.*\.tmp)$", re.IGNORECASE)


def card_names(card):
    r = run(["mdir", "-a", "-b", "-i", card, "::"])
    names = [line.strip()[3:] for line in r.stdout.decode(errors="replace").splitlines()
             if line.strip().startswith("::/")]
    return names


def attributes(card, name):
    """The DOS attribute letters mattrib shows (A, R, S, H), or None."""
    r = run(["mattrib", "-i", card, "::/" + name])
    m = re.match(r"^\s*([ARSH ]*?)\s*::/", r.stdout.decode(errors="replace"))
    return set(m.group(1).replace(" ", "")) if r.returncode == 0 and m else None


def copy_out(card, name, dest):
    r = run(["mcopy", "-n", "-i", card, "::/" + name, dest])
    if r.returncode != 0:
        return None
    with open(dest, "rb") as f:
        return f.read()


# ---- one case ------------------------------------------------------------

@dataclasses.dataclass
class Result:
    name: str
    problems: list
    details: list  # what -v shows
    boot: Boot = None


def describe(got, should, old):
    if got is None:
        return "cannot be copied off the card"
    if got == old:
        return "is the OLD dictionary"
    if not got:
        return "is empty (0 bytes)"
    return f"is neither the old nor the new dictionary ({len(got)} bytes)"


def run_case(fs, cmd, fixtures, work, program):
    name = f"{fs}/{cmd.name}"
    case_dir = os.path.join(work, f"{fs}-{cmd.name}")
    host_dir = os.path.join(case_dir, "host")
    os.makedirs(os.path.join(case_dir, "mnt"))
    os.makedirs(host_dir)
    problems, details = [], []
    args = [a.replace(b"{words}", fixtures["words"].encode()).replace(b"{tsv}", fixtures["tsv"].encode())
            for a in cmd.args]

    # The card: a copy of the one that holds the 400-word D.DIC.
    card = os.path.join(case_dir, "card.img")
    shutil.copyfile(fixtures["card"], card)
    if cmd.attrib:
        r = run(["mattrib", "-i", card] + cmd.attrib.split() + ["::/D.DIC"])
        if r.returncode != 0:
            return Result(name, [f"mattrib {cmd.attrib}: {r.stderr.decode(errors='replace')}"], details)
    old_attrs = attributes(card, "D.DIC")
    if old_attrs is None:
        return Result(name, ["mattrib cannot read D.DIC's attributes on the fresh card"], details)
    old = fixtures["dict"]

    # What the card must hold: the same command on the host's own disk.
    shutil.copyfile(fixtures["dict_path"], os.path.join(host_dir, "D.DIC"))
    r = run([program] + args, cwd=host_dir, env=ENV_C)
    if r.returncode != 0:
        return Result(name, [f"on the host the command itself fails (status {r.returncode}): {show(r.stderr)}"],
                      details)
    with open(os.path.join(host_dir, cmd.target), "rb") as f:
        new = f.read()

    with open(os.path.join(case_dir, "fs"), "w") as f:
        f.write(fs + "\n")
    with open(os.path.join(case_dir, "program"), "w") as f:
        f.write(program + "\n")
    with open(os.path.join(case_dir, "args"), "wb") as f:
        f.write(b"".join(a + b"\n" for a in args))

    b = boot(case_dir, card)
    if not b.started:  # once more, on a fresh card, the guest's memory in the work folder
        first = b
        shutil.copyfile(fixtures["card"], card)
        if cmd.attrib:
            run(["mattrib", "-i", card] + cmd.attrib.split() + ["::/D.DIC"])
        b = boot(case_dir, card, tmpdir=case_dir)
        details.append(f"first boot: {first.why}; console:\n{first.console.rstrip()}")
    details.append(f"guest: {b.seconds:.1f} s; console:\n{b.console.rstrip()}")
    if not b.killed_clean:
        problems.append("the guest's processes outlived SIGKILL")
    if not b.done:
        return Result(name, problems + [b.why], details, b)
    out, err = (read_bytes(os.path.join(case_dir, n)) for n in ("out", "err"))
    details.append(f"exit status in the guest: {b.done}\nstdout: {show(out)}\nstderr: {show(err)}")
    if b.done.startswith("setup:"):
        return Result(name, problems + [f"the guest could not run the command: {b.done}"], details, b)
    if b.done != "0":
        problems.append(f"the command failed on the {fs} card (status {b.done}): {show(err, ' / ') or show(out, ' / ')}")

    dirty, status, report = fsck(card, os.path.join(case_dir, "card"))
    details.append(f"fsck.vfat -n (status {status}):\n{report.rstrip()}")
    if not dirty:
        problems.append("the card was not mounted when the power went (its mounted bit is clear)")
    unclean = [line for line in report.splitlines() if line.strip() and not FSCK_CLEAN.match(line.strip())]
    if status != 0 or unclean:
        problems.append(f"fsck.vfat -n, status {status}: " + " / ".join(unclean))

    # After exit 0 the card holds the new dictionary; a command that fails
    # leaves it as it was.
    written = b.done == "0"
    names = card_names(card)
    listing = run(["mdir", "-a", "-i", card, "::"]).stdout.decode(errors="replace")
    details.append(f"mdir -a:\n{listing.rstrip()}")
    want = sorted({"D.DIC", cmd.target} if written else {"D.DIC"})
    if sorted(names) != want:
        left = [n for n in names if LEFTOVER.match(n)]
        problems.append(f"the card's root lists {names}, not {want}"
                        + (f"; left over from the write: {left}" if left else ""))
    long_names = [n for n, attr in root_entries(card) if attr == 0x0F]
    if long_names:
        problems.append(f"{len(long_names)} long-name entries in the card's root folder")

    for file in want:
        attrs = attributes(card, file)
        details.append(f"mattrib {file}: {''.join(sorted(attrs)) if attrs is not None else '?'}")
        # The archive bit is the driver's to set on a write; the others stay
        # as they were (a new dictionary has none).
        want_attrs = set() if file == "NEW.DIC" else old_attrs - {"A"}
        if attrs is None:
            problems.append(f"mattrib cannot read {file}'s attributes")
        elif attrs - {"A"} != want_attrs:
            problems.append(f"{file}'s attributes are {''.join(sorted(attrs)) or 'none'}, "
                            f"not {''.join(sorted(want_attrs)) or 'none'} (archive aside)")
        got = copy_out(card, file, os.path.join(case_dir, file + ".out"))
        should = new if written and file == cmd.target else old
        if got != should:
            problems.append(f"{file} {describe(got, should, old)}"
                            + ("" if written and file == cmd.target else " (it should be the old one)"))
    return Result(name, problems, details, b)


# ---- the whole run -------------------------------------------------------

def cannot_boot(results):
    """Why no guest could boot, from the consoles, when none did."""
    for r in results:
        if r.boot and r.boot.started:
            return None
    for r in results:
        if r.boot and "Run " in r.boot.console and "as init process" in r.boot.console:
            return None  # the kernel ran the script and the script failed: no reason to skip
    for r in results:
        if r.boot:
            lines = [line for line in r.boot.console.splitlines() if line.strip()]
            return f"the UML guest cannot boot here: {r.boot.why}: {lines[-1] if lines else 'no console output'}"
    return None


def make_fixtures(work, program):
    fixtures = {}
    fixtures["words"] = os.path.join(work, "new-words.txt")
    with open(fixtures["words"], "wb") as f:
        f.write(NEW_WORDS)
    fixtures["tsv"] = os.path.join(work, "mozc.tsv")
    with open(fixtures["tsv"], "wb") as f:
        f.write(MOZC_TSV)
    card_words_path = os.path.join(work, "card-words.txt")
    with open(card_words_path, "wb") as f:
        f.write(word_file(WORDS))
    dict_dir = os.path.join(work, "dict")
    os.makedirs(dict_dir)
    for argv in (["c", "-xc", "-x", "-o:D.DIC"], ["f", "-x", "-o:D.DIC", card_words_path]):
        r = run([program] + argv, cwd=dict_dir, env=ENV_C)
        if r.returncode != 0:
            raise SystemExit(f"cannot make the 400-word dictionary: {' '.join(argv)}: {show(r.stderr)}")
    fixtures["dict_path"] = os.path.join(dict_dir, "D.DIC")
    with open(fixtures["dict_path"], "rb") as f:
        fixtures["dict"] = f.read()
    card = os.path.join(work, "card.img")
    for argv in ([tool("mkfs.vfat", "mkfs.fat"), "-C", "-F", "16", "-i", "4d415255", card, str(CARD_KIB)],
                 ["mcopy", "-i", card, fixtures["dict_path"], "::/D.DIC"]):
        r = run(argv)
        if r.returncode != 0:
            raise SystemExit(f"cannot make the card: {argv[0]}: {r.stderr.decode(errors='replace')}")
    dirty, status, report = fsck(card, card)
    if dirty or status != 0:
        raise SystemExit(f"the fresh card is not clean: {report}")
    fixtures["card"] = card
    return fixtures


def preflight(program):
    if not os.access(UML, os.X_OK):
        return f"no {UML} (Debian's user-mode-linux)"
    said = run([UML, "--version"]).stdout.decode(errors="replace").strip()
    if not re.fullmatch(r"\d+\.\d+[\w.+~-]*", said):
        return f"{UML} --version says {said[:60]!r}, not the version of a UML kernel"
    version = said
    fat = os.path.join(MODULES, version, "kernel", "fs", "fat")
    for mod in ("fat", "vfat", "msdos"):
        if not os.path.isfile(os.path.join(fat, mod + ".ko")):
            return f"no {mod}.ko for the UML kernel {version} under {MODULES}"
    for names in (("mkfs.vfat", "mkfs.fat"), ("fsck.vfat", "fsck.fat"), ("mcopy",), ("mdir",), ("mattrib",),
                  ("insmod",)):
        if not tool(*names):
            return f"no {names[0]} (dosfstools, mtools, kmod)"
    with open(program, "rb") as f:
        if b"__asan_init" in f.read():
            # ASan puts its shadow memory at 0x7fff8000-0x10007fff7fff; a
            # guest process of UML ends its address space at 0x7fc0000000,
            # with its libraries inside that range, so ASan aborts at start
            # ("Shadow memory range interleaves with an existing memory
            # mapping"), whatever mem= the guest has.
            return "the program is built with AddressSanitizer, which cannot map its shadow memory in a UML guest"
    if re.search(r"\s", tempfile.gettempdir()):
        return f"the temporary folder {tempfile.gettempdir()!r} has white space, which the guest's command line cannot hold"
    return None


def main():
    ap = argparse.ArgumentParser(description="Power cuts on a FAT card under Linux's FAT driver, in UML guests.")
    ap.add_argument("program")
    ap.add_argument("cases", nargs="*")
    ap.add_argument("-v", "--verbose", action="store_true", default=os.environ.get("FAT_TEST_VERBOSE") == "1")
    ap.add_argument("--keep", action="store_true", default=os.environ.get("FAT_TEST_KEEP") == "1")
    ap.add_argument("-j", "--jobs", type=int, default=int(os.environ.get("FAT_TEST_JOBS", "0")))
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    wanted = opts.cases or os.environ.get("FAT_TEST_CASES", "").split()
    cases = [(fs, c) for fs in FILESYSTEMS for c in COMMANDS
             if not wanted or f"{fs}/{c.name}" in wanted or fs in wanted]
    if not cases:
        print(f"no case is called {' '.join(wanted)}; the cases: "
              + " ".join(f"{fs}/{c.name}" for fs in FILESYSTEMS for c in COMMANDS))
        return 1

    why = preflight(program)
    if why:
        print(f"SKIP: {why}")
        return SKIP

    work = tempfile.mkdtemp(prefix="marunote-fat-")
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(1))  # so that `finally` kills the guests
    start = time.monotonic()
    try:
        fixtures = make_fixtures(work, program)
        jobs = opts.jobs or min(len(cases), 8)  # the guests mostly wait: 8 fit 2 cores
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
        try:
            results = list(pool.map(lambda fc: run_case(fc[0], fc[1], fixtures, work, program), cases))
        finally:
            pool.shutdown(wait=False, cancel_futures=True)
        reason = cannot_boot(results)
        if reason:
            print(f"SKIP: {reason}")
            return SKIP
        failed = 0
        for r in results:
            print(f"{'FAIL' if r.problems else 'ok  '} {r.name}"
                  + (f" ({r.boot.seconds:.1f} s in the guest)" if r.boot else ""))
            for p in r.problems:
                print(f"       {p}")
            if opts.verbose:
                for d in r.details:
                    print("    " + d.replace("\n", "\n    "))
            failed += bool(r.problems)
        print(f"{len(results) - failed} passed, {failed} failed ({time.monotonic() - start:.1f} s, {jobs} guests at a time)")
        return 1 if failed else 0
    finally:
        GUESTS.kill_all()
        if opts.keep:
            print(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
