#!/usr/bin/env python3
"""Refit the random-match model's base and tail weight on null runs of several database sizes.

  fit_null_model.py RUN_STEM ... [--base A0] [--tail B]

Each RUN_STEM names a null run of bench/null_sources.py (STEM.fasta, STEM.out/prsms.tsv).
Every spectrum's best hit (target or decoy) is a random match; a calibrated E-value puts
about 2x of them at E <= x (the better of a target and a decoy). The E-value of each row is
recomputed with another base a0 and tail weight b (the other terms as written):

  ln E' = ln E + (a0' - a0) + (b' - b) ln Pr[Poisson(lambda) >= S]

and the pair that brings the fractions closest to 2x, in log ratio, at x = 0.005 to 0.1
over every run is printed, with the fractions per run before and after. With --base and
--tail, only those are evaluated (for runs the fit did not see).
"""

import argparse
import math
import os
import sys

POINTS = (0.005, 0.01, 0.02, 0.05, 0.1)
A0 = 2.2 - 8.378 - math.log(6.0)
B = 0.483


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


def rows_of(stem):
    path = os.path.join(stem + ".out", "prsms.tsv")
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        out = []
        for line in f:
            r = dict(zip(header, line.rstrip("\n").split("\t")))
            e = float(r["e_value"])
            if e <= 0:
                continue
            out.append((math.log(e), log_poisson_tail(float(r["random_matches"]), int(r["score"]))))
    return out


def fractions(rows, spectra, da0, db):
    return [sum(1 for le, lt in rows if le + da0 + db * lt <= math.log(x)) / spectra for x in POINTS]


def loss(runs, da0, db):
    total = 0.0
    for rows, spectra in runs:
        for x, f in zip(POINTS, fractions(rows, spectra, da0, db)):
            total += math.log(max(f, 0.5 / spectra) / (2 * x)) ** 2
    return total


def spectra_of(stem):
    with open(stem + ".truth.tsv") as f:
        return sum(1 for _ in f) - 1


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("stems", nargs="+")
    p.add_argument("--base", type=float)
    p.add_argument("--tail", type=float)
    args = p.parse_args(argv)
    runs = [(rows_of(s), spectra_of(s)) for s in args.stems]
    if args.base is not None:
        best = (args.base - A0, args.tail - B)
    else:
        best = min(((da0 / 10.0, db / 100.0) for da0 in range(-40, 81) for db in range(-30, 101)),
                   key=lambda d: loss(runs, *d))
    print("a0 = %.3f, b = %.3f (loss %.2f; as written %.2f)"
          % (A0 + best[0], B + best[1], loss(runs, *best), loss(runs, 0.0, 0.0)))
    for stem, (rows, spectra) in zip(args.stems, runs):
        print("%s: winner E <= %s: written %s, refitted %s" % (
            os.path.basename(stem), "/".join(str(x) for x in POINTS),
            " ".join("%.3f" % f for f in fractions(rows, spectra, 0.0, 0.0)),
            " ".join("%.3f" % f for f in fractions(rows, spectra, *best))))


if __name__ == "__main__":
    main(sys.argv[1:])
