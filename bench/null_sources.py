#!/usr/bin/env python3
"""Spectra of proteins that are not in the searched database ("null" spectra), from four
sources, and how tessaline-search's competition and E-values behave on them.

  null_sources.py [--sources human,heldout,variant,noise] [--sizes 30,300,4401,20000]
                  [--seeds 101,102] [--spectra 250] [--mixed-seeds 201,...] [--mixed-spectra 300]
                  [--tessaline build/tessaline-search] [--work bench/work/null]
                  [--label NAME] [--results FILE] [--plots DIR] [--reuse] [--toppic]

Sources (each built from its seed alone, reproducibly):
  human    proteins of the human list (none of them in the E. coli database);
  heldout  E. coli proteins held out: a random 20 % of the proteome is removed from the
           searched FASTA and the spectra are simulated from the removed proteins (their
           paralogs stay in the database);
  variant  single-residue variants of database proteins, the substituted residue inside the
           proteoform's span (a spectrum whose span misses it is simulated again); a hit on
           the parent counts as false only without a shift that takes up the substitution
           (an unexplained shift, or a known PTM the true proteoform does not carry);
  noise    the peaks of a simulated spectrum replaced by as many random masses below the
           precursor, the precursor mass kept.
Database sizes: a random subset of that many E. coli proteins (of those kept, for heldout);
the human source, the variant source and the noise source use the same subsets. A size
larger than the proteome (20000) adds synthetic relatives of the kept proteins (15-50 %
of residues substituted, a third truncated or extended: see relatives()).

Measures per source and database size, over the null-only runs (--seeds):
  decoy-win fraction: spectra whose best hit is a decoy, among those with a hit;
  calibration: the fraction of null spectra whose best target E-value is <= x, for
  x = 0.01, 0.05, 0.1 (the prsms.tsv column best_target_e_value when written, else the
  winner's E-value when the winner is a target: a lower bound, marked so);
  target hits that are homologs (held-out source: a database protein >= 80 % identical to
  the true one over the proteoform's span) or the unmodified parent (variant source, a hit
  on the parent without an unexplained shift) are counted apart.
Mixed runs (--mixed-seeds, E. coli 4,401 database, 25 % of the spectra from the source; for
the variant and noise sources the database's spectra followed by the source's):
identifications at q <= 0.01 and their true false-discovery proportion (false / (correct +
false), homologs left out).

Seeds: nothing here is fitted; the model's constants were fitted on seeds 21 and 22 of
simulate_run.py (human proteins against E. coli). The defaults below (101.., 201..) are
report seeds, never used for fitting.
"""

import argparse
import difflib
import math
import os
import random
import subprocess
import sys

sys.dont_write_bytecode = True
import confidence_bench  # noqa: E402
import search_compare as sc  # noqa: E402
import simulate_run as sim  # noqa: E402
from portable_paths import open_results, portable  # noqa: E402

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
PROTEOMES = os.path.join(os.path.dirname(ROOT), "shared", "data", "proteomes")
ECOLI = os.path.join(PROTEOMES, "ecoli_k12_UP000000625_83333_reviewed.fasta")
HUMAN = os.path.join(PROTEOMES, "human_sp_top1k.fasta")
HELD_OUT = 0.2
HOMOLOG_IDENTITY = 0.8
CALIBRATION_POINTS = (0.01, 0.05, 0.1)
# Winners at or below this E-value are the tail where a q-value cut-off falls.
TAIL_E = 0.1
FDR = 0.01
N_TERM_FORMS = "NONE,NME,NME_ACETYLATION,M_ACETYLATION"
# How every spectrum of this invocation is fragmented (--activation): the
# simulator's setting; runs of activations other than ETD are named so.
SIMULATED = {"activation": "ETD"}


def say(text):
    print("null_sources.py: " + text, file=sys.stderr, flush=True)


def write_fasta(path, entries):
    with open(path, "w") as f:
        for acc, seq in entries:
            f.write(">sp|%s|%s\n" % (acc, acc))
            for i in range(0, len(seq), 60):
                f.write(seq[i:i + 60] + "\n")


# ---------------------------------------------------------------- databases and sources

