#!/usr/bin/env python3
"""Fit the random-match model's base, tail weight, database exponent and ladder weight on
null runs of several database sizes and sources.

  fit_null_model.py RUN_STEM ... [--constants A0,B,C,D] [--written A0,B,C,D]

Each RUN_STEM names a null run of bench/null_sources.py (STEM.fasta, STEM.msalign,
STEM.out/prsms.tsv, STEM.truth.tsv). Every spectrum's best hit (target or decoy) is a
random match; with the two sides searched apart under the same rules a calibrated E-value
puts 1 - exp(-2x) of them (about 2x) at E <= x. The E-value of each row is recomputed with
another base a0, tail weight b, database exponent c and ladder weight d (the other terms
as written):

  ln E' = ln E + (a0' - a0) + (c' - c) ln N + (d' - d) X
               + (b' - b) (ln Pr[Poisson(lambda) >= S] + (ag / b) g + (as / b) s)

with N the run's distinct target sequences, g and s the hit's unexplained shifts and known
PTM units, and X the spectrum's ladder excess, computed
here as the search computes it (src/confidence/ladder_excess.cpp): ln((pairs of cut masses
a residue apart + 1) / (pairs a residue and half a dalton apart + 1)). The constants that
bring the fractions closest to 1 - exp(-2x), in log ratio, at x = 0.005 to 0.1 over every
run are printed (a coordinate search from the written ones), with the fractions per run
before and after. With --constants, only those are evaluated (for runs the fit did not
see). --written names the constants the runs were searched with (default: those before
the fit over database sizes, 2.2 - ln 4,350 - ln 6, 0.483, 1, 0).

The costs of a shift, ag and as, move with b in proportion (ag / b = 4.665 / 0.483 and
as / b = 3.611 / 0.483, as fitted with a1): which numbers of shifts a hit is given compares
ag g + as s + b ln Pr[...] between them, so keeping the proportions keeps every choice of
shifts as it was, and the fit moves only how sure the answer is.
"""

import argparse
import bisect
import math
import os
import sys

sys.dont_write_bytecode = True
import simulate_run as sim  # noqa: E402

POINTS = (0.005, 0.01, 0.02, 0.05, 0.1)
WRITTEN = (2.2 - 8.378 - math.log(6.0), 0.483, 1.0, 0.0)  # a0, b, c, d
SHIFT_PER_TAIL = 4.665 / 0.483  # ag / b
UNIT_PER_TAIL = 3.611 / 0.483   # as / b
PPM = 10.0
C_ION_OFFSET = 17.02635
Z_ION_OFFSET = -16.01872
WATER = 18.010563
ISOTOPE = 1.00335
# The residues the search reads: the simulator's twenty and U and O.
RESIDUES = dict(sim.RESIDUE, U=150.953636, O=237.147727)


def log_poisson_tail(lam, k):
    if k <= 0:
        return 0.0
    lam = max(lam, 1.0 / 1024)
    log_term = k * math.log(lam) - lam - math.lgamma(k + 1)
    total = log_term
    i = k + 1
    while True:
        log_term += math.log(lam) - math.log(i)
        before = total
        hi, lo = max(total, log_term), min(total, log_term)
        total = hi + math.log1p(math.exp(lo - hi))
        if i > lam and total - before < 1e-12:
            break
        i += 1
    return min(0.0, total)


def read_tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def peaks_of(msalign):
    """{spectrum id: peak masses}."""
    out, sid, peaks = {}, None, []
    with open(msalign) as f:
        for line in f:
            if line.startswith("ID="):
                sid = line.strip()[3:]
            elif line[:1].isdigit():
                peaks.append(float(line.split()[0]))
            elif line.startswith("END IONS"):
                out[sid], peaks = peaks, []
    return out


def cut_masses(peaks, precursor):
    """(mass, tolerance) of the c and z readings of the peaks, ascending, as the search reads them."""
    total = precursor - WATER
    cuts = [(m - C_ION_OFFSET, PPM * m * 1e-6) for m in peaks]
    cuts += [(precursor - m + Z_ION_OFFSET, PPM * precursor * 1e-6) for m in peaks]
    return sorted(c for c in cuts if 0.0 < c[0] < total)


def pairs_apart(cuts, steps):
    masses = [c[0] for c in cuts]
    widest = max((c[1] for c in cuts), default=0.0)
    pairs = 0
    for mass, tol in cuts:
        for step in steps:
            target = mass + step
            k = bisect.bisect_left(masses, target - tol - widest)
            while k < len(cuts) and masses[k] <= target + tol + widest:
                if abs(masses[k] - target) <= tol + cuts[k][1]:
                    pairs += 1
                k += 1
    return pairs


def ladder_excess(cuts, residues):
    return math.log((pairs_apart(cuts, residues) + 1.0) / (pairs_apart(cuts, [r + 0.5 for r in residues]) + 1.0))


def residues_of(fasta):
    letters = set()
    with open(fasta) as f:
        for line in f:
            if not line.startswith(">"):
                letters |= set(line.strip())
    return sorted(set(round(RESIDUES[c], 6) for c in letters if c in RESIDUES))


def shift_count(text):
    """Unexplained shifts of a general_shifts field ("+94.934@80-92;-12.000@3")."""
    return len([item for item in text.split(";") if item and item not in ("NA", "-")])


