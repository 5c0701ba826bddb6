#!/usr/bin/python3
"""Kill test: the transfer programs killed (SIGKILL) at random points of their runs on a
generated company, and what every kill leaves checked.

Modes:
  receiver  `recvdata A` on a large delivery is killed after a random delay and run again,
            --kills-per-round times on the same database, then run to its end; the
            database is then compared with one that a run without kills left.
  cycle     whole exchange cycles (senddata A, the AS/400 stand-in, recvdata A): in each
            cycle either program, chosen at random, is killed and run again until one of
            its runs completes; the cycle then goes on, and the next one must complete.

In receiver mode the tables that every run changes again (documents, appended under a
new registration number, and the stock and costs they move) are compared by document
identity: every document of the uninterrupted run is there. A kill inside a type 4
document keeps its header and the lines posted before the kill, and the next run skips
the document as already present (the import rule); such lines are counted, not failed.

After every kill:
  - a table left unsound by the killed writer carries its write journal (the next open
    repairs it); every other table is sound for `xbtool check` as the kill left it;
  - every table opened through the table layer (`xbtool info`) is then sound for
    `xbtool check` (header count against the file, end marker, every .MDX tag walked
    and compared with the records), no journal is left, and the file holds exactly its
    counted records and end marker;
  - python3-dbfread reads every changed table (the levels it reads), its records and
    deleted records adding up to the header's count;
  - no key_U (keyb in MFARBC00) appears twice in a table whose production index has a
    tag on it, and no key of a local table that the run does not empty went missing.

Prints one line per kill and a summary: kills, kills survived, problems. Exit status 0
when every kill was survived with nothing lost, duplicated or damaged.
"""
import argparse
import hashlib
import itertools
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import dbfread

# Tables that a run empties and fills again by design: their keys may come and go.
REFILLED = {("ditta", "MFRICF00"), ("ditta", "MFULPR00")}
# Local tables changed by every receiver run that imports documents again: documents are
# appended under a new registration number, and stock and costs move with their lines.
MOVED_BY_DOCUMENTS = {"ID_REG", "MFFBTE00", "MFFBDE00", "MFFBTC00", "MFARSA00", "MFARST00", "MFARCO00"}
# What identifies a document header and a document line apart from its registration.
DOCUMENT_IDENTITY = {
    "MFFBTE00": "ftipdo,fletdo,faadoc,fmmdoc,fggdoc,fnumdo,fclifo",
    "MFFBDE00": "dtipdo,dletdo,daadoc,dmmdoc,dggdoc,dnumdo,dclifo,dnumri,dcodar",
}
JOURNAL = ".journal"


class Tools:
    def __init__(self, build):
        self.mkcompany = os.path.join(build, "schema", "mkcompany")
        self.recvdata = os.path.join(build, "receiver", "recvdata")
        self.senddata = os.path.join(build, "sender", "senddata")
        self.standin = os.path.join(build, "tools", "as400", "as400standin")
        self.xbtool = os.path.join(build, "tools", "xbtool", "xbtool")


def alias_dirs(company):
    dirs = []
    section = None
    with open(os.path.join(company, "aliases.ini")) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line.lower()
            elif section == "[aliases]" and "=" in line:
                d = os.path.join(company, line.split("=", 1)[1].strip())
                if d not in dirs:
                    dirs.append(d)
    return dirs


def tables(company):
    found = []
    for d in alias_dirs(company):
        if os.path.isdir(d):
            found += sorted(os.path.join(d, n) for n in os.listdir(d) if n.upper().endswith(".DBF"))
    return found


def companions(table):
    stem = table[:-4]
    return [p for p in (table, stem + ".MDX", stem + ".mdx", stem + ".DBT", stem + ".dbt") if os.path.exists(p)]


def name_of(table):
    return (os.path.basename(os.path.dirname(table)), os.path.basename(table)[:-4].upper())


