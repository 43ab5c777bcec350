#!/usr/bin/env python3
"""Benchmark tessaline-search's confidence estimates (E-values, q-values) against the truth
of simulated runs, with TopPIC for comparison (see bench/SEARCH.md, "Confidence benchmark").

  confidence_bench.py --fasta DB.fasta [--runs PREFIX ...] [--calibration-runs PREFIX ...]
                      [--tessaline build/tessaline-search] [--tessaline-args "..."]
                      [--tessaline-shifts 1] [--tessaline-out RUN=DIR ...] [--no-tessaline]
                      [--toppic-variants s1l,s1] [--no-toppic] [--toppic-strict]
                      [--toppic-calibration] [--threads 2] [--ppm 10] [--fdr 0.01]
                      [--mass-tolerance 0.02] [--work DIR] [--reuse] [--timeout SECONDS]
                      [--results FILE] [--plots DIR] [--no-record] [--note TEXT]

A run PREFIX names PREFIX.msalign and PREFIX.truth.tsv (simulate_run.py). For each run of
--runs: identifications at --fdr (our q_value; TopPIC's own q-values; TopPIC's E-values
ranked here with (decoys + 1) / targets), their true false-discovery proportion, the
proteoform correctness of the correct ones, and the identification curve (a plot). The
--calibration-runs (spectra whose proteins are all absent from the database) are pooled
into one run and searched once: the fraction of spectra whose best target E-value is at
most x, against x (a log-log plot).

Tool runs go to WORK/<run>/<tool> (WORK/calibration for the pooled run); with --reuse an
output already there is read instead of running the tool again. The Markdown report goes
to stdout and is appended to bench/results/confidence-<date>.md; plots go to
bench/results/. Progress goes to stderr.
"""

import argparse
import datetime
import math
import os
import shlex
import shutil
import sys

sys.dont_write_bytecode = True  # no __pycache__ in bench/ from the imports below
import search_compare as sc  # noqa: E402
from portable_paths import open_results  # noqa: E402
from simulate_run import ACETYL, RESIDUE, WATER  # noqa: E402

BENCH = sc.BENCH
ROOT = sc.ROOT
INF = float("inf")
ACETYLATED = ("NME_ACETYLATION", "M_ACETYLATION")
CURVE_POINTS = (0.001, 0.005, 0.01, 0.05)
CALIBRATION_POINTS = (0.01, 0.05, 0.1)


def shown(path):
    """A path relative to the repository when it is inside it, else absolute."""
    path = os.path.abspath(path)
    return os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path


def say(text):
    print("confidence_bench.py: " + text, file=sys.stderr, flush=True)


def number(text):
    """float of a cell, None for NA, empty or junk."""
    if text is None:
        return None
    text = text.strip()
    if text in ("", "NA", "-", "nan", "NaN"):
        return None
    try:
        value = float(text)
    except ValueError:
        return None
    return None if math.isnan(value) else value


# ---------------------------------------------------------------- truth and proteoforms

def unmodified_mass(sequence, first, last):
    """Neutral mass of residues first..last (1-based, inclusive) plus water, or None."""
    try:
        return sum(RESIDUE[c] for c in sequence[first - 1:last]) + WATER
    except (KeyError, TypeError):
        return None


def modification_mass(sequence, first, last, form, proteoform_mass):
    """Mass of everything on the span beyond the bare residues and the N-terminal form."""
    if proteoform_mass is None or first is None or last is None:
        return None
    bare = unmodified_mass(sequence, first, last)
    if bare is None:
        return None
    return proteoform_mass - bare - (ACETYL if form in ACETYLATED else 0.0)


def count_items(text):
    return len([x for x in (text or "").split(";") if x.strip()])


def count_specific(text):
    """Known-PTM units in a specific_shifts cell: `Phospho@45;Methyl+Dimethyl@70-75` is 3."""
    n = 0
    for item in (text or "").split(";"):
        item = item.strip()
        if item:
            n += len([x for x in item.split("@", 1)[0].split("+") if x])
    return n


class Truth:
    def __init__(self, row):
        self.row = row
        self.in_database = row["in_database"] == "1"
        self.sequence = row["sequence"]
        self.first = int(row["first_residue"])
        self.last = int(row["last_residue"])
        self.form = row["n_term_form"]
        self.num_mods = count_items(row.get("ptms")) + count_items(row.get("shifts"))
        self.mod_mass = modification_mass(self.sequence, self.first, self.last, self.form,
                                          number(row.get("proteoform_mass")))


def read_truth(path):
    return {sid: Truth(row) for sid, row in sc.read_truth(path).items()}


# ---------------------------------------------------------------- tool outputs

class Hit:
    """A spectrum's best hit: accessions whose sequence counts, decoy flag, E, q, proteoform."""

    def __init__(self, sid, accessions, decoy, e_value, q_value, first, last, form,
                 num_mods, proteoform_mass, extra_q=None):
        self.sid = sid
        self.accessions = accessions
        self.decoy = decoy
        self.e_value = e_value
        self.q_value = q_value
        self.first = first
        self.last = last
        self.form = form
        self.num_mods = num_mods
        self.proteoform_mass = proteoform_mass
        self.extra_q = extra_q          # TopPIC: proteoform-level q-value


