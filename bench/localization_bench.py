#!/usr/bin/env python3
"""Benchmark of tessaline-search's site localization on simulated runs, beside TopPIC's MIScore.

How well the prsms.tsv column localization places modifications on residues, against
the truth of simulated runs (see bench/LOCALIZATION.md).

  localization_bench.py [--runs STEM ...] [--activation ETD,HCD] [--profiles default,sparse]
                        [--seeds 601,602,603,604] [--make-runs] [--spectra 300]
                        [--tessaline build-bench/tessaline-search] [--rerun] [--any-build]
                        [--jobs 1]
                        [--toppic | --no-toppic] [--toppic-seeds 601,602]
                        [--toppic-profiles default] [--toppic-jobs 1] [--toppic-only]
                        [--runs-only] [--tessaline-out STEM=DIR ...] [--work bench/work/loc]
                        [--results bench/results/localization.md] [--self-test]

A run STEM names STEM.msalign, STEM.truth.tsv (simulate_run.py) and STEM.fasta, the
searched database. Without --runs the runs are WORK/loc-ACTIVATION-PROFILE-sSEED for the
given activations, profiles and seeds (--make-runs simulates those missing: E. coli
proteome, a quarter of the spectra from human proteins). tessaline-search's results go
to STEM.tessaline/, TopPIC's to STEM.toppic/; both are read again when there (--rerun
searches again with tessaline-search).

Measured on the spectra whose top hit is correct (the true protein, or a protein with the
same sequence over the proteoform's span) at q-value <= 0.01:
  calibration  every (candidate residue, probability) of every localization entry of a
               true modification's kind, binned by probability; a pair is true when a
               true site of that kind is at the residue. Per bin: fraction true and its
               95 % Wilson interval; pooled bins of >= 200 pairs pass when the interval
               overlaps [mean - 0.05, mean + 0.05];
  power        of the true modifications whose site is told apart from each other
               candidate of its entry by >= 2 observed fragments (truth column
               observed_fragments, ions of the spectrum's activation), the share whose
               site is the entry's most probable;
  vs TopPIC    the share of true known PTMs (on each tool's correct spectra at 1 % FDR)
               placed on the right residue with probability (MIScore) >= 0.9.
An entry's kind: a known PTM by name (Acetyl_K counts as Acetyl); a signed mass (an
unexplained shift) matches a true shift when they differ by at most 0.1 Da + 20 ppm of
the precursor mass, after up to two whole isotopes (1.00335 Da) either way, which the
reported shift takes up when the precursor's isotope is misread.

The Markdown report is appended to --results; the calibration plot goes next to it.
Progress goes to stderr.
"""

import argparse
import concurrent.futures
import datetime
import hashlib
import math
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in bench/ from the imports below
import confidence_bench  # noqa: E402
import search_compare as sc  # noqa: E402
import simulate_run as sim  # noqa: E402
from portable_paths import open_results, portable  # noqa: E402

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
PROTEOMES = os.path.join(os.path.dirname(ROOT), "shared", "data", "proteomes")
ECOLI = os.path.join(PROTEOMES, "ecoli_k12_UP000000625_83333_reviewed.fasta")
HUMAN = os.path.join(PROTEOMES, "human_sp_top1k.fasta")
REPORT_SEEDS = (601, 602, 603, 604)
HELD_OUT_SEEDS = (611, 612)   # for any fitting; never reported
ABSENT_FRACTION = 0.25
FDR = 0.01
N_TERM_FORMS = "NONE,NME,NME_ACETYLATION,M_ACETYLATION"
ISOTOPE = sim.ISOTOPE
BINS = ((0.0, 0.5, "0-0.5"), (0.5, 0.75, "0.5-0.75"), (0.75, 0.9, "0.75-0.9"),
        (0.9, 0.99, "0.9-0.99"), (0.99, 1.0, ">0.99"))
MIN_JUDGED = 200
SLACK = 0.05
CONFIDENT = 0.9
Z95 = 1.959964
PREFIX_IONS = ("a", "a.", "b", "c")
IONS_OF = {"ETD": ("c", "z"), "ECD": ("c", "z"), "HCD": ("b", "y"), "CID": ("b", "y"),
           "ETHCD": ("b", "c", "y", "z"),
           "UVPD": ("a", "a.", "b", "c", "x", "y", "y-H", "z")}
# --any-build: results of another build of tessaline-search are read, not searched again.
ANY_BUILD = {"reuse": False}
TOPPIC_SPECTRA = "run_ms2.msalign"
TOPPIC_DATABASE = "database.fasta"
TOPPIC_MODS = "known_ptms.txt"
TOPPIC_MISCORE_THRESHOLD = "0.001"
UNIMOD = {"Acetyl": 1, "Methyl": 34, "Dimethyl": 36, "Trimethyl": 37, "Phospho": 21, "Oxidation": 35}


def say(text):
    print("localization_bench.py: " + text, file=sys.stderr, flush=True)


def shown(path):
    return confidence_bench.shown(path)


# ---------------------------------------------------------------- runs

def run_stem(work, activation, profile, seed):
    return os.path.join(work, "loc-%s-%s-s%d" % (activation.lower(), profile, seed))


def stem_of(text):
    """A run stem from a stem or the path of its msalign."""
    return text[:-len(".msalign")] if text.endswith(".msalign") else text


def activation_of_stem(stem):
    """The run's activation, from its truth table's first row."""
    with open(stem + ".truth.tsv") as f:
        header = f.readline().rstrip("\n").split("\t")
        row = dict(zip(header, f.readline().rstrip("\n").split("\t")))
    return row.get("activation", "ETD").upper()


def make_run(stem, activation, profile, seed, spectra):
    """Simulate the run STEM unless its files are there: E. coli database, a quarter of
    the spectra from human proteins (none of them in it)."""
    if all(os.path.exists(stem + x) for x in (".msalign", ".truth.tsv", ".fasta")):
        return False
    os.makedirs(os.path.dirname(stem), exist_ok=True)
    shutil.copyfile(ECOLI, stem + ".fasta")
    shutil.copyfile(HUMAN, stem + ".absent.fasta")
    command = [sys.executable, os.path.join(BENCH, "simulate_run.py"), "--fasta", stem + ".fasta",
               "--absent-fasta", stem + ".absent.fasta", "--absent-fraction", str(ABSENT_FRACTION),
               "--spectra", str(spectra), "--seed", str(seed), "--activation", activation,
               "--profile", profile, "--out-msalign", stem + ".msalign",
               "--out-truth", stem + ".truth.tsv"]
    subprocess.run(command, check=True, stderr=subprocess.DEVNULL)
    return True