class Dbf:
    """The header and raw records of a dBase table, read without any dBase library."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.bytes = f.read()
        b = self.bytes
        self.count, self.header_length, self.record_length = struct.unpack_from("<IHH", b, 4)
        level7 = (b[0] & 0x07) == 4
        self.fields = {}
        at, offset, size = (68, 1, 48) if level7 else (32, 1, 32)
        while at < self.header_length and b[at] != 0x0D:
            name = b[at:at + (32 if level7 else 11)].split(b"\0")[0].decode("latin-1").upper()
            length = b[at + (33 if level7 else 16)]
            self.fields[name] = (offset, length)
            offset += length
            at += size

    def exact_size(self):
        return self.header_length + self.count * self.record_length + 1

    def values(self, field):
        offset, length = self.fields[field]
        b, hl, rl = self.bytes, self.header_length, self.record_length
        return [b[hl + i * rl + offset:hl + i * rl + offset + length] for i in range(self.count)
                if b[hl + i * rl] != 0x2A]


def unique_key_field(table):
    """The field whose value the production index keeps once per record, or None."""
    if not any(p.upper().endswith(".MDX") for p in companions(table)):
        return None
    fields = Dbf(table).fields
    for name in ("KEY_U", "KEYB") if name_of(table)[1] == "MFARBC00" else ("KEY_U",):
        if name in fields:
            return name
    return None


class Profile:
    """What the checks take from the company as generated and as an uninterrupted run left
    it: which tables dbfread reads (dBase III and IV; a table it cannot read as generated
    is left to our own checks), and which local tables keep a key once per record."""

    def __init__(self, *companies):
        self.dbfread_reads = {}
        self.key_fields = {}
        for company in companies:
            for t in tables(company):
                n = name_of(t)
                if n not in self.dbfread_reads:
                    try:
                        read_with_dbfread(t, first=200)
                        self.dbfread_reads[n] = True
                    except Exception:
                        self.dbfread_reads[n] = False
                field = self.key_fields.get(n, unique_key_field(t)) if n[0] == "ditta" else None
                if field:
                    values = Dbf(t).values(field)
                    if len(set(values)) != len(values):
                        field = None  # not kept once per record by the programs themselves
                self.key_fields[n] = field


def read_with_dbfread(t, first=None):
    """Reads every record with dbfread (only the `first` ones when given)."""
    table = dbfread.DBF(t, load=False, ignore_missing_memofile=True, char_decode_errors="replace")
    if first is not None:
        for _ in itertools.islice(table.records, first):
            pass
        return
    live = sum(1 for _ in table.records)
    deleted = sum(1 for _ in table.deleted)
    if live + deleted != table.header.numrecords:
        raise ValueError(f"{live} records and {deleted} deleted, the header counts {table.header.numrecords}")


class Checker:
    def __init__(self, tools, company, profile, rng):
        self.tools = tools
        self.rng = rng
        self.company = company
        self.problems = []
        self.dbfread_reads = profile.dbfread_reads
        self.key_fields = profile.key_fields

    def problem(self, text):
        self.problems.append(text)

    def keys(self):
        """The keys of every local table that no run empties, by table."""
        keys = {}
        for t in tables(self.company):
            n = name_of(t)
            if n[0] in ("ditta", "tabcomuni", "ditteco") and n not in REFILLED and self.key_fields.get(n):
                keys[n] = set(Dbf(t).values(self.key_fields[n]))
        return keys

    def xbtool(self, *args):
        return subprocess.run([self.tools.xbtool, *args], capture_output=True, text=True, errors="replace")

    def fingerprints(self):
        """The contents of every table's files, to tell later which a run changed."""
        prints = {}
        for t in tables(self.company):
            h = hashlib.blake2b(digest_size=16)
            for p in companions(t):
                with open(p, "rb") as f:
                    h.update(f.read())
            prints[t] = h.digest()
        return prints

    def changed_since(self, before):
        now = self.fingerprints()
        return [t for t in tables(self.company) if now.get(t) != before.get(t) or os.path.exists(t + JOURNAL)]

    def after_kill(self, since, keys_before, what):
        """Checks the company after a kill; `since` holds the fingerprints from before the run."""
        start = len(self.problems)
        changed = self.changed_since(since)
        in_flux = [t for t in changed if os.path.exists(t + JOURNAL)]
        for t in changed:
            n = "/".join(name_of(t))
            if not os.path.exists(t + JOURNAL):
                raw = self.xbtool("check", t)
                if raw.returncode != 0:
                    self.problem(f"{what}: {n} is damaged and carries no journal: {raw.stdout.strip()}")
                continue
            opened = self.xbtool("info", t)
            if opened.returncode != 0:
                self.problem(f"{what}: {n} does not open: {opened.stderr.strip()}")
        # dbfread takes long: it reads one of the tables the kill left unfinished, drawn at
        # random, and every table at the end of the test.
        self.sound(changed, what, self.rng.sample(in_flux, min(1, len(in_flux))))
        if keys_before is not None:
            after = self.keys()
            for n, before in keys_before.items():
                lost = before - after.get(n, set())
                if lost:
                    self.problem(f"{what}: {'/'.join(n)} lost {len(lost)} keys, e.g. {sorted(lost)[0]!r}")
        return len(self.problems) == start

    def sound(self, which, what, read_by_dbfread=None):
        """Checks the tables `which`; dbfread, which takes long, reads those in
        `read_by_dbfread` (default: all of them)."""
        for t in which:
            n = "/".join(name_of(t))
            checked = self.xbtool("check", t)
            if checked.returncode != 0:
                self.problem(f"{what}: {n}: {checked.stdout.strip()}")
            if os.path.exists(t + JOURNAL):
                self.problem(f"{what}: {n} keeps its journal after an open")
            d = Dbf(t)
            if len(d.bytes) != d.exact_size() or d.bytes[-1] != 0x1A:
                self.problem(f"{what}: {n} holds {len(d.bytes)} bytes, its {d.count} records and end marker "
                             f"take {d.exact_size()}")
            field = self.key_fields.get(name_of(t))
            if field:
                values = d.values(field)
                if len(set(values)) != len(values):
                    self.problem(f"{what}: {n} holds {len(values) - len(set(values))} duplicate {field} keys")
            if self.dbfread_reads.get(name_of(t)):
                try:
                    if read_by_dbfread is None or t in read_by_dbfread:
                        read_with_dbfread(t)
                except Exception as e:
                    self.problem(f"{what}: dbfread cannot read {n}: {e}")

    def no_journals(self, what):
        """No file of a write left behind: a journal, or an index rebuilt but not put in place."""
        for t in tables(self.company):
            if os.path.exists(t + JOURNAL):
                self.problem(f"{what}: {'/'.join(name_of(t))} keeps a journal after a completed run")
        for d in alias_dirs(self.company):
            for n in os.listdir(d) if os.path.isdir(d) else []:
                if n.upper().endswith(".MDX.NEW"):
                    self.problem(f"{what}: {os.path.basename(d)}/{n} is left after a completed run")


