#!/usr/bin/env python3
"""Cost cliffs of tessaline-search: inputs that a careless stage turns into
minutes. Each fixture is built in a temporary folder, searched by the real
binary on one thread against the E. coli proteome, timed, and checked against
a bound of 5 seconds; then one spectrum of 1,000 to 20,000 random peaks is
timed at each size, and the growth per doubling is checked against 2.5x.

  bench/cost_cliffs.py [--bin build/tessaline-search] [--fasta DB.fasta]
                       [--out bench/results/cost_cliffs.md] [--only NAME ...]
                       [--keep DIR] [--timeout 120]

Writes a Markdown table (fixture, size, seconds, pass/fail, what the search
said) with the machine's load (uptime) before and after, and the command line
of every run. Fixtures the msalign reader leaves out (a block past its bounds)
are reported as skipped by the reader. Run from the repository root after
building tessaline-search. Standard library only; the fixtures depend only on
the seed.
"""

import argparse
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from portable_paths import portable  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FASTA = os.path.join(os.path.dirname(REPOSITORY), "shared", "data", "proteomes",
                     "ecoli_k12_UP000000625_83333_reviewed.fasta")
BOUND_SECONDS = 5.0
DOUBLING_BOUND = 2.5
DOUBLING_SIZES = (1000, 2000, 4000, 8000, 16000, 20000)
SEED = 20261218
# A precursor of a mid-sized protein, as most top-down spectra have.
PRECURSOR = 15234.567891
COMMON_PTMS = [
    ("K", 42.010565, "Acetyl"), ("K:R", 14.01565, "Methyl"), ("K:R", 28.0313, "Dimethyl"),
    ("K", 42.04695, "Trimethyl"), ("S:T:Y", 79.966331, "Phospho"), ("M", 15.994915, "Oxidation"),
    ("C", 57.021464, "Carbamidomethyl"), ("N:Q", 0.984016, "Deamidated"), ("W", 31.989829, "Dioxidation"),
    ("C", 305.068156, "Glutathione"),
]
RESIDUES = "ACDEFGHIKLMNPQRSTVWY"


def block(number, precursors, peaks):
    """One msalign block: `precursors` neutral masses, `peaks` (mass, intensity)."""
    lines = ["BEGIN IONS", f"ID={number}", f"SPECTRUM_ID={number}", f"SCANS={number + 1}", "ACTIVATION=ETD"]
    # Several precursors share one line each, separated by colons.
    lines += ["PRECURSOR_CHARGE=" + ":".join("10" for _ in precursors),
              "PRECURSOR_MZ=" + ":".join(f"{mass / 10 + 1.007276:.6f}" for mass in precursors),
              "PRECURSOR_MASS=" + ":".join(f"{mass:.6f}" for mass in precursors)]
    lines += [f"{mass:.6f}\t{intensity:.2f}\t1" for mass, intensity in peaks]
    lines += ["END IONS", ""]
    return "\n".join(lines) + "\n"


def random_peaks(rng, count, low=150.0, high=PRECURSOR - 50.0):
    return sorted((rng.uniform(low, high), rng.uniform(1e3, 1e6)) for _ in range(count))


def write(path, text):
    with open(path, "w") as handle:
        handle.write(text)
    return path


def simulated_spectra(folder, fasta, count, seed):
    """`count` spectra of the simulator (bench/simulate_run.py)."""
    out = os.path.join(folder, f"simulated{count}_s{seed}.msalign")
    subprocess.run([sys.executable, os.path.join(REPOSITORY, "bench", "simulate_run.py"), "--fasta", fasta,
                    "--spectra", str(count), "--seed", str(seed), "--out-msalign", out,
                    "--out-truth", os.path.join(folder, f"simulated{count}_s{seed}.truth.tsv")],
                   check=True, stderr=subprocess.DEVNULL)
    return out


def ptm_file(folder, name, rows):
    text = "".join(f"{residues}\t{mass:.6f}\tOPTIONAL\tALL\t{ptm}\t{ptm}\n" for residues, mass, ptm in rows)
    return write(os.path.join(folder, name), text)


def shared_mass_ptms(rng):
    """300 entries on 10 masses: each common PTM named again on other residues."""
    rows = []
    for k in range(300):
        _, mass, ptm = COMMON_PTMS[k % len(COMMON_PTMS)]
        residues = ":".join(sorted(rng.sample(RESIDUES, rng.randint(1, 3))))
        rows.append((residues, mass, f"{ptm}_{k}"))
    return rows