# ---------------------------------------------------------------- tools

def tessaline_out(stem):
    return stem + ".tessaline"


def fingerprint(binary):
    """The binary's SHA-256 (first 12 hex digits) and modification time."""
    with open(binary, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    stamp = datetime.datetime.fromtimestamp(os.path.getmtime(binary)).strftime("%Y-%m-%d %H:%M:%S")
    return "%s built %s" % (digest, stamp)


def searched_with(out):
    try:
        with open(os.path.join(out, "binary.txt")) as f:
            return f.read().strip()
    except OSError:
        return None


def run_tessaline(binary, stem, activation, rerun):
    """tessaline-search on the run (2 threads, one unexplained shift); its folder. Results
    of another build of the binary are searched again."""
    out = tessaline_out(stem)
    current = fingerprint(binary)
    if os.path.exists(os.path.join(out, "prsms.tsv")) and not rerun and \
            (searched_with(out) == current or ANY_BUILD["reuse"]):
        return out
    command = ["nice", "-n", "10", binary, stem + ".msalign", stem + ".fasta", "-o", out, "--force",
               "--threads", "2", "-q", "--max-general", "1", "--n-term", N_TERM_FORMS,
               "--fdr", str(FDR), "--activation", activation]
    say("tessaline-search on %s" % shown(stem))
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(out, "command.txt"), "w") as f:
        f.write(portable(shlex.join(command)) + "\n")
    with open(os.path.join(out, "binary.txt"), "w") as f:
        f.write(current + "\n")
    return out


def toppic_dir(stem):
    return stem + ".toppic"


def write_toppic_mods(path):
    """The simulator's known PTMs in TopPIC's modification file format."""
    with open(path, "w") as f:
        f.write("# Name,Mass,Residues,Position,UnimodID (simulate_run.py's PTMS)\n")
        for name, mass, letters in sim.PTMS:
            f.write("%s,%.6f,%s,any,%d\n" % (name, mass, letters, UNIMOD.get(name, -1)))


def toppic_command(activation):
    """TopPIC 1.5.3 as bench/search_compare.py runs it (-s 1 -l), with the known PTMs for
    MIScore (-i) and nearly every MIScore kept (-H 0.001: with -H 0 TopPIC 1.5.3 writes
    no MIScore at all, and with -H 1e-9 only a few)."""
    return ["toppic", "-a", activation, "-e", "10", "-s", "1", "-l",
            "-n", N_TERM_FORMS, "-d", "-t", "FDR", "-v", str(FDR), "-T", "FDR", "-V", str(FDR),
            "-u", "2", "-g", "-x", "-i", TOPPIC_MODS, "-H", TOPPIC_MISCORE_THRESHOLD, TOPPIC_DATABASE, TOPPIC_SPECTRA]


def toppic_finished(stem):
    try:
        with open(os.path.join(toppic_dir(stem), "toppic.rc")) as f:
            return f.read().strip() == "0"
    except OSError:
        return False


def start_toppic(stem, activation):
    """Start TopPIC on the run in the background (a fresh STEM.toppic/); the Popen."""
    d = toppic_dir(stem)
    if os.path.exists(d):
        shutil.rmtree(d)
    os.makedirs(d)
    shutil.copyfile(stem + ".fasta", os.path.join(d, TOPPIC_DATABASE))
    shutil.copyfile(stem + ".msalign", os.path.join(d, TOPPIC_SPECTRA))
    write_toppic_mods(os.path.join(d, TOPPIC_MODS))
    command = toppic_command(activation)
    with open(os.path.join(d, "toppic.command"), "w") as f:
        f.write(shlex.join(command) + "\n")
    shell = "nice -n 10 /usr/bin/time -v -o toppic.time %s > toppic.stdout 2> toppic.stderr; echo $? > toppic.rc" \
        % shlex.join(command)
    say("TopPIC started on %s" % shown(stem))
    return subprocess.Popen(["sh", "-c", shell], cwd=d, stdin=subprocess.DEVNULL,
                            start_new_session=True)


# ---------------------------------------------------------------- truth and hits

class Truth:
    """One spectrum of a truth table (positions 1-based in the full protein sequence)."""

    def __init__(self, row):
        self.sid = row["spectrum_id"]
        self.protein = row["protein"]
        self.sequence = row["sequence"]
        self.in_database = row["in_database"] == "1"
        self.first = int(row["first_residue"])
        self.last = int(row["last_residue"])
        self.activation = row.get("activation", "ETD").upper()
        self.precursor = float(row["precursor_mass"])
        self.ptms = [(name, int(pos)) for name, pos in items(row["ptms"])]
        self.shifts = [(float(mass), int(pos)) for mass, pos in items(row["shifts"])]
        self.fragments = [split_ion(x) for x in row.get("observed_fragments", "").split(",") if x]


def items(text):
    """[(left, right)] of 'A@1;B@2'."""
    return [tuple(x.rsplit("@", 1)) for x in text.split(";") if x]


def split_ion(label):
    """('c', 12) of 'c12'; ('y-H', 7) of 'y-H7'."""
    m = re.fullmatch(r"(.*?)(\d+)", label)
    return m.group(1), int(m.group(2))


def read_truth(path):
    return {t.sid: t for t in (Truth(r) for r in sc.read_tsv(path))}


def top_hits(path):
    """{spectrum id: row} of prsms.tsv, the first row of each spectrum."""
    hits = {}
    for row in sc.read_tsv(path):
        hits.setdefault(row.get("spectrum_id", ""), row)
    return hits


def number(text, default=None):
    try:
        return float(text)
    except (TypeError, ValueError):
        return default


def correct_hit(row, truth, database):
    """A target at q <= FDR on the true protein, or on one with the true sequence over the span."""
    if truth is None or not truth.in_database or row.get("decoy", "0") not in ("0", ""):
        return False
    if number(row.get("q_value"), 1.0) > FDR:
        return False
    if row.get("protein") == truth.protein:
        return True
    hit = database.get(row.get("protein", ""))
    span = slice(truth.first - 1, truth.last)
    return hit is not None and hit[span] == truth.sequence[span]


# ---------------------------------------------------------------- localization entries

