#!/usr/bin/env python3
"""Cost cliffs of tessaline-search: inputs that a careless stage turns into
minutes. Each fixture is built in a temporary folder, searched by the real
binary on one thread against the E. coli proteome, timed, and checked against
a bound of 5 seconds; then one spectrum of 250 to 20,000 random peaks is timed
at each size, and the growth per doubling is checked against 2.5x.

  bench/cost_cliffs.py [--bin build/tessaline-search] [--before OTHER-BUILD/tessaline-search]
                       [--fasta DB.fasta] [--out bench/results/cost_cliffs.md] [--only WORD ...]
                       [--keep DIR] [--timeout 120] [--repeat 1] [--no-doubling] [--note TEXT]

Writes a Markdown table (fixture, size, seconds of CPU and of wall time,
pass/fail, what the search said) with the machine's load (uptime) before and
after, and the command line of every run (with --before, the CPU seconds of
another build beside them: the same fixtures before a change). The verdict reads the CPU seconds of
the process (one thread: its own time, whatever else the machine runs); the
wall seconds are shown beside them. Fixtures that the msalign reader leaves
out (a block past its bounds) show what the search said of them. Run from the
repository root after building tessaline-search. Standard library only; the
fixtures depend only on the seed.
"""

import argparse
import os
import math
import random
import re
import resource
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
DOUBLING_SIZES = (250, 500, 1000, 2000, 4000, 8000, 16000, 20000)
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
    # Each precursor key lists every precursor, separated by colons.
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


def distinct_mass_ptms(rng, count):
    """`count` entries of as many distinct masses from -50 to 350 Da."""
    rows = []
    for k in range(count):
        residues = ":".join(sorted(rng.sample(RESIDUES, rng.randint(1, 3))))
        rows.append((residues, rng.uniform(-50.0, 350.0), f"Mod_{k}"))
    return rows


def fixtures(folder, fasta):
    """(name, size, msalign, extra arguments) of every fixture but the doublings."""
    rng = random.Random(SEED)
    few = random_peaks(rng, 60)

    def spectrum(name, precursors, peaks):
        return write(os.path.join(folder, name + ".msalign"), block(0, precursors, peaks))

    items = [
        ("precursor mass 1e9 Da", "1 spectrum, 60 peaks", spectrum("precursor_1e9", [1e9], few), []),
        ("precursor mass 1e8 Da", "1 spectrum, 60 peaks", spectrum("precursor_1e8", [1e8], few), []),
        ("precursor mass 200,000 Da", "1 spectrum, 1,000 peaks",
         spectrum("precursor_2e5", [200000.0], random_peaks(rng, 1000, high=199900.0)), []),
        ("precursor mass 200,000 Da, --max-specific 20 --max-general 5", "1 spectrum, 1,000 peaks",
         os.path.join(folder, "precursor_2e5.msalign"), ["--max-specific", "20", "--max-general", "5"]),
        ("a peak of 1e12 Da", "1 spectrum, 61 peaks", spectrum("peak_1e12", [PRECURSOR], few + [(1e12, 1e4)]), []),
        ("--fixed-mods C:1e308", "1 spectrum, 60 peaks", spectrum("normal", [PRECURSOR], few),
         ["--fixed-mods", "C:1e308"]),
        ("--fixed-mods C:500", "1 spectrum, 60 peaks", os.path.join(folder, "normal.msalign"),
         ["--fixed-mods", "C:500"]),
        ("random peaks", "1 spectrum, 5,000 peaks", spectrum("random_5000", [PRECURSOR], random_peaks(rng, 5000)), []),
        ("random peaks", "1 spectrum, 100,000 peaks",
         spectrum("random_100000", [PRECURSOR], random_peaks(rng, 100000)), []),
        ("one peak repeated", "1 spectrum, 4,000 x 1 peak",
         spectrum("repeated_4000", [PRECURSOR], [(5432.109876, 1e4)] * 4000), []),
        ("peaks within 1 ppm", "1 spectrum, 4,000 peaks within 1 ppm",
         spectrum("within_1ppm_4000", [PRECURSOR], [(5432.109876 * (1 + k * 2.5e-10), 1e4) for k in range(4000)]), []),
        ("precursors of one block", "1 spectrum, 1,000 precursors, 60 peaks",
         spectrum("precursors_1000", [PRECURSOR + k * 7.123 for k in range(1000)], few), []),
        ("precursors of one block", "1 spectrum, 50 precursors, 60 peaks",
         spectrum("precursors_50", [PRECURSOR + k * 7.123 for k in range(50)], few), []),
        ("precursors of one block", "1 spectrum, 50 precursors, 1,000 peaks",
         spectrum("precursors_50_peaks_1000", [PRECURSOR + k * 7.123 for k in range(50)], random_peaks(rng, 1000)), []),
    ]
    seven = simulated_spectra(folder, fasta, 7, 3)
    items.append(("7 simulated spectra, common PTMs", "TopDownPTMs.txt (6 masses searched)", seven, []))
    items.append(("7 simulated spectra, --max-specific 20 --max-general 5", "TopDownPTMs.txt", seven,
                  ["--max-specific", "20", "--max-general", "5"]))
    items.append(("7 simulated spectra, PTM file of shared masses", "300 entries, 10 masses", seven,
                  ["--ptms", ptm_file(folder, "ptms_shared.txt", shared_mass_ptms(rng))]))
    for count in (11, 30, 64, 300):
        items.append((f"7 simulated spectra, PTM file of distinct masses", f"{count} entries, {count} masses", seven,
                      ["--ptms", ptm_file(folder, f"ptms_distinct_{count}.txt", distinct_mass_ptms(rng, count))]))
    return items