def split_proteome(seed):
    """(kept, held out) E. coli entries: a random HELD_OUT of the proteome held out."""
    entries = sim.read_fasta(ECOLI)
    rng = random.Random(seed * 7919 + 1)
    order = list(range(len(entries)))
    rng.shuffle(order)
    cut = int(round(len(entries) * HELD_OUT))
    held = sorted(order[:cut])
    kept = sorted(order[cut:])
    return [entries[i] for i in kept], [entries[i] for i in held]


def database(source, size, seed):
    """The searched entries and, for heldout, the held-out ones."""
    if source == "heldout":
        kept, held = split_proteome(seed)
    else:
        kept, held = sim.read_fasta(ECOLI), []
    if size < len(kept):
        rng = random.Random(seed * 104729 + size)
        kept = [kept[i] for i in sorted(rng.sample(range(len(kept)), size))]
    elif size > len(kept):
        kept = kept + relatives(kept, size - len(kept), seed)
    return kept, held


def relatives(entries, count, seed):
    """`count` synthetic relatives of `entries`, standing in for paralogs, isoforms and
    related species in a large database: a copy of a random entry with 15-50 % of its
    residues substituted (drawn from the entries' own composition), a third of them also
    truncated or extended at one end by up to a fifth of their length."""
    rng = random.Random(seed * 15485863 + count)
    pool = "".join(seq for _, seq in entries)
    out = []
    for i in range(count):
        acc, seq = entries[rng.randrange(len(entries))]
        rate = rng.uniform(0.15, 0.5)
        residues = [rng.choice(pool) if k > 0 and rng.random() < rate else c for k, c in enumerate(seq)]
        if rng.random() < 1.0 / 3 and len(residues) > 20:
            change = rng.randint(1, max(1, len(residues) // 5))
            if rng.random() < 0.5:
                residues = residues[:len(residues) - change]
            else:
                residues += [rng.choice(pool) for _ in range(change)]
        out.append(("REL%05d_%s" % (i + 1, acc), "".join(residues)))
    return out


def substituted(rng, sequence, position):
    letters = [c for c in "ACDEFGHKLMNPQRSTVWY" if c != sequence[position]
               and abs(sim.RESIDUE[c] - sim.RESIDUE[sequence[position]]) > 0.05]
    return sequence[:position] + rng.choice(letters) + sequence[position + 1:]


def activation_args():
    return [] if SIMULATED["activation"] == "ETD" else ["--activation", SIMULATED["activation"]]


def simulate(fasta, absent_fasta, stem, spectra, seed):
    args = ["--fasta", fasta, "--out-msalign", stem + ".msalign", "--out-truth",
            stem + ".truth.tsv", "--spectra", str(spectra), "--seed", str(seed)] + activation_args()
    if absent_fasta:
        args += ["--absent-fasta", absent_fasta, "--absent-fraction", "1.0"]
    subprocess.run([sys.executable, os.path.join(BENCH, "simulate_run.py")] + args, check=True,
                   stderr=subprocess.DEVNULL)


def variant_spectra(db_fasta, stem, spectra, seed):
    """Spectra of single-residue variants of database proteins, the substitution covered."""
    rng = random.Random(seed * 31 + 5)
    entries = sim.usable(sim.read_fasta(db_fasta), 40, 400)
    variants = []
    for acc, seq in entries:
        variants.append(("VAR_" + acc, substituted(rng, seq, rng.randrange(1, len(seq)))))
    var_fasta = stem + ".variants.fasta"
    write_fasta(var_fasta, variants)
    # Simulate more than needed and keep the spectra whose span holds the substitution.
    simulate(db_fasta, var_fasta, stem + ".all", spectra * 3, seed)
    parents = dict(entries)
    keep = set()
    with open(stem + ".all.truth.tsv") as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]
    for row in rows:
        parent = parents.get(row["protein"][4:], "")
        first, last = int(row["first_residue"]), int(row["last_residue"])
        changed = [i for i in range(len(parent)) if parent[i] != row["sequence"][i]]
        if changed and first - 1 <= changed[0] <= last - 1 and len(keep) < spectra:
            keep.add(row["spectrum_id"])
    filter_run(stem + ".all", stem, keep, header, rows)


def filter_run(src, dst, keep, header, rows):
    with open(dst + ".truth.tsv", "w") as f:
        f.write("\t".join(header) + "\n")
        for row in rows:
            if row["spectrum_id"] in keep:
                f.write("\t".join(row[h] for h in header) + "\n")
    with open(src + ".msalign") as f, open(dst + ".msalign", "w") as out:
        block, sid = [], None
        for line in f:
            block.append(line)
            if line.startswith("ID="):
                sid = line.strip()[3:]
            if line.startswith("END IONS"):
                if sid in keep:
                    out.write("".join(block) + "\n")
                block, sid = [], None


def noise_spectra(db_fasta, stem, spectra, seed):
    """Simulated spectra whose peaks are replaced by as many random masses."""
    simulate(db_fasta, None, stem + ".sim", spectra, seed)
    rng = random.Random(seed * 17 + 3)
    with open(stem + ".sim.msalign") as f, open(stem + ".msalign", "w") as out:
        precursor = None
        peaks = 0
        head = []
        for line in f:
            if line.startswith("PRECURSOR_MASS="):
                precursor = float(line.strip().split("=")[1])
            if line and line[0].isdigit():
                peaks += 1
                continue
            if line.startswith("END IONS"):
                masses = sorted(rng.uniform(200.0, max(201.0, precursor)) for _ in range(peaks))
                out.write("".join(head))
                for m in masses:
                    out.write("%.6f\t%.2f\t%d\n" % (m, sim.lognormal(rng, 10000.0, 1.0),
                                                    sim.fragment_charge(rng, m)))
                out.write("END IONS\n\n")
                head, peaks = [], 0
                continue
            if line.strip():
                head.append(line)
    with open(stem + ".sim.truth.tsv") as f, open(stem + ".truth.tsv", "w") as out:
        header = f.readline()
        out.write(header)
        cols = header.rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(cols, line.rstrip("\n").split("\t")))
            row["in_database"] = "0"
            row["protein"] = "NOISE"
            out.write("\t".join(row[c] for c in cols) + "\n")