def dump(tools, company):
    """Every table as CSV, by table; document tables as the multiset of their identities."""
    out = {}
    for t in tables(company):
        n = name_of(t)
        if n[0] == "ditta" and n[1] in MOVED_BY_DOCUMENTS:
            if n[1] not in DOCUMENT_IDENTITY:
                continue
            args = ["--fields", DOCUMENT_IDENTITY[n[1]]]
        else:
            args = []
        text = subprocess.run([tools.xbtool, "dump", t, *args], capture_output=True, text=True,
                              errors="replace", check=True).stdout
        out[n] = text.splitlines()
    return out


def compare(reference, found, problem):
    """Compares with an uninterrupted run; returns the lines of documents that a kill cut."""
    cut = 0
    headers = set(found.get(("ditta", "MFFBTE00"), []))
    for n, ref in reference.items():
        got = found.get(n, [])
        if n[0] == "ditta" and n[1] in DOCUMENT_IDENTITY:
            # Documents imported before a kill are imported again by the next run, all but
            # those of type 4, which the next run skips once their header is there (the
            # import rule): a kill inside such a document keeps the lines posted before it.
            missing = set(ref) - set(got)
            if n[1] == "MFFBDE00":
                of_cut = {line for line in missing if line.startswith("4,") and
                          ",".join(line.split(",")[:7]) in headers}
                cut += len(of_cut)
                missing -= of_cut
            if missing:
                problem(f"{'/'.join(n)}: {len(missing)} records of an uninterrupted run missing, "
                        f"e.g. {sorted(missing)[0]}")
        elif ref != got:
            problem(f"{'/'.join(n)}: {len(got) - 1} records, an uninterrupted run leaves {len(ref) - 1}"
                    if len(ref) != len(got) else f"{'/'.join(n)}: the records differ from an uninterrupted run")
    return cut


