#!/usr/bin/env python3
"""A busy board: many nodes test real uploads at once on one shared board while runs are killed.

N nodes, each with its own node directory (PCBOARD.SYS, PCBOARD.DAT, caller log, description
file), work directory and no modem line, test a stream of uploads with sift through the real
adapters, ClamAV, pixspec, the message bases and dos-zdcs. They share one board: the upload and
fail directories, the message bases, the duplicate index. Odd nodes take descriptions from
PCBoard's UPDESC file, even nodes from ProDoor's list of uploads ($DOOR.NAM), which grows with
every upload of the node. The stream mixes good ZIP, ARJ and LZH archives (unique contents),
damaged and too old ones, the EICAR test file, TD0 disk images good and bad, GIF pictures good
and bad, duplicates (the bytes of an earlier good upload of the node), repacks (its members in
another format) and members with hostile names.

A share of the runs is killed with SIGKILL at a random moment: sift itself or one of its tools
(a descendant found through /proc). Afterwards the board is read as a board reads it (PCBFail.Txt
in the node's BBS directory, "held for the SysOp" in the caller log, the fail directory) and the
report says: every upload accounted for and kept byte for byte when not posted; every
description entry present once and whole; the message bases clean by msgscan with one message
per refusal; the duplicate index against dos-zdcs --stats; staging directories, work directories
and processes left; the killed runs by where they were killed and what the board shows; the
throughput. The seed is printed so that a stream can be repeated.

Exit 0 when nothing was lost, left or shown wrongly; 1 when the report lists findings; 2 on a
usage or set-up error.

Usage: bench/soak.py BUILD_DIR [--nodes N] [--uploads N] [--kill-percent P] [--kill-within MS]
                     [--seed S] [--keep DIR] [--clamd]
"""
import argparse
import collections
import ctypes
import os
import random
import re
import shutil
import signal
import socket
import sqlite3
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

EICAR = (b"X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*")
OLD_TIME = time.mktime((1995, 6, 1, 12, 0, 0, 0, 0, -1))
WORDS = ("board upload sysop node caller archive message door modem baud file area "
         "conference utility game tool text picture driver").split()
# Kinds of upload, how often each comes, and the verdict of a whole run on a quiet board.
KINDS = {
    "good": (34, "passed"),
    "damaged": (8, "refused"),
    "old": (6, "refused"),
    "eicar": (6, "refused"),
    "td0-bad": (4, "refused"),
    "td0-good": (3, "passed"),
    "gif-good": (6, "passed"),
    "gif-bad": (5, "refused"),
    "duplicate": (8, "refused"),
    "repack": (7, "refused"),
    "hostile": (9, "passed"),
}
KIND_LETTERS = {"good": "G", "damaged": "C", "old": "O", "eicar": "V", "td0-bad": "T",
                "td0-good": "K", "gif-good": "P", "gif-bad": "B", "duplicate": "D",
                "repack": "R", "hostile": "H"}
# The message templates as the posted texts show them: a line that only that template has.
TEMPLATE_MARKS = {
    "FileCRC": "The archive is damaged",
    "OldDate": "This board takes only files",
    "UsrVirus": "The virus scanner found an infection",
    "SysVirus": "Virus alert on node",
    "BadTD0": "A TD0 disk image inside it is damaged",
    "GifFail": "The picture is damaged",
    "dupes": "This file is already on the board",
    "ImbedCRC": "An archive inside",
    "UnAccept": "are not accepted on this board",
    "Trashcan": "does not carry",
    "SysHeld": "Upload held on node",
}
# What a refusal posts, by the test named in the run's log line.
REFUSAL_TEMPLATES = {
    "the CRC checking test": ["FileCRC"],
    "the DATE checking test": ["OldDate"],
    "the VIRUS test": ["UsrVirus", "SysVirus"],
    "the TD0 test": ["BadTD0"],
    "the GIF test": ["GifFail"],
    "the duplicate check": ["dupes"],
    "the embedded archives' CRC checking test": ["ImbedCRC"],
    "an unaccepted format": ["UnAccept"],
    "the TRASHCAN test": ["Trashcan"],
}
UPLOAD_NAME = re.compile(r"[A-Z]\d{7}\.(?:ZIP|ARJ|LZH|GIF)")
# What sift writes to the console before its start-up claims the upload: the cursor hidden and
# put home. The status frame follows the claim.
START_UP_CONSOLE_BYTES = len("\x1b[?25l\x1b[1;1H")


def fail_setup(text):
    print("soak: " + text, file=sys.stderr)
    sys.exit(2)


# ----- processes ---------------------------------------------------------------------------------

class Reaper:
    """Waits for every child of this process, and for the orphans of killed runs, whose parent this
    process becomes (a child subreaper): so they are seen to end, and never left as zombies."""

    def __init__(self):
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(36, 1, 0, 0, 0) != 0:  # PR_SET_CHILD_SUBREAPER
            fail_setup("cannot become the subreaper of the runs' processes")
        self._cond = threading.Condition()
        self._statuses = {}
        self._claimed = set()
        self.orphans = []  # (pid, end time) of processes that nobody here started
        threading.Thread(target=self._loop, daemon=True).start()

    def _loop(self):
        while True:
            try:
                pid, status = os.waitpid(-1, 0)
            except ChildProcessError:
                time.sleep(0.005)
                continue
            with self._cond:
                self._statuses[pid] = (status, time.monotonic())
                self._cond.notify_all()

    def claim(self, pid):
        with self._cond:
            self._claimed.add(pid)

    def wait(self, pid, timeout=None):
        """The wait status and end time of a child, or None when it runs on past the timeout."""
        deadline = None if timeout is None else time.monotonic() + timeout
        with self._cond:
            while pid not in self._statuses:
                left = None if deadline is None else deadline - time.monotonic()
                if left is not None and left <= 0:
                    return None
                self._cond.wait(left)
            self._claimed.discard(pid)
            return self._statuses.pop(pid)

    def unclaimed(self):
        """Processes that ended with nobody waiting for them: the orphans of killed runs."""
        with self._cond:
            return [pid for pid in self._statuses if pid not in self._claimed]


REAPER = None
SPAWN_LOCK = threading.Lock()


def spawn(argv, cwd=None, env=None, output=None):
    """Starts a program (stdout and stderr to the file `output`, or discarded); its pid."""
    out = open(output, "wb") if output else subprocess.DEVNULL
    try:
        with SPAWN_LOCK:
            proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT)
            REAPER.claim(proc.pid)
    finally:
        if output:
            out.close()
    proc.returncode = 0  # the reaper waits for it; Popen must not
    return proc.pid


def run(argv, cwd=None, env=None, timeout=600):
    """Runs a program to its end: (exit code, output)."""
    fd, path = tempfile.mkstemp(prefix="soak-out-")
    os.close(fd)
    try:
        pid = spawn(argv, cwd, env, path)
        got = REAPER.wait(pid, timeout)
        if got is None:
            os.kill(pid, signal.SIGKILL)
            got = REAPER.wait(pid)
        with open(path, "rb") as f:
            output = f.read().decode("latin-1")
        return exit_code(got[0]), output
    finally:
        os.unlink(path)


def run_checked(argv, cwd=None, env=None):
    code, output = run(argv, cwd, env)
    if code != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), code, output[-500:]))
    return output