def concatenate_runs(parts, dst):
    """One run of the runs `parts` (msalign and truth), each part's spectrum ids and scans
    numbered on after the last of the part before."""
    ids = scans = 0
    with open(dst + ".msalign", "w") as out, open(dst + ".truth.tsv", "w") as truth:
        for k, part in enumerate(parts):
            last_id, last_scan = ids, scans
            with open(part + ".truth.tsv") as f:
                header = f.readline()
                if k == 0:
                    truth.write(header)
                cols = header.rstrip("\n").split("\t")
                for line in f:
                    row = dict(zip(cols, line.rstrip("\n").split("\t")))
                    row["spectrum_id"] = str(int(row["spectrum_id"]) + ids)
                    row["scans"] = str(int(row["scans"]) + scans)
                    truth.write("\t".join(row[c] for c in cols) + "\n")
            with open(part + ".msalign") as f:
                for line in f:
                    key, _, value = line.partition("=")
                    if key in ("ID", "SPECTRUM_ID"):
                        last_id = max(last_id, int(value) + ids)
                        line = "%s=%d\n" % (key, int(value) + ids)
                    elif key in ("SCANS", "MS_ONE_SCAN"):
                        last_scan = max(last_scan, int(value) + scans)
                        line = "%s=%d\n" % (key, int(value) + scans)
                    elif key == "MS_ONE_ID":
                        line = "%s=%d\n" % (key, int(value) + ids)
                    elif key == "TITLE" and value.startswith("Scan_"):
                        line = "TITLE=Scan_%d\n" % (int(value[5:]) + scans)
                    out.write(line)
            ids, scans = last_id + 1, last_scan + 1


def run_kind(name):
    """A name with the activation after it when the runs are not ETD (human-hcd)."""
    return name if SIMULATED["activation"] == "ETD" else "%s-%s" % (name, SIMULATED["activation"].lower())