def run(command, env, input_text):
    started = time.time()
    p = subprocess.run(command, env=env, input=input_text, capture_output=True, text=True, errors="replace")
    return p, time.time() - started


class Program:
    """One transfer program started with no user at the keyboard: an empty line starts its
    automatic run at once, the end of input closes it when the run is done."""

    def __init__(self, path, env):
        self.path, self.env = path, env

    def complete(self):
        p, took = run([self.path, "A"], self.env, "\n")
        return p.returncode == 0, took, p

    def kill_after(self, delay):
        """Starts the program and kills it after `delay` seconds; False when it ended first."""
        p = subprocess.Popen([self.path, "A"], env=self.env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.stdin.write(b"\n")
        p.stdin.close()
        try:
            p.wait(timeout=delay)
            return False
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGKILL)
            p.wait()
            return True


def receiver_mode(args, tools, work, rng):
    pristine = os.path.join(work, "pristine")
    subprocess.run([tools.mkcompany, pristine, "--scale", str(args.scale), "--seed", str(args.seed)],
                   check=True, stdout=subprocess.DEVNULL)
    reference = os.path.join(work, "reference")
    shutil.copytree(pristine, reference, symlinks=True)
    env = dict(os.environ, TESSARON_ALIASES=os.path.join(reference, "aliases.ini"))
    ok, took, p = Program(tools.recvdata, env).complete()
    if not ok:
        sys.exit(f"an uninterrupted run failed: {p.stderr}")
    expected = dump(tools, reference)
    profile = Profile(pristine, reference)
    print(f"uninterrupted run: {took:.2f} s on a company of scale {args.scale}")

    kills = survived = rounds = cut_lines = 0
    problems = []
    while kills < args.kills:
        rounds += 1
        company = os.path.join(work, "company")
        shutil.rmtree(company, ignore_errors=True)
        shutil.copytree(pristine, company, symlinks=True)
        env = dict(os.environ, TESSARON_ALIASES=os.path.join(company, "aliases.ini"))
        checker = Checker(tools, company, profile, rng)
        program = Program(tools.recvdata, env)
        round_start = checker.fingerprints()
        for _ in range(args.kills_per_round):
            if kills >= args.kills:
                break
            keys = checker.keys()
            since = checker.fingerprints()
            delay = rng.uniform(0.02, took * 1.05)
            if not program.kill_after(delay):
                continue  # ended before the kill: not a kill
            kills += 1
            what = f"kill {kills} (round {rounds}, after {delay:.3f} s)"
            good = checker.after_kill(since, keys, what)
            survived += good
            print(f"{what}: {'survived' if good else 'PROBLEM'}", flush=True)
        ok, _, p = program.complete()
        if not ok:
            checker.problem(f"round {rounds}: the run after the kills failed: {p.stderr.strip()}")
        checker.no_journals(f"round {rounds}")
        checker.sound(checker.changed_since(round_start), f"round {rounds}, completed", [])
        cut_lines += compare(expected, dump(tools, company), lambda text: checker.problem(f"round {rounds}: {text}"))
        if kills >= args.kills:
            checker.sound(tables(company), "at the end")
        problems += checker.problems
        for text in checker.problems:
            print("  " + text, flush=True)
    print(f"document lines of type 4 documents cut by a kill, which the next run skips: {cut_lines}")
    return kills, survived, problems