class Entry:
    """One group of a localization cell: a kind (known PTM names or a mass) and its
    candidates [(letter, position, probability)], or a range (first, last) alone."""

    def __init__(self, text):
        name, _, rest = text.partition(":")
        self.name = name
        self.mass = number(name) if name[:1] in "+-" else None
        self.names = set() if self.mass is not None else {ptm_name(x) for x in name.split("+")}
        self.candidates, self.range = [], None
        m = re.fullmatch(r"(\d+)-(\d+)", rest)
        if m:
            self.range = (int(m.group(1)), int(m.group(2)))
            return
        for part in rest.split(","):
            m = re.fullmatch(r"([A-Z])(\d+)=([0-9.]+)", part.strip())
            if not m:
                raise ValueError("localization entry %r: cannot read %r" % (text, part))
            self.candidates.append((m.group(1), int(m.group(2)), float(m.group(3))))

    def units(self):
        """How many modifications the entry places (its probabilities' sum, rounded)."""
        return max(1, int(round(sum(p for _, _, p in self.candidates))))


def ptm_name(name):
    """The simulator's name of a known PTM: Acetyl_K -> Acetyl."""
    return name.split("_")[0]


def entries(cell):
    return [Entry(x) for x in (cell or "").split(";") if x.strip()]


def shift_matches(reported, true, precursor):
    tolerance = 0.1 + 20e-6 * precursor
    return any(abs(reported - true - k * ISOTOPE) <= tolerance for k in range(-2, 3))


def true_sites(entry, truth):
    """Positions of the true modifications of the entry's kind (empty: none of its kind)."""
    if entry.mass is not None:
        return {pos for mass, pos in truth.shifts if shift_matches(entry.mass, mass, truth.precursor)}
    return {pos for name, pos in truth.ptms if name in entry.names}


# ---------------------------------------------------------------- site-determining fragments

def cut_after(truth, ion, n):
    """The database position after which the ion's cut lies (its prefix ends there)."""
    return truth.first + n - 1 if ion in PREFIX_IONS else truth.last - n


def separating(truth, r1, r2):
    """Observed fragments (of the spectrum's activation) whose cut lies between residues
    r1 and r2: prefix ions covering the lower one but not the higher, suffix ions
    covering the higher but not the lower."""
    low, high = min(r1, r2), max(r1, r2)
    kinds = IONS_OF.get(truth.activation, ())
    return sum(1 for ion, n in truth.fragments
               if ion in kinds and low <= cut_after(truth, ion, n) < high)


def alternatives(entry, site, sites):
    """The entry's candidates other than the site and the other true sites of its kind."""
    return [pos for _, pos, _ in entry.candidates if pos != site and pos not in sites]


def told_apart(truth, site, others, need=2):
    """The site is separated from every one of `others` by at least `need` observed fragments."""
    return all(separating(truth, site, pos) >= need for pos in others)


def placed_first(entry, site):
    """The site is among the entry's most probable residues (its `units` best), strictly
    ahead of the next: fewer than `units` other candidates are at least as probable."""
    chance = {pos: p for _, pos, p in entry.candidates}
    if site not in chance:
        return False
    rivals = sum(1 for pos, p in chance.items() if pos != site and p >= chance[site])
    return rivals < entry.units()


# ---------------------------------------------------------------- one spectrum's measures

def kind_of(entry):
    return "shift" if entry.mass is not None else "known"


def attribute(matched, mods):
    """{index of a true modification: its entry}. An entry placing k modifications owns
    at most k of the true sites of its kind it lists, the most probable first; a true
    modification left over goes to an entry of its kind with a unit to spare, the one
    with the candidate nearest to its site, which has then placed it elsewhere. A
    modification attributed to no entry is not reported."""
    owner, spare = {}, {}
    for e, sites in matched:
        chance = {pos: p for _, pos, p in e.candidates}
        listed = [i for i, (_, site) in enumerate(mods) if site in sites and site in chance and i not in owner]
        listed.sort(key=lambda i: -chance[mods[i][1]])
        units = e.units() if e.candidates else 0
        for i in listed[:units]:
            owner[i] = e
        spare[id(e)] = units - min(units, len(listed))
    for i, (kind, site) in enumerate(mods):
        if i in owner:
            continue
        free = [e for e, sites in matched if site in sites and spare[id(e)] > 0]
        if free:
            e = min(free, key=lambda x: min(abs(pos - site) for _, pos, _ in x.candidates))
            spare[id(e)] -= 1
            owner[i] = e
    return owner


PTM_MASS = {name: mass for name, mass, _ in sim.PTMS}


def isobaric(a, b):
    """Two known PTMs of different names within 0.05 Da (Acetyl and Trimethyl, 0.036 Da)."""
    return a != b and a in PTM_MASS and b in PTM_MASS and abs(PTM_MASS[a] - PTM_MASS[b]) < 0.05


def spectrum_measures(truth, cell):
    """One correctly identified spectrum: pairs [(kind, probability, is a true site)] of
    the entries of a true modification's kind, one dict per true modification, and the
    counts of entries: all, of a true kind, ranges of a true kind."""
    parsed = entries(cell)
    pairs, matched = [], []
    for e in parsed:
        sites = true_sites(e, truth)
        if sites:
            matched.append((e, sites))
            pairs += [(kind_of(e), p, pos in sites) for _, pos, p in e.candidates]
    mods = [("known", pos) for _, pos in truth.ptms] + [("shift", pos) for _, pos in truth.shifts]
    owner = attribute(matched, mods)
    measures = [modification_measures(truth, k, pos, matched, owner.get(i)) for i, (k, pos) in enumerate(mods)]
    for (name, _), m in zip(truth.ptms, measures):
        m["isobaric"] = any(isobaric(name, other) for other, _ in truth.ptms)
    return {"pairs": pairs, "mods": measures,
            "entries": len(parsed), "matched": len(matched),
            "ranged": sum(1 for e, _ in matched if e.range is not None)}


def modification_measures(truth, kind, site, matched, entry):
    """Whether a true modification was reported (has an entry), told apart, placed first,
    placed >= 0.9."""
    mine = [(e, sites) for e, sites in matched if site in sites]
    sites = set().union(*(s for _, s in mine)) if mine else set()
    m = {"kind": kind, "reported": entry is not None, "eligible": False, "first": False,
         "confident": False, "ranged": any(e.range is not None for e, _ in mine), "single": False,
         "listed": False, "isobaric": False}
    if entry is None:
        return m
    others = alternatives(entry, site, sites)
    m["single"] = not others
    m["listed"] = any(pos == site for _, pos, _ in entry.candidates)
    m["eligible"] = bool(others) and told_apart(truth, site, others)
    m["first"] = placed_first(entry, site)
    m["confident"] = any(pos == site and p >= CONFIDENT for _, pos, p in entry.candidates)
    return m