def build(work, source, size, seed, spectra, mixed=False):
    """(fasta, stem) of one run: database and spectra."""
    name = "%s-%s-db%d-s%d" % ("mixed" if mixed else "null", run_kind(source), size, seed)
    stem = os.path.join(work, name)
    fasta = stem + ".fasta"
    if os.path.exists(stem + ".msalign") and os.path.exists(stem + ".truth.tsv"):
        return fasta, stem
    kept, held = database(source, size, seed)
    write_fasta(fasta, kept)
    if mixed and source in ("variant", "noise"):
        # The database's spectra, then a quarter of the run from the source.
        from_source = spectra // 4
        simulate(fasta, None, stem + ".db", spectra - from_source, seed)
        (variant_spectra if source == "variant" else noise_spectra)(fasta, stem + ".src", from_source, seed + 1)
        concatenate_runs([stem + ".db", stem + ".src"], stem)
    elif mixed:
        # 25 % from the source, the rest from the database (simulate_run's mixing).
        absent = stem + ".absent.fasta"
        write_fasta(absent, held if source == "heldout" else sim.read_fasta(HUMAN))
        args = ["--fasta", fasta, "--out-msalign", stem + ".msalign", "--out-truth",
                stem + ".truth.tsv", "--spectra", str(spectra), "--seed", str(seed),
                "--absent-fasta", absent, "--absent-fraction", "0.25"] + activation_args()
        subprocess.run([sys.executable, os.path.join(BENCH, "simulate_run.py")] + args,
                       check=True, stderr=subprocess.DEVNULL)
    elif source == "human":
        simulate(fasta, HUMAN, stem, spectra, seed)
    elif source == "heldout":
        absent = stem + ".absent.fasta"
        write_fasta(absent, held)
        simulate(fasta, absent, stem, spectra, seed)
    elif source == "variant":
        variant_spectra(fasta, stem, spectra, seed)
    elif source == "noise":
        noise_spectra(fasta, stem, spectra, seed)
    return fasta, stem


# ---------------------------------------------------------------- search and measures

def search(binary, fasta, stem, reuse, extra):
    out = stem + ".out"
    if not (reuse and os.path.exists(os.path.join(out, "prsms.tsv"))):
        command = ["nice", "-n", "10", binary, stem + ".msalign", fasta, "-o", out, "--force",
                   "--threads", "2", "-q", "--max-general", "1", "--n-term", N_TERM_FORMS,
                   "--fdr", str(FDR)] + extra
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return read_tsv(os.path.join(out, "prsms.tsv"))


def read_tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def read_truth(stem):
    return {r["spectrum_id"]: r for r in read_tsv(stem + ".truth.tsv")}


def num(text):
    try:
        v = float(text)
    except (TypeError, ValueError):
        return None
    return None if math.isnan(v) else v


def identity(a, b):
    """Fraction of the true span's residues matched in an alignment with the hit's span."""
    if not a:
        return 0.0
    blocks = difflib.SequenceMatcher(None, a, b, autojunk=False).get_matching_blocks()
    return sum(bl.size for bl in blocks) / max(len(a), len(b))


def ptm_names(text):
    """The known PTMs of a specific_shifts or truth ptms field, as a sorted list of names."""
    names = []
    for item in text.split(";"):
        if item and item not in ("NA", "-"):
            names += item.split("@")[0].split("+")
    return sorted(names)


def kind_of(row, truth, sequences):
    """correct, homolog (near-identical or the variant's parent with a shift), or false."""
    if row.get("decoy", "0") == "1":
        return "decoy"
    acc = row["protein"]
    true_span = truth["sequence"][int(truth["first_residue"]) - 1:int(truth["last_residue"])]
    seq = sequences.get(acc, "")
    first, last = int(row["first_residue"]), int(row["last_residue"])
    hit_span = seq[first - 1:last]
    if truth["in_database"] == "1":
        if acc == truth["protein"] or (hit_span == true_span and hit_span):
            return "correct"
    if truth["protein"].startswith("VAR_") and acc == truth["protein"][4:]:
        # The parent is false only as it is (no shift takes up the substitution: no unexplained
        # shift and the known PTMs of the true proteoform, no more). A known PTM of the
        # substitution's mass (A->V is Dimethyl's C2H4) explains it as well as a shift does.
        shifted = row.get("general_shifts", "") not in ("", "NA", "-")
        return "homolog" if shifted or ptm_names(row.get("specific_shifts", "")) != ptm_names(
            truth.get("ptms", "")) else "false"
    if truth["protein"] != "NOISE" and identity(true_span, hit_span) >= HOMOLOG_IDENTITY:
        return "homolog"
    return "false"


def best_target_e(row):
    """(E-value of the best target, exact?) of a spectrum's row."""
    value = num(row.get("best_target_e_value"))
    if "best_target_e_value" in row:
        return value, True
    if row.get("decoy", "0") == "1":
        return None, False
    return num(row.get("e_value")), False


