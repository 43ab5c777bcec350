#!/usr/bin/env python3
"""Fit the random-match model's base, tail weight and database exponent on null runs of
several database sizes.

  fit_null_model.py RUN_STEM ... [--base A0 --tail B --per-log-protein C]
                    [--written-base A0 --written-tail B --written-per-log-protein C]

Each RUN_STEM names a null run of bench/null_sources.py (STEM.fasta, STEM.out/prsms.tsv,
STEM.truth.tsv). Every spectrum's best hit (target or decoy) is a random match; with the
two sides searched apart under the same rules a calibrated E-value puts 1 - exp(-2x) of
them (about 2x) at E <= x. The E-value of each row is recomputed with another base a0,
tail weight b and database exponent c (the other terms as written):

  ln E' = ln E + (a0' - a0) + (c' - c) ln N + (b' - b) ln Pr[Poisson(lambda) >= S]

with N the run's distinct target sequences. The triple that brings the fractions closest
to 1 - exp(-2x), in log ratio, at x = 0.005 to 0.1 over every run is printed, with the
fractions per run before and after. With --base, --tail and --per-log-protein, only that
triple is evaluated (for runs the fit did not see). --written-* name the constants the
runs were searched with (default: today's).
"""

import argparse
import bisect
import math
import os
import sys

POINTS = (0.005, 0.01, 0.02, 0.05, 0.1)
WRITTEN = {"base": 2.2 - 8.378 - math.log(6.0), "tail": 0.483, "per_log_protein": 1.0}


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
        for r in read_tsv(os.path.join(stem + ".out", "prsms.tsv")):
            e = float(r["e_value"])
            if e <= 0 or math.isnan(e):
                continue
            self.rows.append((math.log(e), log_poisson_tail(float(r["random_matches"]), int(r["score"]))))

    def shifted(self, dc, db):
        return sorted(le + dc * self.log_n + db * lt for le, lt in self.rows)

    def fractions(self, values, da0):
        return [bisect.bisect_right(values, math.log(x) - da0) / self.spectra for x in POINTS]


def expected(x):
    return 1.0 - math.exp(-2.0 * x)


def loss_of(runs_values, da0):
    total = 0.0
    for run, values in runs_values:
        for x, f in zip(POINTS, run.fractions(values, da0)):
            total += math.log(max(f, 0.5 / run.spectra) / expected(x)) ** 2
    return total


def best_base(runs, dc, db):
    """(loss, a0 change) for the best base: a coarse scan, then a fine one around its best."""
    runs_values = [(run, run.shifted(dc, db)) for run in runs]
    coarse = min((loss_of(runs_values, k / 4.0), k / 4.0) for k in range(-60, 61))
    return min((loss_of(runs_values, coarse[1] + k / 40.0), coarse[1] + k / 40.0) for k in range(-10, 11))


def fit(runs, fix_tail=None):
    tails = [fix_tail] if fix_tail is not None else [t / 50.0 for t in range(-25, 26)]
    best = None
    for dc10 in range(-20, 11):
        dc = dc10 / 20.0
        for db in tails:
            loss, da0 = best_base(runs, dc, db)
            if best is None or loss < best[0]:
                best = (loss, da0, dc, db)
    return best


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("stems", nargs="+")
    p.add_argument("--base", type=float)
    p.add_argument("--tail", type=float)
    p.add_argument("--per-log-protein", type=float)
    p.add_argument("--written-base", type=float, default=WRITTEN["base"])
    p.add_argument("--written-tail", type=float, default=WRITTEN["tail"])
    p.add_argument("--written-per-log-protein", type=float, default=WRITTEN["per_log_protein"])
    args = p.parse_args(argv)
    runs = [Run(s) for s in args.stems]
    written = (args.written_base, args.written_per_log_protein, args.written_tail)
    if args.base is not None:
        da0, dc, db = args.base - written[0], args.per_log_protein - written[1], args.tail - written[2]
        loss = loss_of([(r, r.shifted(dc, db)) for r in runs], da0)
    else:
        loss, da0, dc, db = fit(runs)
    before = loss_of([(r, r.shifted(0.0, 0.0)) for r in runs], 0.0)
    print("a0 = %.3f, c = %.3f, b = %.3f (loss %.2f; as written %.2f)"
          % (written[0] + da0, written[1] + dc, written[2] + db, loss, before))
    print("expected winner fractions at %s: %s" % (
        "/".join(str(x) for x in POINTS), " ".join("%.3f" % expected(x) for x in POINTS)))
    for run in runs:
        print("%s (N = %d): written %s, refitted %s" % (
            run.name, round(math.exp(run.log_n)),
            " ".join("%.3f" % f for f in run.fractions(run.shifted(0.0, 0.0), 0.0)),
            " ".join("%.3f" % f for f in run.fractions(run.shifted(dc, db), da0))))


if __name__ == "__main__":
    main(sys.argv[1:])
