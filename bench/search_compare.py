#!/usr/bin/env python3
"""Compare tessaline-search and TopPIC on one simulated run (see bench/SEARCH.md).

  search_compare.py --fasta DB.fasta --msalign run.msalign --truth truth.tsv
                    [--threads 2] [--tessaline build/tessaline-search]
                    [--toppic-variants s1l,s1] [--two-shifts] [--no-toppic] [--no-tessaline]
                    [--tessaline-shifts 1] [--tessaline-args "..."] [--write-candidates]
                    [--fdr 0.01] [--ppm 10] [--timeout SECONDS] [--work DIR] [--no-record]

Each tool runs in a fresh scratch folder holding copies of the database and of the
spectra (named run_ms2.msalign, as TopPIC wants), under /usr/bin/time -v. A top hit
is correct when its protein has the sequence of the spectrum's true protein (looked
up in the database FASTA, so identical entries count as the same protein).

The Markdown table goes to stdout and is appended, with the command line and the
machine, to bench/results/search-<date>.md. Progress goes to stderr.
"""

import argparse
import datetime
import os
import platform
import re
import shlex
import shutil
import subprocess
import sys
import time

from portable_paths import open_results  # noqa: E402

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
N_TERM_FORMS = "NONE,NME,NME_ACETYLATION,M_ACETYLATION"
SPECTRA_NAME = "run_ms2.msalign"
DATABASE_NAME = "database.fasta"