def null_measures(rows, truths, sequences):
    m = {"spectra": len(truths), "hits": 0, "decoy": 0, "homolog": 0, "false": 0, "exact": True,
         "at": {x: 0 for x in CALIBRATION_POINTS}, "winner_at": {x: 0 for x in CALIBRATION_POINTS},
         "e_values": [], "tail": 0, "tail_decoy": 0}
    for row in rows:
        truth = truths.get(row["spectrum_id"])
        if truth is None:
            continue
        m["hits"] += 1
        kind = kind_of(row, truth, sequences)
        m[kind if kind != "correct" else "homolog"] += 1
        e, exact = best_target_e(row)
        m["exact"] = m["exact"] and exact
        winner = num(row.get("e_value"))
        if winner is not None and winner <= TAIL_E and kind != "homolog":
            # The competition where q-values are decided: among null spectra whose winner is
            # significant, a fair one still gives the decoys half.
            m["tail"] += 1
            m["tail_decoy"] += kind == "decoy"
        if e is not None and kind != "homolog":
            m["e_values"].append(e)
        for x in CALIBRATION_POINTS:
            if e is not None and e <= x and kind != "homolog":
                m["at"][x] += 1
            if winner is not None and winner <= x and kind != "homolog":
                m["winner_at"][x] += 1
    return m


def accession(text):
    """The accession of a UniProt-style name (sp|P0AB49|P0AB49), or the name as it is."""
    parts = text.split("|")
    return parts[1] if len(parts) >= 3 else text


def toppic_rows(stem, fasta, threads, reuse):
    """TopPIC's identifications on a run, as prsms rows (protein, first and last residue), run in
    STEM.toppic/ (-s 1 -l, -a as the run was simulated, FILE for a mixed one, its own FDR
    cut-off of FDR at both levels) unless reused."""
    d = stem + ".toppic"
    if not (reuse and sc.toppic_table(d)):
        d = sc.scratch(os.path.dirname(stem), os.path.basename(d), fasta, stem + ".msalign")
        with open(os.path.join(d, "toppic.stdout"), "w") as out:
            activation = {"mixed": "FILE", "ETHCD": "ETD"}.get(SIMULATED["activation"], SIMULATED["activation"])
            subprocess.run(["nice", "-n", "10"] + sc.toppic_command("s1l", threads, 10, FDR, activation=activation),
                           cwd=d,
                           stdout=out, stderr=subprocess.STDOUT, check=True)
    best = {}
    for row in sc.read_toppic_prsms(sc.toppic_table(d)):
        e = num(row.get("E-value")) or float("inf")
        sid = row.get("Spectrum ID", "")
        if sid not in best or e < best[sid][0]:
            best[sid] = (e, row)
    # TopPIC counts its unexpected mass shifts: a hit on a variant's parent with one takes the
    # substitution up, as tessaline-search's unexplained shift does.
    return [{"spectrum_id": sid, "protein": accession(row.get("Protein accession", "")), "decoy": "0",
             "first_residue": row.get("First residue", "0"), "last_residue": row.get("Last residue", "0"),
             "general_shifts": "+" if (num(row.get("#unexpected modifications")) or 0) > 0 else "",
             "q_value": "0"} for sid, (_, row) in best.items()]


def mixed_curve(rows, truths, sequences):
    """(q-value, kind) of every target hit, best first."""
    out = []
    for row in rows:
        q = num(row.get("q_value"))
        if q is None or row.get("decoy", "0") == "1":
            continue
        out.append((q, kind_of(row, truths[row["spectrum_id"]], sequences)))
    return sorted(out, key=lambda t: t[0])


def mixed_measures(rows, truths, sequences):
    correct = false = homolog = 0
    for row in rows:
        q = num(row.get("q_value"))
        if q is None or q > FDR or row.get("decoy", "0") == "1":
            continue
        kind = kind_of(row, truths[row["spectrum_id"]], sequences)
        if kind == "correct":
            correct += 1
        elif kind == "homolog":
            homolog += 1
        else:
            false += 1
    return correct, false, homolog


def add(total, m):
    if not total:
        return {k: (dict(v) if isinstance(v, dict) else list(v) if isinstance(v, list) else v)
                for k, v in m.items()}
    for k, v in m.items():
        if isinstance(v, list):
            total[k] += v
        elif isinstance(v, dict):
            for x in v:
                total[k][x] += v[x]
        elif isinstance(v, bool):
            total[k] = total[k] and v
        else:
            total[k] += v
    return total