def as_int(text):
    try:
        return int(text)
    except (TypeError, ValueError):
        return None


def better(new, old, key):
    return old is None or key(new) < key(old)


def read_tessaline(path):
    """{spectrum id: Hit} from prsms.tsv (best row per spectrum: lowest E-value, else highest score)."""
    hits, keys = {}, {}
    for row in sc.read_tsv(path):
        sid = row.get("spectrum_id", "")
        protein = row.get("protein", "")
        decoy = row.get("decoy", "0") not in ("0", "", "NA") or protein.startswith("DECOY_")
        accessions = [protein] + [a.strip() for a in row.get("other_proteins", "").split(",")
                                  if a.strip() and a.strip() not in ("NA", "-")]
        e = number(row.get("e_value"))
        s = number(row.get("score"))
        key = (e if e is not None else INF, -(s if s is not None else -INF))
        if sid in hits and not key < keys[sid]:
            continue
        num_mods = count_specific(row.get("specific_shifts")) + count_items(row.get("general_shifts"))
        hits[sid] = Hit(sid, accessions, decoy, e, number(row.get("q_value")),
                        as_int(row.get("first_residue")), as_int(row.get("last_residue")),
                        row.get("n_term_form", ""), num_mods, number(row.get("proteoform_mass")))
        keys[sid] = key
    return hits


def toppic_decoy(accession):
    return accession.upper().startswith("DECOY_")


def read_toppic(path):
    """{spectrum id: Hit} from a TopPIC PrSM table: each spectrum's lowest E-value row
    (targets and, with -K, decoys compete)."""
    hits = {}
    for row in sc.read_toppic_prsms(path):
        sid = row.get("Spectrum ID", "")
        if not sid:
            continue                    # further proteins of the same PrSM (prsm.tsv)
        acc = row.get("Protein accession", "")
        e = number(row.get("E-value"))
        hit = Hit(sid, [acc], toppic_decoy(acc), e, number(row.get("Spectrum-level Q-value")),
                  as_int(row.get("First residue")), as_int(row.get("Last residue")),
                  row.get("Protein N-terminal form", ""), None, number(row.get("Proteoform mass")),
                  extra_q=number(row.get("Proteoform-level Q-value")))
        old = hits.get(sid)
        if old is None or (e if e is not None else INF) < (old.e_value if old.e_value is not None else INF):
            hits[sid] = hit
    return hits


# ---------------------------------------------------------------- scoring

def is_correct(hit, truth, database):
    return (not hit.decoy and truth is not None and truth.in_database
            and any(database.get(a) == truth.sequence for a in hit.accessions))


def form_count_ok(hit, truth):
    return hit.num_mods is not None and hit.form == truth.form and hit.num_mods == truth.num_mods


def form_mass_ok(hit, truth, tolerance):
    """Right N-terminal form and modification mass within tolerance = (Da, ppm of the
    proteoform mass) of the truth's."""
    if hit.form != truth.form or truth.mod_mass is None:
        return False
    mass = modification_mass(truth.sequence, hit.first, hit.last, hit.form, hit.proteoform_mass)
    if mass is None:
        return False
    da, ppm = tolerance
    return abs(mass - truth.mod_mass) <= da + ppm * 1e-6 * hit.proteoform_mass


def evaluate(selected, truth, database, tolerance):
    """Counts over the selected target hits."""
    c = {"reported": 0, "correct": 0, "wrong": 0, "absent": 0, "form_count": 0, "form_mass": 0,
         "count_known": True}
    for hit in selected:
        t = truth.get(hit.sid)
        c["reported"] += 1
        if is_correct(hit, t, database):
            c["correct"] += 1
            if hit.num_mods is None:
                c["count_known"] = False
            elif form_count_ok(hit, t):
                c["form_count"] += 1
            if form_mass_ok(hit, t, tolerance):
                c["form_mass"] += 1
        else:
            c["wrong"] += 1
            if t is None or not t.in_database:
                c["absent"] += 1
    return c


def ranked_qvalues(hits):
    """{spectrum id: q} for hits ranked by E-value: (decoys + 1) / targets at each E-value,
    made monotone (the least value at this E-value or any larger one). Hits without an
    E-value get none."""
    ranked = sorted((h for h in hits.values() if h.e_value is not None), key=lambda h: h.e_value)
    groups, targets, decoys, i = [], 0, 0, 0
    while i < len(ranked):
        j = i
        while j < len(ranked) and ranked[j].e_value == ranked[i].e_value:
            if ranked[j].decoy:
                decoys += 1
            else:
                targets += 1
            j += 1
        groups.append((ranked[i:j], (decoys + 1) / targets if targets else INF))
        i = j
    q, best = {}, INF
    for members, fdr in reversed(groups):
        best = min(best, fdr)
        for h in members:
            q[h.sid] = min(best, 1.0)
    return q