# ---------------------------------------------------------------- statistics

def wilson(successes, n, z=Z95):
    """95 % Wilson score interval of a proportion (0, 1 when n is 0)."""
    if n == 0:
        return 0.0, 1.0
    p = successes / n
    denominator = 1.0 + z * z / n
    centre = (p + z * z / (2 * n)) / denominator
    half = z / denominator * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n))
    return max(0.0, centre - half), min(1.0, centre + half)


def bin_of(p):
    """Index in BINS: [0, 0.5), [0.5, 0.75), [0.75, 0.9), [0.9, 0.99], (0.99, 1]."""
    if p < 0.5:
        return 0
    if p < 0.75:
        return 1
    if p < 0.9:
        return 2
    return 3 if p <= 0.99 else 4


def calibration(pairs):
    """Per bin: dict(n, mean, true, low, high, judged, passes)."""
    rows = []
    for index, (_, _, label) in enumerate(BINS):
        inside = [(p, t) for _, p, t in pairs if bin_of(p) == index]
        n = len(inside)
        hits = sum(1 for _, t in inside if t)
        mean = sum(p for p, _ in inside) / n if n else float("nan")
        low, high = wilson(hits, n)
        judged = n >= MIN_JUDGED
        rows.append({"bin": label, "n": n, "mean": mean, "true": hits / n if n else float("nan"),
                     "low": low, "high": high, "judged": judged,
                     "passes": judged and low <= mean + SLACK and high >= mean - SLACK})
    return rows


def power(mods, kind=None):
    """(placed first, eligible) among the told-apart true modifications (of one kind)."""
    chosen = [m for m in mods if m["eligible"] and (kind is None or m["kind"] == kind)]
    return sum(1 for m in chosen if m["first"]), len(chosen)


def confident_share(mods):
    """(placed on the true residue with >= 0.9, all) of the true known PTMs."""
    known = [m for m in mods if m["kind"] == "known"]
    return sum(1 for m in known if m["confident"]), len(known)


# ---------------------------------------------------------------- one run

def run_label(stem):
    """(group, seed) of a run stem: loc-etd-default-s601 -> (loc-etd-default, 601)."""
    name = os.path.basename(stem)
    m = re.fullmatch(r"(.*)-s(\d+)", name)
    return (m.group(1), int(m.group(2))) if m else (name, 0)


def evaluate_run(stem, out_dir):
    """The measures of tessaline-search's results in out_dir on the run."""
    truth = read_truth(stem + ".truth.tsv")
    database = sc.read_fasta(stem + ".fasta")
    hits = top_hits(os.path.join(out_dir, "prsms.tsv"))
    has_column = any("localization" in row for row in hits.values())
    result = {"stem": stem, "spectra": len(truth), "correct": 0, "pairs": [], "mods": [],
              "entries": 0, "matched": 0, "ranged": 0, "column": has_column, "correct_ids": set()}
    for sid, row in hits.items():
        t = truth.get(sid)
        if not correct_hit(row, t, database):
            continue
        result["correct"] += 1
        result["correct_ids"].add(sid)
        measures = spectrum_measures(t, row.get("localization", ""))
        for m in measures["mods"]:
            m["sid"] = sid
        result["pairs"] += measures["pairs"]
        result["mods"] += measures["mods"]
        for key in ("entries", "matched", "ranged"):
            result[key] += measures[key]
    return result


# ---------------------------------------------------------------- report

def pct(part, whole):
    return "%.1f %%" % (100.0 * part / whole) if whole else "-"


def share_cell(part, whole):
    if not whole:
        return "- (0)"
    low, high = wilson(part, whole)
    return "%s (%d/%d; %.1f-%.1f %%)" % (pct(part, whole), part, whole, 100 * low, 100 * high)


def run_rows(results):
    lines = ["| run | spectra | correct at 1 % FDR | entries | of a true kind | of which ranges | pairs "
             "| true known PTMs | true shifts | reported | single candidate | told apart | placed first "
             "| known PTMs placed >= 0.9 |",
             "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"]
    for r in results:
        mods = r["mods"]
        first, eligible = power(mods)
        sure, known = confident_share(mods)
        lines.append("| %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %s | %s |" % (
            os.path.basename(r["stem"]), r["spectra"], r["correct"], r["entries"], r["matched"],
            r["ranged"], len(r["pairs"]), known, sum(1 for m in mods if m["kind"] == "shift"),
            sum(1 for m in mods if m["reported"]), sum(1 for m in mods if m["single"]), eligible,
            share_cell(first, eligible), share_cell(sure, known)))
    return lines


def run_calibration_rows(results):
    """Per run: each bin's fraction true, pairs and mean probability."""
    lines = ["| run | " + " | ".join(label for _, _, label in BINS) + " |",
             "|---|" + "--:|" * len(BINS)]
    for r in results:
        cells = ["%.3f of %d (mean %.3f)" % (b["true"], b["n"], b["mean"]) if b["n"] else "-"
                 for b in calibration(r["pairs"])]
        lines.append("| %s | %s |" % (os.path.basename(r["stem"]), " | ".join(cells)))
    return lines


def calibration_rows(groups):
    lines = ["| runs | bin | pairs | mean probability | fraction true | 95 % Wilson | judged | passes |",
             "|---|---|--:|--:|--:|--:|---|---|"]
    for name, pairs in groups:
        for b in calibration(pairs):
            if not b["n"]:
                lines.append("| %s | %s | 0 | - | - | - | no | - |" % (name, b["bin"]))
                continue
            lines.append("| %s | %s | %d | %.3f | %.3f | %.3f-%.3f | %s | %s |" % (
                name, b["bin"], b["n"], b["mean"], b["true"], b["low"], b["high"],
                "yes" if b["judged"] else "no", ("yes" if b["passes"] else "**no**") if b["judged"] else "-"))
    return lines


def power_rows(groups):
    lines = ["| runs | kind | true | reported | told apart | of which the site is no candidate "
             "| placed first | share (95 % Wilson) | >= 95 % | misses beside an isobaric PTM |",
             "|---|---|--:|--:|--:|--:|--:|--:|---|--:|"]
    for name, mods in groups:
        for kind, label in (("known", "known PTM"), ("shift", "unexplained shift"), (None, "all")):
            chosen = [m for m in mods if kind is None or m["kind"] == kind]
            first, eligible = power(mods, kind)
            met = "-" if not eligible else ("yes" if first >= 0.95 * eligible else "**no**")
            lines.append("| %s | %s | %d | %d | %d | %d | %d | %s | %s | %d |" % (
                name, label, len(chosen), sum(1 for m in chosen if m["reported"]), eligible,
                sum(1 for m in chosen if m["eligible"] and not m["listed"]), first,
                share_cell(first, eligible), met,
                sum(1 for m in chosen if m["eligible"] and not m["first"] and m["isobaric"])))
    return lines


