#!/usr/bin/env python3
"""Simulate a top-down LC-MS/MS run of deconvoluted fragmentation spectra (ETD by default).

  simulate_run.py --fasta DB.fasta --out-msalign run.msalign --out-truth truth.tsv
                  --spectra N --seed S
                  [--absent-fasta OTHER.fasta] [--absent-fraction 0.25] [--ppm 10] ...

Each spectrum comes from one proteoform of a protein drawn from --fasta (or, for
--absent-fraction of the spectra, from a protein of --absent-fasta that is not in
--fasta, or from a shuffled database sequence when --absent-fasta is not given):

  - N-terminal form: NONE, NME (initiator Met removed; only when the second residue
    is small: A C G P S T V), NME_ACETYLATION, M_ACETYLATION;
  - 0 to 3 known modifications (Acetyl K, Methyl K/R, Dimethyl K/R, Trimethyl K,
    Phospho S/T/Y, Oxidation M);
  - 0 to 2 unexplained mass shifts, uniform in --shift-min..--shift-max, away from 0;
  - in --truncation-fraction of the spectra an N-terminal loss of 15-30 residues
    (signal peptide-like) or a C-terminal loss of 3-30 residues;
  - ETD (the default): c and z-dot fragment ions (no cleavage N-terminal to Pro), a
    random 15-50 % of them observed, with normal ppm errors clipped to --ppm,
    +1.00335 Da isotope errors on some fragments and precursors, log-normal
    intensities, noise peaks;
  - --activation HCD or CID: b and y ions, cleavages weighted as ACTIVATION_MODEL
    says (N-terminal to Pro and C-terminal to Asp/Glu favoured, ladders concentrated
    on the termini, fewer ions for larger proteins, y more often and stronger than
    b), some ions also with a water or ammonia loss and internal fragments, both as
    unexplained peaks; EThcD: c, z-dot (as ETD) and b, y (as HCD), each set less
    often; UVPD: a, a+H, b, c, x, y, y-H and z-dot at low intensity, cleavages
    uniform; mixed: each spectrum ETD or HCD at random (half each), as
    decision-tree acquisitions do.
  - --profile sparse: the spectra of large proteins in real runs, sparse and noisy:
    5-25 % of the cleavages observed, 1-4 noise peaks per fragment, proteins of up to
    600 residues, isotope errors on 15 % of the fragments, the precursor reported one
    or two isotopes heavy (+1.00335 or +2.0067 Da, half each) on 20 % of the spectra,
    0 to 3 known modifications as by default and one unexplained shift on a third of
    the spectra (none on the rest). Options given on the command line override the
    profile's values.

Writes a TopFD-style msalign file (peaks "mass intensity charge", sorted by mass) and
a truth table (tab-separated, one row per spectrum, header line):

  spectrum_id scans in_database protein sequence first_residue last_residue
  n_term_form ptms shifts precursor_isotope_error proteoform_mass
  precursor_mass fragments_observed fragments_possible noise_peaks activation
  observed_fragments

Positions in ptms and shifts (NAME@N, MASS@N) are 1-based in the protein's full
sequence (initiator Met counted), as first_residue and last_residue are.
observed_fragments lists the fragment ions written into the spectrum as peaks, in
the order drawn, comma-separated: the ion's name and the number of the
proteoform's residues on its side of the cut, so c12 (or b12) holds residues
first_residue .. first_residue + 11 and z7 (or y7) residues last_residue - 6 ..
last_residue. Isotope-shifted ions are listed by their ion; water and ammonia
losses, internal fragments and noise peaks are not listed.

Standard library only; the output depends only on the arguments (and the inputs).
"""

import argparse
import math
import os
import random
import sys

RESIDUE = {
    "G": 57.021464, "A": 71.037114, "S": 87.032028, "P": 97.052764,
    "V": 99.068414, "T": 101.047679, "C": 103.009185, "L": 113.084064,
    "I": 113.084064, "N": 114.042927, "D": 115.026943, "Q": 128.058578,
    "K": 128.094963, "E": 129.042593, "M": 131.040485, "H": 137.058912,
    "F": 147.068414, "R": 156.101111, "Y": 163.06332, "W": 186.079313,
}
WATER = 18.010565
NH3 = 17.026549
HYDROGEN = 1.007825
PROTON = 1.007276
ISOTOPE = 1.00335
C_ION = NH3                        # c = prefix residues + NH3
Z_DOT_ION = WATER - NH3 + HYDROGEN  # z-dot = suffix residues + H2O - NH3 + H = +1.991841
ACETYL = 42.010565