def curve(hits, qvalues, truth, database):
    """[(q cut-off, reported, correct)] at every distinct q of a target hit."""
    targets = sorted(((qvalues[h.sid], h) for h in hits.values()
                      if not h.decoy and qvalues.get(h.sid) is not None), key=lambda x: x[0])
    points, reported, correct, i = [], 0, 0, 0
    while i < len(targets):
        q = targets[i][0]
        while i < len(targets) and targets[i][0] == q:
            reported += 1
            correct += is_correct(targets[i][1], truth.get(targets[i][1].sid), database)
            i += 1
        points.append((q, reported, correct))
    return points


def at_cutoff(points, cutoff):
    """(reported, correct) at q <= cutoff from a curve."""
    best = (0, 0)
    for q, reported, correct in points:
        if q <= cutoff:
            best = (reported, correct)
    return best


# ---------------------------------------------------------------- running tools

def run_prefix(prefix):
    if prefix.endswith(".msalign"):
        prefix = prefix[:-len(".msalign")]
    msalign, truth = prefix + ".msalign", prefix + ".truth.tsv"
    for path in (msalign, truth):
        if not os.path.exists(path):
            sys.exit("confidence_bench.py: %s does not exist" % path)
    return os.path.basename(prefix), msalign, truth


def measured(d, label):
    return sc.parse_time_v(os.path.join(d, label + ".time"))


def given_prsms(d):
    return d if d.endswith(".tsv") else os.path.join(d, "prsms.tsv")


def tessaline_output(args, work, name, msalign):
    """(prsms.tsv path or None, status, wall, rss, cpu, options, note)."""
    if name in args.tessaline_out:
        path = given_prsms(args.tessaline_out[name])
        if not os.path.exists(path):
            return None, 0, None, None, None, "-", "%s does not exist." % path
        wall, rss, cpu = measured(os.path.dirname(os.path.dirname(os.path.abspath(path))), "tessaline")
        return path, 0, wall, rss, cpu, "output given: %s" % path, None
    d = os.path.join(work, name, "tessaline")
    out_dir = os.path.join(d, "out")
    path = os.path.join(out_dir, "prsms.tsv")
    binary = os.path.abspath(args.tessaline)
    command = sc.tessaline_command(binary, out_dir, args.threads, args.ppm, args.tessaline_shifts,
                                   args.fdr, shlex.split(args.tessaline_args))
    options = " ".join(command[5:])
    if args.reuse and os.path.exists(path):
        say("reading %s" % path)
        wall, rss, cpu = measured(d, "tessaline")
        return path, 0, wall, rss, cpu, options, None
    if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
        return None, 0, None, None, None, options, "tessaline-search skipped: %s is not built." % binary
    d = sc.scratch(os.path.join(work, name), "tessaline", args.fasta, msalign)
    say("tessaline-search in %s" % d)
    status, wall, rss, cpu = sc.run_measured(d, "tessaline", command, args.timeout)
    if status != 0:
        return None, status, wall, rss, cpu, options, "tessaline-search failed (exit %d) in %s." % (status, d)
    if not os.path.exists(path):
        return None, status, wall, rss, cpu, options, "tessaline-search wrote no prsms.tsv in %s." % out_dir
    return path, status, wall, rss, cpu, options, None


def toppic_output(args, work, name, msalign, variant, loose):
    """(PrSM table or None, status, wall, rss, cpu, options, note) of a TopPIC run."""
    label = "toppic-%s%s" % (variant, "-loose" if loose else "")
    d = os.path.join(work, name, label)
    command = sc.toppic_command(variant, args.threads, args.ppm, args.fdr, loose=loose)
    options = " ".join(command[1:-2])
    if args.reuse and sc.toppic_table(d):
        say("reading %s" % sc.toppic_table(d))
        wall, rss, cpu = measured(d, "toppic")
        if args.toppic_version is None:
            args.toppic_version = sc.toppic_version_of(d)
        return sc.toppic_table(d), 0, wall, rss, cpu, options, None
    d = sc.scratch(os.path.join(work, name), label, args.fasta, msalign)
    say("TopPIC %s in %s" % (options, d))
    status, wall, rss, cpu = sc.run_measured(d, "toppic", command, args.timeout)
    if args.toppic_version is None:
        args.toppic_version = sc.toppic_version_of(d)
    table = sc.toppic_table(d)
    if status != 0:
        return None, status, wall, rss, cpu, options, "TopPIC (%s) failed (exit %d) in %s." % (label, status, d)
    if table is None:
        return None, status, wall, rss, cpu, options, "TopPIC (%s) wrote no PrSM table in %s." % (label, d)
    return table, status, wall, rss, cpu, options, None


