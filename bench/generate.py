#!/usr/bin/env python3
"""Benchmark inputs for tessaline (standard library only, deterministic for a seed).

  generate.py synth --out DIR --residues N --peaks P [--seed S]
      A synthetic ECD case: a random protein of N residues carrying a few known
      modifications and one or two unexplained mass shifts, and a spectrum of P
      peaks made of its c and z fragments (a few ppm off, 30-60 % of them seen)
      plus noise.
  generate.py example --src DIR --out DIR
      The same files made from a real case (a peak list "*.peaks.txt" and a
      sequence file "*.seq.txt" in DIR).
  generate.py info --case DIR -G g -S s -K k [--ppm 10]
      One line "C n H slots cells" for the case: the number of cut candidates,
      residues, modification combinations (with sentinels) and the sizes of
      table D (slots) and of one table layer (cells).

Files of a case directory:
  peaks.txt        precursor mass line, then "mass intensity" lines, shuffled
  sequence.txt     ">" header and the sequence on one line
  TopDownPTMs.txt  copy of the example modification file
  spectrum_ms2.msalign, protein.fasta   the same case for TopPIC
  truth.txt        what was put into the synthetic form
"""

import argparse
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE_DIR = os.path.join(HERE, "..", "examples", "histone-h4")
EXAMPLE_PTMS = os.path.join(EXAMPLE_DIR, "TopDownPTMs.txt")

WATER = 18.010563
C_OFFSET = 17.02635
Z_OFFSET = -16.01872
PROTON = 1.00727647
MSALIGN_CHARGE = 10

RESIDUE_MASS = {
    "A": 71.03711, "R": 156.10111, "N": 114.04293, "D": 115.02694, "C": 103.00919,
    "Q": 128.05858, "E": 129.04259, "G": 57.02146, "H": 137.05891, "I": 113.08406,
    "L": 113.08406, "K": 128.09496, "M": 131.04049, "F": 147.06841, "P": 97.05276,
    "S": 87.03203, "T": 101.04768, "W": 186.07931, "Y": 163.06333, "V": 99.06841,
    "X": 113.08406, "_": 9999.999,
}

# Amino-acid frequencies of the reviewed protein databases, in percent.
FREQUENCY = {
    "A": 8.25, "R": 5.53, "N": 4.06, "D": 5.45, "C": 1.37, "Q": 3.93, "E": 6.75,
    "G": 7.07, "H": 2.27, "I": 5.96, "L": 9.66, "K": 5.84, "M": 2.42, "F": 3.86,
    "P": 4.70, "S": 6.56, "T": 5.34, "W": 1.08, "Y": 2.92, "V": 6.87,
}

UNEXPLAINED_SHIFTS = [93.92, -17.03, 57.3, -43.98, 120.51]


def read_ptm_file(path):
    """The definitions of a modification file: (residues, delta, optional, region, name)."""
    ptms = []
    with open(path, "rb") as f:
        for raw in f:
            fields = raw.decode("latin-1").split()
            if len(fields) < 6 or fields[0].startswith("#"):
                continue
            residues = [r for r in fields[0].replace(",", ":").split(":") if r]
            try:
                delta = float(fields[1])
            except ValueError:
                delta = 0.0
            ptms.append((residues, delta, fields[2] == "OPTIONAL", fields[3], fields[4]))
    return ptms


def count_combinations(ptms, max_specific):
    """Size of the combination list (sentinels included) for combinations of at most
    min(S, 2) optional modifications; 0 when S is 0."""
    max_in_combo = min(max_specific, 2)
    if max_in_combo < 1:
        return 0
    optional = [i for i, p in enumerate(ptms) if p[2]]
    singles = [(i,) for i in optional]
    total = len(singles)
    level = singles
    for _ in range(2, max_in_combo + 1):
        nxt = []
        for combo in level:
            for j in optional:
                if j < combo[-1]:
                    continue
                members = combo + (j,)
                terminal = sum(1 for k in members if ptms[k][3] in ("N_TERM", "C_TERM"))
                if terminal <= 1:
                    nxt.append(members)
        total += len(nxt)
        level = nxt
    return total + 2


def read_peak_list(path):
    """Precursor mass and the peak masses (first field > 0) of a peak list file."""
    precursor = None
    masses = []
    with open(path, "rb") as f:
        for raw in f:
            line = raw.decode("latin-1")
            if precursor is None:
                if line.startswith("#"):
                    continue
                precursor = float(line.split()[0])
                continue
            fields = line.split()
            if not fields:
                continue
            try:
                m = float(fields[0])
            except ValueError:
                continue
            if m > 0:
                intensity = 0.0
                if len(fields) > 1:
                    try:
                        intensity = float(fields[1])
                    except ValueError:
                        pass
                masses.append((m, intensity))
    return precursor, masses