def distinct_mass_ptms(rng):
    """300 entries of 300 distinct masses from -50 to 350 Da."""
    rows = []
    for k in range(300):
        residues = ":".join(sorted(rng.sample(RESIDUES, rng.randint(1, 3))))
        mass = rng.uniform(-50.0, 350.0)
        rows.append((residues, mass, f"Mod_{k}"))
    return rows


def fixtures(folder, fasta):
    """(name, size, msalign, extra arguments) of every fixture but the doublings."""
    rng = random.Random(SEED)
    few = random_peaks(rng, 60)
    items = []
    items.append(("precursor mass 1e9", "1 spectrum, 60 peaks",
                  write(os.path.join(folder, "precursor_1e9.msalign"), block(0, [1e9], few)), []))
    items.append(("precursor mass 1e8", "1 spectrum, 60 peaks",
                  write(os.path.join(folder, "precursor_1e8.msalign"), block(0, [1e8], few)), []))
    items.append(("one peak of 1e12 Da", "1 spectrum, 61 peaks",
                  write(os.path.join(folder, "peak_1e12.msalign"), block(0, [PRECURSOR], few + [(1e12, 1e4)])), []))
    normal = write(os.path.join(folder, "normal.msalign"), block(0, [PRECURSOR], few))
    items.append(("--fixed-mods C:1e308", "1 spectrum, 60 peaks", normal, ["--fixed-mods", "C:1e308"]))
    items.append(("random peaks", "1 spectrum, 5,000 peaks",
                  write(os.path.join(folder, "random_5000.msalign"), block(0, [PRECURSOR], random_peaks(rng, 5000))), []))
    items.append(("random peaks", "1 spectrum, 100,000 peaks",
                  write(os.path.join(folder, "random_100000.msalign"),
                        block(0, [PRECURSOR], random_peaks(rng, 100000))), []))
    items.append(("one peak repeated", "1 spectrum, 4,000 x 1 peak",
                  write(os.path.join(folder, "repeated_4000.msalign"),
                        block(0, [PRECURSOR], [(5432.109876, 1e4)] * 4000)), []))
    close = [(5432.109876 * (1 + k * 2.5e-10), 1e4) for k in range(4000)]
    items.append(("peaks within 1 ppm", "1 spectrum, 4,000 peaks in 1 ppm",
                  write(os.path.join(folder, "within_1ppm_4000.msalign"), block(0, [PRECURSOR], close)), []))
    precursors = [PRECURSOR + k * 7.123 for k in range(1000)]
    items.append(("precursors of one block", "1 spectrum, 1,000 precursors, 60 peaks",
                  write(os.path.join(folder, "precursors_1000.msalign"), block(0, precursors, few)), []))
    precursors = [PRECURSOR + k * 7.123 for k in range(50)]
    items.append(("precursors of one block", "1 spectrum, 50 precursors, 60 peaks",
                  write(os.path.join(folder, "precursors_50.msalign"), block(0, precursors, few)), []))
    seven = simulated_spectra(folder, fasta, 7, 3)
    items.append(("PTM file, shared masses", "300 entries (10 masses), 7 simulated spectra", seven,
                  ["--ptms", ptm_file(folder, "ptms_shared.txt", shared_mass_ptms(rng))]))
    items.append(("PTM file, distinct masses", "300 entries (300 masses), 7 simulated spectra", seven,
                  ["--ptms", ptm_file(folder, "ptms_distinct.txt", distinct_mass_ptms(rng))]))
    items.append(("PTM file, distinct masses, --max-specific 3", "300 entries, 7 simulated spectra", seven,
                  ["--ptms", os.path.join(folder, "ptms_distinct.txt"), "--max-specific", "3"]))
    return items


def doubling_fixtures(folder):
    rng = random.Random(SEED + 1)
    return [(size, write(os.path.join(folder, f"doubling_{size}.msalign"),
                         block(0, [PRECURSOR], random_peaks(rng, size)))) for size in DOUBLING_SIZES]


def search(binary, msalign, fasta, extra, out, timeout):
    """(seconds or None past the timeout, exit status, standard error, command)."""
    command = [binary, msalign, fasta, "--threads", "1", "-q", "-o", out] + extra
    start = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None, "", command
    return time.monotonic() - start, done.returncode, done.stderr, command