def pool_runs(prefixes, d):
    """Concatenate the runs' spectra into d/pooled.msalign with fresh IDs, scans and MS1 ids;
    d/pooled.truth.tsv holds their truth rows under the new IDs. Returns both paths."""
    os.makedirs(d, exist_ok=True)
    msalign_path = os.path.join(d, "pooled.msalign")
    truth_path = os.path.join(d, "pooled.truth.tsv")
    next_id, scan_offset, ms1_offset = 0, 0, 0
    header = None
    with open(msalign_path, "w") as out, open(truth_path, "w") as truth_out:
        for prefix in prefixes:
            name, msalign, truth_file = run_prefix(prefix)
            rows = sc.read_tsv(truth_file)
            if header is None:
                header = list(rows[0].keys()) if rows else ["spectrum_id"]
                truth_out.write("\t".join(header + ["source_run", "source_id"]) + "\n")
            by_id = {r["spectrum_id"]: r for r in rows}
            id_map, max_scan, max_ms1 = {}, 0, -1
            with open(msalign) as f:
                for line in f:
                    key, eq, value = line.rstrip("\n").partition("=")
                    if eq and key == "ID":
                        id_map[value] = next_id
                        line = "ID=%d\n" % next_id
                        next_id += 1
                    elif eq and key == "SPECTRUM_ID":
                        line = "SPECTRUM_ID=%d\n" % id_map.get(value, next_id - 1)
                    elif eq and key in ("SCANS", "MS_ONE_SCAN"):
                        scan = int(value) + scan_offset
                        max_scan = max(max_scan, int(value))
                        line = "%s=%d\n" % (key, scan)
                    elif eq and key == "TITLE" and value.startswith("Scan_") and value[5:].isdigit():
                        line = "TITLE=Scan_%d\n" % (int(value[5:]) + scan_offset)
                    elif eq and key == "MS_ONE_ID":
                        max_ms1 = max(max_ms1, int(value))
                        line = "MS_ONE_ID=%d\n" % (int(value) + ms1_offset)
                    out.write(line)
            for old, new in id_map.items():
                r = dict(by_id.get(old, {"spectrum_id": old}))
                r["spectrum_id"] = str(new)
                if (r.get("scans") or "").isdigit():
                    r["scans"] = str(int(r["scans"]) + scan_offset)
                truth_out.write("\t".join([r.get(h, "") for h in header] + [name, old]) + "\n")
            scan_offset += max_scan
            ms1_offset += max_ms1 + 1
    return msalign_path, truth_path


# ---------------------------------------------------------------- plots

def load_pyplot():
    try:
        import matplotlib
    except ImportError:
        # Debian's python3-matplotlib lives outside a pyenv or venv interpreter's path
        dist = "/usr/lib/python3/dist-packages"
        if os.path.isdir(os.path.join(dist, "matplotlib")) and dist not in sys.path:
            sys.path.append(dist)
        try:
            import matplotlib
        except ImportError:
            return None
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def plot_curves(plt, path, title, series, fdr, curve_max):
    """series: [(label, line style, curve points)] -> correct hits and true FDP against q."""
    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4.5))
    for label, style, points in series:
        if not points:
            continue
        xs, ys, fdps = [0.0], [0], [0.0]
        for q, reported, correct in points:
            if q > curve_max:
                break
            xs.append(q)
            ys.append(correct)
            fdps.append((reported - correct) / reported if reported else 0.0)
        xs.append(curve_max)
        ys.append(ys[-1])
        fdps.append(fdps[-1])
        left.step(xs, ys, where="post", linestyle=style, label=label)
        right.step(xs, fdps, where="post", linestyle=style, label=label)
    right.plot([0, curve_max], [0, curve_max], color="grey", linewidth=0.8, label="FDP = q")
    for ax in (left, right):
        ax.axvline(fdr, color="grey", linestyle=":", linewidth=0.8)
        ax.set_xlim(0, curve_max)
        ax.set_xlabel("q-value cut-off (estimated FDR)")
        ax.grid(alpha=0.3)
    left.set_ylabel("correct identifications")
    left.set_ylim(bottom=0)
    right.set_ylabel("true false-discovery proportion")
    right.set_ylim(0, min(1.0, max(2 * curve_max, 0.05)))
    left.legend(fontsize=8, loc="lower right")
    right.legend(fontsize=8, loc="upper left")
    fig.suptitle(title, fontsize=10)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_calibration(plt, path, title, series, total):
    """series: [(label, sorted target E-values, sorted decoy-top E-values)]."""
    fig, ax = plt.subplots(figsize=(6, 5.5))
    smallest = min([e for _, evalues, decoys in series for e in evalues + decoys if e > 0] or [1.0])
    lo, hi = max(1e-15, min(1e-4, 10 ** math.floor(math.log10(smallest)))), 1e2
    steps = 50 * int(round(math.log10(hi) - math.log10(lo)))
    grid = [10 ** (math.log10(lo) + k * (math.log10(hi) - math.log10(lo)) / steps)
            for k in range(steps + 1)]
    ax.fill_between(grid, [x / 2 for x in grid], [2 * x for x in grid], color="grey", alpha=0.15,
                    label="factor 2")
    ax.plot(grid, grid, color="grey", linewidth=0.8, label="fraction = E")
    for label, evalues, decoy_evalues in series:
        xs, ys = [], []
        n = 0
        for x in grid:
            while n < len(evalues) and evalues[n] <= x:
                n += 1
            xs.append(x)
            ys.append(n / total if n else float("nan"))
        line = ax.plot(xs, ys, label=label)[0]
        if decoy_evalues:
            ys2, n, m = [], 0, 0
            for x in grid:
                while n < len(evalues) and evalues[n] <= x:
                    n += 1
                while m < len(decoy_evalues) and decoy_evalues[m] <= x:
                    m += 1
                ys2.append((n + m) / total if n + m else float("nan"))
            ax.plot(xs, ys2, linestyle=":", color=line.get_color(),
                    label=label + ", upper bound: + decoy top hits")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlim(lo, hi)
    ax.set_ylim(0.5 / total, 1.5)
    ax.set_xlabel("E-value cut-off x")
    ax.set_ylabel("fraction of spectra with best target E-value <= x")
    ax.grid(alpha=0.3, which="both")
    ax.legend(fontsize=8, loc="upper left")
    ax.set_title(title, fontsize=10)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