def unit_count(text):
    """Known PTM units of a specific_shifts field ("Acetyl+Dimethyl@59-70;Phospho@12")."""
    return sum(len(item.split("@")[0].split("+")) for item in text.split(";") if item and item not in ("NA", "-"))


def distinct_sequences(fasta):
    seqs, cur = set(), []
    with open(fasta) as f:
        for line in f:
            if line.startswith(">"):
                if cur:
                    seqs.add("".join(cur))
                cur = []
            else:
                cur.append(line.strip())
    if cur:
        seqs.add("".join(cur))
    return len(seqs)


class Run:
    def __init__(self, stem):
        self.name = os.path.basename(stem)
        self.log_n = math.log(distinct_sequences(stem + ".fasta"))
        self.spectra = len(read_tsv(stem + ".truth.tsv"))
        self.rows = []
        peaks = peaks_of(stem + ".msalign")
        residues = residues_of(stem + ".fasta")
        for r in read_tsv(os.path.join(stem + ".out", "prsms.tsv")):
            e = float(r["e_value"])
            if e <= 0 or math.isnan(e):
                continue
            shift = int(r["precursor_isotope_shift"] or 0)
            precursor = float(r["precursor_mass"]) - shift * ISOTOPE
            x = ladder_excess(cut_masses(peaks[r["spectrum_id"]], precursor), residues)
            lt = log_poisson_tail(float(r["random_matches"]), int(r["score"]))
            costs = SHIFT_PER_TAIL * shift_count(r["general_shifts"]) + UNIT_PER_TAIL * unit_count(r["specific_shifts"])
            self.rows.append((math.log(e), lt + costs, x))

    def shifted(self, change):
        _, db, dc, dd = change
        return sorted(le + dc * self.log_n + db * lt + dd * x for le, lt, x in self.rows)

    def fractions(self, values, da0):
        return [bisect.bisect_right(values, math.log(x) - da0) / self.spectra for x in POINTS]


def expected(x):
    return 1.0 - math.exp(-2.0 * x)


def loss_of(runs_values, da0):
    """Squared log ratios of the winners' fractions to 1 - exp(-2x), over every run and x."""
    total = 0.0
    for run, values in runs_values:
        for x, f in zip(POINTS, run.fractions(values, da0)):
            total += math.log(max(f, 0.5 / run.spectra) / expected(x)) ** 2
    return total


def loss_at(runs, change):
    return loss_of([(run, run.shifted(change)) for run in runs], change[0])


def best_base(runs, change):
    """(loss, change) with the best base for the other changes: a coarse scan, then a fine one."""
    runs_values = [(run, run.shifted(change)) for run in runs]
    coarse = min((loss_of(runs_values, k / 4.0), k / 4.0) for k in range(-60, 61))
    loss, da0 = min((loss_of(runs_values, coarse[1] + k / 40.0), coarse[1] + k / 40.0) for k in range(-10, 11))
    return loss, [da0] + list(change[1:])


# The scans of b, c and d: (lowest value, highest value, step); the base follows each.
SCANS = {1: (0.3, 1.2, 0.02), 2: (0.0, 1.0, 0.02), 3: (0.0, 6.0, 0.05)}


def fit(runs, written):
    """Changes (a0, b, c, d) from the written constants: a coordinate search over b, c and d
    in turn, each over its range with the others held and the base at its best for each
    value, until a round changes nothing."""
    best, change = best_base(runs, [0.0, 0.0, 0.0, 0.0])
    for _ in range(8):
        moved = False
        for i, (lo, hi, step) in SCANS.items():
            for k in range(int(round((hi - lo) / step)) + 1):
                trial = list(change)
                trial[i] = lo + k * step - written[i]
                loss, trial = best_base(runs, trial)
                if loss < best - 1e-9:
                    best, change, moved = loss, trial, True
        if not moved:
            break
    return best, change


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("stems", nargs="+")
    p.add_argument("--constants", help="a0,b,c,d to evaluate instead of fitting")
    p.add_argument("--written", default=",".join(str(v) for v in WRITTEN),
                   help="a0,b,c,d the runs were searched with")
    args = p.parse_args(argv)
    runs = [Run(s) for s in args.stems]
    written = [float(v) for v in args.written.split(",")]
    if args.constants:
        change = [float(v) - w for v, w in zip(args.constants.split(","), written)]
        loss = loss_at(runs, change)
    else:
        loss, change = fit(runs, written)
    before = loss_at(runs, [0.0, 0.0, 0.0, 0.0])
    fitted = [w + c for w, c in zip(written, change)]
    print("a0 = %.3f, b = %.3f, c = %.3f, d = %.3f (loss %.2f; as written %.2f)" % (*fitted, loss, before))
    print("expected winner fractions at %s: %s" % (
        "/".join(str(x) for x in POINTS), " ".join("%.3f" % expected(x) for x in POINTS)))
    for run in runs:
        print("%s (N = %d): written %s, refitted %s" % (
            run.name, round(math.exp(run.log_n)),
            " ".join("%.3f" % f for f in run.fractions(run.shifted([0.0] * 4), 0.0)),
            " ".join("%.3f" % f for f in run.fractions(run.shifted(change), change[0]))))


if __name__ == "__main__":
    main(sys.argv[1:])