# name, mass, residues
PTMS = [
    ("Acetyl", 42.010565, "K"),
    ("Methyl", 14.01565, "KR"),
    ("Dimethyl", 28.0313, "KR"),
    ("Trimethyl", 42.04695, "K"),
    ("Phospho", 79.966331, "STY"),
    ("Oxidation", 15.994915, "M"),
]
SMALL = set("ACGPSTV")
CO = 27.994915

# How each activation fragments, fixed before any measurement on these runs (the
# fragmentation benchmark quotes them). coverage: the range of the fraction of
# cleavages observed per spectrum (of proteins up to size_reference residues;
# larger ones see (size_reference / length) ** size_exponent of it); proline,
# acidic: the weight of a cleavage N-terminal to P and C-terminal to D or E;
# terminal_boost, terminal_scale: cleavages k residues from the nearer end weigh
# 1 + boost * exp(-k / scale); ions: (name, side, offset from the side's residues,
# how often relative to the coverage, intensity median); loss_fraction: observed
# b/y ions that also show a water or ammonia loss; internal_fraction: internal
# fragments per observed ion.
ACTIVATION_MODEL = {
    "HCD": {
        "coverage": (0.10, 0.35), "size_reference": 120, "size_exponent": 0.7,
        "proline": 5.0, "acidic": 3.0, "terminal_boost": 3.0, "terminal_scale": 15.0,
        "ions": [("b", "N", 0.0, 0.75, 10000.0), ("y", "C", WATER, 1.25, 20000.0)],
        "loss_fraction": 0.15, "internal_fraction": 0.25,
    },
    "ETHCD": {
        "coverage": (0.15, 0.45), "size_reference": 200, "size_exponent": 0.5,
        "proline": 3.0, "acidic": 2.0, "terminal_boost": 1.5, "terminal_scale": 20.0,
        "ions": [("c", "N", NH3, 0.8, 20000.0), ("z", "C", Z_DOT_ION, 0.8, 20000.0),
                 ("b", "N", 0.0, 0.45, 8000.0), ("y", "C", WATER, 0.6, 12000.0)],
        "loss_fraction": 0.08, "internal_fraction": 0.10,
    },
    "UVPD": {
        "coverage": (0.15, 0.45), "size_reference": 400, "size_exponent": 0.0,
        "proline": 1.0, "acidic": 1.0, "terminal_boost": 0.0, "terminal_scale": 1.0,
        "ions": [("a", "N", -CO, 0.5, 6000.0), ("a.", "N", -CO + HYDROGEN, 0.4, 5000.0),
                 ("b", "N", 0.0, 0.3, 5000.0), ("c", "N", NH3, 0.2, 4000.0),
                 ("x", "C", WATER + CO - 2 * HYDROGEN, 0.3, 5000.0), ("y", "C", WATER, 0.5, 6000.0),
                 ("y-H", "C", WATER - HYDROGEN, 0.4, 5000.0), ("z", "C", Z_DOT_ION, 0.2, 4000.0)],
        "loss_fraction": 0.0, "internal_fraction": 0.0,
    },
}
ACTIVATION_MODEL["CID"] = ACTIVATION_MODEL["HCD"]
ACTIVATIONS = ("ETD", "HCD", "CID", "ETHCD", "UVPD", "mixed")
WRITTEN_NAME = {"ETD": "ETD", "HCD": "HCD", "CID": "CID", "ETHCD": "EThcD", "UVPD": "UVPD"}
N_TERM_FORMS = ("NONE", "NME", "NME_ACETYLATION", "M_ACETYLATION")

TRUTH_COLUMNS = [
    "spectrum_id", "scans", "in_database", "protein", "sequence", "first_residue",
    "last_residue", "n_term_form", "ptms", "shifts", "precursor_isotope_error",
    "proteoform_mass", "precursor_mass", "fragments_observed", "fragments_possible",
    "noise_peaks", "activation", "observed_fragments",
]


def read_fasta(path):
    """[(accession, sequence)] in file order; accession is ACC of 'sp|ACC|NAME'."""
    entries = []
    name, parts = None, []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            if line.startswith(">"):
                if name is not None:
                    entries.append((name, "".join(parts).upper()))
                name, parts = accession(line[1:]), []
            else:
                parts.append(line)
    if name is not None:
        entries.append((name, "".join(parts).upper()))
    return entries