def pct(a, b):
    return "%.1f %%" % (100.0 * a / b) if b else "-"


# ---------------------------------------------------------------- plots

def plot_calibration(plt, path, source, cells):
    """Fraction of null spectra whose best target E-value is <= x, against x, per database size."""
    fig, ax = plt.subplots(figsize=(6, 5.5))
    grid = [10 ** (k / 20.0) for k in range(-80, 21)]
    ax.fill_between(grid, [x / 2 for x in grid], [min(1.0, 2 * x) for x in grid], color="0.9",
                    label="within 2x of x")
    ax.plot(grid, [1 - math.exp(-x) for x in grid], color="grey", linewidth=0.8, label="calibrated")
    for size, (values, spectra) in sorted(cells.items()):
        ys = [sum(1 for e in values if e <= x) / spectra for x in grid]
        ax.plot(grid, [max(y, 1e-4) for y in ys], label="%d proteins (%d spectra)" % (size, spectra))
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlim(1e-4, 10)
    ax.set_ylim(1e-3, 1.05)
    ax.set_xlabel("E-value x")
    ax.set_ylabel("fraction of null spectra, best target E <= x")
    ax.set_title("Null source: %s" % source)
    ax.legend(fontsize=8, loc="lower right")
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


def plot_mixed(plt, path, curves):
    """Identifications against their true FDP as the q-value cut-off moves: one colour per
    source, one line per seed."""
    fig, ax = plt.subplots(figsize=(6.5, 5))
    colours = {}
    for label, curve in curves:
        source = label.split(",")[0]
        first = source not in colours
        colours.setdefault(source, "C%d" % len(colours))
        xs, ys = [], []
        correct = false = 0
        for k, (q, kind) in enumerate(curve):
            if q > 0.05:
                break
            correct += kind == "correct"
            false += kind == "false"
            if k + 1 == len(curve) or curve[k + 1][0] != q:  # one point per cut-off
                xs.append(false / max(1, correct + false))
                ys.append(correct)
        seeds = sum(1 for other, _ in curves if other.split(",")[0] == source)
        ax.plot(xs, ys, color=colours[source], linewidth=1, marker=".", markersize=3,
                label="%s (%d seeds)" % (source, seeds) if first else None)
    ax.axvline(0.01, color="grey", linewidth=0.8, linestyle=":")
    ax.set_xlabel("true false-discovery proportion (q-value cut-off up to 0.05)")
    ax.set_ylabel("correct identifications (of 225 in-database spectra)")
    ax.legend(fontsize=8, loc="lower right")
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--sources", default="human,heldout,variant,noise")
    p.add_argument("--sizes", default="30,300,4401")
    p.add_argument("--seeds", default="101,102")
    p.add_argument("--spectra", type=int, default=250)
    p.add_argument("--mixed-seeds", default="")
    p.add_argument("--mixed-spectra", type=int, default=300)
    p.add_argument("--tessaline", default=os.path.join(ROOT, "build", "tessaline-search"))
    p.add_argument("--tessaline-args", default="")
    p.add_argument("--work", default=os.path.join(BENCH, "work", "null"))
    p.add_argument("--label", default="")
    p.add_argument("--results", default=None)
    p.add_argument("--plots", default=None, help="folder for the calibration and FDP plots")
    p.add_argument("--reuse", action="store_true")
    p.add_argument("--activation", default="ETD", choices=("ETD", "HCD", "CID", "ETHCD", "UVPD", "mixed"),
                   help="how the simulated spectra are fragmented (default ETD)")
    p.add_argument("--toppic", action="store_true",
                   help="run TopPIC 1.5.3 (-s 1 -l, 2 threads) on the first mixed seed of each source")
    return p.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    SIMULATED["activation"] = args.activation
    os.makedirs(args.work, exist_ok=True)
    extra = args.tessaline_args.split()
    seeds = [int(s) for s in args.seeds.split(",") if s]
    lines = ["", "### Null spectra %s" % args.label, "",
             "tessaline-search `%s`; null runs of %d spectra, seeds %s (report seeds, not fitted)."
             % (" ".join(extra) or "defaults", args.spectra, args.seeds), "",
             "| source | database | spectra | hits | decoy wins | decoy wins, winner E <= %g | homolog/parent | "
             "best target E <= 0.01 | <= 0.05 | <= 0.1 | winner E <= 0.01 | <= 0.05 | <= 0.1 |" % TAIL_E,
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    exact_all = True
    plt = confidence_bench.load_pyplot() if args.plots else None
    if args.plots and plt is None:
        say("no matplotlib (scripts/setup.sh --bench installs it): no plots")
    for source in args.sources.split(","):
        cells = {}
        for size in [int(s) for s in args.sizes.split(",") if s]:
            total = {}
            for seed in seeds:
                fasta, stem = build(args.work, source, size, seed, args.spectra)
                say("searching %s" % os.path.basename(stem))
                rows = search(args.tessaline, fasta, stem, args.reuse, extra)
                sequences = dict(sim.read_fasta(fasta))
                total = add(total, null_measures(rows, read_truth(stem), sequences))
            exact_all = exact_all and total["exact"]
            n = total["spectra"] - total["homolog"]
            cells[size] = (total["e_values"], n)
            lines.append("| %s | %d | %d | %d | %s | %s of %d | %d | %s | %s | %s | %s | %s | %s |" % (
                source, len(sequences), total["spectra"], total["hits"],
                pct(total["decoy"], total["hits"] - total["homolog"]),
                pct(total["tail_decoy"], total["tail"]), total["tail"], total["homolog"],
                *[pct(total["at"][x], n) for x in CALIBRATION_POINTS],
                *[pct(total["winner_at"][x], n) for x in CALIBRATION_POINTS]))
        if plt is not None:
            name = "null-calibration-%s.png" % run_kind(source)
            plot_calibration(plt, os.path.join(args.plots, name), run_kind(source), cells)
            say("plot %s" % name)
    lines += ["", "Winner: the better of the best target and the best decoy; calibrated E-values put "
              "about 2x of the spectra at winner E <= x."]
    if not exact_all:
        lines += ["Best target E-values are lower bounds here (the winner's, when a target)."]
    mixed = [int(s) for s in args.mixed_seeds.split(",") if s]
    if mixed:
        lines += ["", "Mixed runs: %d spectra, 25 %% from the source, E. coli database; "
                  "identifications at q <= %.2f." % (args.mixed_spectra, FDR), "",
                  "| source | seed | correct | false | homolog | true FDP |",
                  "|---|---:|---:|---:|---:|---:|"]
        curves = []
        for source in ("human", "heldout", "variant", "noise"):
            if source not in args.sources.split(","):
                continue
            pooled = [0, 0, 0]
            for seed in mixed:
                fasta, stem = build(args.work, source, 4401, seed, args.mixed_spectra, mixed=True)
                say("searching %s" % os.path.basename(stem))
                rows = search(args.tessaline, fasta, stem, args.reuse, extra)
                c, f, h = mixed_measures(rows, read_truth(stem), dict(sim.read_fasta(fasta)))
                curves.append(("%s, seed %d" % (source, seed),
                               mixed_curve(rows, read_truth(stem), dict(sim.read_fasta(fasta)))))
                pooled = [pooled[0] + c, pooled[1] + f, pooled[2] + h]
                lines.append("| %s | %d | %d | %d | %d | %s |" % (source, seed, c, f, h, pct(f, c + f)))
                if args.toppic and seed == mixed[0]:
                    say("TopPIC on %s" % os.path.basename(stem))
                    c2, f2, h2 = mixed_measures(toppic_rows(stem, fasta, 2, args.reuse), read_truth(stem),
                                                dict(sim.read_fasta(fasta)))
                    lines.append("| %s (TopPIC 1.5.3 -s 1 -l) | %d | %d | %d | %d | %s |"
                                 % (source, seed, c2, f2, h2, pct(f2, c2 + f2)))
            lines.append("| %s | pooled | %d | %d | %d | %s |" % (source, *pooled,
                                                                   pct(pooled[1], pooled[0] + pooled[1])))
    if mixed and plt is not None:
        name = run_kind("null-mixed-fdp") + ".png"
        plot_mixed(plt, os.path.join(args.plots, name), curves)
        say("plot " + name)
    text = "\n".join(lines) + "\n"
    print(portable(text))
    if args.results:
        with open_results(args.results) as f:
            f.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