def pooled(results, key):
    """[(group name, pooled list)] per group of runs (seeds pooled), then all together."""
    groups = {}
    for r in results:
        groups.setdefault(run_label(r["stem"])[0], []).extend(r[key])
    out = sorted(groups.items())
    if len(out) > 1:
        out.append(("all", [x for r in results for x in r[key]]))
    return out


def plot_calibration(path, groups):
    """Fraction true against mean probability per bin, with Wilson intervals; False
    without matplotlib."""
    plt = confidence_bench.load_pyplot()
    if plt is None:
        return False
    fig, ax = plt.subplots(figsize=(6, 6))
    ax.plot([0, 1], [0, 1], color="grey", lw=1, label="calibrated")
    ax.fill_between([0, 1], [-SLACK, 1 - SLACK], [SLACK, 1 + SLACK], color="grey", alpha=0.15,
                    label="+/- %.2f" % SLACK)
    for name, pairs in groups:
        bins = [b for b in calibration(pairs) if b["n"]]
        xs = [b["mean"] for b in bins]
        ys = [b["true"] for b in bins]
        errors = [[b["true"] - b["low"] for b in bins], [b["high"] - b["true"] for b in bins]]
        ax.errorbar(xs, ys, yerr=errors, marker="o", ms=4, capsize=3, lw=1,
                    label="%s (%d pairs)" % (name, len(pairs)))
    ax.set_xlim(0, 1.02)
    ax.set_ylim(0, 1.02)
    ax.set_xlabel("mean reported probability in the bin")
    ax.set_ylabel("fraction of pairs at a true site")
    ax.set_title("tessaline-search localization calibration")
    ax.legend(fontsize=7, loc="upper left")
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return True


# ---------------------------------------------------------------- options

def csv_of(text, kind=str):
    return [kind(x.strip()) for x in text.split(",") if x.strip()]


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--runs", nargs="+", help="run stems or msalign paths (default: WORK's runs of "
                   "--activation, --profiles and --seeds)")
    p.add_argument("--activation", default="ETD,HCD", help="activations of the runs (default ETD,HCD)")
    p.add_argument("--profiles", default="default,sparse", help="simulator profiles (default default,sparse)")
    p.add_argument("--seeds", default=",".join(map(str, REPORT_SEEDS)),
                   help="report seeds (default 601-604; 611 and 612 are held out for fitting)")
    p.add_argument("--spectra", type=int, default=300, help="spectra per simulated run (default 300)")
    p.add_argument("--make-runs", action="store_true", help="simulate the runs that are missing")
    p.add_argument("--runs-only", action="store_true", help="only simulate (--make-runs) and check the runs")
    p.add_argument("--tessaline", default=os.path.join(ROOT, "build-bench", "tessaline-search"))
    p.add_argument("--tessaline-out", nargs="+", default=[], metavar="STEM=DIR",
                   help="read a run's tessaline-search results from DIR instead")
    p.add_argument("--rerun", action="store_true", help="search again with tessaline-search")
    p.add_argument("--any-build", action="store_true",
                   help="read results made by another build of the binary instead of searching again")
    p.add_argument("--jobs", type=int, default=1,
                   help="tessaline-search runs at once, 2 threads each (default 1)")
    p.add_argument("--toppic", dest="toppic", action="store_true", default=True,
                   help="compare with TopPIC's MIScore, running TopPIC where needed (default)")
    p.add_argument("--no-toppic", dest="toppic", action="store_false")
    p.add_argument("--toppic-seeds", default="601,602", help="runs TopPIC is run on (default 601,602)")
    p.add_argument("--toppic-profiles", default="default", help="(default: the default profile)")
    p.add_argument("--toppic-jobs", type=int, default=1,
                   help="TopPIC runs at once, 2 threads each (default 1)")
    p.add_argument("--toppic-only", action="store_true", help="only run TopPIC where needed, then stop")
    p.add_argument("--work", default=os.path.join(BENCH, "work", "loc"))
    p.add_argument("--results", default=os.path.join(BENCH, "results", "localization.md"))
    p.add_argument("--no-record", action="store_true", help="write the report to stdout only")
    p.add_argument("--self-test", action="store_true", help="check the measures on a hand-made run")
    return p.parse_args(argv)


def selected_runs(args):
    """[dict(stem, activation, profile, seed)] of --runs (profile None: not simulated
    here), or of the activations, profiles and seeds in WORK."""
    if args.runs:
        stems = [os.path.abspath(stem_of(x)) for x in args.runs]
        return [{"stem": s, "activation": activation_of_stem(s), "profile": None,
                 "seed": run_label(s)[1]} for s in stems]
    return [{"stem": run_stem(args.work, a, prof, seed), "activation": a.upper(), "profile": prof,
             "seed": seed} for a in csv_of(args.activation) for prof in csv_of(args.profiles)
            for seed in csv_of(args.seeds, int)]


def wants_toppic(args, stem):
    group, seed = run_label(stem)
    return args.toppic and seed in csv_of(args.toppic_seeds, int) and \
        any(group.endswith("-" + prof) for prof in csv_of(args.toppic_profiles))


class ToppicQueue:
    """TopPIC runs in the background, at most `jobs` at once."""

    def __init__(self, jobs):
        self.jobs, self.waiting, self.running = max(1, jobs), [], []

    def add(self, stem, activation):
        self.waiting.append((stem, activation))
        self.poll()

    def poll(self):
        self.running = [p for p in self.running if p.poll() is None]
        while self.waiting and len(self.running) < self.jobs:
            self.running.append(start_toppic(*self.waiting.pop(0)))

    def wait(self):
        while self.waiting or self.running:
            self.poll()
            time.sleep(5)


# ---------------------------------------------------------------- TopPIC's MIScore

def toppic_table(stem):
    path = os.path.join(toppic_dir(stem), TOPPIC_SPECTRA.replace(".msalign", "_toppic_prsm_single.tsv"))
    return path if os.path.exists(path) else None