def outcome(status, stderr):
    """What the search did, in a few words."""
    if status is None:
        return "did not finish"
    if re.search(r"spectrum \S+ skipped", stderr):
        return "skipped by the reader"
    if status != 0:
        first = stderr.strip().splitlines()[0] if stderr.strip() else ""
        return f"exit {status}: {first}"
    return "searched"


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default=os.path.join(REPOSITORY, "build", "tessaline-search"))
    parser.add_argument("--fasta", default=FASTA)
    parser.add_argument("--out", default=os.path.join(REPOSITORY, "bench", "results", "cost_cliffs.md"))
    parser.add_argument("--only", nargs="*", help="fixtures whose name holds one of these words")
    parser.add_argument("--keep", help="build the fixtures in this folder and keep them")
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds before a run is stopped")
    parser.add_argument("--no-doubling", action="store_true")
    args = parser.parse_args(argv)
    binary = os.path.abspath(args.bin)
    fasta = os.path.abspath(args.fasta)
    folder = args.keep or tempfile.mkdtemp(prefix="tessaline-cost-cliffs-")
    os.makedirs(folder, exist_ok=True)

    load_before = uptime()
    rows, commands = [], []
    for name, size, msalign, extra in fixtures(folder, fasta):
        if args.only and not any(word in name for word in args.only):
            continue
        seconds, status, stderr, command = search(binary, msalign, fasta, extra, os.path.join(folder, "out"),
                                                  args.timeout)
        said = outcome(status, stderr)
        verdict = "pass" if seconds is not None and seconds <= BOUND_SECONDS else "FAIL"
        shown = f"{seconds:.2f}" if seconds is not None else f"> {args.timeout:.0f}"
        rows.append(f"| {name} | {size} | {shown} | {verdict} | {said} |")
        commands.append(" ".join(shlex.quote(part) for part in command))
        print(rows[-1], file=sys.stderr)

    doublings = []
    if not args.no_doubling and not args.only:
        previous = None
        for size, msalign in doubling_fixtures(folder):
            seconds, status, stderr, command = search(binary, msalign, fasta, [], os.path.join(folder, "out"),
                                                      args.timeout)
            said = outcome(status, stderr)
            shown = f"{seconds:.2f}" if seconds is not None else f"> {args.timeout:.0f}"
            ratio, verdict = "", ""
            if previous is not None and seconds is not None:
                # Per doubling: the ratio scaled to a doubling of the peaks.
                growth = (seconds / previous[1]) ** (1.0 / max(1e-9, __import__("math").log2(size / previous[0])))
                ratio = f"{seconds / previous[1]:.2f} ({growth:.2f} per doubling)"
                verdict = "pass" if growth <= DOUBLING_BOUND else "FAIL"
            if seconds is not None and seconds > BOUND_SECONDS:
                verdict = (verdict + ", " if verdict else "") + "over 5 s"
            doublings.append(f"| {size:,} | {shown} | {ratio} | {verdict} | {said} |")
            commands.append(" ".join(shlex.quote(part) for part in command))
            print(doublings[-1], file=sys.stderr)
            previous = (size, seconds) if seconds is not None else None
    load_after = uptime()

    text = ["# Cost cliffs of tessaline-search", "",
            f"{time.strftime('%Y-%m-%d %H:%M')}, `{portable(binary)}` on one thread against "
            f"`{portable(fasta)}` (E. coli K-12 proteome, UniProt UP000000625, CC BY 4.0: UniProt Consortium). "
            f"Made by `bench/cost_cliffs.py`; seconds are wall time of the whole run (reading the database "
            f"included), bound {BOUND_SECONDS:.0f} s.", "",
            f"Load before: `{load_before}`", "", f"Load after: `{load_after}`", "",
            "| fixture | size | seconds | within 5 s | what the search did |", "|---|---|---|---|---|"] + rows
    if doublings:
        text += ["", f"## Random peaks in one spectrum (precursor {PRECURSOR} Da)", "",
                 f"Growth per doubling of the peaks at most {DOUBLING_BOUND}x.", "",
                 "| peaks | seconds | ratio to the row above | verdict | what the search did |",
                 "|---|---|---|---|---|"] + doublings
    text += ["", "## Command lines", "", "```"] + commands + ["```", ""]
    with open(args.out, "w") as handle:
        handle.write(portable("\n".join(text)))
    print(portable(f"wrote {args.out}"), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