# ---------------------------------------------------------------- report pieces

def fmt_time(value, scale=1.0, digits=1):
    return "-" if value is None else "%.*f" % (digits, value / scale)


def percent(part, whole):
    return "%.1f %% (%d)" % (100.0 * part / whole, part) if whole else "-"


def table_row(tool, setting, c, wall, rss, cpu, count_column=True):
    fdp = "%.3f" % (c["wrong"] / c["reported"]) if c["reported"] else "-"
    form_count = percent(c["form_count"], c["correct"]) if count_column and c["count_known"] else "-"
    return "| %s | %s | %d | %d | %d | %d | %s | %s | %s | %s | %s | %s |" % (
        tool, setting, c["reported"], c["correct"], c["wrong"], c["absent"], fdp, form_count,
        percent(c["form_mass"], c["correct"]), fmt_time(wall), fmt_time(cpu), fmt_time(rss, 1024.0, 0))


TABLE_HEAD = ["| tool | setting | reported | correct | wrong | of which absent | true FDP "
              "| form + count right | form + mass right | wall s | CPU s | peak MB |",
              "|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"]


def bench_run(args, work, prefix, database, plt, stamp):
    """Markdown lines and notes for one run."""
    name, msalign, truth_path = run_prefix(prefix)
    truth = read_truth(truth_path)
    in_db = sum(1 for t in truth.values() if t.in_database)
    lines = ["### %s (%d spectra, %d with their protein in the database)" % (name, len(truth), in_db), ""]
    rows, notes, series, curve_rows = [], [], [], []
    fdr = args.fdr
    level = "%g %%" % (100 * fdr)
    tolerance = (args.mass_tolerance, args.mass_tolerance_ppm)

    if not args.no_tessaline:
        path, status, wall, rss, cpu, options, note = tessaline_output(args, work, name, msalign)
        if note:
            notes.append(note)
        if path:
            hits = read_tessaline(path)
            targets = [h for h in hits.values() if not h.decoy]
            has_q = any(h.q_value is not None for h in targets)
            has_e = any(h.e_value is not None for h in hits.values())
            num_decoys = sum(1 for h in hits.values() if h.decoy)
            tool = "tessaline-search"
            if has_q:
                selected = [h for h in targets if h.q_value is not None and h.q_value <= fdr]
                c = evaluate(selected, truth, database, tolerance)
                rows.append(table_row(tool, "its q_value <= %g" % fdr, c, wall, rss, cpu))
                points = curve(hits, {h.sid: h.q_value for h in hits.values()}, truth, database)
                series.append(("tessaline-search (its q-values)", "-", points))
                curve_rows.append(("tessaline-search", "its q-values", points))
            else:
                notes.append("tessaline-search: q-values missing (NA) in %s; the row gives every "
                             "target top hit." % path)
                c = evaluate(targets, truth, database, tolerance)
                rows.append(table_row(tool, "all target top hits (no q-values)", c, wall, rss, cpu))
            if has_e and num_decoys:
                q = ranked_qvalues(hits)
                points = curve(hits, q, truth, database)
                series.append(("tessaline-search (E-values ranked here)", "--", points))
                curve_rows.append(("tessaline-search", "E-values ranked here", points))
                selected = [h for h in targets if q.get(h.sid, INF) <= fdr]
                c = evaluate(selected, truth, database, tolerance)
                rows.append(table_row(tool, "E-values ranked here, (decoys+1)/targets <= %g" % fdr,
                                      c, None, None, None))
            elif not has_e:
                notes.append("tessaline-search: E-values missing (NA) in %s." % path)
            else:
                notes.append("tessaline-search: no decoy rows in %s, so no target-decoy ranking."
                             % path)
            notes.append("tessaline-search options: `%s`." % options)

    for variant in args.variants:
        if args.toppic_strict:
            table, status, wall, rss, cpu, options, note = toppic_output(
                args, work, name, msalign, variant, loose=False)
            if note:
                notes.append(note)
            if table:
                hits = read_toppic(table)
                selected = [h for h in hits.values() if not h.decoy]
                c = evaluate(selected, truth, database, tolerance)
                rows.append(table_row(toppic_name(args, variant), "its own FDR cut-offs (strict run)",
                                      c, wall, rss, cpu, count_column=False))
                notes.append("%s strict run: `toppic %s`." % (toppic_name(args, variant), options))
        table, status, wall, rss, cpu, options, note = toppic_output(
            args, work, name, msalign, variant, loose=True)
        if note:
            notes.append(note)
        if not table:
            continue
        hits = read_toppic(table)
        tool = toppic_name(args, variant)
        if not any(h.decoy for h in hits.values()):
            notes.append("%s: no decoy PrSMs in %s (was -K given?)." % (tool, table))
        targets = [h for h in hits.values() if not h.decoy]
        if not args.toppic_strict:
            selected = [h for h in targets if h.q_value is not None and h.q_value <= fdr
                        and h.extra_q is not None and h.extra_q <= fdr]
            c = evaluate(selected, truth, database, tolerance)
            rows.append(table_row(tool, "its spectrum- and proteoform-level Q-values <= %g "
                                  "(loose run)" % fdr, c, wall, rss, cpu, count_column=False))
        q = ranked_qvalues(hits)
        selected = [h for h in targets if q.get(h.sid, INF) <= fdr]
        c = evaluate(selected, truth, database, tolerance)
        rows.append(table_row(tool, "E-values ranked here, (decoys+1)/targets <= %g (loose run)"
                              % fdr, c, wall, rss, cpu, count_column=False))
        notes.append("%s loose run: `toppic %s`." % (tool, options))
        points = curve(hits, q, truth, database)
        series.append(("%s (E-values ranked here)" % tool, "-", points))
        curve_rows.append((tool, "E-values ranked here", points))
        own = curve(hits, {h.sid: h.q_value for h in hits.values()}, truth, database)
        series.append(("%s (its spectrum-level Q-values)" % tool, ":", own))
        curve_rows.append((tool, "its spectrum-level Q-values", own))

    lines += ["Identifications at %s FDR:" % level, ""] + TABLE_HEAD + rows + [""]
    if curve_rows:
        head = "| tool | q-values | " + " | ".join("q <= %g" % x for x in CURVE_POINTS) + " |"
        lines += ["Correct identifications (reported) at q-value cut-offs:", "", head,
                  "|---|---|" + "--:|" * len(CURVE_POINTS)]
        for tool, kind, points in curve_rows:
            cells = []
            for x in CURVE_POINTS:
                reported, correct = at_cutoff(points, x)
                cells.append("%d (%d)" % (correct, reported))
            lines.append("| %s | %s | %s |" % (tool, kind, " | ".join(cells)))
        lines.append("")
        write_curves(os.path.join(work, name, "curves.tsv"), curve_rows)
    if series and plt is not None:
        path = os.path.join(args.plots, "confidence-%s-%s.png" % (stamp, name))
        plot_curves(plt, path, "%s: identification curve (%d spectra, %d in the database)"
                    % (name, len(truth), in_db), series, fdr, args.curve_max)
        lines += ["Plot: `%s`" % shown(path), ""]
    for n in notes:
        lines.append("- " + n)
    if notes:
        lines.append("")
    return lines