def exit_code(status):
    return -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)


def process_table():
    """pid -> (parent pid, state, command name) of every process."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                data = f.read().decode("latin-1")
        except OSError:
            continue
        close = data.rfind(")")
        fields = data[close + 2:].split()
        table[int(entry)] = (int(fields[1]), fields[0], data[data.find("(") + 1:close])
    return table


def descendants(pid):
    table = process_table()
    children = collections.defaultdict(list)
    for child, (parent, state, _) in table.items():
        if state != "Z":
            children[parent].append(child)
    found, pending = [], [pid]
    while pending:
        for child in children[pending.pop()]:
            found.append(child)
            pending.append(child)
    return found


def program_name(pid):
    try:
        return os.path.basename(os.readlink("/proc/%d/exe" % pid))
    except OSError:
        try:
            with open("/proc/%d/comm" % pid) as f:
                return f.read().strip()
        except OSError:
            return "?"


def tagged_processes(tag):
    """(pid, program, run) of live processes whose environment carries this soak's tag."""
    mark = ("SOAK_TAG=" + tag).encode()
    found = []
    for pid, (_, state, _) in process_table().items():
        if state == "Z":
            continue
        try:
            with open("/proc/%d/environ" % pid, "rb") as f:
                entries = f.read().split(b"\0")
        except OSError:
            continue
        if mark in entries:
            run_name = next((e[9:].decode() for e in entries if e.startswith(b"SOAK_RUN=")), "?")
            found.append((pid, program_name(pid), run_name))
    return found


# ----- the system log ----------------------------------------------------------------------------

class LogListener:
    """The local log socket the runs write their one line to (DOSSYSLOG)."""

    def __init__(self, path):
        self.path = path
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(path)
        self.lines = collections.defaultdict(list)  # upload name -> log lines
        self._cond = threading.Condition()
        threading.Thread(target=self._loop, daemon=True).start()

    def _loop(self):
        while True:
            data = self.sock.recv(65536).decode("latin-1")
            found = re.search(r"upload (\S+): (.*)$", data, re.S)
            if not found:
                continue
            name = found.group(1).split("\\")[-1]
            with self._cond:
                self.lines[name].append(found.group(2).strip())
                self._cond.notify_all()

    def line_of(self, name, wait):
        with self._cond:
            self._cond.wait_for(lambda: self.lines.get(name), wait)
            lines = self.lines.get(name, [])
            return lines[-1] if lines else None


# ----- making uploads ----------------------------------------------------------------------------

def gif_bytes(rng, token):
    """A small GIF89a picture with a comment naming the upload, so that every one is unique."""
    width, height = rng.choice([(2, 2), (4, 2), (2, 4)])
    palette = bytes(rng.randrange(256) for _ in range(6))
    head = b"GIF89a" + struct.pack("<HH", width, height) + b"\x80\x00\x00" + palette
    comment = b"\x21\xfe" + bytes([len(token)]) + token.encode() + b"\x00"
    # Every pixel colour 0: LZW minimum code size 2 (clear 4, end 5), a clear code before every
    # two pixels so that the table never grows past 3-bit codes.
    pixels = width * height
    codes = []
    for done in range(0, pixels, 2):
        codes += [4] + [0] * min(2, pixels - done)
    codes.append(5)
    bits, nbits, out = 0, 0, bytearray()
    size = 3
    for code in codes:
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    image = (b"\x2c" + struct.pack("<HHHH", 0, 0, width, height) + b"\x00\x02" +
             bytes([len(out)]) + bytes(out) + b"\x00")
    return head + comment + image + b"\x3b"


def td0_image(good):
    """A TD0 disk image header: its signature and the CRC-16 the tester checks."""
    head = b"TD\x00\x15\x00\x02\x00\x00\x00\x01"
    crc = 0
    for byte in head:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0xA097) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    image = head + struct.pack("<H", crc if good else crc ^ 0x5A5A)
    return image + bytes(200)


class Upload:
    """One upload of the stream: what it is, its bytes, and what the run made of it."""

    def __init__(self, node, seq, kind, fmt):
        self.node = node
        self.seq = seq
        self.kind = kind
        self.fmt = fmt  # ZIP, ARJ, LZH or GIF
        self.name = "%s%02d%05d.%s" % (KIND_LETTERS[kind], node, seq, fmt)
        self.token = "T%02d%05d" % (node, seq)
        self.members = {}  # name -> (bytes, mtime) as packed
        self.source = None  # the earlier upload a duplicate or repack copies
        self.diz = []  # FILE_ID.DIZ lines, when the archive has one
        self.with_diz = False
        self.advert = False  # an advertising file that the board removes
        self.typed = "Upload %s, typed by the caller" % self.token
        self.original = b""
        self.result = {}