def miscore_sites(cell, first):
    """[(PTM name, residue, database position, score 0-1)] of a MIScore cell such as
    Phospho[S175:47.8%;Y177:47.8%]. TopPIC counts the positions from the proteoform's
    first residue (1 there), so they are moved by first - 1."""
    sites = []
    for name, body in re.findall(r"([\w+-]+)\[([^\]]*)\]", cell or ""):
        for part in body.split(";"):
            m = re.fullmatch(r"([A-Z])(\d+):([0-9.]+)%", part.strip())
            if m:
                sites.append((ptm_name(name), m.group(1), int(m.group(2)) + first - 1,
                              float(m.group(3)) / 100.0))
    return sites


def toppic_accession(text):
    fields = text.split("|")
    return fields[1] if len(fields) >= 3 and fields[0] in ("sp", "tr") else text


def read_toppic(stem):
    """{spectrum id: (accession, first residue, MIScore sites)}: TopPIC's best PrSM of
    each spectrum within its 1 % spectrum-level FDR cut-off; None without a table."""
    path = toppic_table(stem)
    if path is None:
        return None
    best = {}
    for row in sc.read_toppic_prsms(path):
        if number(row.get("Spectrum-level Q-value"), 0.0) > FDR:
            continue
        sid, e = row.get("Spectrum ID", ""), number(row.get("E-value"), float("inf"))
        if sid in best and best[sid][0] <= e:
            continue
        first = int(row.get("First residue", "1"))
        best[sid] = (e, toppic_accession(row.get("Protein accession", "")), first,
                     miscore_sites(row.get("MIScore", ""), first))
    return {sid: v[1:] for sid, v in best.items()}


def toppic_measures(stem):
    """TopPIC's correct spectra and, per true known PTM on them, whether MIScore put it on
    its residue with >= 0.9; None without TopPIC's table."""
    hits = read_toppic(stem)
    if hits is None:
        return None
    truth = read_truth(stem + ".truth.tsv")
    database = sc.read_fasta(stem + ".fasta")
    result = {"correct_ids": set(), "mods": [], "sites": 0, "confident_sites": [], "ptm_names": {}}
    for sid, (acc, first, sites) in hits.items():
        t = truth.get(sid)
        if not correct_hit({"protein": acc, "decoy": "0", "q_value": "0"}, t, database):
            continue
        result["correct_ids"].add(sid)
        result["sites"] += len(sites)
        for name, _, pos, score in sites:
            result["ptm_names"][name] = result["ptm_names"].get(name, 0) + 1
            kind_sites = {p for n, p in t.ptms if n == name}
            if score >= CONFIDENT and kind_sites:
                result["confident_sites"].append(pos in kind_sites)
        for name, pos in t.ptms:
            placed = any(n == name and p == pos and score >= CONFIDENT for n, _, p, score in sites)
            result["mods"].append({"sid": sid, "kind": "known", "confident": placed})
    return result


def confident_precision(pairs):
    """(true, all) of tessaline-search's pairs of a known PTM's kind at >= 0.9."""
    chosen = [t for kind, p, t in pairs if kind == "known" and p >= CONFIDENT]
    return sum(chosen), len(chosen)


def comparison_rows(results, toppics):
    lines = ["| run | tool | correct spectra at 1 % FDR | true known PTMs on them | placed on the true "
             "residue with >= 0.9 | of the spectra both tools identify correctly | sites >= 0.9 at a "
             "true site |",
             "|---|---|--:|--:|--:|--:|--:|"]
    totals = {}
    for r in results:
        tp = toppics.get(r["stem"])
        if tp is None:
            continue
        both = r["correct_ids"] & tp["correct_ids"]
        for tool, ids, mods, sites in (
                ("tessaline-search", r["correct_ids"], [m for m in r["mods"] if m["kind"] == "known"],
                 confident_precision(r["pairs"])),
                ("TopPIC 1.5.3", tp["correct_ids"], tp["mods"],
                 (sum(tp["confident_sites"]), len(tp["confident_sites"])))):
            row = (len(ids), len(mods), sum(1 for m in mods if m["confident"]),
                   sum(1 for m in mods if m["sid"] in both),
                   sum(1 for m in mods if m["sid"] in both and m["confident"])) + tuple(sites)
            lines.append(comparison_line(os.path.basename(r["stem"]), tool, row))
            totals[tool] = tuple(a + b for a, b in zip(totals.get(tool, (0,) * 7), row))
    for tool, row in sorted(totals.items(), reverse=True):
        lines.append(comparison_line("**pooled**", tool, row))
    return lines


def comparison_line(name, tool, row):
    ids, mods, sure, both, both_sure, true_sites, sites = row
    return "| %s | %s | %d | %d | %s | %s | %s |" % (
        name, tool, ids, mods, share_cell(sure, mods), share_cell(both_sure, both),
        share_cell(true_sites, sites))


# ---------------------------------------------------------------- the results file

def report(args, argv, started, machine, runs, folders, results, toppics, binary):
    stamp = started.strftime("%Y%m%d-%H%M%S")
    lines = ["", "## Localization run of %s: tessaline %s" % (started.strftime("%Y-%m-%d %H:%M:%S"),
                                                             sc.git_version()), ""]
    lines += ["Command: `bench/localization_bench.py %s`" % shlex.join(argv), "",
              "Machine: %s; `uname -srm`: %s." % (machine, " ".join(os.uname()[i] for i in (0, 2, 4))), "",
              "tessaline-search: %s (%s; %s), results in %s (searched with: %s)." % (
                  shown(binary), tessaline_version(binary), fingerprint(binary),
                  ", ".join(sorted({shown(os.path.dirname(folders[r["stem"]])) for r in runs})),
                  "; ".join(sorted({searched_with(folders[r["stem"]]) or "?" for r in runs}))), ""]
    lines += definitions(runs)
    lines += ["### Each run", ""] + run_rows(results) + [""]
    lines += ["Calibration of each run: fraction of pairs at a true site, per bin.", ""]
    lines += run_calibration_rows(results) + [""]
    lines += ["### Calibration, seeds pooled", ""] + calibration_rows(pooled(results, "pairs")) + [""]
    plot = os.path.join(os.path.dirname(os.path.abspath(args.results)), "localization-%s-calibration.png" % stamp)
    if not args.no_record and plot_calibration(plot, pooled(results, "pairs")):
        lines += ["Plot: %s" % shown(plot), ""]
    lines += ["### Power, seeds pooled", ""] + power_rows(pooled(results, "mods")) + [""]
    lines += ["### Beside TopPIC's MIScore", ""] + toppic_section(toppics, results) + [""]
    text = "\n".join(lines) + "\n"
    sys.stdout.write(portable(text))
    if not args.no_record:
        os.makedirs(os.path.dirname(os.path.abspath(args.results)), exist_ok=True)
        with open_results(args.results) as f:
            f.write(text)
        say("appended to %s" % shown(args.results))