def doubling_fixtures(folder):
    rng = random.Random(SEED + 1)
    return [(size, write(os.path.join(folder, f"doubling_{size}.msalign"),
                         block(0, [PRECURSOR], random_peaks(rng, size)))) for size in DOUBLING_SIZES]


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def search(binary, msalign, fasta, extra, out, timeout):
    """(CPU seconds, wall seconds, exit status, standard error, command); the
    seconds and the status are None past the timeout."""
    command = [binary, msalign, fasta, "--threads", "1", "-q", "--force", "-o", out] + extra
    cpu, start = children_cpu(), time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None, None, "", command
    return children_cpu() - cpu, time.monotonic() - start, done.returncode, done.stderr, command


def timed(binary, msalign, fasta, extra, out, args):
    """The run of least CPU time of --repeat runs."""
    runs = [search(binary, msalign, fasta, extra, out, args.timeout) for _ in range(args.repeat)]
    finished = [run for run in runs if run[0] is not None]
    return min(finished, key=lambda run: run[0]) if finished else runs[0]


def outcome(status, stderr):
    """What the search did, in a few words."""
    if status is None:
        return "did not finish"
    lines = [line for line in stderr.splitlines() if "non-standard residue" not in line and "ambiguous residue" not in line]
    said = ""
    for line in lines:
        if re.search(r"spectrum .* skipped|left out|refused|must be|cannot|no block|none of", line):
            said = line.replace("tessaline-search: ", "")
            break
    if status != 0:
        return f"exit {status}: {said or (lines[0] if lines else '')}"
    return f"searched; {said}" if said else "searched"