def read_sequence(path):
    header = ""
    residues = []
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    if lines and lines[0].startswith(">"):
        header = lines[0][1:].rstrip("\r")
        i = 1
    if i < len(lines) and lines[i].startswith("#MOD"):
        i += 1
    for line in lines[i:]:
        line = line.rstrip("\r")
        if line == "":
            break
        residues.extend(ch for ch in line if ch in RESIDUE_MASS)
    return header, "".join(residues)


def count_candidates(precursor, masses, ppm=10.0):
    """2 boundaries plus every c and z reading of a peak whose cut mass lies strictly
    between 0 and M - water."""
    upper = precursor - WATER
    count = 2
    for m in masses:
        if 0 < m - C_OFFSET < upper:
            count += 1
        if 0 < (precursor - m) + Z_OFFSET < upper:
            count += 1
    return count


def write_msalign(path, precursor, peaks):
    mz = (precursor + MSALIGN_CHARGE * PROTON) / MSALIGN_CHARGE
    with open(path, "w") as f:
        f.write("BEGIN IONS\n")
        f.write("ID=0\n")
        f.write("FRACTION_ID=0\n")
        f.write("SPECTRUM_ID=0\n")
        f.write("SCANS=1\n")
        f.write("RETENTION_TIME=0.00\n")
        f.write("LEVEL=2\n")
        f.write("ACTIVATION=ETD\n")
        f.write("MS_ONE_ID=0\n")
        f.write("MS_ONE_SCAN=0\n")
        f.write("PRECURSOR_MZ=%.6f\n" % mz)
        f.write("PRECURSOR_CHARGE=%d\n" % MSALIGN_CHARGE)
        f.write("PRECURSOR_MASS=%.6f\n" % precursor)
        f.write("PRECURSOR_INTENSITY=1000000.00\n")
        for mass, intensity in sorted(peaks):
            f.write("%.6f\t%.2f\t1\n" % (mass, intensity))
        f.write("END IONS\n\n")


def write_fasta(path, header, sequence):
    with open(path, "w") as f:
        f.write(">%s\n" % header)
        for i in range(0, len(sequence), 60):
            f.write(sequence[i:i + 60] + "\n")


def write_common(out, header, sequence, precursor, peaks):
    """Sequence, modification file and the TopPIC pair; peaks are (mass, intensity)."""
    with open(os.path.join(out, "sequence.txt"), "w") as f:
        f.write(">%s\n%s\n" % (header, sequence))
    shutil.copyfile(EXAMPLE_PTMS, os.path.join(out, "TopDownPTMs.txt"))
    write_msalign(os.path.join(out, "spectrum_ms2.msalign"), precursor, peaks)
    fasta_header = "sp|BENCH|%s %s" % (header.split()[0].replace("|", "_"), header)
    write_fasta(os.path.join(out, "protein.fasta"), fasta_header, sequence)


def pick_position(rng, sequence, letters, taken):
    spots = [i for i, ch in enumerate(sequence) if ch in letters and i not in taken]
    return rng.choice(spots) if spots else None