def accession(header):
    word = header.split()[0] if header.split() else ""
    fields = word.split("|")
    if len(fields) >= 3 and fields[0] in ("sp", "tr"):
        return fields[1]
    return word


def usable(entries, min_len, max_len):
    """Entries of standard residues only, preferring lengths in [min_len, max_len]."""
    standard = [(a, s) for a, s in entries if s and all(c in RESIDUE for c in s)]
    preferred = [(a, s) for a, s in standard if min_len <= len(s) <= max_len]
    return preferred if preferred else standard


def ppm_error(rng, mass, sd, limit):
    e = rng.gauss(0.0, sd)
    e = max(-limit, min(limit, e))
    return mass * (1.0 + e * 1e-6)


def lognormal(rng, median, sigma):
    return median * math.exp(rng.gauss(0.0, sigma))


def choose_n_term(rng, sequence):
    """N-terminal form for a protein kept from its first residue."""
    if sequence[0] != "M":
        return "NONE"
    if len(sequence) > 1 and sequence[1] in SMALL:
        return rng.choices(N_TERM_FORMS, weights=[0.15, 0.55, 0.2, 0.1])[0]
    return rng.choices(("NONE", "M_ACETYLATION"), weights=[0.7, 0.3])[0]


def make_proteoform(rng, sequence, args):
    """Return a dict describing one proteoform of sequence (0-based internal positions)."""
    n = len(sequence)
    first, last = 0, n - 1             # inclusive, 0-based
    form = None
    if rng.random() < args.truncation_fraction:
        if rng.random() < 0.5 and n - 30 >= 30:
            first = rng.randint(15, 30)
            form = "NONE"
        else:
            last = n - 1 - rng.randint(3, min(30, max(3, n // 4)))
    if form is None:
        form = choose_n_term(rng, sequence)
        if form in ("NME", "NME_ACETYLATION"):
            first = 1
    extra = {}                          # 0-based protein position -> added mass
    ptms, shifts = [], []
    taken = set()
    if form in ("NME_ACETYLATION", "M_ACETYLATION"):
        extra[first] = extra.get(first, 0.0) + ACETYL

    num_ptms = rng.choices([0, 1, 2, 3], weights=[0.3, 0.35, 0.2, 0.15])[0]
    for _ in range(num_ptms):
        name, mass, letters = PTMS[rng.randrange(len(PTMS))]
        spots = [i for i in range(first, last + 1) if sequence[i] in letters and i not in taken]
        if not spots:
            continue
        i = rng.choice(spots)
        taken.add(i)
        extra[i] = extra.get(i, 0.0) + mass
        ptms.append((name, i))

    if args.shift_fraction is None:
        num_shifts = rng.choices([0, 1, 2], weights=[0.45, 0.45, 0.1])[0]
    else:
        num_shifts = 1 if rng.random() < args.shift_fraction else 0
    for _ in range(num_shifts):
        while True:
            mass = rng.uniform(args.shift_min, args.shift_max)
            if abs(mass) >= args.shift_min_abs:
                break
        # a residue that stays heavier than 20 Da with the shift on it
        spots = [i for i in range(first, last + 1)
                 if i not in taken and RESIDUE[sequence[i]] + extra.get(i, 0.0) + mass > 20.0]
        if not spots:
            continue
        i = rng.choice(spots)
        taken.add(i)
        extra[i] = extra.get(i, 0.0) + mass
        shifts.append((mass, i))

    residues = [RESIDUE[sequence[i]] + extra.get(i, 0.0) for i in range(first, last + 1)]
    return {
        "first": first, "last": last, "form": form, "ptms": sorted(ptms, key=lambda p: p[1]),
        "shifts": sorted(shifts, key=lambda s: s[1]), "residues": residues,
        "mass": sum(residues) + WATER,
    }


def fragment_charge(rng, mass):
    return max(1, min(10, int(round(mass / rng.uniform(700.0, 1400.0)))))


def make_peaks(rng, sequence, pf, precursor_mass, args, labels=None):
    """Observed fragments and noise: [(mass, intensity, charge)], plus counts. The
    observed ions' labels (c12, z7) are appended to `labels` when it is a list."""
    residues = pf["residues"]
    first = pf["first"]
    length = len(residues)
    total = sum(residues)
    coverage = rng.uniform(args.min_coverage, args.max_coverage)
    peaks = []
    possible = 0
    observed = 0
    prefix = 0.0
    for k in range(1, length):          # cleavage between residue k-1 and k of the proteoform
        prefix += residues[k - 1]
        if sequence[first + k] == "P":  # no c/z cleavage N-terminal to proline
            continue
        for mass, label in ((prefix + C_ION, "c%d" % k), (total - prefix + Z_DOT_ION, "z%d" % (length - k))):
            possible += 1
            if rng.random() >= coverage:
                continue
            if labels is not None:
                labels.append(label)
            if rng.random() < args.fragment_isotope_fraction:
                mass += ISOTOPE
            mass = ppm_error(rng, mass, args.ppm_sd, args.ppm)
            peaks.append((mass, lognormal(rng, 20000.0, 1.0), fragment_charge(rng, mass)))
            observed += 1
    num_noise = int(round(max(1, observed) * rng.uniform(args.noise_min, args.noise_max)))
    top = max(precursor_mass, 201.0)
    for _ in range(num_noise):
        mass = rng.uniform(200.0, top)
        peaks.append((mass, lognormal(rng, 8000.0, 1.0), fragment_charge(rng, mass)))
    peaks.sort()
    return peaks, observed, possible, num_noise


def cleavage_weight(sequence, first, k, length, model):
    """How much more often than the average cleavage the one after residue k-1 of the
    proteoform (starting at `first` in `sequence`) is seen."""
    weight = 1.0
    if sequence[first + k] == "P":
        weight *= model["proline"]
    if sequence[first + k - 1] in "DE":
        weight *= model["acidic"]
    return weight * (1.0 + model["terminal_boost"] * math.exp(-min(k, length - k) / model["terminal_scale"]))


def make_peaks_of(rng, sequence, pf, precursor_mass, args, model, labels=None):
    """make_peaks for the activations of ACTIVATION_MODEL."""
    residues = pf["residues"]
    first = pf["first"]
    length = len(residues)
    total = sum(residues)
    low, high = model["coverage"]
    coverage = rng.uniform(low, high) * min(1.0, (model["size_reference"] / length) ** model["size_exponent"])
    weights = [cleavage_weight(sequence, first, k, length, model) for k in range(1, length)]
    mean = sum(weights) / len(weights)
    peaks = []
    possible = observed = 0
    prefix = 0.0
    for k in range(1, length):
        prefix += residues[k - 1]
        w = weights[k - 1] / mean
        for ion, side, offset, often, median in model["ions"]:
            possible += 1
            if rng.random() >= min(0.95, coverage * often * w):
                continue
            if labels is not None:
                labels.append("%s%d" % (ion, k if side == "N" else length - k))
            mass = (prefix if side == "N" else total - prefix) + offset
            if rng.random() < args.fragment_isotope_fraction:
                mass += ISOTOPE
            mass = ppm_error(rng, mass, args.ppm_sd, args.ppm)
            intensity = lognormal(rng, median * w, 1.0)
            peaks.append((mass, intensity, fragment_charge(rng, mass)))
            observed += 1
            if rng.random() < model["loss_fraction"]:
                lost = mass - (WATER if rng.random() < 0.5 else NH3)
                peaks.append((lost, intensity * 0.3, fragment_charge(rng, lost)))
    for _ in range(int(round(observed * model["internal_fraction"]))):
        span = rng.randint(2, max(2, min(25, length // 3)))
        start = rng.randint(1, max(1, length - span - 1))
        mass = sum(residues[start:start + span])
        peaks.append((mass, lognormal(rng, 5000.0, 1.0), fragment_charge(rng, mass)))
    num_noise = int(round(max(1, observed) * rng.uniform(args.noise_min, args.noise_max)))
    top = max(precursor_mass, 201.0)
    for _ in range(num_noise):
        mass = rng.uniform(200.0, top)
        peaks.append((mass, lognormal(rng, 8000.0, 1.0), fragment_charge(rng, mass)))
    peaks.sort()
    return peaks, observed, possible, num_noise


def shuffled(rng, sequence):
    rest = list(sequence[1:])
    rng.shuffle(rest)
    return sequence[0] + "".join(rest)


# Profiles: defaults for several options at once; the command line overrides them.
PROFILES = {
    "default": {},
    "sparse": {"min_coverage": 0.05, "max_coverage": 0.25, "noise_min": 1.0, "noise_max": 4.0,
               "max_length": 600, "fragment_isotope_fraction": 0.15,
               "precursor_isotope_fraction": 0.20, "precursor_isotope_max": 2,
               "shift_fraction": 1.0 / 3},
}


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--fasta", required=True, help="protein database (FASTA)")
    p.add_argument("--out-msalign", required=True)
    p.add_argument("--out-truth", required=True)
    p.add_argument("--spectra", type=int, required=True)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--absent-fasta", help="proteins not in the database (another proteome)")
    p.add_argument("--absent-fraction", type=float, default=0.0,
                   help="fraction of spectra whose protein is not in --fasta (default 0)")
    p.add_argument("--ppm", type=float, default=10.0, help="mass error limit in ppm (default 10)")
    p.add_argument("--ppm-sd", type=float, default=3.0, help="sd of mass errors in ppm (default 3)")
    p.add_argument("--min-length", type=int, default=40)
    p.add_argument("--max-length", type=int, default=400)
    p.add_argument("--min-coverage", type=float, default=0.15,
                   help="least fraction of c and z ions observed (default 0.15)")
    p.add_argument("--max-coverage", type=float, default=0.5)
    p.add_argument("--fragment-isotope-fraction", type=float, default=0.05)
    p.add_argument("--precursor-isotope-fraction", type=float, default=0.10)
    p.add_argument("--noise-min", type=float, default=0.5,
                   help="least number of noise peaks per real fragment (default 0.5)")
    p.add_argument("--noise-max", type=float, default=2.0)
    p.add_argument("--truncation-fraction", type=float, default=0.2)
    p.add_argument("--shift-min", type=float, default=-100.0)
    p.add_argument("--shift-max", type=float, default=300.0)
    p.add_argument("--shift-min-abs", type=float, default=5.0,
                   help="unexplained shifts are at least this far from 0 Da (default 5)")
    p.add_argument("--precursor-isotope-max", type=int, default=1,
                   help="a precursor isotope error is 1 to this many isotopes (default 1)")
    p.add_argument("--shift-fraction", type=float, default=None,
                   help="one unexplained shift on this fraction of the spectra, none on the "
                        "rest (default: 0, 1 or 2 shifts with weights 0.45, 0.45, 0.1)")
    p.add_argument("--profile", choices=sorted(PROFILES), default="default",
                   help="a set of defaults (sparse: sparse, noisy spectra of larger proteins)")
    p.add_argument("--activation", choices=ACTIVATIONS, default="ETD",
                   help="how the spectra are fragmented (default ETD; mixed: ETD or HCD per spectrum)")
    p.add_argument("--file-name", default="simulated_run.mzML",
                   help="FILE_NAME written in the msalign (default simulated_run.mzML)")
    profile = [a for a in argv if a.startswith("--profile")]
    chosen = p.parse_known_args(argv)[0].profile if profile else "default"
    p.set_defaults(**PROFILES[chosen])
    args = p.parse_args(argv)
    if args.precursor_isotope_max < 1:
        p.error("--precursor-isotope-max must be at least 1")
    if args.spectra < 1:
        p.error("--spectra must be positive")
    if not 0.0 <= args.absent_fraction <= 1.0:
        p.error("--absent-fraction must be in 0..1")
    if args.min_coverage > args.max_coverage or args.min_coverage <= 0:
        p.error("need 0 < --min-coverage <= --max-coverage")
    if args.shift_min_abs >= max(abs(args.shift_min), abs(args.shift_max)):
        p.error("--shift-min-abs leaves no shift mass to draw")
    return args


def main(argv):
    args = parse_args(argv)
    rng = random.Random(args.seed)
    choice_rng = random.Random(args.seed * 7 + 3)  # mixed runs: which activation, apart from the rest
    database = usable(read_fasta(args.fasta), args.min_length, args.max_length)
    if not database:
        sys.exit("simulate_run.py: no usable protein in " + args.fasta)
    db_sequences = set(s for _, s in read_fasta(args.fasta))
    absent_pool = []
    if args.absent_fasta:
        absent_pool = [(a, s) for a, s in usable(read_fasta(args.absent_fasta),
                                                 args.min_length, args.max_length)
                       if s not in db_sequences]
        if not absent_pool and args.absent_fraction > 0:
            sys.exit("simulate_run.py: no usable protein of %s is absent from %s"
                     % (args.absent_fasta, args.fasta))

    num_absent = int(round(args.spectra * args.absent_fraction))
    absent_flags = [True] * num_absent + [False] * (args.spectra - num_absent)
    rng.shuffle(absent_flags)

    truth_rows = []
    scan = 0
    ms1_id = -1
    ms1_scan = 0
    rt = 60.0
    with open(args.out_msalign, "w") as out:
        for index, absent in enumerate(absent_flags):
            if absent and absent_pool:
                acc, seq = absent_pool[rng.randrange(len(absent_pool))]
            elif absent:
                acc, seq = database[rng.randrange(len(database))]
                for _ in range(20):
                    candidate = shuffled(rng, seq)
                    if candidate not in db_sequences:
                        break
                acc, seq = "SHUFFLED_" + acc, candidate
            else:
                acc, seq = database[rng.randrange(len(database))]
            pf = make_proteoform(rng, seq, args)

            iso = 1 if rng.random() < args.precursor_isotope_fraction else 0
            if iso and args.precursor_isotope_max > 1:
                iso = rng.randint(1, args.precursor_isotope_max)
            precursor = ppm_error(rng, pf["mass"] + iso * ISOTOPE, args.ppm_sd, args.ppm)
            activation = args.activation
            if activation == "mixed":
                activation = "ETD" if choice_rng.random() < 0.5 else "HCD"
            labels = []
            if activation == "ETD":
                peaks, observed, possible, noise = make_peaks(rng, seq, pf, precursor, args, labels)
            else:
                peaks, observed, possible, noise = make_peaks_of(rng, seq, pf, precursor, args,
                                                                 ACTIVATION_MODEL[activation], labels)

            # scan layout: an MS1 scan, then 1-4 MS2 scans
            if ms1_id < 0 or rng.random() < 0.35:
                scan += 1
                ms1_id += 1
                ms1_scan = scan
                rt += rng.uniform(0.5, 1.5)
            scan += 1
            rt += rng.uniform(0.5, 1.5)
            charge = max(5, min(60, int(round(precursor / rng.uniform(700.0, 1200.0)))))
            mz = (precursor + charge * PROTON) / charge
            centre = mz + int(round(precursor / 1600.0)) * ISOTOPE / charge
            out.write("BEGIN IONS\n")
            out.write("ID=%d\n" % index)
            out.write("FRACTION_ID=0\n")
            out.write("FILE_NAME=%s\n" % args.file_name)
            out.write("SPECTRUM_ID=%d\n" % index)
            out.write("TITLE=Scan_%d\n" % scan)
            out.write("SCANS=%d\n" % scan)
            out.write("RETENTION_TIME=%.2f\n" % rt)
            out.write("LEVEL=2\n")
            out.write("ACTIVATION=%s\n" % WRITTEN_NAME[activation])
            out.write("MS_ONE_ID=%d\n" % ms1_id)
            out.write("MS_ONE_SCAN=%d\n" % ms1_scan)
            out.write("PRECURSOR_WINDOW_BEGIN=%.6f\n" % (centre - 0.3))
            out.write("PRECURSOR_WINDOW_END=%.6f\n" % (centre + 0.3))
            out.write("PRECURSOR_MZ=%.6f\n" % mz)
            out.write("PRECURSOR_CHARGE=%d\n" % charge)
            out.write("PRECURSOR_MASS=%.6f\n" % precursor)
            out.write("PRECURSOR_INTENSITY=%.2f\n" % lognormal(rng, 2e6, 1.0))
            for mass, intensity, z in peaks:
                out.write("%.6f\t%.2f\t%d\n" % (mass, intensity, z))
            out.write("END IONS\n\n")

            truth_rows.append([
                str(index), str(scan), "0" if absent else "1", acc, seq,
                str(pf["first"] + 1), str(pf["last"] + 1), pf["form"],
                ";".join("%s@%d" % (name, i + 1) for name, i in pf["ptms"]),
                ";".join("%.4f@%d" % (mass, i + 1) for mass, i in pf["shifts"]),
                str(iso), "%.6f" % pf["mass"], "%.6f" % precursor,
                str(observed), str(possible), str(noise), WRITTEN_NAME[activation],
                ",".join(labels),
            ])

    with open(args.out_truth, "w") as f:
        f.write("\t".join(TRUTH_COLUMNS) + "\n")
        for row in truth_rows:
            f.write("\t".join(row) + "\n")
    in_db = sum(1 for r in truth_rows if r[2] == "1")
    print("simulate_run.py: %d spectra (%d with the protein in the database) -> %s, %s"
          % (len(truth_rows), in_db, args.out_msalign, args.out_truth), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