def definitions(runs):
    seeds = sorted({r["seed"] for r in runs})
    return ["Runs: %d (%s), seeds %s; the spectra whose top hit is the true protein (or one with its "
            "sequence over the span) at q <= %g count. A pair is a candidate residue of a "
            "localization entry of a true modification's kind with its probability; true when a true "
            "site of that kind is there. A bin is judged from %d pairs and passes when its 95 %% Wilson "
            "interval meets [mean - %.2f, mean + %.2f]. Power: the true modifications whose site is "
            "told apart from each other candidate of their entry (other true sites of the kind left "
            "out) by >= 2 observed fragments of the spectrum's activation, and the share placed first "
            "(among the entry's k most probable when it places k). An entry placing k owns at most k "
            "of the true sites it lists (the most probable); a true modification left over goes to "
            "an entry of its kind with a unit to spare, which placed it elsewhere (\"the site is no "
            "candidate\"); entries of one candidate (the true one) or without probabilities (a "
            "range) are left out. Known PTMs match by name; unexplained shifts within "
            "0.1 Da + 20 ppm of the precursor, up to two isotopes (1.00335 Da) apart. \"Misses beside "
            "an isobaric PTM\": misses on spectra that also carry a known PTM of another name within "
            "0.05 Da (Acetyl 42.011, Trimethyl 42.047)."
            % (len(runs), ", ".join(sorted({run_label(r["stem"])[0] for r in runs})),
               ",".join(map(str, seeds)), FDR, MIN_JUDGED, SLACK, SLACK), ""]


def toppic_section(toppics, results):
    if not toppics:
        return ["No TopPIC output for these runs (--toppic-seeds, --toppic-profiles)."]
    lines = ["TopPIC: `%s` in each run's STEM.toppic/ (%s); its MIScore column of "
             "run_ms2_toppic_prsm_single.tsv, e.g. `Phospho[S175:47.8%%;Y177:47.8%%]`, positions counted "
             "from the proteoform's first residue (checked on the residue letters, truncated "
             "proteoforms too). With `-H 0` TopPIC 1.5.3 writes `-` in every MIScore cell; it "
             "scores only unexpected shifts it matches to one PTM of the file." % (shlex.join(toppic_command("ACTIVATION")),
                                ", ".join(sorted(shown(toppic_dir(s)) for s in toppics))), ""]
    lines += comparison_rows(results, toppics)
    names = {}
    for tp in toppics.values():
        for name, count in tp["ptm_names"].items():
            names[name] = names.get(name, 0) + count
    lines += ["", "MIScore sites written on TopPIC's correct spectra: %s." % (
        ", ".join("%s %d" % kv for kv in sorted(names.items())) or "none")]
    return lines


# ---------------------------------------------------------------- self-test

SELF_TEST_SEQUENCE = "MSASTKYESGLMKRPTSAEYGKLMRSTAKE"
# spectrum id: (truth protein, in database, ptms, shifts, activation, observed fragments,
#               hit protein, decoy, q-value, localization)
SELF_TEST_SPECTRA = {
    "0": ("P1", "1", "Phospho@4", "", "ETD", "c2,c3,c4,z26", "P1", "0", "0.001", "Phospho:S4=0.9,T5=0.1,S2=0"),
    "1": ("P1", "1", "Phospho@4", "", "ETD", "c4", "P1", "0", "0.001", "Phospho:S4=0.4,T5=0.6"),
    "2": ("P1", "1", "", "104.7925@13", "ETD", "c13,z17,c12", "P1COPY", "0", "0.002", "+105.796:K13=0.3,R14=0.7"),
    "3": ("P1", "1", "Phospho@4", "", "ETD", "c2,c3,c4", "DECOY_P1", "1", "0.001", "Phospho:S4=1"),
    "4": ("P1", "1", "Phospho@4", "", "ETD", "c2,c3,c4", "P1", "0", "0.05", "Phospho:S4=1"),
    "5": ("P1", "1", "Phospho@4", "", "ETD", "c2,c3,c4", "P3", "0", "0.001", "Phospho:S4=1"),
    "6": ("P1", "1", "Phospho@9", "", "ETD", "c8,c9", "P1", "0", "0.001", "Phospho:2-20"),
    "7": ("P1", "1", "Oxidation@12", "", "HCD", "c11,c5,b11", "P1", "0", "0.001", "Oxidation:M12=0.995,M1=0.005"),
    "8": ("P1", "1", "Phospho@4;Phospho@5", "", "ETD", "c2,c3,z27", "P1", "0", "0.001", "Phospho:S4=1,T5=1,S2=0"),
    "9": ("P1", "1", "Methyl@13", "", "ETD", "c12,c13", "P1", "0", "0.001", "Dimethyl:K13=1;Acetyl_K:K6=1"),
    "10": ("H1", "0", "Phospho@4", "", "ETD", "c2,c3,c4", "P1", "0", "0.001", "Phospho:S4=1"),
    "11": ("P1", "1", "Phospho@4;Phospho@26", "", "ETD", "c4,c5,c6,c7,c8,z10", "P1", "0", "0.001", "Phospho:S26=1"),
    "12": ("P1", "1", "Phospho@4", "", "ETD", "c4,c5,c6,c7,c8,z22", "P1", "0", "0.001", "Phospho:S9=0.8,T16=0.2"),
    "13": ("P1", "1", "Phospho@4;Phospho@9", "", "ETD", "c5,c6", "P1", "0", "0.001", "Phospho:S9=0.98,T5=0.02,S4=0"),
}


def write_self_test_run(folder):
    """A hand-made run (truth, database, prsms.tsv) in folder; its stem and results folder."""
    stem, out = os.path.join(folder, "tiny-s1"), os.path.join(folder, "tiny-s1.out")
    os.makedirs(out)
    with open(stem + ".fasta", "w") as f:
        for acc, seq in (("P1", SELF_TEST_SEQUENCE), ("P1COPY", SELF_TEST_SEQUENCE), ("P3", "MKKKGGGAAASSSTTTLLLEEEDDDRRRWW")):
            f.write(">sp|%s|%s_TEST\n%s\n" % (acc, acc, seq))
    with open(stem + ".truth.tsv", "w") as f, open(os.path.join(out, "prsms.tsv"), "w") as g:
        f.write("\t".join(sim.TRUTH_COLUMNS) + "\n")
        g.write("spectrum_id\tprotein\tdecoy\tfirst_residue\tlast_residue\tq_value\tlocalization\n")
        for sid, (acc, in_db, ptms, shifts, act, frags, hit, decoy, q, loc) in SELF_TEST_SPECTRA.items():
            row = {"spectrum_id": sid, "scans": sid, "in_database": in_db, "protein": acc,
                   "sequence": SELF_TEST_SEQUENCE, "first_residue": "1", "last_residue": "30",
                   "n_term_form": "NONE", "ptms": ptms, "shifts": shifts, "precursor_mass": "3000",
                   "activation": act, "observed_fragments": frags}
            f.write("\t".join(row.get(c, "0") for c in sim.TRUTH_COLUMNS) + "\n")
            g.write("\t".join((sid, hit, decoy, "1", "30", q, loc)) + "\n")
    return stem, out