def say(text):
    print("search_compare.py: " + text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- inputs

def read_fasta(path):
    """{key: sequence} with the first header word and the UniProt accession as keys."""
    sequences = {}
    name, parts = None, []

    def close():
        if name is None:
            return
        seq = "".join(parts).upper()
        word = name.split()[0] if name.split() else ""
        sequences.setdefault(word, seq)
        fields = word.split("|")
        if len(fields) >= 3 and fields[0] in ("sp", "tr"):
            sequences.setdefault(fields[1], seq)

    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            if line.startswith(">"):
                close()
                name, parts = line[1:], []
            else:
                parts.append(line)
    close()
    return sequences


def read_tsv(path, header_starts=None):
    """Rows as dicts; lines before the header (a line starting with header_starts) are skipped."""
    with open(path) as f:
        lines = f.read().split("\n")
    start = 0
    if header_starts is not None:
        for i, line in enumerate(lines):
            if line.startswith(header_starts):
                start = i
                break
        else:
            raise ValueError("%s: no header line starting with %r" % (path, header_starts))
    header = lines[start].rstrip("\r").split("\t")
    rows = []
    for line in lines[start + 1:]:
        line = line.rstrip("\r")
        if not line.strip():
            continue
        cells = line.split("\t")
        rows.append(dict(zip(header, cells)))
    return rows


def read_truth(path):
    truth = {}
    for row in read_tsv(path):
        truth[row["spectrum_id"]] = row
    return truth


# ---------------------------------------------------------------- running

def machine_info():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    mem = "?"
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemTotal:"):
                    mem = "%.1f GiB" % (int(line.split()[1]) / 1048576.0)
                    break
    except OSError:
        pass
    debian = "?"
    try:
        with open("/etc/debian_version") as f:
            debian = f.read().strip()
    except OSError:
        pass
    load = " ".join("%.2f" % x for x in os.getloadavg())
    return "%s, %d cores, %s RAM, Debian %s, Linux %s, load average %s at start" % (
        model, os.cpu_count() or 0, mem, debian, platform.release(), load)


def git_version():
    try:
        rev = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                             capture_output=True, text=True, check=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout.strip()
        return rev + ("+changes" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "?"


def ensure_time():
    if os.access("/usr/bin/time", os.X_OK):
        return True
    say("/usr/bin/time is missing: installing the Debian package time")
    subprocess.run(["apt-get", "install", "-y", "time"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return os.access("/usr/bin/time", os.X_OK)


def parse_time_v(path):
    """(wall seconds, max RSS in kB, user + system CPU seconds) from a /usr/bin/time -v report."""
    wall, rss, cpu = None, None, None
    try:
        with open(path) as f:
            text = f.read()
    except OSError:
        return None, None, None
    m = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([0-9:.]+)", text)
    if m:
        seconds = 0.0
        for part in m.group(1).split(":"):
            seconds = seconds * 60 + float(part)
        wall = seconds
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    if m:
        rss = int(m.group(1))
    user = re.search(r"User time \(seconds\): ([0-9.]+)", text)
    system = re.search(r"System time \(seconds\): ([0-9.]+)", text)
    if user and system:
        cpu = float(user.group(1)) + float(system.group(1))
    return wall, rss, cpu


def scratch(work, label, fasta, msalign):
    """A fresh folder work/label holding copies of the database and the spectra."""
    d = os.path.join(work, label)
    if os.path.exists(d):
        shutil.rmtree(d)
    os.makedirs(d)
    shutil.copyfile(fasta, os.path.join(d, DATABASE_NAME))
    shutil.copyfile(msalign, os.path.join(d, SPECTRA_NAME))
    return d


def tessaline_command(binary, out_dir, threads, ppm, shifts, fdr, extra=()):
    """tessaline-search on the scratch folder's copies (run with the folder as working directory)."""
    return [binary, SPECTRA_NAME, DATABASE_NAME, "-o", out_dir, "--threads", str(threads),
            "--ppm", str(ppm), "--max-general", str(shifts), "--n-term", N_TERM_FORMS,
            "--fdr", str(fdr)] + list(extra)


def toppic_command(variant, threads, ppm, fdr=0.01, loose=False, activation="ETD"):
    """TopPIC for a variant sN[l] (-s N, l adds -l). Loose: E-value cut-offs of 1e10 for both
    levels and decoy PrSMs kept (-K), so that every spectrum's best PrSM is written.
    activation: TopPIC's -a (CID, ETD, HCD, MPD, UVPD, or FILE: each spectrum's own)."""
    if loose:
        cutoffs = ["-t", "EVALUE", "-v", "1e10", "-T", "EVALUE", "-V", "1e10"]
    else:
        cutoffs = ["-t", "FDR", "-v", str(fdr), "-T", "FDR", "-V", str(fdr)]
    command = ["toppic", "-a", activation, "-e", str(ppm), "-s", variant[1], "-n", N_TERM_FORMS,
               "-d"] + cutoffs + ["-u", str(threads), "-g", "-x"]
    if loose:
        command.append("-K")
    if variant.endswith("l"):
        command.append("-l")
    return command + [DATABASE_NAME, SPECTRA_NAME]


def toppic_version_of(d):
    """TopPIC's version from the stdout kept in d, or None."""
    try:
        with open(os.path.join(d, "toppic.stdout")) as f:
            m = re.search(r"TopPIC (\d[\w.]*)", f.read(4096))
            return m.group(1) if m else None
    except OSError:
        return None


def run_measured(d, label, command, timeout):
    """Run command in d under /usr/bin/time -v: (status, wall s, max RSS kB, CPU s)."""
    time_file = os.path.join(d, label + ".time")
    wrapped = ["/usr/bin/time", "-v", "-o", time_file]
    if timeout:
        wrapped += ["timeout", str(timeout)]
    wrapped += command
    with open(os.path.join(d, label + ".command"), "w") as f:
        f.write(shlex.join(command) + "\n")
    t0 = time.monotonic()
    with open(os.path.join(d, label + ".stdout"), "w") as out, \
            open(os.path.join(d, label + ".stderr"), "w") as err:
        status = subprocess.run(wrapped, cwd=d, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=err).returncode
    elapsed = time.monotonic() - t0
    wall, rss, cpu = parse_time_v(time_file)
    return status, (wall if wall is not None else elapsed), rss, cpu


# ---------------------------------------------------------------- results

def toppic_table(d):
    """Path of TopPIC's PrSM table in d (the _single one when there), or None."""
    for suffix in ("_toppic_prsm_single.tsv", "_toppic_prsm.tsv"):
        path = os.path.join(d, SPECTRA_NAME.replace(".msalign", suffix))
        if os.path.exists(path):
            return path
    return None


def read_toppic_prsms(path):
    """Rows of a TopPIC PrSM table (the parameter block before the header is skipped)."""
    return read_tsv(path, header_starts="Data file name\t")


def toppic_hits(d):
    """{spectrum id: (accession, first, last)} from TopPIC's PrSM table in d."""
    path = toppic_table(d)
    if path is None:
        return None, None
    hits = {}
    for row in read_toppic_prsms(path):
        sid = row.get("Spectrum ID", "")
        try:
            evalue = float(row.get("E-value", "inf"))
        except ValueError:
            evalue = float("inf")
        if sid in hits and hits[sid][3] <= evalue:
            continue
        hits[sid] = (row.get("Protein accession", ""), row.get("First residue", ""),
                     row.get("Last residue", ""), evalue)
    return {k: v[:3] for k, v in hits.items()}, os.path.basename(path)


def tessaline_hits(out_dir, fdr):
    """{spectrum id: (accession, first, last)} from prsms.tsv: targets within fdr (all when q is NA)."""
    path = os.path.join(out_dir, "prsms.tsv")
    if not os.path.exists(path):
        return None
    hits = {}
    for row in read_tsv(path):
        if row.get("decoy", "0") not in ("0", "", "NA"):
            continue
        q = row.get("q_value", "NA")
        if q not in ("", "NA"):
            try:
                if float(q) > fdr:
                    continue
            except ValueError:
                pass
        sid = row.get("spectrum_id", "")
        try:
            score = float(row.get("score", "nan"))
        except ValueError:
            score = float("nan")
        if sid in hits and not score > hits[sid][3]:
            continue
        hits[sid] = (row.get("protein", ""), row.get("first_residue", ""),
                     row.get("last_residue", ""), score)
    return {k: v[:3] for k, v in hits.items()}


def filter_recall(out_dir, truth, database):
    """(recall, mean candidates per spectrum) from candidates.tsv, or None when absent."""
    path = os.path.join(out_dir, "candidates.tsv")
    if not os.path.exists(path):
        return None
    kept = {}
    for row in read_tsv(path):
        kept.setdefault(row.get("spectrum_id", ""), []).append(row.get("protein", ""))
    in_db = [sid for sid, t in truth.items() if t["in_database"] == "1"]
    found = sum(1 for sid in in_db
                if any(database.get(acc) == truth[sid]["sequence"] for acc in kept.get(sid, [])))
    total = sum(len(v) for v in kept.values())
    return (found / len(in_db) if in_db else float("nan"),
            total / len(truth) if truth else float("nan"))


def score(hits, truth, database):
    counts = {"reported": 0, "correct": 0, "wrong": 0, "absent": 0, "span": 0, "unknown": 0}
    for sid, (acc, first, last) in hits.items():
        t = truth.get(sid)
        if t is None:
            counts["unknown"] += 1
            continue
        counts["reported"] += 1
        if t["in_database"] == "1" and database.get(acc) == t["sequence"]:
            counts["correct"] += 1
            if first == t["first_residue"] and last == t["last_residue"]:
                counts["span"] += 1
        else:
            counts["wrong"] += 1
            if t["in_database"] != "1":
                counts["absent"] += 1
    return counts


# ---------------------------------------------------------------- main

def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--fasta", required=True, help="protein database the run is searched against")
    p.add_argument("--msalign", required=True, help="spectra (simulate_run.py --out-msalign)")
    p.add_argument("--truth", required=True, help="truth table (simulate_run.py --out-truth)")
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--tessaline", default=os.path.join(ROOT, "build", "tessaline-search"))
    p.add_argument("--tessaline-shifts", type=int, default=1,
                   help="--max-general given to tessaline-search (default 1, like TopPIC -s 1)")
    p.add_argument("--tessaline-args", default="",
                   help="further arguments for tessaline-search (one shell-quoted string)")
    p.add_argument("--write-candidates", action="store_true",
                   help="ask tessaline-search for candidates.tsv (filter recall column)")
    p.add_argument("--no-tessaline", action="store_true")
    p.add_argument("--toppic-variants", default="s1l,s1",
                   help="TopPIC runs, comma-separated: sN = -s N, a trailing l adds -l (lookup "
                        "table E-values); default s1l,s1")
    p.add_argument("--two-shifts", action="store_true", help="also run TopPIC -s 2 (s2l,s2)")
    p.add_argument("--no-toppic", action="store_true")
    p.add_argument("--activation", default="ETD", choices=("ETD", "CID", "HCD", "MPD", "UVPD", "FILE"),
                   help="TopPIC's -a (default ETD; FILE: each spectrum's own)")
    p.add_argument("--fdr", type=float, default=0.01, help="q-value cutoff (default 0.01)")
    p.add_argument("--ppm", type=int, default=10, help="mass tolerance for both tools (default 10)")
    p.add_argument("--timeout", type=int, default=0, help="seconds per tool run (default none)")
    p.add_argument("--work", default=None,
                   help="scratch folder (default /tmp/tessaline-search-bench/<time>)")
    p.add_argument("--results", default=None,
                   help="Markdown file to append to (default bench/results/search-<date>.md)")
    p.add_argument("--no-record", action="store_true", help="do not append to bench/results")
    p.add_argument("--note", default="", help="a line of text written under the table")
    args = p.parse_args(argv)
    variants = [] if args.no_toppic else [v.strip() for v in args.toppic_variants.split(",") if v.strip()]
    if args.two_shifts:
        variants += [v for v in ("s2l", "s2") if v not in variants]
    for v in variants:
        if not re.fullmatch(r"s[0-2]l?", v):
            p.error("unknown TopPIC variant %r (use s0, s1, s2, optionally with a trailing l)" % v)
    args.variants = variants
    return args


def main(argv):
    args = parse_args(argv)
    started = datetime.datetime.now()
    work = args.work or os.path.join("/tmp/tessaline-search-bench", started.strftime("%Y%m%d-%H%M%S"))
    os.makedirs(work, exist_ok=True)
    database = read_fasta(args.fasta)
    truth = read_truth(args.truth)
    num_spectra = len(truth)
    num_in_db = sum(1 for t in truth.values() if t["in_database"] == "1")
    machine = machine_info()
    if not ensure_time():
        sys.exit("search_compare.py: /usr/bin/time is missing and could not be installed")

    rows = []
    notes = []

    def add_row(tool, options, status, wall, rss, cpu, hits, recall=None):
        row = {"tool": tool, "options": options, "status": status, "wall": wall, "rss": rss, "cpu": cpu,
               "hits": hits, "recall": recall}
        if hits is not None:
            row.update(score(hits, truth, database))
        rows.append(row)

    if not args.no_tessaline:
        binary = os.path.abspath(args.tessaline)
        if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
            say("%s does not exist yet: tessaline-search skipped" % binary)
            notes.append("tessaline-search skipped: %s is not built." % os.path.relpath(binary, ROOT))
        else:
            d = scratch(work, "tessaline", args.fasta, args.msalign)
            out_dir = os.path.join(d, "out")
            extra = ["--write-candidates"] if args.write_candidates else []
            command = tessaline_command(binary, out_dir, args.threads, args.ppm, args.tessaline_shifts,
                                        args.fdr, extra + shlex.split(args.tessaline_args))
            options = " ".join(command[5:])
            say("tessaline-search in %s" % d)
            status, wall, rss, cpu = run_measured(d, "tessaline", command, args.timeout)
            hits = tessaline_hits(out_dir, args.fdr) if status == 0 else None
            if status == 0 and hits is None:
                notes.append("tessaline-search wrote no prsms.tsv in %s." % out_dir)
            recall = filter_recall(out_dir, truth, database) if status == 0 else None
            add_row("tessaline-search", options, status, wall, rss, cpu, hits, recall)

    toppic_version = None
    if args.variants and shutil.which("toppic") is None:
        say("toppic is not installed (apt-get install -y toppic): TopPIC skipped")
        notes.append("TopPIC skipped: not installed.")
        args.variants = []
    for v in args.variants:
        command = toppic_command(v, args.threads, args.ppm, args.fdr, activation=args.activation)
        d = scratch(work, "toppic-" + v, args.fasta, args.msalign)
        say("TopPIC -s %s%s in %s" % (v[1], " -l" if v.endswith("l") else "", d))
        status, wall, rss, cpu = run_measured(d, "toppic", command, args.timeout)
        if toppic_version is None:
            toppic_version = toppic_version_of(d)
        hits, table = toppic_hits(d) if status == 0 else (None, None)
        if status == 0 and hits is None:
            notes.append("TopPIC (%s) wrote no PrSM table in %s." % (v, d))
        add_row("TopPIC %s" % (toppic_version or ""), " ".join(command[1:-2]), status, wall, rss, cpu, hits)

    lines = table_lines(rows, num_spectra, num_in_db)
    print("\n".join(lines))
    for n in notes:
        print("\n" + n)

    if not args.no_record:
        path = args.results or os.path.join(BENCH, "results", "search-%s.md" % started.strftime("%Y-%m-%d"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open_results(path) as f:
            f.write("\n## Run of %s: tessaline %s\n\n" % (started.strftime("%Y-%m-%d %H:%M:%S"), git_version()))
            f.write("Command: `bench/search_compare.py %s`\n\n" % shlex.join(argv))
            f.write("Machine: %s.\n\n" % machine)
            f.write("Run: %s (%d spectra, %d with their protein in the database), database %s, "
                    "%d threads, %d ppm, FDR %g. Scratch: %s\n\n"
                    % (os.path.basename(args.msalign), num_spectra, num_in_db,
                       os.path.basename(args.fasta), args.threads, args.ppm, args.fdr, work))
            f.write("\n".join(lines) + "\n")
            for n in notes:
                f.write("\n" + n + "\n")
            if args.note:
                f.write("\n" + args.note + "\n")
        say("appended to %s" % os.path.relpath(path, ROOT))
    say("scratch folders kept in %s" % work)


def table_lines(rows, num_spectra, num_in_db):
    header = ("| tool | options | spectra | in DB | reported | correct | wrong | of which absent "
              "| span ok | accuracy | wall s | CPU s | peak MB | spectra/s | filter recall |")
    lines = [header, "|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"]
    for r in rows:
        rss = "%.0f" % (r["rss"] / 1024.0) if r["rss"] else "-"
        wall = "%.1f" % r["wall"] if r["wall"] is not None else "-"
        cpu = "%.1f" % r["cpu"] if r["cpu"] is not None else "-"
        if r["status"] != 0 or r["hits"] is None:
            status = "exit %d" % r["status"] if r["status"] != 0 else "no output"
            if r["status"] == 124:
                status = "timeout"
            lines.append("| %s | `%s` | %d | %d | %s | - | - | - | - | - | %s | %s | %s | - | - |"
                         % (r["tool"], r["options"], num_spectra, num_in_db, status, wall, cpu, rss))
            continue
        accuracy = "%.1f %%" % (100.0 * r["correct"] / num_in_db) if num_in_db else "-"
        rate = "%.2f" % (num_spectra / r["wall"]) if r["wall"] else "-"
        recall = "-"
        if r["recall"] is not None:
            recall = "%.1f %% (%.1f per spectrum)" % (100.0 * r["recall"][0], r["recall"][1])
        lines.append("| %s | `%s` | %d | %d | %d | %d | %d | %d | %d | %s | %s | %s | %s | %s | %s |"
                     % (r["tool"], r["options"], num_spectra, num_in_db, r["reported"], r["correct"],
                        r["wrong"], r["absent"], r["span"], accuracy, wall, cpu, rss, rate, recall))
    return lines


if __name__ == "__main__":
    main(sys.argv[1:])