def toppic_name(args, variant):
    return "TopPIC %s-s %s%s" % (args.toppic_version + " " if args.toppic_version else "",
                                  variant[1], " -l" if variant.endswith("l") else "")


def write_curves(path, curve_rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("tool\tq_values\tq_cutoff\treported\tcorrect\n")
        for tool, kind, points in curve_rows:
            for q, reported, correct in points:
                f.write("%s\t%s\t%.6g\t%d\t%d\n" % (tool, kind, q, reported, correct))


def calibration_values(hits, truth):
    """(sorted target E-values, sorted E-values of decoy top hits, spectra counted)."""
    null = [sid for sid, t in truth.items() if not t.in_database]
    targets, decoys = [], []
    for sid in null:
        h = hits.get(sid)
        if h is None or h.e_value is None:
            continue
        (decoys if h.decoy else targets).append(h.e_value)
    return sorted(targets), sorted(decoys), len(null)


def bench_calibration(args, work, prefixes, plt, stamp):
    d = os.path.join(work, "calibration")
    msalign, truth_path = pool_runs(prefixes, d)
    truth = read_truth(truth_path)
    null = sum(1 for t in truth.values() if not t.in_database)
    lines = ["### E-value calibration: %d spectra of %s, %d of them with their protein absent "
             "from the database" % (len(truth), ", ".join(run_prefix(p)[0] for p in prefixes), null), ""]
    notes, series, rows = [], [], []
    if null < len(truth):
        notes.append("%d spectra have their protein in the database: left out of the calibration."
                     % (len(truth) - null))
    if null == 0:
        return lines + ["No spectrum to calibrate on.", ""]

    def add(tool, hits, wall, rss, cpu, path):
        targets, decoys, total = calibration_values(hits, truth)
        if not targets and not decoys:
            notes.append("%s: E-values missing (NA) in %s: no calibration." % (tool, path))
            rows.append("| %s | %s | - | - | %s | %s | %s |" % (
                tool, " | ".join(["E-values missing"] * len(CALIBRATION_POINTS)), fmt_time(wall),
                fmt_time(cpu), fmt_time(rss, 1024.0, 0)))
            return
        cells = []
        for x in CALIBRATION_POINTS:
            n = sum(1 for e in targets if e <= x)
            m = sum(1 for e in decoys if e <= x)
            cells.append("%.4f (%d/%d)%s" % (n / total, n, total, " +%d" % m if m else ""))
        no_hit = total - len(targets) - len(decoys)
        rows.append("| %s | %s | %d | %d | %s | %s | %s |" % (
            tool, " | ".join(cells), len(decoys), no_hit, fmt_time(wall), fmt_time(cpu),
            fmt_time(rss, 1024.0, 0)))
        series.append((tool, targets, decoys))

    names = [run_prefix(p)[0] for p in prefixes]
    if (not args.no_tessaline and "calibration" not in args.tessaline_out
            and all(n in args.tessaline_out for n in names)):
        # outputs of the separate runs given: move their hits to the pooled IDs
        pooled_id = {(t.row.get("source_run"), t.row.get("source_id")): sid for sid, t in truth.items()}
        hits, paths = {}, []
        for n in names:
            path = given_prsms(args.tessaline_out[n])
            if not os.path.exists(path):
                notes.append("%s does not exist." % path)
                continue
            paths.append(path)
            for sid, h in read_tessaline(path).items():
                new = pooled_id.get((n, sid))
                if new is not None:
                    h.sid = new
                    hits[new] = h
        if paths:
            add("tessaline-search", hits, None, None, None, ", ".join(paths))
            notes.append("tessaline-search: outputs given per run: %s." % ", ".join(paths))
    elif not args.no_tessaline:
        path, status, wall, rss, cpu, options, note = tessaline_output(args, work, "calibration", msalign)
        if note:
            notes.append(note)
        if path:
            add("tessaline-search", read_tessaline(path), wall, rss, cpu, path)
    if args.toppic_calibration:
        for variant in args.variants:
            table, status, wall, rss, cpu, options, note = toppic_output(
                args, work, "calibration", msalign, variant, loose=True)
            if note:
                notes.append(note)
            if table:
                add(toppic_name(args, variant), read_toppic(table), wall, rss, cpu, table)
    head = ("| tool | " + " | ".join("E <= %g" % x for x in CALIBRATION_POINTS)
            + " | decoy top hits | no hit | wall s | CPU s | peak MB |")
    lines += ["Fraction of spectra whose best target E-value is at most x (expected: about x; "
              "\"+m\": m more spectra whose top hit is a decoy with an E-value at most x, so their "
              "best target's E-value is unknown):", "",
              head, "|---|" + "--:|" * (len(CALIBRATION_POINTS) + 5)] + rows + [""]
    if series and plt is not None:
        path = os.path.join(args.plots, "confidence-%s-calibration.png" % stamp)
        plot_calibration(plt, path, "E-value calibration: %d spectra, proteins absent from the "
                         "database" % null, series, null)
        lines += ["Plot: `%s`" % shown(path), ""]
    for n in notes:
        lines.append("- " + n)
    if notes:
        lines.append("")
    return lines


# ---------------------------------------------------------------- main

def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--fasta", required=True, help="protein database the runs are searched against")
    p.add_argument("--runs", nargs="*", default=[], metavar="PREFIX",
                   help="runs to score: PREFIX.msalign and PREFIX.truth.tsv")
    p.add_argument("--calibration-runs", nargs="*", default=[], metavar="PREFIX",
                   help="runs of spectra whose proteins are absent from the database, pooled "
                        "for the E-value calibration")
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--ppm", type=int, default=10, help="mass tolerance for both tools (default 10)")
    p.add_argument("--fdr", type=float, default=0.01, help="q-value cut-off (default 0.01)")
    p.add_argument("--tessaline", default=os.path.join(ROOT, "build", "tessaline-search"))
    p.add_argument("--tessaline-shifts", type=int, default=1,
                   help="--max-general given to tessaline-search (default 1, like TopPIC -s 1)")
    p.add_argument("--tessaline-args", default="",
                   help="further arguments for tessaline-search (one shell-quoted string)")
    p.add_argument("--tessaline-out", action="append", default=[], metavar="RUN=DIR",
                   help="read tessaline-search's output for run RUN from DIR (a results folder or "
                        "a prsms.tsv) instead of running it; repeatable. For the calibration give "
                        "either calibration=DIR (a search of WORK/calibration/pooled.msalign) or "
                        "one per calibration run")
    p.add_argument("--no-tessaline", action="store_true")
    p.add_argument("--toppic-variants", default="s1l,s1",
                   help="TopPIC runs, comma-separated: sN = -s N, a trailing l adds -l "
                        "(default s1l,s1)")
    p.add_argument("--no-toppic", action="store_true")
    p.add_argument("--toppic-strict", action="store_true",
                   help="also run TopPIC with its FDR cut-offs (default: its own 1 %% FDR "
                        "identifications are read from the loose run's Q-value columns)")
    p.add_argument("--toppic-calibration", action="store_true",
                   help="also search the pooled calibration run with TopPIC (loose)")
    p.add_argument("--mass-tolerance", type=float, default=0.02,
                   help="Da: form + mass right when the modification mass is within this of the "
                        "truth's (default 0.02)")
    p.add_argument("--mass-tolerance-ppm", type=float, default=0.0,
                   help="ppm of the proteoform mass added to --mass-tolerance (default 0)")
    p.add_argument("--curve-max", type=float, default=0.1,
                   help="largest q-value cut-off drawn in the identification curve (default 0.1)")
    p.add_argument("--timeout", type=int, default=0, help="seconds per tool run (default none)")
    p.add_argument("--work", default=None,
                   help="folder for the tool runs (default /tmp/tessaline-search-bench/confidence-<time>)")
    p.add_argument("--reuse", action="store_true",
                   help="read outputs already in the work folder instead of running the tools again")
    p.add_argument("--results", default=None,
                   help="Markdown file to append to (default bench/results/confidence-<date>.md)")
    p.add_argument("--plots", default=None, help="folder for the plots (default bench/results, "
                   "or the work folder with --no-record)")
    p.add_argument("--no-record", action="store_true", help="do not append to bench/results")
    p.add_argument("--note", default="", help="a line of text written under the report")
    args = p.parse_args(argv)
    if not args.runs and not args.calibration_runs:
        p.error("give --runs and/or --calibration-runs")
    args.variants = [] if args.no_toppic else [v.strip() for v in args.toppic_variants.split(",")
                                               if v.strip()]
    for v in args.variants:
        if len(v) not in (2, 3) or v[0] != "s" or v[1] not in "012" or v[2:] not in ("", "l"):
            p.error("unknown TopPIC variant %r (use s0, s1, s2, optionally with a trailing l)" % v)
    mapping = {}
    for item in args.tessaline_out:
        name, eq, d = item.partition("=")
        if not eq or not name or not d:
            p.error("--tessaline-out wants RUN=DIR, not %r" % item)
        mapping[name] = d
    args.tessaline_out = mapping
    args.toppic_version = None
    return args


def main(argv):
    args = parse_args(argv)
    started = datetime.datetime.now()
    stamp = started.strftime("%Y-%m-%d-%H%M%S")
    work = os.path.abspath(args.work or os.path.join(
        "/tmp/tessaline-search-bench", "confidence-" + started.strftime("%Y%m%d-%H%M%S")))
    os.makedirs(work, exist_ok=True)
    if args.plots is None:
        args.plots = work if args.no_record else os.path.join(BENCH, "results")
    os.makedirs(args.plots, exist_ok=True)
    if args.variants and shutil.which("toppic") is None:
        say("toppic is not installed (apt-get install -y toppic): TopPIC skipped")
        args.variants = []
    if not sc.ensure_time():
        sys.exit("confidence_bench.py: /usr/bin/time is missing and could not be installed")
    plt = load_pyplot()
    database = sc.read_fasta(args.fasta)
    machine = sc.machine_info()

    lines = []
    for prefix in args.runs:
        lines += bench_run(args, work, prefix, database, plt, stamp)
    if args.calibration_runs:
        lines += bench_calibration(args, work, args.calibration_runs, plt, stamp)
    if plt is None:
        lines += ["No plots: matplotlib is missing (apt-get install -y python3-matplotlib); the "
                  "curves are in %s/*/curves.tsv." % work, ""]
    print("\n".join(lines))

    if not args.no_record:
        path = args.results or os.path.join(BENCH, "results",
                                            "confidence-%s.md" % started.strftime("%Y-%m-%d"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open_results(path) as f:
            f.write("\n## Confidence run of %s: tessaline %s\n\n"
                    % (started.strftime("%Y-%m-%d %H:%M:%S"), sc.git_version()))
            f.write("Command: `bench/confidence_bench.py %s`\n\n" % shlex.join(argv))
            f.write("Machine: %s.\n\n" % machine)
            f.write("Database %s, %d threads, %d ppm, FDR %g, form + mass tolerance %g Da + %g ppm. "
                    "Work folder: %s\n\n" % (os.path.basename(args.fasta), args.threads, args.ppm,
                                             args.fdr, args.mass_tolerance,
                                             args.mass_tolerance_ppm, work))
            f.write("\n".join(lines) + "\n")
            if args.note:
                f.write(args.note + "\n")
        say("appended to %s" % shown(path))
    say("tool outputs kept in %s" % work)


if __name__ == "__main__":
    main(sys.argv[1:])