def seconds_text(value, timeout):
    return f"{value:.2f}" if value is not None else f"> {timeout:.0f}"


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default=os.path.join(REPOSITORY, "build", "tessaline-search"))
    parser.add_argument("--before", help="another tessaline-search to time on the same fixtures")
    parser.add_argument("--note", default="", help="a paragraph for the results, under the title")
    parser.add_argument("--fasta", default=FASTA)
    parser.add_argument("--out", default=os.path.join(REPOSITORY, "bench", "results", "cost_cliffs.md"))
    parser.add_argument("--only", nargs="*", help="only the fixtures whose name holds one of these words")
    parser.add_argument("--keep", help="build the fixtures in this folder and keep them")
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds before a run is stopped")
    parser.add_argument("--repeat", type=int, default=1, help="runs of each fixture; the least CPU time counts")
    parser.add_argument("--no-doubling", action="store_true")
    args = parser.parse_args(argv)
    binary = os.path.abspath(args.bin)
    fasta = os.path.abspath(args.fasta)
    folder = args.keep or tempfile.mkdtemp(prefix="tessaline-cost-cliffs-")
    os.makedirs(folder, exist_ok=True)
    out = os.path.join(folder, "out")

    load_before = uptime()
    rows, commands = [], []
    for name, size, msalign, extra in fixtures(folder, fasta):
        if args.only and not any(word in name for word in args.only):
            continue
        cpu, wall, status, stderr, command = timed(binary, msalign, fasta, extra, out, args)
        verdict = "pass" if cpu is not None and cpu <= BOUND_SECONDS else "FAIL"
        before = ""
        if args.before:
            earlier = timed(os.path.abspath(args.before), msalign, fasta, extra, out, args)
            before = f"{seconds_text(earlier[0], args.timeout)} | "
        rows.append(f"| {name} | {size} | {before}{seconds_text(cpu, args.timeout)} | {seconds_text(wall, args.timeout)} "
                    f"| {verdict} | {outcome(status, stderr)} |")
        commands.append(" ".join(shlex.quote(part) for part in command))
        print(portable(rows[-1]), file=sys.stderr)

    doublings = []
    if not args.no_doubling and not args.only:
        previous = None
        for size, msalign in doubling_fixtures(folder):
            cpu, wall, status, stderr, command = timed(binary, msalign, fasta, [], out, args)
            ratio, verdict = "", ""
            if previous is not None and cpu is not None:
                # The ratio to the row above, and as a growth per doubling of
                # the peaks (20,000 is not twice 16,000).
                growth = (cpu / previous[1]) ** (1.0 / math.log2(size / previous[0]))
                ratio = f"{cpu / previous[1]:.2f} ({growth:.2f} per doubling)"
                verdict = "pass" if growth <= DOUBLING_BOUND else "FAIL"
            doublings.append(f"| {size:,} | {seconds_text(cpu, args.timeout)} | {seconds_text(wall, args.timeout)} "
                             f"| {ratio} | {verdict} | {outcome(status, stderr)} |")
            commands.append(" ".join(shlex.quote(part) for part in command))
            print(portable(doublings[-1]), file=sys.stderr)
            previous = (size, cpu) if cpu is not None else None
    load_after = uptime()

    text = ["# Cost cliffs of tessaline-search", "",
            f"{time.strftime('%Y-%m-%d %H:%M')}: `{binary}` on one thread against `{fasta}` (E. coli K-12 "
            "proteome, UniProt UP000000625; data CC BY 4.0, UniProt Consortium, see "
            "`../shared/data/proteomes/SOURCES.md`), made by `bench/cost_cliffs.py`. Seconds are those of the "
            "whole run, reading the database (about 1.5 s) included: CPU (user and system, the verdict's, "
            f"bound {BOUND_SECONDS:.0f} s) and wall.", "",
            f"Load before: `{load_before}`", "", f"Load after: `{load_after}`", ""]
    if args.before:
        text += [f"CPU s before: `{os.path.abspath(args.before)}`, the same fixtures.", ""]
    if args.note:
        text += [args.note, ""]
    text += [
            ("| fixture | size | CPU s before | CPU s | wall s | within 5 s | what the search said |"
             if args.before else "| fixture | size | CPU s | wall s | within 5 s | what the search said |"),
            "|---|---|---|---|---|---|---|" if args.before else "|---|---|---|---|---|---|"]
    text += rows
    if doublings:
        text += ["", f"## One spectrum of random peaks (precursor {PRECURSOR} Da)", "",
                 f"Growth per doubling of the peaks at most {DOUBLING_BOUND}x (CPU seconds).", "",
                 "| peaks | CPU s | wall s | ratio to the row above | verdict | what the search said |",
                 "|---|---|---|---|---|---|"] + doublings
    text += ["", "## Command lines", "", "```"] + commands + ["```", ""]
    with open(args.out, "w") as handle:
        handle.write(portable("\n".join(text)))
    print(portable(f"wrote {args.out}"), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