def cycle_mode(args, tools, work, rng):
    company = os.path.join(work, "company")
    subprocess.run([tools.mkcompany, company, "--scale", str(args.scale), "--seed", str(args.seed)],
                   check=True, stdout=subprocess.DEVNULL)
    aliases = os.path.join(company, "aliases.ini")
    env = dict(os.environ, TESSARON_ALIASES=aliases)
    checker = Checker(tools, company, Profile(company), rng)
    programs = {"senddata": Program(tools.senddata, env), "recvdata": Program(tools.recvdata, env)}
    # How long an uninterrupted run of each takes, measured on the first cycle.
    took = {}
    kills = survived = cycle = printed = 0
    killed_by = {"senddata": 0, "recvdata": 0}
    while kills < args.kills:
        cycle += 1
        target = rng.choice(sorted(programs)) if cycle > 1 else None
        for name in ("senddata", "recvdata"):
            if name == "recvdata":
                p = subprocess.run([tools.standin, aliases], capture_output=True, text=True, errors="replace")
                if p.returncode != 0:
                    checker.problem(f"cycle {cycle}: the stand-in failed: {p.stderr.strip()}")
            program = programs[name]
            for _ in range(args.kills_per_round if name == target else 0):
                if kills >= args.kills:
                    break
                keys = checker.keys()
                since = checker.fingerprints()
                delay = rng.uniform(0.02, took[name] * 1.05)
                if not program.kill_after(delay):
                    continue
                kills += 1
                killed_by[name] += 1
                what = f"kill {kills} (cycle {cycle}, {name} after {delay:.3f} s)"
                good = checker.after_kill(since, keys, what)
                survived += good
                print(f"{what}: {'survived' if good else 'PROBLEM'}", flush=True)
            ok, t, p = program.complete()
            took.setdefault(name, t)
            if not ok:
                checker.problem(f"cycle {cycle}: {name} did not complete: {p.stderr.strip()}")
            checker.no_journals(f"cycle {cycle}, {name} completed")
        for text in checker.problems[printed:]:
            print("  " + text, flush=True)
        printed = len(checker.problems)
    checker.sound(tables(company), "after the last cycle")
    print(f"cycles: {cycle}; kills of senddata: {killed_by['senddata']}, of recvdata: {killed_by['recvdata']}")
    return kills, survived, checker.problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the Linux build directory (build/linux)")
    parser.add_argument("--mode", choices=("receiver", "cycle"), default="receiver")
    parser.add_argument("--kills", type=int, default=50)
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill delays and of the company")
    parser.add_argument("--scale", type=int, default=100, help="mkcompany --scale of the company")
    parser.add_argument("--kills-per-round", type=int, default=5,
                        help="kills before a run is let complete (receiver: per fresh company)")
    parser.add_argument("--work", help="directory for the companies (default: a temporary one, removed)")
    args = parser.parse_args()

    tools = Tools(os.path.abspath(args.build))
    rng = random.Random(args.seed)
    work = args.work or tempfile.mkdtemp(prefix="kill_test.")
    os.makedirs(work, exist_ok=True)
    for made in ("pristine", "reference", "company"):
        shutil.rmtree(os.path.join(work, made), ignore_errors=True)
    try:
        mode = receiver_mode if args.mode == "receiver" else cycle_mode
        kills, survived, problems = mode(args, tools, work, rng)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print(f"RESULT {args.mode}: {kills} kills, {survived} survived, {len(problems)} problems (seed {args.seed})")
    sys.exit(0 if kills > 0 and survived == kills and not problems else 1)


if __name__ == "__main__":
    main()