class UploadMaker:
    """Makes a node's uploads with the real archivers in a scratch directory off the board."""

    def __init__(self, scratch, rng):
        self.scratch = scratch
        self.rng = rng
        os.makedirs(scratch, exist_ok=True)

    def text(self, token, size):
        words = [self.rng.choice(WORDS) for _ in range(size // 6)]
        return ("%s %s\r\n" % (token, " ".join(words))).encode()

    def pack(self, fmt, members, stored=False):
        """The archive of the members, made by the real archiver; its bytes."""
        src = tempfile.mkdtemp(dir=self.scratch)
        try:
            names = []
            for name, (data, mtime) in members.items():
                path = os.path.join(src, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
                os.utime(path, (mtime, mtime))
                names.append(name)
            archive = os.path.join(src, "OUT." + fmt)
            if fmt == "ZIP":
                run_checked(["zip", "-q", "-X"] + (["-0"] if stored else []) +
                            [archive] + names, cwd=src)
            elif fmt == "ARJ":
                run_checked(["arj", "a", "-y"] + (["-m0"] if stored else []) + [archive] + names,
                            cwd=src)
            else:
                run_checked(["lha", "aq" + ("z" if stored else ""), archive] + names, cwd=src)
            with open(archive, "rb") as f:
                return f.read()
        finally:
            shutil.rmtree(src, ignore_errors=True)

    def fresh_members(self, up, count, mtime=None):
        mtime = mtime or time.time() - self.rng.randrange(86400, 86400 * 300)
        for i in range(count):
            up.members["%s%d.TXT" % (self.rng.choice(["READ", "DOC", "NOTE", "INFO"]), i)] = (
                self.text(up.token + "-%d" % i, self.rng.randrange(1500, 12000)), mtime)

    def add_diz(self, up):
        up.diz = ["%s utility %d.%d - does board things" % (up.token, self.rng.randrange(1, 9),
                                                           self.rng.randrange(10)),
                  "second line of %s" % up.token]
        up.members["FILE_ID.DIZ"] = (("\r\n".join(up.diz) + "\r\n").encode(), time.time() - 3600)

    def make(self, up, sources):
        rng = self.rng
        kind = up.kind
        if kind == "good":
            self.fresh_members(up, rng.randrange(2, 6))
            if up.with_diz:
                self.add_diz(up)
            if up.advert:
                up.members["BBSAD.TXT"] = (b"Call the Other Board!\r\n" + up.token.encode(),
                                           time.time() - 7200)
            up.original = self.pack(up.fmt, up.members)
        elif kind == "damaged":
            self.fresh_members(up, 1)
            name = next(iter(up.members))
            up.members[name] = (up.members[name][0] * 4, up.members[name][1])
            data = bytearray(self.pack(up.fmt, up.members, stored=True))
            at = len(data) // 2
            data[at] ^= 0x55
            data[at + 1] ^= 0x0F
            up.original = bytes(data)
        elif kind == "old":
            self.fresh_members(up, rng.randrange(1, 4), mtime=OLD_TIME)
            up.original = self.pack(up.fmt, up.members)
        elif kind == "eicar":
            self.fresh_members(up, 1)
            up.members["EICAR.COM"] = (EICAR, time.time() - 3600)
            up.original = self.pack(up.fmt, up.members)
        elif kind in ("td0-bad", "td0-good"):
            self.fresh_members(up, 1)
            up.members["DISK.TD0"] = (td0_image(kind == "td0-good") + up.token.encode(),
                                      time.time() - 3600)
            up.original = self.pack(up.fmt, up.members)
        elif kind == "gif-good":
            up.original = gif_bytes(rng, up.token)
        elif kind == "gif-bad":
            up.original = gif_bytes(rng, up.token)[:rng.randrange(7, 20)]
        elif kind in ("duplicate", "repack"):
            up.source = sources
            up.members = dict(sources.members)
            up.diz = sources.diz
            if kind == "duplicate":
                up.original = sources.original
            else:
                up.original = self.pack(up.fmt, up.members)
        elif kind == "hostile":
            self.fresh_members(up, 1)
            now = time.time() - 3600
            names = ["read me now.txt", "semi;colon.txt", "$(touch PWNED).txt",
                     "`touch PWNED`.txt", "sub dir/in; side $(id).txt", "L" * 120 + ".txt"]
            if up.fmt == "ZIP":
                names.append("-TT=touch PWNED")
            for i, name in enumerate(names):
                up.members[name] = (self.text(up.token + "-h%d" % i, 800), now)
            if up.fmt == "ZIP":
                # Only a ZIP made by hand can carry a member that climbs out of its folder, or
                # one whose name the archiver would take for an option.
                up.members["../escape-%s.txt" % up.token] = (self.text(up.token + "-e", 500), now)
                up.original = self.handmade_zip(up.members)
            else:
                up.original = self.pack(up.fmt, up.members)

    @staticmethod
    def handmade_zip(members):
        path = tempfile.mktemp(suffix=".zip")
        try:
            with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
                for name, (data, mtime) in members.items():
                    info = zipfile.ZipInfo(name, time.localtime(mtime)[:6])
                    info.compress_type = zipfile.ZIP_DEFLATED
                    z.writestr(info, data)
            with open(path, "rb") as f:
                return f.read()
        finally:
            if os.path.exists(path):
                os.unlink(path)


def plan_stream(node, count, rng):
    """The node's uploads in order: kinds drawn by weight, formats mixed."""
    names = list(KINDS)
    weights = [KINDS[k][0] for k in names]
    stream = []
    for seq in range(1, count + 1):
        kind = rng.choices(names, weights)[0]
        good_before = [u for u in stream if u.kind == "good" and not u.advert]
        if kind in ("duplicate", "repack") and not good_before:
            kind = "good"
        if kind.startswith("gif"):
            fmt = "GIF"
        elif kind in ("eicar", "td0-bad", "td0-good"):
            fmt = rng.choice(["ZIP", "ZIP", "ARJ", "LZH"])
        else:
            fmt = rng.choice(["ZIP", "ZIP", "ARJ", "LZH"])
        source = None
        if kind in ("duplicate", "repack"):
            source = rng.choice(good_before)
            fmt = source.fmt if kind == "duplicate" else rng.choice(
                [f for f in ("ZIP", "ARJ", "LZH") if f != source.fmt])
        up = Upload(node, seq, kind, fmt)
        up.source = source
        if kind == "good":
            up.with_diz = rng.random() < 0.6
            up.advert = rng.random() < 0.2
        stream.append(up)
    return stream


# ----- the board ---------------------------------------------------------------------------------

class Board:
    """The shared board, drive C:, and its nodes."""

    def __init__(self, root, build, source, nodes, clamd_config):
        self.root = root
        self.c = os.path.join(root, "c")
        self.bin = os.path.join(build, "bin")
        self.nodes = nodes
        c = self.c
        for d in ("SIFT/BIN", "SIFT/FAIL", "SIFT/MSGS", "UPLOADS", "MSGS", "PCB", "TMP"):
            os.makedirs(os.path.join(c, d), exist_ok=True)
        for prog in os.listdir(self.bin):
            os.symlink(os.path.join(self.bin, prog), os.path.join(c, "SIFT/BIN", prog))
        board = os.path.join(source, "board")
        config = open(os.path.join(board, "SIFT000.CFG"), "rb").read().decode("latin-1")
        # The shared GIF upload log: every node's pictures in one file.
        config = re.sub(r"(?m)^pixspecparms=.*$", r"pixspecparms=/L:C:\\SIFT\\GIFLOG", config)
        self.write("SIFT/SIFT000.CFG", config.replace("\r\n", "\n").replace("\n", "\r\n"))
        shutil.copy(os.path.join(board, "SERROR.DAT"), os.path.join(c, "SIFT"))
        for name in os.listdir(board):
            if name.endswith(".Msg"):
                shutil.copy(os.path.join(board, name), os.path.join(c, "SIFT/MSGS", name))
        self.write("SIFT/TRASHCAN.LST", "PORN\r\nWAREZ\r\n")
        self.write("SIFT/ADCRC.LST", "")
        self.write("SIFT/ADNAMES.LST", "BBSAD.TXT\r\n")
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("DOS", "SIFT", "PCB"))}
        self.env.update({
            "DOSDRIVES": "C=" + c,
            "DOSCONSOLE": "raw",
            "SIFT_DUPINDEX": os.path.join(c, "SIFT", "DUPINDEX.DB"),
            "SIFT_SCAN_TEST_SIGNATURE_ONLY": "yes",
            "SIFT_EXIT_STATUS": "yes",
            "TMPDIR": os.path.join(c, "TMP"),
        })
        # In a sanitized build the leak check at a program's end stops the world through a helper
        # child; a kill of "one of sift's tools" that hits it leaves sift waiting for it forever.
        # Leaks are the other tests' business: here the runs end as a release build's do.
        self.env["ASAN_OPTIONS"] = ":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        if clamd_config:
            self.env["SIFT_CLAMD_CONFIG"] = clamd_config
        else:
            self.env["SIFT_CLAMD_CONFIG"] = os.path.join(root, "no-clamd.conf")
        # Two conferences, each with its own message base; odd nodes call from conference 1.
        self.bases = ["C:\\MSGS\\MAIN", "C:\\MSGS\\CONF1"]
        for base in self.bases:
            run_checked([self.program("msgscan"), "--create", base], env=self.env)
        names = []
        for base in self.bases:
            names += ["" if line != 10 else base for line in range(1, 34)]
        self.write("PCB/CNAMES", "".join(line + "\r\n" for line in names))
        for node in range(1, nodes + 1):
            self.make_node(node)

    def program(self, name):
        return os.path.join(self.bin, name)

    def host(self, relative):
        return os.path.join(self.c, relative)

    def write(self, relative, text):
        data = text.encode("latin-1") if isinstance(text, str) else text
        with open(self.host(relative), "wb") as f:
            f.write(data)

    @staticmethod
    def prodoor(node):
        return node % 2 == 0

    def make_node(self, node):
        pcb = "NODE%d/PCB" % node
        os.makedirs(self.host(pcb), exist_ok=True)
        record = bytearray(b" " * 144)
        record[6:8] = b"-1"
        record[11:12] = b"Y"
        record[84:109] = ("CALLER ON NODE %d" % node).ljust(25).encode()
        record[111] = node
        record[142:144] = struct.pack("<H", node % 2)
        self.write(pcb + "/PCBOARD.SYS", bytes(record))
        lines = [""] * 179
        lines[29] = "C:\\NODE%d\\PCB\\CALLER" % node
        lines[30] = "C:\\PCB\\CNAMES"
        lines[51] = "NONE"
        lines[89] = str(self.nodes)
        lines[178] = "C:\\NODE%d\\PCB\\" % node
        self.write(pcb + "/PCBOARD.DAT", "".join(line + "\r\n" for line in lines))
        self.write(pcb + "/CALLER%d" % node, "")
        if self.prodoor(node):
            self.write(pcb + "/$DOOR.NAM", "")

    def node_env(self, node, tag, run_name):
        env = dict(self.env)
        env["SOAK_TAG"] = tag
        env["SOAK_RUN"] = run_name
        if self.prodoor(node):
            env["PCBDOOR"] = "PRODOOR"
        return env


# ----- reading the board -------------------------------------------------------------------------

def find_ci(directory, name):
    """The host path of `name` in `directory` matched without regard to case, or None."""
    try:
        for entry in os.listdir(directory):
            if entry.lower() == name.lower():
                return os.path.join(directory, entry)
    except OSError:
        pass
    return None


def crlf_lines(data):
    text = data.decode("latin-1")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


DATE_LINE = re.compile(r"^\| (\d+ files - )?New:[0-9-]*  Old:[0-9-]*$")
MARK_LINE = re.compile(r"^\| Sifter > .+$")


def check_description_lines(up, texts):
    """Problems with an upload's description texts (first line, then the '| ' lines): each piece
    whole and there once: the typed text or FILE_ID.DIZ, a date line, a refusal mark."""
    problems = []
    if not texts:
        return ["no description"]
    first = texts[0]
    rest = texts[1:]
    if first.lstrip("/") == up.typed:
        pass
    elif up.diz and first.lstrip("/") == up.diz[0]:
        for line in up.diz[1:]:
            if not rest or rest[0] != "| " + line:
                problems.append("FILE_ID.DIZ line %r missing or cut" % line)
                break
            rest = rest[1:]
    else:
        problems.append("first line %r is neither the typed description nor FILE_ID.DIZ" % first)
    dates = [t for t in rest if DATE_LINE.match(t)]
    marks = [t for t in rest if MARK_LINE.match(t)]
    others = [t for t in rest if not DATE_LINE.match(t) and not MARK_LINE.match(t)]
    if len(dates) > 1:
        problems.append("%d date lines" % len(dates))
    if len(marks) > 1:
        problems.append("%d refusal marks" % len(marks))
    if others:
        problems.append("lines that belong to no piece: %r" % others)
    joined = "\n".join(texts)
    typed = first.lstrip("/") == up.typed
    own = up.token if typed else (up.diz[0].split()[0] if up.diz else up.token)
    others = sorted(set(re.findall(r"T\d{7}", joined)) - {own})
    if others:
        problems.append("another upload's text (%s) in it" % others[0])
    if joined.count(own) != (1 if typed else len(up.diz)):
        problems.append("its own text %d times" % joined.count(own))
    up.result["marked"] = bool(marks)
    return problems


def updesc_texts(data):
    lines = crlf_lines(data)
    if not lines:
        return []
    texts = [lines[0][33:]]
    for line in lines[1:]:
        texts.append(line[31:] if line.startswith(" " * 31) else "!" + line)
    return texts


def door_nam_entries(data):
    """name line -> list of entries (each the list of its '|' lines, and whether it is closed)."""
    lines = crlf_lines(data)
    entries = collections.defaultdict(list)
    i = 0
    while i < len(lines):
        name = lines[i]
        i += 1
        body = []
        while i < len(lines) and lines[i].startswith("|"):
            body.append(lines[i])
            i += 1
        closed = i < len(lines) and lines[i] == ""
        if closed:
            i += 1
        entries[name].append((body, closed))
    return entries


def archive_members(fmt, data, scratch):
    """name -> bytes of an archive's members, unpacked by the real tool (for comparing uploads
    whose comment a passing stage rewrote)."""
    if fmt == "ZIP":
        path = tempfile.mktemp(dir=scratch)
        with open(path, "wb") as f:
            f.write(data)
        try:
            with zipfile.ZipFile(path) as z:
                return {i.filename: z.read(i) for i in z.infolist()}
        finally:
            os.unlink(path)
    work = tempfile.mkdtemp(dir=scratch)
    try:
        arc = os.path.join(work, "A." + fmt)
        with open(arc, "wb") as f:
            f.write(data)
        out = os.path.join(work, "out")
        os.mkdir(out)
        if fmt == "ARJ":
            run(["arj", "x", "-y", arc, out + "/"], cwd=work)
        else:
            run(["lha", "xqw=" + out, arc], cwd=work)
        found = {}
        for top, _, files in os.walk(out):
            for name in files:
                path = os.path.join(top, name)
                found[os.path.relpath(path, out)] = open(path, "rb").read()
        return found
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ----- the soak ----------------------------------------------------------------------------------

class Soak:
    def __init__(self, args):
        self.args = args
        self.seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
        self.tag = "soak-%d-%d" % (os.getpid(), self.seed)
        self.findings = collections.defaultdict(list)  # heading -> lines
        self.lock = threading.Lock()
        self.durations = collections.defaultdict(list)
        self.killed_pids = set()  # processes this soak killed itself

    def find(self, heading, text):
        with self.lock:
            self.findings[heading].append(text)

    def estimate(self, kind):
        with self.lock:
            times = self.durations.get(kind) or [t for ts in self.durations.values() for t in ts]
            return statistics.median(times) if times else 1.5

    # -- one run --

    def run_upload(self, board, up, rng):
        node = up.node
        pcb = board.host("NODE%d/PCB" % node)
        if board.prodoor(node):
            with open(os.path.join(pcb, "$DOOR.NAM"), "ab") as f:
                f.write(("C:\\UPLOADS\\%s\r\n| %s\r\n\r\n" % (up.name, up.typed)).encode())
        else:
            board.write("NODE%d/PCB/UPDESC.%d" % (node, node),
                        "%-33s%s\r\n" % (up.name, up.typed))
        fail_file = find_ci(pcb, "PCBFail.Txt")
        if fail_file:
            os.unlink(fail_file)
        with open(board.host("UPLOADS/" + up.name), "wb") as f:
            f.write(up.original)

        kill = rng.random() * 100 < self.args.kill_percent
        latest = self.estimate(up.kind)
        if self.args.kill_within is not None:
            latest = min(latest, self.args.kill_within / 1000)
        kill_at = rng.uniform(0, latest) if kill else None
        kill_tool = rng.random() < 0.5
        console = os.path.join(self.logs, up.name + ".out")
        env = board.node_env(node, self.tag, up.name)
        started = time.monotonic()
        pid = spawn([board.program("sift"), "C:\\UPLOADS\\" + up.name, "C:\\NODE%d\\PCB" % node,
                     "C:\\SIFT"], cwd=board.host("NODE%d" % node), env=env, output=console)
        killed = None
        got = None
        if kill:
            got = REAPER.wait(pid, kill_at)
            if got is None:
                killed, got = self.kill(pid, kill_tool, started, rng)
        if got is None:
            got = REAPER.wait(pid, 900)
        if got is None:
            self.find("runs that hung", "%s: sift still ran after 900 s; killed" % up.name)
            os.kill(pid, signal.SIGKILL)
            got = REAPER.wait(pid)
        status, ended = got
        up.result["seconds"] = ended - started
        up.result["exit"] = exit_code(status)
        up.result["killed"] = killed
        # What the run's own processes do after sift ended (orphans of a kill end by SIGTERM).
        left_at = time.monotonic()
        while True:
            alive = [p for p in tagged_processes(self.tag) if p[2] == up.name]
            if not alive or time.monotonic() - left_at > 10:
                break
            time.sleep(0.02)
        if alive:
            self.find("processes left", "%s: %s still running 10 s after sift ended" % (
                up.name, ", ".join("%s (pid %d)" % (p[1], p[0]) for p in alive)))
        up.result["after_seconds"] = time.monotonic() - left_at
        if killed is None and up.result["exit"] >= 0:
            with self.lock:
                self.durations[up.kind].append(up.result["seconds"])
        sift_ended = killed is None or killed["where"] != "sift"
        up.result["log"] = board_log = self.log.line_of(up.name, 0.5 if sift_ended else 0)
        with open(console, "rb") as f:
            up.result["console"] = f.read()
        self.read_board(board, up, board_log)

    def kill(self, pid, want_tool, started, rng):
        """SIGKILL to sift or to one of its tools: where it went (None when sift ended first), and
        sift's wait status when it ended meanwhile."""
        if want_tool:
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                tools = descendants(pid)
                if tools:
                    target = rng.choice(tools)
                    name = program_name(target)
                    parent = process_table().get(target, (0,))[0]
                    if name == (program_name(parent) if parent != pid else "sift"):
                        name += " (its child before exec)"
                    try:
                        os.kill(target, signal.SIGKILL)
                    except ProcessLookupError:
                        continue
                    with self.lock:
                        self.killed_pids.add(target)
                    return {"where": name, "pid": target,
                            "ms": (time.monotonic() - started) * 1000}, None
                got = REAPER.wait(pid, 0.003)
                if got is not None:
                    return None, got
            # No tool ran within the moment: sift itself.
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:  # sift ended and was reaped a moment ago
            return None, REAPER.wait(pid)
        with self.lock:
            self.killed_pids.add(pid)
        return {"where": "sift", "pid": pid, "ms": (time.monotonic() - started) * 1000}, None

    def read_board(self, board, up, log_line):
        """The board's view of the upload, as a board reads it, and the checks on it."""
        node = up.node
        pcb = board.host("NODE%d/PCB" % node)
        in_place = os.path.exists(board.host("UPLOADS/" + up.name))
        in_fail = os.path.exists(board.host("SIFT/FAIL/" + up.name))
        fail_file = find_ci(pcb, "PCBFail.Txt") is not None
        caller_log = open(os.path.join(pcb, "CALLER%d" % node), "rb").read().decode("latin-1")
        held = (up.name + " held for the SysOp") in caller_log
        if held:
            view = "held"
        elif fail_file or not in_place:
            view = "refused"
        else:
            view = "passed"
        up.result.update(view=view, in_place=in_place, in_fail=in_fail, fail_file=fail_file)
        killed = up.result["killed"]
        where = "killed in %s at %.0f ms" % (killed["where"], killed["ms"]) if killed else "whole"

        if not in_place and not in_fail:
            self.find("uploads lost", "%s (%s, %s): neither in the upload nor the fail directory"
                      % (up.name, up.kind, where))
        if view != "passed":
            for path in (board.host("SIFT/FAIL/" + up.name), board.host("UPLOADS/" + up.name)):
                if os.path.exists(path):
                    kept = open(path, "rb").read()
                    if kept != up.original:
                        self.check_changed_copy(up, kept, path, where)
                    break

        exit_status = up.result["exit"]
        said = {0: "passed", 1: "refused", 2: "held"}.get(exit_status)
        if killed is None:
            expected = self.expected_view(up)
            if said is None:
                self.find("runs that ended wrongly", "%s: sift ended with %d" % (up.name, exit_status))
            elif said != view:
                self.find("board and exit status disagree", "%s (%s): the board shows %s, sift "
                          "said %s; log: %s" % (up.name, up.kind, view, said, log_line))
            if expected and view not in expected:
                self.find("unexpected verdicts", "%s (%s): %s, expected %s; log: %s" % (
                    up.name, up.kind, view, " or ".join(sorted(expected)), log_line))
            if os.path.exists(board.host("NODE%d/SIFT.DIR" % node)):
                self.find("work directories left", "%s: NODE%d\\SIFT.DIR after a whole run"
                          % (up.name, node))
        else:
            # The pass is decided once the last test has given its verdict: the duplicate check
            # ends with "..., file posted." and nothing but the pass follows it, which removes
            # PCBFail.Txt one console write before "File passed." (a kill between the two shows a
            # pass that every test decided).
            passed_really = (b"File passed." in up.result["console"] or
                             b"file posted." in up.result["console"])
            up.result["pass_decided"] = passed_really
            if view == "passed" and not passed_really:
                console = len(up.result["console"])
                if killed["where"] == "sift" and console <= START_UP_CONSOLE_BYTES:
                    # Nothing removes PCBFail.Txt between the start-up's claim and the status
                    # frame: without it, and without the frame, the kill came before the claim.
                    writing = any(n.startswith(".PCBFail.Txt.%d-" % killed["pid"])
                                  for n in os.listdir(pcb))
                    up.result["unguarded"] = "%s (%s): sift killed %.1f ms after its start, %s" % (
                        up.name, up.kind, killed["ms"],
                        "while writing PCBFail.Txt beside its place" if writing else
                        "before it began to write PCBFail.Txt (%d bytes on the console)" % console)
                elif killed["where"] == "sift":
                    self.find("killed runs shown as passed", "%s (%s): sift killed at %.1f ms, "
                              "after its start-up (%d bytes on the console), before the pass; "
                              "the board shows passed: no PCBFail.Txt, the upload in place" % (
                                  up.name, up.kind, killed["ms"], console))
                elif said != "passed":
                    self.find("killed runs shown as passed", "%s (%s): %s was killed at %.0f ms; "
                              "the board shows passed, sift said %s" % (
                                  up.name, up.kind, killed["where"], killed["ms"], said))
            if killed["where"] != "sift" and said is not None and said != view:
                self.find("board and exit status disagree", "%s (%s): tool %s killed; the board "
                          "shows %s, sift said %s" % (up.name, up.kind, killed["where"], view, said))
            expected = self.expected_view(up)
            if view == "passed" and expected and "passed" not in expected and \
                    not up.result.get("unguarded"):
                self.find("killed runs shown as passed", "%s (%s) would be refused; %s; the "
                          "board shows passed" % (up.name, up.kind, where))

        # The description, while the node's description file still holds it.
        if board.prodoor(node):
            data = open(os.path.join(pcb, "$DOOR.NAM"), "rb").read()
            self.check_door_nam(node, data)
        else:
            data = open(os.path.join(pcb, "UPDESC.%d" % node), "rb").read()
            problems = check_description_lines(up, updesc_texts(data))
            if not data.endswith(b"\r\n"):
                problems.append("the file does not end with a line end")
            if not data.startswith(up.name.encode()):
                problems.append("the name column is gone")
            for problem in problems:
                self.find("description entries", "%s (%s, %s): %s" % (up.name, up.kind, where,
                                                                     problem))
        if killed is None and view in ("refused", "held") and not up.result.get("marked"):
            self.find("description entries", "%s: %s, but its description has no mark"
                      % (up.name, view))

    def check_changed_copy(self, up, kept, path, where):
        """A refused or held upload that is not byte for byte what was uploaded. The stages that
        change an archive (comment, advertising removal) run before the duplicate check, so a
        duplicate refusal, or a run killed after them, keeps the archive as they left it: whole,
        with every member as uploaded but the advertising file."""
        log = up.result.get("log") or ""
        killed = up.result.get("killed")
        if up.fmt != "GIF" and ("duplicate check" in log or killed):
            before = archive_members(up.fmt, up.original, self.scratch)
            after = archive_members(up.fmt, kept, self.scratch)
            without_advert = {k: v for k, v in before.items() if k.upper() != "BBSAD.TXT"}
            if after in (before, without_advert) and after:
                up.result["changed"] = "killed" if killed else "duplicate"
                return
        self.find("uploads not kept byte for byte", "%s (%s, %s): %s differs from the upload "
                  "(%d bytes, was %d); log: %s" % (up.name, up.kind, where, path, len(kept),
                                                   len(up.original), log))

    def expected_view(self, up):
        """The verdicts a whole run may give on a board under load: none of the tests may hold an
        upload whose tools all ran."""
        if up.kind in ("duplicate", "repack"):
            source = up.source.result
            if source.get("killed") is None and source.get("view") == "passed":
                return {"refused"}
            if source.get("killed") is None:
                return {"passed"}
            return {"passed", "refused"}
        return {KINDS[up.kind][1]}

    def check_door_nam(self, node, data):
        entries = door_nam_entries(data)
        if data and not data.endswith(b"\r\n"):
            self.find("description entries", "NODE%d $DOOR.NAM does not end with a line end" % node)
        with self.lock:
            done = [u for u in self.streams[node] if "view" in u.result]
        for up in done:
            name_line = "C:\\UPLOADS\\" + up.name
            found = entries.get(name_line, [])
            if len(found) != 1:
                problem = "%d entries in NODE%d $DOOR.NAM" % (len(found), node)
                if (up.name, problem) not in self.reported_entries:
                    self.reported_entries.add((up.name, problem))
                    self.find("description entries", "%s: %s" % (up.name, problem))
                continue
            body, closed = found[0]
            problems = [] if closed else ["its entry is not closed by an empty line"]
            texts = [body[0][2:] if body and body[0].startswith("| ") else "!"] + body[1:]
            problems += check_description_lines(up, texts)
            for problem in problems:
                key = (up.name, problem)
                if key in self.reported_entries:
                    continue
                self.reported_entries.add(key)
                self.find("description entries", "%s: %s (NODE%d $DOOR.NAM)" % (
                    up.name, problem, node))
        known = {"C:\\UPLOADS\\" + u.name for u in self.streams[node]}
        for name in entries:
            if name not in known:
                self.find("description entries", "NODE%d $DOOR.NAM has a line %r outside every "
                          "entry" % (node, name))

    # -- the whole soak --

    def node_thread(self, board, node, rng, barrier):
        try:
            maker = UploadMaker(os.path.join(self.root, "gen", "NODE%d" % node), rng)
            for up in self.streams[node]:
                maker.make(up, up.source)
            barrier.wait()
            for up in self.streams[node]:
                self.run_upload(board, up, rng)
        except BaseException as error:  # a fault of the soak itself ends it loudly
            self.find("soak errors", "NODE%d: %r" % (node, error))
            import traceback
            traceback.print_exc()
            try:
                barrier.abort()
            except threading.BrokenBarrierError:
                pass

    def main(self):
        args = self.args
        self.root = args.keep or tempfile.mkdtemp(prefix="soak-")
        os.makedirs(self.root, exist_ok=True)
        self.logs = os.path.join(self.root, "console")
        self.scratch = os.path.join(self.root, "scratch")
        os.makedirs(self.logs, exist_ok=True)
        os.makedirs(self.scratch, exist_ok=True)
        self.reported_entries = set()
        self.base_summaries = []
        sock_dir = tempfile.mkdtemp(prefix="soak-log-")
        clamd = None
        try:
            print("soak: %d nodes x %d uploads, %g%% of the runs killed, seed %d" % (
                args.nodes, args.uploads, args.kill_percent, self.seed))
            print("board: %s" % self.root)
            clamd_config = None
            if args.clamd:
                clamd, clamd_config = start_clamd(self.root, args.build)
                print("virus scan: through clamd (the suite's test signature as its database)")
            else:
                print("virus scan: clamscan per upload with the suite's test signature "
                      "(SIFT_SCAN_TEST_SIGNATURE_ONLY=yes)")
            self.log = LogListener(os.path.join(sock_dir, "log.sock"))
            board = Board(self.root, args.build, args.source, args.nodes, clamd_config)
            board.env["DOSSYSLOG"] = self.log.path
            self.board = board
            master = random.Random(self.seed)
            self.streams = {}
            rngs = {}
            for node in range(1, args.nodes + 1):
                rngs[node] = random.Random(master.randrange(1 << 62))
                self.streams[node] = plan_stream(node, args.uploads, rngs[node])
            barrier = threading.Barrier(args.nodes + 1)
            threads = [threading.Thread(target=self.node_thread,
                                        args=(board, n, rngs[n], barrier))
                       for n in range(1, args.nodes + 1)]
            made = time.monotonic()
            for t in threads:
                t.start()
            try:
                barrier.wait()
            except threading.BrokenBarrierError:
                pass
            started = time.monotonic()
            print("uploads made with the real archivers in %.1f s; testing..." % (started - made))
            sys.stdout.flush()
            for t in threads:
                t.join()
            self.wall = time.monotonic() - started
            self.final_checks(board)
            result = self.report()
            if result != 0 and not args.keep:
                args.keep = self.root  # what the findings name stays to be looked at
                print("board kept for inspection: %s" % self.root)
            return result
        finally:
            if clamd:
                os.kill(clamd, signal.SIGTERM)
                REAPER.wait(clamd, 30)
            shutil.rmtree(sock_dir, ignore_errors=True)
            if not args.keep:
                shutil.rmtree(self.root, ignore_errors=True)

    # -- after the stream --

    def final_checks(self, board):
        ups = [u for n in sorted(self.streams) for u in self.streams[n]]
        # Processes: every run's processes gone, none of them left to this process unwaited.
        deadline = time.monotonic() + 10
        while tagged_processes(self.tag) and time.monotonic() < deadline:
            time.sleep(0.1)
        for pid, prog, run_name in tagged_processes(self.tag):
            self.find("processes left", "%s (pid %d) of the run of %s" % (prog, pid, run_name))

        # Descriptions: ProDoor's lists as a whole once more.
        for node in range(1, board.nodes + 1):
            if board.prodoor(node):
                self.check_door_nam(node, open(board.host("NODE%d/PCB/$DOOR.NAM" % node),
                                               "rb").read())

        # Message bases: clean, and one message per template per refusal that posted.
        posted = collections.Counter()
        for base in board.bases:
            code, listing = run([board.program("msgscan"), "/L", base], env=board.env)
            last = listing.strip().splitlines()[-1] if listing.strip() else ""
            if code != 0:
                self.find("message bases", "msgscan %s: exit %d: %s" % (base, code, last))
            self.base_summaries.append(last)
            for message in re.split(r"(?m)^(?=Message \d+  Date )", listing):
                names = set(UPLOAD_NAME.findall(message))
                kinds = [k for k, mark in TEMPLATE_MARKS.items() if mark in message]
                if not message.startswith("Message "):
                    continue
                if len(names) != 1 or len(kinds) != 1:
                    self.find("message bases", "a message that names %s and looks like %s" % (
                        sorted(names) or "no upload", kinds or "no template"))
                    continue
                posted[(names.pop(), kinds[0])] += 1
        by_name = {u.name: u for u in ups}
        for (name, kind), count in sorted(posted.items()):
            if count > 1:
                self.find("message bases", "%s: %d %s messages" % (name, count, kind))
            if name not in by_name:
                self.find("message bases", "a %s message for %s, which was never uploaded"
                          % (kind, name))
        for up in ups:
            if up.result.get("killed") is not None:
                continue
            expected = self.expected_templates(up)
            got = sorted(k for (n, k) in posted if n == up.name)
            if sorted(expected) != got:
                self.find("message bases", "%s (%s): messages %s, expected %s; log: %s" % (
                    up.name, up.result.get("view"), got or "none", expected or "none",
                    up.result.get("log")))
        self.posted = posted

        # The duplicate index: what dos-zdcs --stats counts is what it holds, and it holds every
        # posted upload of a whole run and nothing refused or held by one.
        code, stats = run([board.program("dos-zdcs"), "--stats"], env=board.env)
        self.zdcs_stats = stats.strip()
        counts = dict(re.findall(r"(files|archive members): (\d+)", stats))
        index_path = board.env["SIFT_DUPINDEX"]
        db = sqlite3.connect("file:%s?mode=ro" % index_path, uri=True)
        rows = db.execute("SELECT path, member_count FROM files").fetchall()
        member_rows = db.execute("SELECT count(*) FROM members").fetchone()[0]
        db.close()
        if code != 0 or int(counts.get("files", -1)) != len(rows) or \
                int(counts.get("archive members", -1)) != member_rows:
            self.find("duplicate index", "dos-zdcs --stats (exit %d) says %s; the index holds %d "
                      "files and %d member rows" % (code, counts, len(rows), member_rows))
        indexed = {}
        for path, member_count in rows:
            indexed[re.split(r"[\\/]", path)[-1].upper()] = member_count
        self.indexed_unposted = []
        for up in ups:
            view, killed = up.result.get("view"), up.result.get("killed")
            log = up.result.get("log") or ""
            if killed is None and view == "passed" and up.name not in indexed:
                self.find("duplicate index", "%s passed but is not in the index; log: %s"
                          % (up.name, log))
            if killed is None and view != "passed" and up.name in indexed:
                self.find("duplicate index", "%s was %s but is in the index" % (up.name, view))
            if killed is not None and view != "passed" and up.name in indexed:
                self.indexed_unposted.append(up)
            if killed is None and view == "passed" and up.name in indexed and up.fmt != "GIF":
                want = len([m for m in up.members if m not in ("FILE_ID.DIZ", "BBSAD.TXT")])
                if indexed[up.name] != want:
                    self.find("duplicate index", "%s: %d members indexed, %d packed" % (
                        up.name, indexed[up.name], want))
        for name in indexed:
            if name not in by_name:
                self.find("duplicate index", "%s is indexed but was never uploaded" % name)

        # What is left on the board: staging, work directories, partial files.
        killed_pids = self.killed_pids
        last_killed = {n: bool(self.streams[n] and self.streams[n][-1].result.get("killed"))
                       for n in self.streams}
        self.left_by_kill = []
        for top, dirs, files in os.walk(board.c):
            if top.startswith(board.host("SIFT/BIN")):
                continue
            for name in dirs + files:
                path = os.path.join(top, name)
                rel = os.path.relpath(path, board.c)
                pid = None
                found = re.match(r"^\.?sift-(?:stage|dupcheck|report)-(\d+)-", name)
                if found:
                    pid = int(found.group(1))
                inside_work = re.search(r"(^|/)(SIFT\.DIR|\.sift-stage-[^/]*)/", rel)
                if name == "PWNED" or (name.startswith("escape-") and not inside_work):
                    # A member named "../escape-..." is unpacked inside the work directory.
                    self.find("hostile names", "%s was made on the board" % rel)
                elif found:
                    if pid in killed_pids:
                        self.left_by_kill.append(rel)
                    else:
                        self.find("staging left", "%s (its process %d was not killed by the "
                                  "soak)" % (rel, pid))
                elif name.upper() == "SIFT.DIR":
                    node = int(re.search(r"NODE(\d+)", rel).group(1))
                    if last_killed.get(node):
                        self.left_by_kill.append(rel)
                    else:
                        self.find("work directories left", rel)
                elif re.match(r"^\..*\.\$\$\$$", name):
                    up = by_name.get(name[1:-4])
                    if up and up.result.get("killed"):
                        self.left_by_kill.append(rel)
                    else:
                        self.find("partial files left", rel)
                elif name.upper() in ("TEMP.$$$", "DESC.TMP", "COMMENT.$$$"):
                    node = re.search(r"NODE(\d+)", rel)
                    if node and any(u.result.get("killed") for u in self.streams[int(node.group(1))]):
                        self.left_by_kill.append(rel)
                    else:
                        self.find("partial files left", rel)
        for name in os.listdir(board.host("TMP")):
            if not re.match(r"^sift-(?:dupcheck|report)-\d+-", name):
                self.find("staging left", "TMP/" + name)
        unwaited = REAPER.unclaimed()
        self.orphans = len(unwaited)

    def expected_templates(self, up):
        view = up.result.get("view")
        log = up.result.get("log") or ""
        if view == "held":
            return ["SysHeld"]
        if view == "refused":
            found = re.search(r"refused by (.+?)(?:; |$)", log)
            return sorted(REFUSAL_TEMPLATES.get(found.group(1), ["?"])) if found else ["?"]
        return []

    def report(self):
        ups = [u for n in sorted(self.streams) for u in self.streams[n]]
        total = len(ups)
        print()
        print("== soak report (seed %d) ==" % self.seed)
        print("%d uploads on %d nodes in %.1f s: %.1f uploads per minute" % (
            total, self.args.nodes, self.wall, total * 60 / self.wall if self.wall else 0))
        whole = [u for u in ups if u.result.get("killed") is None]
        times = sorted(u.result["seconds"] for u in whole if "seconds" in u.result)
        if times:
            print("one whole run: median %.2f s, 90th percentile %.2f s, longest %.2f s" % (
                statistics.median(times), times[int(len(times) * 0.9)], times[-1]))
        print()
        print("verdicts of whole runs, by kind of upload (as the board reads them):")
        table = collections.defaultdict(collections.Counter)
        for u in whole:
            table[u.kind][u.result.get("view", "?")] += 1
        for kind in KINDS:
            if table[kind]:
                print("  %-10s %s" % (kind, ", ".join("%s %d" % kv for kv in
                                                      sorted(table[kind].items()))))
        changed = [u.name for u in ups if u.result.get("changed") == "duplicate"]
        if changed:
            print("  refused as duplicates with the pass banner already in their comment "
                  "(members as uploaded): %d" % len(changed))
        print()
        killed = [u for u in ups if u.result.get("killed")]
        print("killed runs: %d (where the SIGKILL went, and what the board shows):" % len(killed))
        where = collections.defaultdict(collections.Counter)
        for u in killed:
            shown = u.result["view"]
            if shown == "passed":
                shown += " (pass decided)" if u.result.get("pass_decided") else " (NOT decided)"
            where[u.result["killed"]["where"]][shown] += 1
        for place in sorted(where):
            print("  %-14s %s" % (place, ", ".join("%s %d" % kv for kv in
                                                   sorted(where[place].items()))))
        for u in killed:
            k = u.result["killed"]
            print("    %s %-9s %-14s at %7.1f ms -> %-8s exit %-3s %s" % (
                u.name, u.kind, k["where"], k["ms"], u.result["view"], u.result["exit"],
                (u.result.get("log") or "(no log line)")[:90]))
        changed = [u.name for u in killed if u.result.get("changed")]
        if changed:
            print("  killed after the comment or advertising stage had changed the upload (kept "
                  "whole, members as uploaded): %s" % ", ".join(changed))
        unchecked = [u.name for u in killed if "duplicate check could not run" in
                     (u.result.get("log") or "")]
        if unchecked:
            print("  posted though the duplicate check could not run (its exit 5 posts, as "
                  "documented), not indexed: %s" % ", ".join(unchecked))
        if self.indexed_unposted:
            print("  killed after the duplicate check indexed them, not posted: %s" % ", ".join(
                u.name for u in self.indexed_unposted))
        if self.left_by_kill:
            print("  left by processes killed with SIGKILL (a work directory, staging, report "
                  "file or DESC.TMP goes with the next run in that place, Temp.$$$ with the "
                  "node's next posting or mark): %s" % ", ".join(sorted(self.left_by_kill)))
        print()
        print("message bases: %s" % "; ".join(self.base_summaries))
        print("messages posted: %d (%s)" % (sum(self.posted.values()), ", ".join(
            "%s %d" % kv for kv in sorted(collections.Counter(
                k for (_, k) in self.posted.elements()).items()))))
        print("duplicate index (dos-zdcs --stats): %s" % " / ".join(
            line.strip() for line in self.zdcs_stats.splitlines()[1:]))
        print("orphans of killed runs reaped here: %d" % self.orphans)
        unguarded = [u.result["unguarded"] for u in ups if u.result.get("unguarded")]
        if unguarded:
            print()
            print("UNGUARDED AT THE START: %d killed run(s) the board shows as passed, untested: "
                  "sift was killed before it could put PCBFail.Txt in place. No program can "
                  "guard its upload before it runs; a board that judges by PCBFail.Txt alone "
                  "posts these, one that judges by the exit status (killed by a signal) does "
                  "not." % len(unguarded))
            for line in unguarded:
                print("    " + line)
        print()
        if not self.findings:
            print("findings: none: every upload accounted for, nothing lost, cut or left%s" % (
                "; but see the runs unguarded at the start above" if unguarded else ""))
            return 0
        print("FINDINGS:")
        for heading in sorted(self.findings):
            lines = self.findings[heading]
            print("  %s: %d" % (heading, len(lines)))
            for line in lines[:20]:
                print("    " + line)
            if len(lines) > 20:
                print("    ... and %d more" % (len(lines) - 20))
        return 1


def start_clamd(root, build):
    """A clamd with the suite's settings whose database is the suite's test signature."""
    db = os.path.join(root, "clamd-db")
    os.makedirs(db)
    shutil.copy(os.path.join(build, "bin", "sift-test.ndb"), db)
    conf = os.path.join(root, "clamd.conf")
    with open(conf, "w") as f:
        f.write("LocalSocket %s/clamd.sock\nDatabaseDirectory %s\nTemporaryDirectory %s\n"
                "LogFile %s/clamd.log\nAlertExceedsMax yes\nDisableCache yes\nMaxScanSize 400M\n"
                "MaxFileSize 401M\nForeground yes\nMaxThreads 16\n" % (root, db, root, root))
    pid = spawn(["clamd", "--config-file=" + conf], output=os.path.join(root, "clamd.out"))
    deadline = time.monotonic() + 120
    while run(["clamdscan", "--config-file=" + conf, "--ping", "1"])[0] != 0:
        if time.monotonic() > deadline or REAPER.wait(pid, 0) is not None:
            fail_setup("clamd did not start: see %s/clamd.log" % root)
        time.sleep(0.2)
    return pid, conf


def main():
    global REAPER
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build directory (its bin/ holds the programs)")
    parser.add_argument("--nodes", type=int, default=8)
    parser.add_argument("--uploads", type=int, default=250, help="uploads per node")
    parser.add_argument("--kill-percent", type=float, default=5.0)
    parser.add_argument("--kill-within", type=float, metavar="MS",
                        help="kill no later than MS milliseconds after a run's start (to look "
                             "at the start of the runs)")
    parser.add_argument("--seed", type=int)
    parser.add_argument("--keep", help="make the board in this directory and keep it")
    parser.add_argument("--clamd", action="store_true",
                        help="scan through a clamd started here instead of clamscan")
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if not 1 <= args.nodes <= 99 or not 1 <= args.uploads <= 99999:
        fail_setup("--nodes must be 1-99 and --uploads 1-99999")
    if not 0 <= args.kill_percent <= 100:
        fail_setup("--kill-percent must be 0-100")
    args.build = os.path.abspath(args.build)
    if not os.access(os.path.join(args.build, "bin", "sift"), os.X_OK):
        fail_setup("no %s/bin/sift: build it first" % args.build)
    for tool in ["zip", "unzip", "arj", "lha", "clamscan"] + (["clamd", "clamdscan"]
                                                            if args.clamd else []):
        if not shutil.which(tool):
            fail_setup("%s is needed" % tool)
    if args.keep:
        args.keep = os.path.abspath(args.keep)
        if os.path.exists(args.keep) and os.listdir(args.keep):
            fail_setup("%s is not empty" % args.keep)
    REAPER = Reaper()
    sys.exit(Soak(args).main())


if __name__ == "__main__":
    main()