def self_test():
    """Check the measures on write_self_test_run's run and the statistics on fixed numbers."""
    checks = []

    def check(what, got, want):
        checks.append((what, got == want))
        if got != want:
            say("self-test FAILED: %s: got %r, want %r" % (what, got, want))

    low, high = wilson(8, 10)
    check("Wilson 8/10", (round(low, 4), round(high, 4)), (0.4902, 0.9433))
    check("Wilson 0/10", tuple(round(x, 4) for x in wilson(0, 10)), (0.0, 0.2775))
    check("bins", [bin_of(p) for p in (0.0, 0.499, 0.5, 0.75, 0.9, 0.99, 0.991, 1.0)], [0, 0, 1, 2, 3, 3, 4, 4])
    for hits, n, judged, passes in ((180, 200, True, True), (160, 200, True, False), (150, 199, False, False)):
        b = calibration([("known", 0.95, i < hits) for i in range(n)])[3]
        check("judged and passes, %d/%d at 0.95" % (hits, n), (b["judged"], b["passes"]), (judged, passes))
    check("MIScore cell", miscore_sites("Phospho[S175:47.8%;Y177:47.8%;]", 2),
          [("Phospho", "S", 176, 0.478), ("Phospho", "Y", 178, 0.478)])
    with tempfile.TemporaryDirectory() as folder:
        r = evaluate_run(*write_self_test_run(folder))
    check("correct spectra", sorted(r["correct_ids"], key=int), ["0", "1", "2", "6", "7", "8", "9", "11", "12", "13"])
    check("entries, of a true kind, ranges", (r["entries"], r["matched"], r["ranged"]), (11, 9, 1))
    bins = calibration(r["pairs"])
    check("pairs per bin", [b["n"] for b in bins], [9, 2, 1, 2, 4])
    check("true pairs per bin", [round(b["true"] * b["n"]) if b["n"] else 0 for b in bins], [3, 0, 0, 2, 4])
    check("power, all", power(r["mods"]), (4, 6))
    check("power, known", power(r["mods"], "known"), (4, 5))
    check("power, shift", power(r["mods"], "shift"), (0, 1))
    check("known PTMs placed >= 0.9", confident_share(r["mods"]), (6, 12))
    check("reported", sum(1 for m in r["mods"] if m["reported"]), 9)
    failed = sum(1 for _, ok in checks if not ok)
    say("self-test: %d checks, %d failed" % (len(checks), failed))
    return 1 if failed else 0


# ---------------------------------------------------------------- main

def tessaline_version(binary):
    try:
        return subprocess.run([binary, "--version"], capture_output=True, text=True).stdout.strip()
    except OSError:
        return "?"


def localizes(binary):
    """The binary writes the localization column (its --help offers --no-localization)."""
    try:
        text = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    except OSError:
        return False
    return "--no-localization" in text


def has_column(out_dir):
    try:
        with open(os.path.join(out_dir, "prsms.tsv")) as f:
            return "localization" in f.readline().rstrip("\n").split("\t")
    except OSError:
        return False


def prepare(args, runs):
    """Simulate missing runs (--make-runs) and check that every run's files are there."""
    for run in runs:
        if args.make_runs and run["profile"]:
            if make_run(run["stem"], run["activation"], run["profile"], run["seed"], args.spectra):
                say("simulated %s" % shown(run["stem"]))
        missing = [x for x in (".msalign", ".truth.tsv", ".fasta") if not os.path.exists(run["stem"] + x)]
        if missing:
            sys.exit("localization_bench.py: %s%s is missing (--make-runs simulates the runs)"
                     % (shown(run["stem"]), missing[0]))


def search_all(args, runs, binary):
    """{stem: tessaline-search's results folder}, searching where needed (--jobs at once)."""
    given = dict(x.split("=", 1) for x in args.tessaline_out)
    folders, todo = {}, []
    for run in runs:
        stem = run["stem"]
        name = os.path.basename(stem)
        if name in given or stem in given:
            folders[stem] = given.get(name, given.get(stem))
        else:
            todo.append(run)
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        done = pool.map(lambda run: run_tessaline(binary, run["stem"], run["activation"],
                                                  args.rerun or not has_column(tessaline_out(run["stem"]))),
                        todo)
        for run, folder in zip(todo, done):
            folders[run["stem"]] = folder
    return folders


def main(argv):
    args = parse_args(argv)
    if args.self_test:
        return self_test()
    started = datetime.datetime.now()
    machine = sc.machine_info()
    runs = selected_runs(args)
    prepare(args, runs)
    if args.runs_only:
        return 0
    queue = ToppicQueue(args.toppic_jobs)
    if args.toppic and shutil.which("toppic") is None:
        say("toppic is not installed: no comparison")
        args.toppic = False
    for run in runs:
        if wants_toppic(args, run["stem"]) and not toppic_finished(run["stem"]):
            queue.add(run["stem"], run["activation"])
    if args.toppic_only:
        queue.wait()
        return 0
    binary = os.path.abspath(args.tessaline)
    ANY_BUILD["reuse"] = args.any_build
    if not args.tessaline_out and not localizes(binary):
        queue.wait()
        say("%s writes no localization column yet (no --no-localization in its --help)" % shown(binary))
        return 2
    folders = search_all(args, runs, binary)
    queue.wait()
    results = [evaluate_run(run["stem"], folders[run["stem"]]) for run in runs]
    if not any(r["column"] for r in results):
        say("no prsms.tsv has a localization column: nothing to measure")
        return 2
    toppics = {}
    for run in runs:
        if args.toppic and toppic_finished(run["stem"]):
            toppics[run["stem"]] = toppic_measures(run["stem"])
    report(args, argv, started, machine, runs, folders, results, toppics, binary)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