def synthesize(out, n, num_peaks, seed):
    rng = random.Random(seed)
    letters = sorted(FREQUENCY)
    weights = [FREQUENCY[a] for a in letters]
    seq = rng.choices(letters, weights=weights, k=n)
    # Make sure the modifications below have a residue to sit on.
    for needed in ("K", "S"):
        if needed not in seq:
            seq[rng.randrange(1, n)] = needed
    sequence = "".join(seq)

    extra = [0.0] * n          # mass added to each residue
    truth = []
    taken = set()
    extra[0] += 42.010565
    truth.append("Acetyl_Nterm on %s1 +42.010565" % sequence[0])
    i = pick_position(rng, sequence, "K", taken)  # there is always a K
    delta, name = rng.choice([(14.01565, "Methyl"), (28.0313, "Dimethyl")])
    extra[i] += delta
    taken.add(i)
    truth.append("%s on K%d +%.6f" % (name, i + 1, delta))
    i = pick_position(rng, sequence, "ST", taken)
    if i is not None:
        extra[i] += 79.966331
        taken.add(i)
        truth.append("Phospho on %s%d +79.966331" % (sequence[i], i + 1))
    for delta in rng.sample(UNEXPLAINED_SHIFTS, rng.choice([1, 2])):
        i = pick_position(rng, sequence, FREQUENCY, taken)
        if i is None:
            break
        extra[i] += delta
        taken.add(i)
        truth.append("unexplained shift on %s%d %+.2f" % (sequence[i], i + 1, delta))

    prefix = [0.0]
    for k in range(n):
        prefix.append(prefix[-1] + RESIDUE_MASS[sequence[k]] + extra[k])
    precursor = prefix[n] + WATER

    fragments = []
    for p in range(1, n):
        fragments.append(prefix[p] + C_OFFSET)
        fragments.append((precursor - prefix[p]) + Z_OFFSET)
    fraction = rng.uniform(0.30, 0.60)
    seen = [m for m in fragments if rng.random() < fraction]
    if len(seen) > num_peaks:
        seen = rng.sample(seen, num_peaks)
    peaks = []
    for m in seen:
        peaks.append((m * (1.0 + rng.gauss(0.0, 2.0) * 1e-6), rng.lognormvariate(11.0, 1.0)))
    while len(peaks) < num_peaks:
        peaks.append((rng.uniform(200.0, precursor), rng.lognormvariate(10.0, 1.0)))
    rng.shuffle(peaks)

    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "peaks.txt"), "w") as f:
        f.write("%.6f\n" % precursor)
        for mass, intensity in peaks:
            f.write("%.6f %.2f\n" % (mass, intensity))
    header = "synthetic_n%d_p%d_seed%d random protein of %d residues" % (n, num_peaks, seed, n)
    write_common(out, header, sequence, precursor, peaks)
    with open(os.path.join(out, "truth.txt"), "w") as f:
        f.write("seed %d\nresidues %d\npeaks %d\nprecursor %.6f\n" % (seed, n, num_peaks, precursor))
        f.write("fragment peaks %d of %d (fraction %.3f)\n" % (len(seen), len(fragments), fraction))
        for line in truth:
            f.write(line + "\n")


def from_example(src, out):
    names = os.listdir(src)
    peaks_file = [x for x in names if x.endswith(".peaks.txt")][0]
    seq_file = [x for x in names if x.endswith(".seq.txt")][0]
    os.makedirs(out, exist_ok=True)
    shutil.copyfile(os.path.join(src, peaks_file), os.path.join(out, "peaks.txt"))
    header, sequence = read_sequence(os.path.join(src, seq_file))
    shutil.copyfile(os.path.join(src, seq_file), os.path.join(out, "sequence.txt"))
    precursor, peaks = read_peak_list(os.path.join(src, peaks_file))
    fasta_header = "sp|BENCH|%s %s" % (header.split()[0].replace("|", "_"), header)
    shutil.copyfile(EXAMPLE_PTMS, os.path.join(out, "TopDownPTMs.txt"))
    write_msalign(os.path.join(out, "spectrum_ms2.msalign"), precursor, peaks)
    write_fasta(os.path.join(out, "protein.fasta"), fasta_header, sequence)
    with open(os.path.join(out, "truth.txt"), "w") as f:
        f.write("real spectrum from %s\n" % src)


def info(case, general, specific, forms, ppm):
    precursor, peaks = read_peak_list(os.path.join(case, "peaks.txt"))
    _, sequence = read_sequence(os.path.join(case, "sequence.txt"))
    candidates = count_candidates(precursor, [m for m, _ in peaks], ppm)
    n = len(sequence)
    combos = count_combinations(read_ptm_file(os.path.join(case, "TopDownPTMs.txt")), specific)
    cells = (general + 1) * (specific + 1) * candidates * (n + 1)
    print(candidates, n, combos, cells * forms, cells)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("synth")
    s.add_argument("--out", required=True)
    s.add_argument("--residues", type=int, required=True)
    s.add_argument("--peaks", type=int, required=True)
    s.add_argument("--seed", type=int, default=1)
    e = sub.add_parser("example")
    e.add_argument("--src", default=EXAMPLE_DIR)
    e.add_argument("--out", required=True)
    i = sub.add_parser("info")
    i.add_argument("--case", required=True)
    i.add_argument("-G", type=int, required=True)
    i.add_argument("-S", type=int, required=True)
    i.add_argument("-K", type=int, required=True)
    i.add_argument("--ppm", type=float, default=10.0)
    args = parser.parse_args(argv)
    if args.command == "synth":
        if args.residues < 2 or args.peaks < 0:
            parser.error("need at least 2 residues and no negative peak count")
        synthesize(args.out, args.residues, args.peaks, args.seed)
    elif args.command == "example":
        from_example(args.src, args.out)
    else:
        info(args.case, args.G, args.S, args.K, args.ppm)


if __name__ == "__main__":
    main(sys.argv[1:])
