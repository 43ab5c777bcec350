#!/usr/bin/env python3
"""Simulate a label-free top-down study: centroided LC-MS/MS runs in mzML, with the truth.

  simulate_mzml.py [--config bench/mzml_study.json | --small] [--out DIR] [--seed S]
                   [--activation HCD|ETD] [--jobs N] [--self-test]

Proteoforms of E. coli proteins (5-30 kDa by default; some without the initiator Met,
acetylated, or with one known PTM, drawn with bench/simulate_run.py's chemistry) are
spread over two groups of runs; a share of them change 2-4 fold between the groups,
every run adds a log-normal abundance error and its own retention-time offset and
drift. Each run is a data-dependent acquisition: MS1 scans hold the isotope envelopes
(from the elemental composition) of the eluting proteoforms at their charges, over an
exponentially modified Gaussian elution profile, plus noise; after each MS1 scan the
top-N precursors not under dynamic exclusion are isolated and fragmented (HCD b/y or
ETD c/z-dot ions as simulate_run.py draws them), their fragments written as isotope
envelopes at their charges, with noise.

Every parameter is in the config (--config, JSON; bench/mzml_study.json by default,
bench/mzml_study_small.json with --small). The output folder gets:

  <run>.mzML         one indexed mzML 1.1 file per run (centroided, uncompressed base64)
  <run>.ms2.tsv      the MS2 scans of the run: the proteoform selected, the shares of the
                     species in its isolation window
  truth.tsv          one row per proteoform (see bench/MZML_STUDY.md)
  design.tsv         run, group, mzML file
  config.json        the config used, after the command line's overrides

bench/MZML_STUDY.md describes the model and every parameter. Standard library only;
the output depends only on the config and the FASTA.
"""

import argparse
import base64
import bisect
import copy
import hashlib
import json
import math
import os
import random
import struct
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # no __pycache__ in bench/ from the import below
HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import simulate_run as sim  # noqa: E402

DEFAULT_CONFIG = os.path.join(HERE, "mzml_study.json")
SMALL_CONFIG = os.path.join(HERE, "mzml_study_small.json")
PROTON = sim.PROTON

# ---------------------------------------------------------------- chemistry

# Isotopes of the elements of proteins: (mass, abundance), lightest first.
ELEMENTS = {
    "C": [(12.0, 0.9893), (13.0033548, 0.0107)],
    "H": [(1.0078250, 0.999885), (2.0141018, 0.000115)],
    "N": [(14.0030740, 0.99636), (15.0001089, 0.00364)],
    "O": [(15.9949146, 0.99757), (16.9991317, 0.00038), (17.9991596, 0.00205)],
    "S": [(31.9720707, 0.9499), (32.9714585, 0.0075), (33.9678669, 0.0425), (34.9999, 0.0),
          (35.9670808, 0.0001)],
    "P": [(30.9737620, 1.0)],
}
# Residues as they sit in a chain (the water of the chain's ends apart).
RESIDUE_FORMULA = {
    "G": "C2H3NO", "A": "C3H5NO", "S": "C3H5NO2", "P": "C5H7NO", "V": "C5H9NO",
    "T": "C4H7NO2", "C": "C3H5NOS", "L": "C6H11NO", "I": "C6H11NO", "N": "C4H6N2O2",
    "D": "C4H5NO3", "Q": "C5H8N2O2", "K": "C6H12N2O", "E": "C5H7NO3", "M": "C5H9NOS",
    "H": "C6H7N3O", "F": "C9H9NO", "R": "C6H12N4O", "Y": "C9H9NO2", "W": "C11H10N2O",
}
# What each modification of simulate_run.PTMS (and the N-terminal acetyl) adds.
PTM_FORMULA = {"Acetyl": "C2H2O", "Methyl": "CH2", "Dimethyl": "C2H4", "Trimethyl": "C3H6",
               "Phospho": "HO3P", "Oxidation": "O"}
WATER_FORMULA = "H2O"
# Averagine (Senko et al. 1995): the average residue, for fragments and internal ions.
AVERAGINE = {"C": 4.9384, "H": 7.7583, "N": 1.3577, "O": 1.4773, "S": 0.0417}


def parse_formula(text):
    """{'C': 2, 'H': 3, ...} of a formula such as C2H3NO."""
    counts, i = {}, 0
    while i < len(text):
        element = text[i]
        i += 1
        j = i
        while j < len(text) and text[j].isdigit():
            j += 1
        counts[element] = counts.get(element, 0) + (int(text[i:j]) if j > i else 1)
        i = j
    return counts


def add_formula(total, counts, times=1):
    for element, n in counts.items():
        total[element] = total.get(element, 0) + n * times
    return total


RESIDUE_COUNTS = {r: parse_formula(f) for r, f in RESIDUE_FORMULA.items()}
PTM_COUNTS = {name: parse_formula(f) for name, f in PTM_FORMULA.items()}


def monoisotopic(counts):
    return sum(ELEMENTS[e][0][0] * n for e, n in counts.items())


def _multiply(a, b, keep):
    """Convolution of two isotope patterns [(p, p * mass offset)] indexed by the number of
    extra neutrons; pattern entries below `keep` of the largest are cut from the tail."""
    out = [[0.0, 0.0] for _ in range(len(a) + len(b) - 1)]
    for i, (pa, ma) in enumerate(a):
        if pa == 0.0:
            continue
        for j, (pb, mb) in enumerate(b):
            cell = out[i + j]
            cell[0] += pa * pb
            cell[1] += pa * mb + ma * pb
    top = max(p for p, _ in out)
    while len(out) > 1 and out[-1][0] < keep * top:
        out.pop()
    return [tuple(c) for c in out]


def _element_pattern(element):
    isotopes = ELEMENTS[element]
    light = isotopes[0][0]
    pattern = [[0.0, 0.0] for _ in range(int(round(isotopes[-1][0] - light)) + 1)]
    for mass, abundance in isotopes:
        k = int(round(mass - light))
        pattern[k][0] += abundance
        pattern[k][1] += abundance * (mass - light)
    return [tuple(c) for c in pattern]


def isotope_pattern(counts, keep=1e-4):
    """[(mass offset from the monoisotopic mass, relative abundance)] of a formula, one
    entry per isotopic peak (fine structure merged into its mean mass), the tallest 1."""
    result = [(1.0, 0.0)]
    for element in sorted(counts):
        n = counts[element]
        if n <= 0:
            continue
        power = _element_pattern(element)
        while n:
            if n & 1:
                result = _multiply(result, power, keep)
            n >>= 1
            if n:
                power = _multiply(power, power, keep)
    top = max(p for p, _ in result)
    return [(pm / p if p > 0 else float(k), p / top) for k, (p, pm) in enumerate(result)]


def averagine_counts(mass):
    """An averagine formula of monoisotopic mass close to `mass` (hydrogens fill the rest)."""
    unit = monoisotopic(AVERAGINE)
    n = mass / unit
    counts = {e: int(round(x * n)) for e, x in AVERAGINE.items() if e != "H"}
    rest = mass - monoisotopic(counts)
    counts["H"] = max(0, int(round(rest / ELEMENTS["H"][0][0])))
    return counts


_AVERAGINE_CACHE = {}


def averagine_pattern(mass, step=10.0):
    """isotope_pattern of the averagine of `mass`, shared by masses in the same `step` bin."""
    key = int(mass / step)
    if key not in _AVERAGINE_CACHE:
        _AVERAGINE_CACHE[key] = isotope_pattern(averagine_counts((key + 0.5) * step))
    return _AVERAGINE_CACHE[key]


def envelope_peaks(mass, pattern, charge, least):
    """[(m/z, share of the envelope's total)] of the peaks at `charge` of a species of
    monoisotopic `mass` whose isotope pattern is `pattern`, peaks under `least` of the
    tallest left out."""
    kept = [(off, rel) for off, rel in pattern if rel >= least]
    total = sum(rel for _, rel in kept)
    return [((mass + off + charge * PROTON) / charge, rel / total) for off, rel in kept]


# ---------------------------------------------------------------- binary arrays

def encode_array(values, kind):
    """base64 text of values as little-endian 64-bit ('d') or 32-bit ('f') floats."""
    return base64.b64encode(struct.pack("<%d%s" % (len(values), kind), *values)).decode("ascii")


def decode_array(text, kind):
    raw = base64.b64decode(text)
    size = struct.calcsize(kind)
    return list(struct.unpack("<%d%s" % (len(raw) // size, kind), raw))


# ---------------------------------------------------------------- config

def load_config(path):
    with open(path) as f:
        text = f.read()
    if path.endswith((".yaml", ".yml")):
        import yaml  # only when a YAML config is given
        return yaml.safe_load(text)
    return json.loads(text)


def run_names(config):
    """[(run, group)] in design order."""
    out = []
    for group in config["design"]["groups"]:
        for i in range(1, group["runs"] + 1):
            out.append(("%s%d" % (group["name"], i), group["name"]))
    return out


# ---------------------------------------------------------------- proteoforms

def proteoform_of(rng, accession, sequence, pcfg, with_ptm=None):
    """One proteoform of sequence: an N-terminal form as simulate_run.py draws it and at
    most one known PTM. The dict has simulate_run.make_proteoform's keys (0-based first,
    last; residues with their added masses; mass) and the formula and ProForma."""
    form = sim.choose_n_term(rng, sequence)
    first = 1 if form in ("NME", "NME_ACETYLATION") else 0
    last = len(sequence) - 1
    extra = {}
    counts = add_formula({}, parse_formula(WATER_FORMULA))
    for i in range(first, last + 1):
        add_formula(counts, RESIDUE_COUNTS[sequence[i]])
    n_acetyl = form in ("NME_ACETYLATION", "M_ACETYLATION")
    if n_acetyl:
        extra[first] = sim.ACETYL
        add_formula(counts, PTM_COUNTS["Acetyl"])
    ptms = []
    if with_ptm is None:
        with_ptm = rng.random() < pcfg["ptm_fraction"]
    if with_ptm:
        allowed = [p for p in sim.PTMS if p[0] in pcfg["ptms"]]
        name, mass, letters = allowed[rng.randrange(len(allowed))]
        spots = [i for i in range(first, last + 1) if sequence[i] in letters]
        if spots:
            i = rng.choice(spots)
            extra[i] = extra.get(i, 0.0) + mass
            add_formula(counts, PTM_COUNTS[name])
            ptms.append((name, i))
    residues = [sim.RESIDUE[sequence[i]] + extra.get(i, 0.0) for i in range(first, last + 1)]
    on = dict((i, name) for name, i in ptms)
    proforma = ("[Acetyl]-" if n_acetyl else "") + "".join(
        sequence[i] + ("[%s]" % on[i] if i in on else "") for i in range(first, last + 1))
    return {"accession": accession, "sequence": sequence, "first": first, "last": last,
            "form": form, "ptms": ptms, "shifts": [], "residues": residues,
            "mass": sum(residues) + sim.WATER, "counts": counts, "proforma": proforma}


def choose_proteoforms(rng, config, fasta):
    """The study's proteoforms: distinct E. coli proteins (each sequence once in the
    FASTA), a share of them also in a second, modified form."""
    pcfg = config["proteoforms"]
    entries = sim.read_fasta(fasta)
    seen = {}
    for _, s in entries:
        seen[s] = seen.get(s, 0) + 1
    pool = [(a, s) for a, s in sim.usable(entries, pcfg["min_length"], pcfg["max_length"])
            if seen[s] == 1]
    rng.shuffle(pool)
    chosen = []
    for acc, seq in pool:
        if len(chosen) >= pcfg["count"]:
            break
        pf = proteoform_of(rng, acc, seq, pcfg)
        if not pcfg["min_mass"] <= pf["mass"] <= pcfg["max_mass"]:
            continue
        chosen.append(pf)
        if len(chosen) < pcfg["count"] and rng.random() < pcfg["second_form_fraction"]:
            other = proteoform_of(rng, acc, seq, pcfg, with_ptm=True)
            if abs(other["mass"] - pf["mass"]) > 3.0 and other["ptms"]:
                other["sibling"] = len(chosen) - 1
                chosen.append(other)
    if len(chosen) < pcfg["count"]:
        sys.exit("simulate_mzml.py: only %d proteoforms of %s fit the config" % (len(chosen), fasta))
    for k, pf in enumerate(chosen):
        pf["id"] = "PF%03d" % (k + 1)
        pf["in_database"] = True
    # background: proteoforms of proteins the searched database lacks (another proteome)
    if pcfg.get("background", 0):
        others = [(a, s) for a, s in sim.usable(sim.read_fasta(repository_path(pcfg["background_fasta"])),
                                                 pcfg["min_length"], pcfg["max_length"]) if s not in seen]
        rng.shuffle(others)
        k = 0
        for acc, seq in others:
            if k >= pcfg["background"]:
                break
            pf = proteoform_of(rng, acc, seq, pcfg)
            if pcfg["min_mass"] <= pf["mass"] <= pcfg["max_mass"]:
                k += 1
                pf["id"] = "BG%03d" % k
                pf["in_database"] = False
                chosen.append(pf)
    for pf in chosen:
        pf["pattern"] = isotope_pattern(pf["counts"])
    return chosen


def repository_path(path):
    """A config's path: relative paths are relative to the repository."""
    return path if os.path.isabs(path) else os.path.join(REPOSITORY, path)


def design_study(rng, config, proteoforms):
    """Abundances, fold changes, charge distributions, elution; per run intensities and
    apex times. Adds keys to each proteoform dict; returns the runs [(run, group)]."""
    d, lc, ion = config["design"], config["lc"], config["ionization"]
    runs = run_names(config)
    group_a, group_b = d["groups"][0]["name"], d["groups"][1]["name"]
    order = [i for i, pf in enumerate(proteoforms) if pf.get("in_database", True)]  # background stays level
    n_changed = int(round(d["changed_fraction"] * len(order)))
    n_up = int(round(d["up_fraction"] * n_changed))
    rng.shuffle(order)
    direction = {}
    for k, i in enumerate(order[:n_changed]):
        direction[i] = 1 if k < n_up else -1
    sigma = math.sqrt(math.log(1.0 + d["cv"] ** 2))
    # per-run retention-time offset and drift amplitude
    shifts = {run: (rng.gauss(0.0, lc["run_offset_sd_s"]), rng.gauss(0.0, lc["run_drift_sd_s"]))
              for run, _ in runs}
    length = lc["run_length_s"]
    for i, pf in enumerate(proteoforms):
        pf["base_intensity"] = d["median_apex_intensity"] * 10.0 ** rng.gauss(0.0, d["abundance_log10_sd"])
        if i in direction:
            pf["log2fc"] = direction[i] * rng.uniform(math.log2(d["min_fold"]), math.log2(d["max_fold"]))
        else:
            pf["log2fc"] = 0.0
        pf["changed"] = i in direction
        if "sibling" in pf:
            base = proteoforms[pf["sibling"]]["apex_s"]
            pf["apex_s"] = min(lc["elution_end_s"], max(lc["elution_start_s"],
                               base + rng.uniform(-lc["sibling_rt_s"], lc["sibling_rt_s"])))
        else:
            pf["apex_s"] = rng.uniform(lc["elution_start_s"], lc["elution_end_s"])
        pf["sigma_s"] = rng.uniform(*lc["peak_sigma_s"])
        pf["tau_s"] = rng.uniform(*lc["peak_tau_s"])
        pf["charge_mz"] = rng.uniform(*ion["charge_centre_mz"])
        pf["charge_width"] = ion["charge_width"]
        pf["charges"] = charge_distribution(pf, config)
        pf["run"] = {}
        for run, group in runs:
            level = pf["base_intensity"] * (2.0 ** pf["log2fc"] if group == group_b else 1.0)
            offset, drift = shifts[run]
            apex = pf["apex_s"] + offset + drift * math.sin(math.pi * pf["apex_s"] / length)
            pf["run"][run] = {"intensity": level * math.exp(rng.gauss(0.0, sigma)), "apex_s": apex}
    return runs, {"group_a": group_a, "group_b": group_b, "shifts": shifts}


def charge_distribution(pf, config):
    """[(charge, share)] of the intact proteoform: a Gaussian in charge around
    mass / charge_centre_mz, charges within TopFD's limit and the MS1 m/z range."""
    ion, ms1 = config["ionization"], config["ms1"]
    centre = pf["mass"] / pf["charge_mz"]
    width = max(1.0, pf["charge_width"] * centre)
    out = []
    for z in range(1, ion["max_charge"] + 1):
        share = math.exp(-0.5 * ((z - centre) / width) ** 2)
        mz = (pf["mass"] + z * PROTON) / z
        if share >= ion["least_charge_share"] and ms1["mz_min"] + 2 <= mz <= ms1["mz_max"] - 10:
            out.append((z, share))
    total = sum(s for _, s in out) or 1.0
    return [(z, s / total) for z, s in out]


# ---------------------------------------------------------------- elution

def emg(t, mu, sigma, tau):
    """Exponentially modified Gaussian density at t."""
    if tau <= 1e-9:
        return math.exp(-0.5 * ((t - mu) / sigma) ** 2) / (sigma * math.sqrt(2 * math.pi))
    z = (mu + sigma * sigma / tau - t) / (math.sqrt(2.0) * sigma)
    a = (2 * mu + sigma * sigma / tau - 2 * t) / (2 * tau)
    if z > 20:  # erfc(z) ~ exp(-z^2) / (z sqrt(pi)), with exp(a) folded in to stay finite
        return (0.5 / tau) * math.exp(a - z * z) / (z * math.sqrt(math.pi))
    return (0.5 / tau) * math.exp(a) * math.erfc(z)


class Elution:
    """An EMG elution profile scaled to 1 at its apex, the apex at `apex`."""

    def __init__(self, apex, sigma, tau):
        self.sigma, self.tau = sigma, tau
        step = sigma / 50.0
        grid = [i * step for i in range(-100, 400)]
        values = [emg(t, 0.0, sigma, tau) for t in grid]
        k = max(range(len(values)), key=values.__getitem__)
        self.mu = apex - grid[k]
        self.top = values[k]
        self.start = apex - 5.0 * sigma
        self.end = apex + 5.0 * sigma + 8.0 * tau

    def __call__(self, t):
        if t < self.start or t > self.end:
            return 0.0
        return emg(t, self.mu, self.sigma, self.tau) / self.top


# ---------------------------------------------------------------- one run

def lognormal(rng, median, sigma):
    return median * math.exp(rng.gauss(0.0, sigma))


def finish_peaks(rng, peaks, cfg, resolution):
    """Centroids as an instrument reports them: m/z errors, intensity jitter, peaks closer
    than the resolution merged, peaks under the detection limit dropped."""
    ppm = cfg["ppm_sd"] * 1e-6
    jitter = cfg["intensity_jitter"]
    noisy = [(mz * (1.0 + rng.gauss(0.0, 1.0) * ppm), i * math.exp(rng.gauss(0.0, jitter)))
             for mz, i in peaks]
    noisy.sort()
    merged = []
    for mz, i in noisy:
        if merged and mz - merged[-1][0] < merged[-1][0] / resolution:
            m0, i0 = merged[-1]
            merged[-1] = ((m0 * i0 + mz * i) / (i0 + i), i0 + i)
        else:
            merged.append((mz, i))
    limit = cfg["detection_limit"]
    return [(mz, i) for mz, i in merged if i >= limit and cfg["mz_min"] <= mz <= cfg["mz_max"]]


def noise_peaks(rng, cfg, count):
    return [(rng.uniform(cfg["mz_min"], cfg["mz_max"]), lognormal(rng, cfg["noise_median"], cfg["noise_sigma"]))
            for _ in range(count)]


def fragment_args(config):
    """The options of simulate_run.make_peaks and make_peaks_of: masses exact (errors are
    added per centroid), no isotope errors (the envelopes are drawn), no noise masses."""
    f = config["ms2"]
    return argparse.Namespace(ppm=1.0, ppm_sd=0.0, fragment_isotope_fraction=0.0,
                              noise_min=0.0, noise_max=0.0,
                              min_coverage=f["etd_coverage"][0], max_coverage=f["etd_coverage"][1])


def fragment_spectrum(rng, pf, charge, signal, config, activation, least):
    """Raw peaks [(m/z, intensity)] of the fragments of one isolated species."""
    f = config["ms2"]
    fargs = fragment_args(config)
    mass = pf["mass"]
    if activation == "ETD":
        ions = sim.make_peaks(rng, pf["sequence"], pf, mass, fargs)[0]
    else:
        ions = sim.make_peaks_of(rng, pf["sequence"], pf, mass, fargs, sim.ACTIVATION_MODEL[activation])[0]
    survival = f["precursor_survival"][activation]
    total = sum(i for _, i, _ in ions) or 1.0
    peaks = []
    for m, inten, _ in ions:
        if m < f["least_fragment_mass"]:
            continue
        main = max(1, min(charge, int(round(m / rng.uniform(*f["fragment_mass_per_charge"])))))
        states = [(main, 1.0)]
        for z in (main - 1, main + 1):
            if 1 <= z <= charge and rng.random() < f["neighbour_charge_probability"]:
                states.append((z, rng.uniform(0.2, 0.7)))
        norm = sum(w for _, w in states)
        pattern = averagine_pattern(m)
        for z, w in states:
            for mz, share in envelope_peaks(m, pattern, z, least):
                peaks.append((mz, signal * (1.0 - survival) * inten / total * w / norm * share))
    # the precursor that survives activation (ETD: part of it charge-reduced, one electron)
    remaining = [(charge, 1.0)]
    if activation == "ETD":
        remaining += [(charge - 1, 0.5), (charge - 2, 0.2)]
    remaining = [(z, w) for z, w in remaining if z >= 1]
    norm = sum(w for _, w in remaining)
    for z, w in remaining:
        for mz, share in envelope_peaks(mass, pf["pattern"], z, least):
            peaks.append((mz, signal * survival * w / norm * share))
    return peaks


def simulate_run(args_tuple):
    """Write one run's mzML and MS2 table; returns its per-proteoform MS2 counts."""
    config, proteoforms, run, out_dir, activation = args_tuple
    rng = random.Random("%s:%s" % (config["seed"], run))
    ms1, ms2, lc = config["ms1"], config["ms2"], config["lc"]
    least = config["ionization"]["least_isotope_share"]
    species = []  # (proteoform index, elution, [(charge, [(mz, share)])])
    for k, pf in enumerate(proteoforms):
        r = pf["run"][run]
        elution = Elution(r["apex_s"], pf["sigma_s"], pf["tau_s"])
        envelopes = [(z, s, envelope_peaks(pf["mass"], pf["pattern"], z, least)) for z, s in pf["charges"]]
        species.append((k, elution, r["intensity"], envelopes))
    envelope_of = {k: {z: p for z, _, p in envelopes} for k, _, _, envelopes in species}
    species.sort(key=lambda s: s[1].start)
    starts = [s[1].start for s in species]

    writer = MzmlWriter(os.path.join(out_dir, run + ".mzML"), run, activation, config)
    excluded = []  # (mass, until)
    scan_rows = []
    ms2_count = [0] * len(proteoforms)
    t = lc["first_scan_s"]
    scan = 0
    while t <= lc["run_length_s"]:
        scale = math.exp(rng.gauss(0.0, ms1["scan_intensity_sd"]))
        raw = []
        candidates = []  # (apex peak intensity, proteoform index, charge, apex m/z, envelope level)
        visible = []  # (proteoform index, charge, level) for co-isolation
        for k, elution, intensity, envelopes in species[:bisect.bisect_right(starts, t)]:
            e = elution(t)
            if e < 1e-4:
                continue
            level = intensity * e * scale
            for z, share, peaks in envelopes:
                amount = level * share
                best = (0.0, 0.0)
                for mz, s in peaks:
                    raw.append((mz, amount * s))
                    if amount * s > best[0]:
                        best = (amount * s, mz)
                candidates.append((best[0], k, z, best[1], amount))
                visible.append((k, z, amount))
        raw.extend(noise_peaks(rng, ms1, ms1["noise_peaks"]))
        peaks = finish_peaks(rng, raw, ms1, ms1["resolution"])
        scan += 1
        ms1_scan = scan
        writer.spectrum(scan, 1, t, peaks)
        t_next = t + ms1["scan_s"]

        # data-dependent selection
        excluded = [(m, until) for m, until in excluded if until > t]
        chosen = []
        taken = set()
        for top, k, z, mz, amount in sorted(candidates, reverse=True):
            if len(chosen) >= ms2["top_n"]:
                break
            pf = proteoforms[k]
            if k in taken or z < ms2["min_precursor_charge"] or top < ms2["min_precursor_intensity"]:
                continue
            if any(abs(pf["mass"] - m) <= m * ms2["exclusion_ppm"] * 1e-6 for m, _ in excluded):
                continue
            taken.add(k)
            chosen.append((top, k, z, mz, amount))
            excluded.append((pf["mass"], t + ms2["exclusion_s"]))
        for top, k, z, mz, amount in chosen:
            pf = proteoforms[k]
            observed_mz = mz * (1.0 + rng.gauss(0.0, ms1["ppm_sd"]) * 1e-6)
            half = ms2["isolation_width"] / 2.0
            low, high = observed_mz - half, observed_mz + half
            # everything in the window is fragmented, in proportion to its ions there
            inside = []
            for k2, z2, amount2 in visible:
                peaks2 = envelope_of[k2][z2]
                part = sum(s for m2, s in peaks2 if low <= m2 <= high) * amount2
                if part > 0:
                    inside.append((part, k2, z2))
            window = sum(p for p, _, _ in inside)
            signal = ms2["max_signal"] * min(1.0, window / ms2["full_fill_intensity"])
            raw = []
            for part, k2, z2 in inside:
                if part < ms2["least_coisolated_share"] * window:
                    continue
                raw.extend(fragment_spectrum(rng, proteoforms[k2], z2, signal * part / window,
                                             config, activation, least))
            raw.extend(noise_peaks(rng, ms2, ms2["noise_peaks"]))
            frag = finish_peaks(rng, raw, ms2, ms2["resolution"])
            scan += 1
            writer.spectrum(scan, 2, t_next, frag, precursor={
                "scan": ms1_scan, "mz": observed_mz, "charge": z, "intensity": top,
                "low": half, "high": half, "activation": activation})
            shares = {}
            for part, k2, _ in inside:
                shares[k2] = shares.get(k2, 0.0) + part / window
            listed = ",".join("%s:%.3f" % (proteoforms[k2]["id"], x)
                              for k2, x in sorted(shares.items(), key=lambda kv: (-kv[1], kv[0])))
            scan_rows.append((scan, t_next, pf["id"], z, observed_mz, top, shares.get(k, 0.0), listed,
                              signal, len(frag)))
            ms2_count[k] += 1
            t_next += ms2["scan_s"]
        t = t_next
    writer.close()
    with open(os.path.join(out_dir, run + ".ms2.tsv"), "w") as f:
        f.write("scan\tretention_time_s\tproteoform\tcharge\tselected_mz\tselected_intensity\t"
                "selected_share\twindow\tms2_signal\tpeaks\n")
        for row in scan_rows:
            f.write("%d\t%.2f\t%s\t%d\t%.5f\t%.1f\t%.3f\t%s\t%.4g\t%d\n" % row)
    return run, ms2_count, scan


# ---------------------------------------------------------------- mzML

SPECTRUM_ID = "controllerType=0 controllerNumber=1 scan=%d"
ACTIVATION_TERM = {"HCD": ("MS:1000422", "beam-type collision-induced dissociation"),
                   "ETD": ("MS:1000598", "electron transfer dissociation")}


def cv(accession, name, value="", unit=None):
    text = '<cvParam cvRef="MS" accession="%s" name="%s" value="%s"' % (accession, name, value)
    if unit == "mz":
        text += ' unitCvRef="MS" unitAccession="MS:1000040" unitName="m/z"'
    elif unit == "s":
        text += ' unitCvRef="UO" unitAccession="UO:0000010" unitName="second"'
    elif unit == "counts":
        text += ' unitCvRef="MS" unitAccession="MS:1000131" unitName="number of detector counts"'
    elif unit == "eV":
        text += ' unitCvRef="UO" unitAccession="UO:0000266" unitName="electronvolt"'
    return text + "/>"


class MzmlWriter:
    """Writes an indexed mzML 1.1 file spectrum by spectrum. The spectrum count in the
    spectrumList is filled in at close() (the header is written with room for it)."""

    COUNT_FIELD = "%010d"

    def __init__(self, path, run, activation, config):
        self.path, self.run, self.config = path, run, config
        self.f = open(path, "wb")
        self.offset = 0
        self.index = []
        header = "\n".join([
            '<?xml version="1.0" encoding="utf-8"?>',
            '<indexedmzML xmlns="http://psi.hupo.org/ms/mzml" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xsi:schemaLocation="http://psi.hupo.org/ms/mzml http://psidev.info/files/ms/mzML/xsd/mzML1.1.2_idx.xsd">',
            '  <mzML xmlns="http://psi.hupo.org/ms/mzml" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xsi:schemaLocation="http://psi.hupo.org/ms/mzml http://psidev.info/files/ms/mzML/xsd/mzML1.1.0.xsd" '
            'id="%s" version="1.1.0">' % run,
            '    <cvList count="2">',
            '      <cv id="MS" fullName="Proteomics Standards Initiative Mass Spectrometry Ontology" '
            'version="4.1.30" URI="https://raw.githubusercontent.com/HUPO-PSI/psi-ms-CV/master/psi-ms.obo"/>',
            '      <cv id="UO" fullName="Unit Ontology" version="09:04:2014" '
            'URI="https://raw.githubusercontent.com/bio-ontology-research-group/unit-ontology/master/unit.obo"/>',
            '    </cvList>',
            '    <fileDescription>',
            '      <fileContent>',
            '        ' + cv("MS:1000579", "MS1 spectrum"),
            '        ' + cv("MS:1000580", "MSn spectrum"),
            '        ' + cv("MS:1000127", "centroid spectrum"),
            '      </fileContent>',
            '    </fileDescription>',
            '    <softwareList count="1">',
            '      <software id="simulate_mzml" version="1">',
            '        ' + cv("MS:1000799", "custom unreleased software tool", "tessaline bench/simulate_mzml.py"),
            '      </software>',
            '    </softwareList>',
            '    <instrumentConfigurationList count="1">',
            '      <instrumentConfiguration id="IC1">',
            '        ' + cv("MS:1000031", "instrument model"),
            '        <componentList count="3">',
            '          <source order="1">' + cv("MS:1000073", "electrospray ionization") + '</source>',
            '          <analyzer order="2">' + cv("MS:1000484", "orbitrap") + '</analyzer>',
            '          <detector order="3">' + cv("MS:1000624", "inductive detector") + '</detector>',
            '        </componentList>',
            '      </instrumentConfiguration>',
            '    </instrumentConfigurationList>',
            '    <dataProcessingList count="1">',
            '      <dataProcessing id="simulation">',
            '        <processingMethod order="1" softwareRef="simulate_mzml">',
            '          ' + cv("MS:1000035", "peak picking"),
            '        </processingMethod>',
            '      </dataProcessing>',
            '    </dataProcessingList>',
            '    <run id="%s" defaultInstrumentConfigurationRef="IC1">' % run,
            '      <spectrumList count="'])
        self._write(header)
        self.count_at = self.offset
        self._write(self.COUNT_FIELD % 0 + '" defaultDataProcessingRef="simulation">\n')

    def _write(self, text):
        data = text.encode("utf-8")
        self.f.write(data)
        self.offset += len(data)

    def spectrum(self, scan, level, time_s, peaks, precursor=None):
        sid = SPECTRUM_ID % scan
        mz = [p[0] for p in peaks]
        inten = [p[1] for p in peaks]
        lines = ['        <spectrum index="%d" id="%s" defaultArrayLength="%d">' % (len(self.index), sid, len(peaks)),
                 '          ' + cv("MS:1000511", "ms level", level),
                 '          ' + cv("MS:1000579", "MS1 spectrum") if level == 1 else '          ' + cv("MS:1000580", "MSn spectrum"),
                 '          ' + cv("MS:1000130", "positive scan"),
                 '          ' + cv("MS:1000127", "centroid spectrum")]
        if peaks:
            top = max(range(len(peaks)), key=inten.__getitem__)
            lines += ['          ' + cv("MS:1000504", "base peak m/z", "%.6f" % mz[top], "mz"),
                      '          ' + cv("MS:1000505", "base peak intensity", "%.2f" % inten[top], "counts"),
                      '          ' + cv("MS:1000285", "total ion current", "%.2f" % sum(inten)),
                      '          ' + cv("MS:1000528", "lowest observed m/z", "%.6f" % mz[0], "mz"),
                      '          ' + cv("MS:1000527", "highest observed m/z", "%.6f" % mz[-1], "mz")]
        cfg = self.config["ms1" if level == 1 else "ms2"]
        lines += ['          <scanList count="1">',
                  '            ' + cv("MS:1000795", "no combination"),
                  '            <scan>',
                  '              ' + cv("MS:1000016", "scan start time", "%.4f" % time_s, "s"),
                  '              <scanWindowList count="1">',
                  '                <scanWindow>',
                  '                  ' + cv("MS:1000501", "scan window lower limit", "%.1f" % cfg["mz_min"], "mz"),
                  '                  ' + cv("MS:1000500", "scan window upper limit", "%.1f" % cfg["mz_max"], "mz"),
                  '                </scanWindow>',
                  '              </scanWindowList>',
                  '            </scan>',
                  '          </scanList>']
        if precursor:
            term = ACTIVATION_TERM[precursor["activation"]]
            lines += ['          <precursorList count="1">',
                      '            <precursor spectrumRef="%s">' % (SPECTRUM_ID % precursor["scan"]),
                      '              <isolationWindow>',
                      '                ' + cv("MS:1000827", "isolation window target m/z", "%.6f" % precursor["mz"], "mz"),
                      '                ' + cv("MS:1000828", "isolation window lower offset", "%.3f" % precursor["low"], "mz"),
                      '                ' + cv("MS:1000829", "isolation window upper offset", "%.3f" % precursor["high"], "mz"),
                      '              </isolationWindow>',
                      '              <selectedIonList count="1">',
                      '                <selectedIon>',
                      '                  ' + cv("MS:1000744", "selected ion m/z", "%.6f" % precursor["mz"], "mz"),
                      '                  ' + cv("MS:1000041", "charge state", precursor["charge"]),
                      '                  ' + cv("MS:1000042", "peak intensity", "%.2f" % precursor["intensity"], "counts"),
                      '                </selectedIon>',
                      '              </selectedIonList>',
                      '              <activation>',
                      '                ' + cv(term[0], term[1])]
            if precursor["activation"] == "HCD":
                lines.append('                ' + cv("MS:1000045", "collision energy",
                                                       "%g" % self.config["ms2"]["collision_energy_ev"], "eV"))
            lines += ['              </activation>',
                      '            </precursor>',
                      '          </precursorList>']
        lines.append('          <binaryDataArrayList count="2">')
        for values, kind, accession, name, unit in ((mz, "d", "MS:1000523", "64-bit float", "mz"),
                                                     (inten, "f", "MS:1000521", "32-bit float", "counts")):
            text = encode_array(values, kind)
            array_term = cv("MS:1000514", "m/z array", "", "mz") if unit == "mz" else \
                cv("MS:1000515", "intensity array", "", "counts")
            lines += ['            <binaryDataArray encodedLength="%d">' % len(text),
                      '              ' + cv(accession, name),
                      '              ' + cv("MS:1000576", "no compression"),
                      '              ' + array_term,
                      '              <binary>%s</binary>' % text,
                      '            </binaryDataArray>']
        lines += ['          </binaryDataArrayList>', '        </spectrum>', '']
        self.index.append((sid, self.offset + 8))  # the '<spectrum' after 8 spaces
        self._write("\n".join(lines))

    def close(self):
        self._write('      </spectrumList>\n    </run>\n  </mzML>\n')
        index_at = self.offset
        self._write('  <indexList count="1">\n    <index name="spectrum">\n')
        for sid, at in self.index:
            self._write('      <offset idRef="%s">%d</offset>\n' % (sid, at))
        self._write('    </index>\n  </indexList>\n  <indexListOffset>%d</indexListOffset>\n  <fileChecksum>'
                    % index_at)
        self.f.flush()
        self.f.seek(self.count_at)
        self.f.write((self.COUNT_FIELD % len(self.index)).encode("ascii"))
        self.f.close()
        sha = hashlib.sha1()
        with open(self.path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                sha.update(block)
        with open(self.path, "ab") as f:
            f.write(("%s</fileChecksum>\n</indexedmzML>\n" % sha.hexdigest()).encode("ascii"))


# ---------------------------------------------------------------- the study

TRUTH_FIXED = ["id", "accession", "in_database", "first_residue", "last_residue", "proteoform", "n_term_form",
               "ptm", "monoisotopic_mass", "changed", "log2fc", "charges", "mean_mz_charge"]


def simulate_study(config, out_dir, jobs=1, quiet=False):
    fasta = repository_path(config["fasta"])
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random("%s:study" % config["seed"])
    proteoforms = choose_proteoforms(rng, config, fasta)
    runs, info = design_study(rng, config, proteoforms)
    activation = config["ms2"]["activation"]
    tasks = [(config, proteoforms, run, out_dir, activation) for run, _ in runs]
    if jobs > 1:
        import multiprocessing
        with multiprocessing.Pool(min(jobs, len(tasks))) as pool:
            results = pool.map(simulate_run, tasks)
    else:
        results = [simulate_run(t) for t in tasks]
    counts = {run: c for run, c, _ in results}
    with open(os.path.join(out_dir, "config.json"), "w") as f:
        json.dump(config, f, indent=2, sort_keys=True)
        f.write("\n")
    with open(os.path.join(out_dir, "design.tsv"), "w") as f:
        f.write("run\tgroup\tmzml\n")
        for run, group in runs:
            f.write("%s\t%s\t%s.mzML\n" % (run, group, run))
    names = [r for r, _ in runs]
    with open(os.path.join(out_dir, "truth.tsv"), "w") as f:
        for key, value in (("config", json.dumps(config, sort_keys=True)),
                           ("group_a", info["group_a"]), ("group_b", info["group_b"]),
                           ("log2fc", "log2(group_b / group_a)"),
                           ("intensity", "summed centroid intensity of all charges and isotopes at the apex"),
                           ("run_rt_offset_s", ",".join("%s=%.2f" % (r, info["shifts"][r][0]) for r in names)),
                           ("run_rt_drift_s", ",".join("%s=%.2f" % (r, info["shifts"][r][1]) for r in names))):
            f.write("# %s: %s\n" % (key, value))
        f.write("\t".join(TRUTH_FIXED + ["intensity_" + r for r in names] + ["rt_" + r for r in names]
                          + ["ms2_" + r for r in names]) + "\n")
        for k, pf in enumerate(proteoforms):
            charges = [z for z, _ in pf["charges"]]
            row = [pf["id"], pf["accession"], "yes" if pf["in_database"] else "no", str(pf["first"] + 1), str(pf["last"] + 1), pf["proforma"],
                   pf["form"], ";".join("%s@%d" % (n, i + 1) for n, i in pf["ptms"]), "%.6f" % pf["mass"],
                   "yes" if pf["changed"] else "no", "%.4f" % pf["log2fc"],
                   "%d-%d" % (min(charges), max(charges)) if charges else "", "%.1f" % pf["charge_mz"]]
            row += ["%.1f" % pf["run"][r]["intensity"] for r in names]
            row += ["%.2f" % pf["run"][r]["apex_s"] for r in names]
            row += [str(counts[r][k]) for r in names]
            f.write("\t".join(row) + "\n")
    if not quiet:
        n_up = sum(1 for p in proteoforms if p["log2fc"] > 0)
        n_down = sum(1 for p in proteoforms if p["log2fc"] < 0)
        n_bg = sum(1 for p in proteoforms if not p["in_database"])
        print("simulate_mzml.py: %d proteoforms (%d up, %d down in %s vs %s) and %d of proteins not in the "
              "database, %d runs -> %s" % (len(proteoforms) - n_bg, n_up, n_down, info["group_b"], info["group_a"],
                                          n_bg, len(runs), out_dir), file=sys.stderr)
        for run, c, scans in results:
            print("  %s: %d spectra, %d MS2, %d proteoforms fragmented" % (run, scans, sum(c), sum(1 for x in c if x)),
                  file=sys.stderr)
    return proteoforms, runs


# ---------------------------------------------------------------- self-test

def read_mzml(path):
    """[(scan, level, time, mz list, intensity list, precursor dict or None, activation
    accessions)] of an mzML file written here, and the file's dataProcessing accessions."""
    ns = {"m": "http://psi.hupo.org/ms/mzml"}
    root = ET.parse(path).getroot()
    processing = [c.get("accession") for c in root.iter("{%s}cvParam" % ns["m"])
                  if c.get("accession") == "MS:1000035"]
    out = []
    for s in root.iter("{%s}spectrum" % ns["m"]):
        params = {c.get("accession"): c for c in s.iter("{%s}cvParam" % ns["m"])}
        arrays = s.findall(".//m:binaryDataArray", ns)
        mz = decode_array(arrays[0].find("m:binary", ns).text or "", "d")
        inten = decode_array(arrays[1].find("m:binary", ns).text or "", "f")
        prec = None
        if "MS:1000744" in params:
            prec = {"mz": float(params["MS:1000744"].get("value")),
                    "charge": int(params["MS:1000041"].get("value"))}
        out.append({"scan": int(s.get("id").split("scan=")[1]), "level": int(params["MS:1000511"].get("value")),
                    "time": float(params["MS:1000016"].get("value")), "mz": mz, "intensity": inten,
                    "precursor": prec, "centroid": "MS:1000127" in params,
                    "activation": [a for a in ("MS:1000422", "MS:1000598") if a in params]})
    return out, processing


def self_test():
    checks = []

    def check(what, ok, detail=""):
        checks.append(ok)
        if not ok:
            print("self-test FAILED: %s %s" % (what, detail), file=sys.stderr)

    # the formulas agree with simulate_run's residue masses
    for r, counts in RESIDUE_COUNTS.items():
        check("residue %s mass" % r, abs(monoisotopic(counts) - sim.RESIDUE[r]) < 2e-5,
              "%.6f vs %.6f" % (monoisotopic(counts), sim.RESIDUE[r]))
    for name, mass, _ in sim.PTMS:
        check("PTM %s mass" % name, abs(monoisotopic(PTM_COUNTS[name]) - mass) < 2e-4)
    # ubiquitin (human): monoisotopic 8559.62, average 8564.8 (published values)
    ubiquitin = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG"
    counts = add_formula({}, parse_formula("H2O"))
    for r in ubiquitin:
        add_formula(counts, RESIDUE_COUNTS[r])
    mono = monoisotopic(counts)
    pattern = isotope_pattern(counts)
    total = sum(rel for _, rel in pattern)
    average = mono + sum(off * rel for off, rel in pattern) / total
    check("ubiquitin monoisotopic", abs(mono - 8559.617) < 0.01, "%.4f" % mono)
    check("ubiquitin average", abs(average - 8564.8) < 0.15, "%.3f" % average)
    tallest = max(range(len(pattern)), key=lambda k: pattern[k][1])
    check("ubiquitin tallest isotope is +5", tallest == 5, str(tallest))
    check("isotope spacing near 1.0023-1.0034 Da",
          all(1.0018 < pattern[k + 1][0] - pattern[k][0] < 1.0036 for k in range(8)))
    # an envelope's peaks at charge z
    peaks = envelope_peaks(mono, pattern, 10, 0.01)
    check("envelope monoisotopic m/z", abs(peaks[0][0] - (mono + 10 * PROTON) / 10) < 1e-9)
    check("envelope shares sum to 1", abs(sum(s for _, s in peaks) - 1.0) < 1e-9)
    # averagine of a fragment mass has that monoisotopic mass to within a hydrogen
    for m in (500.0, 3000.0, 12000.0):
        check("averagine %g" % m, abs(monoisotopic(averagine_counts(m)) - m) < 0.51)
    # base64: a known encoding, and round trips
    check("base64 of 1.0 (64-bit little-endian)", encode_array([1.0], "d") == "AAAAAAAA8D8=")
    values = [400.123456789012, 1999.98765432101, 1e-3, 5e6]
    check("64-bit round trip", decode_array(encode_array(values, "d"), "d") == values)
    back = decode_array(encode_array(values, "f"), "f")
    check("32-bit round trip", all(abs(a - b) <= abs(b) * 1e-7 for a, b in zip(back, values)))

    # the study: determinism, the design, the mzML
    config = load_config(SMALL_CONFIG)
    config["lc"]["run_length_s"] = config["lc"]["first_scan_s"] + 120.0
    with tempfile.TemporaryDirectory() as tmp:
        outs = [os.path.join(tmp, name) for name in ("a", "b", "c")]
        simulate_study(config, outs[0], quiet=True)
        simulate_study(config, outs[1], quiet=True)
        other = copy.deepcopy(config)
        other["seed"] = config["seed"] + 1
        simulate_study(other, outs[2], quiet=True)

        def digest(folder, name):
            with open(os.path.join(folder, name), "rb") as f:
                return hashlib.sha256(f.read()).hexdigest()
        run = run_names(config)[0][0]
        check("same seed, same mzML", digest(outs[0], run + ".mzML") == digest(outs[1], run + ".mzML"))
        check("same seed, same truth", digest(outs[0], "truth.tsv") == digest(outs[1], "truth.tsv"))
        check("another seed, another truth", digest(outs[0], "truth.tsv") != digest(outs[2], "truth.tsv"))

        path = os.path.join(outs[0], run + ".mzML")
        with open(path, "rb") as f:
            data = f.read()
        spectra, processing = read_mzml(path)
        check("peak picking declared", processing == ["MS:1000035"])
        check("every spectrum centroided", all(s["centroid"] for s in spectra))
        check("scans numbered 1..n", [s["scan"] for s in spectra] == list(range(1, len(spectra) + 1)))
        check("times ascending", all(a["time"] <= b["time"] for a, b in zip(spectra, spectra[1:])))
        ms2 = [s for s in spectra if s["level"] == 2]
        check("MS2 scans written", len(ms2) > 0)
        check("MS2 with precursor and HCD activation",
              all(s["precursor"] and s["activation"] == ["MS:1000422"] for s in ms2))
        check("m/z ascending in every scan", all(all(a < b for a, b in zip(s["mz"], s["mz"][1:])) for s in spectra))
        # index offsets point at their spectra; the checksum covers the file to <fileChecksum>
        at = int(data.split(b"<indexListOffset>")[1].split(b"<")[0])
        check("indexListOffset", data[at:at + 12] == b"  <indexList")
        offsets = [int(x.split(b"</offset>")[0]) for x in data.split(b'">')[1:] if b"</offset>" in x.split(b"\n")[0]]
        check("spectrum offsets", len(offsets) == len(spectra) and
              all(data[o:o + 9] == b"<spectrum" for o in offsets))
        end = data.index(b"<fileChecksum>") + len(b"<fileChecksum>")
        check("SHA-1 checksum", hashlib.sha1(data[:end]).hexdigest().encode() == data[end:end + 40])
        count = int(data.split(b'<spectrumList count="')[1].split(b'"')[0])
        check("spectrumList count", count == len(spectra))
        # each precursor's m/z and charge is an isotope of a simulated proteoform
        with open(os.path.join(outs[0], "truth.tsv")) as f:
            rows = [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]
        masses = [float(r[rows[0].index("monoisotopic_mass")]) for r in rows[1:]]
        def explained(p):
            m = p["mz"] * p["charge"] - p["charge"] * PROTON
            return any(abs(m - (x + k * 1.00235)) < 0.03 + x * 2e-5 for x in masses for k in range(0, 40))
        check("precursors are proteoform isotopes", all(explained(s["precursor"]) for s in ms2))
        # the MS1 scan at a proteoform's apex holds its most abundant isotope at its charges
        header = rows[0]
        ms1 = [s for s in spectra if s["level"] == 1]
        inside = [r for r in rows[1:] if ms1[0]["time"] + 5 < float(r[header.index("rt_" + run)]) < ms1[-1]["time"] - 5]
        check("a proteoform elutes inside the scans", bool(inside))
        for pf in inside:
            apex = float(pf[header.index("rt_" + run)])
            nearest = min(ms1, key=lambda s: abs(s["time"] - apex))
            z_low, z_high = (int(x) for x in pf[header.index("charges")].split("-"))
            mass = float(pf[header.index("monoisotopic_mass")])
            z = (z_low + z_high) // 2
            # isotopic peaks of its middle charge within 30 Da of its monoisotopic mass
            found = [m for m in nearest["mz"] if -0.1 < m * z - z * PROTON - mass < 30]
            check("envelope of %s in its apex scan" % pf[0], len(found) >= 5, str(len(found)))

    # the design on many proteoforms: changed share, up/down split, fold range, CV
    big = load_config(DEFAULT_CONFIG)
    big["proteoforms"]["count"] = 1000
    fake = [{"mass": 10000.0 + i} for i in range(1000)]
    runs, info = design_study(random.Random(5), big, fake)
    changed = [p for p in fake if p["changed"]]
    d = big["design"]
    check("changed share", len(changed) == round(d["changed_fraction"] * 1000))
    check("up/down split", sum(1 for p in changed if p["log2fc"] > 0) == round(d["up_fraction"] * len(changed)))
    check("fold range", all(math.log2(d["min_fold"]) - 1e-9 <= abs(p["log2fc"]) <= math.log2(d["max_fold"]) + 1e-9
                            for p in changed))
    a_runs = [r for r, g in runs if g == info["group_a"]]
    ratios = [p["run"][r]["intensity"] / p["base_intensity"] for p in fake for r in a_runs]
    mean = sum(ratios) / len(ratios)
    sd = math.sqrt(sum((x - mean) ** 2 for x in ratios) / (len(ratios) - 1))
    check("abundance CV", abs(sd / mean - d["cv"]) < 0.015, "%.3f" % (sd / mean))
    # the elution profile peaks at the apex with height 1
    e = Elution(600.0, 10.0, 6.0)
    check("EMG apex", abs(e(600.0) - 1.0) < 1e-3 and e(590.0) < 1.0 and e(610.0) < 1.0)
    check("EMG tails to the right", e(600.0 + 20) > e(600.0 - 20))

    # the verification's rules: a mass within 10 ppm after up to two whole isotopes, and
    # which rows count as identified (q-value, or E-value in a run too small for an FDR)
    for observed, want in ((10000.05, True), (10000.0 + sim.ISOTOPE, True), (10000.0 - 2 * sim.ISOTOPE, True),
                           (10000.5, False), (10000.0 + 3 * sim.ISOTOPE, False), (10000.2, False)):
        check("same_mass %.4f" % observed, same_mass(observed, 10000.0) == want)
    row = lambda decoy, e, q: {"decoy": decoy, "e_value": str(e), "q_value": str(q)}
    large = [row("0", 1e-5, 0.001)] * 99 + [row("0", 1e-3, 0.02), row("1", 1e-6, 0.001)]
    small = [row("0", 1e-3, 0.5), row("0", 0.1, 0.5), row("1", 1e-4, 0.5)]
    check("identified by q-value", len(identified_rows(large)[0]) == 99)
    check("identified by E-value when too small", len(identified_rows(small)[0]) == 1)

    failed = sum(1 for ok in checks if not ok)
    print("self-test: %d checks, %d failed" % (len(checks), failed), file=sys.stderr)
    return 1 if failed else 0


# ---------------------------------------------------------------- verification

def read_table(path):
    """[{column: value}] of a tab-separated file with a header line (comment lines '#' skipped)."""
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("#")]
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:] if line]


def read_msalign_precursors(path):
    """{scan: [precursor mass]} of a TopFD msalign file."""
    out, scan = {}, None
    with open(path) as f:
        for line in f:
            if line.startswith("SCANS="):
                scan = int(line.split("=")[1])
            elif line.startswith("PRECURSOR_MASS=") and scan is not None:
                out.setdefault(scan, []).append(float(line.split("=")[1]))
    return out


def same_mass(observed, truth, ppm=10.0, isotopes=2):
    """observed is truth, or truth off by up to `isotopes` whole isotopes, within ppm."""
    return any(abs(observed - truth - k * sim.ISOTOPE) <= truth * ppm * 1e-6
               for k in range(-isotopes, isotopes + 1))


def identified_rows(prsms):
    """The target rows that count as identified: q-value <= 0.01; when the run has fewer
    than 100 spectra with a target hit (tessaline-search then reports no FDR),
    E-value <= 0.01."""
    targets = [r for r in prsms if r.get("decoy") == "0"]
    if len(targets) < 100:
        return [r for r in targets if float(r["e_value"]) <= 0.01], "E-value <= 0.01"
    return [r for r in targets if float(r["q_value"]) <= 0.01], "q-value <= 0.01"


def evaluate_run(study, work, run, truth):
    """Per-proteoform outcome of one run: TopFD feature, MS2 scans, msalign precursors,
    identifications; and the run's counts."""
    folder = os.path.join(work, run)
    features = read_table(os.path.join(folder, run + "_ms1.feature"))
    precursors = read_msalign_precursors(os.path.join(folder, run + "_ms2.msalign"))
    scans = read_table(os.path.join(study, run + ".ms2.tsv"))
    prsms = read_table(os.path.join(folder, "search", "prsms.tsv"))
    hits, rule = identified_rows(prsms)
    by_id = {pf["id"]: pf for pf in truth}
    # each scan's species: the selected one and those of the isolation window, by share
    # (a hit is right when it names any species whose fragments are in the scan; a species
    # counts as fragmented when it was selected or has a quarter of the window)
    window, fragmented = {}, {}
    for r in scans:
        listed = [(x.split(":")[0], float(x.split(":")[1])) for x in r["window"].split(",") if x]
        window[int(r["scan"])] = [pid for pid, _ in listed] or [r["proteoform"]]
        fragmented[int(r["scan"])] = [r["proteoform"]] + [pid for pid, share in listed
                                                          if pid != r["proteoform"] and share >= 0.25]
    outcome = {pf["id"]: {"feature": False, "feature_isotope_off": False, "feature_intensity": 0.0,
                          "ms2": 0, "precursor_right": 0, "identified": 0} for pf in truth}
    for pf in truth:
        mass, apex = float(pf["monoisotopic_mass"]), float(pf["rt_" + run])
        o = outcome[pf["id"]]
        for f in features:
            if abs(float(f["Time_apex"]) - apex) <= 90 and same_mass(float(f["Mass"]), mass):
                o["feature"] = True
                # the proteoform's abundance: its largest feature (TopFD may split one)
                if float(f["Intensity"]) > o["feature_intensity"]:
                    o["feature_intensity"] = float(f["Intensity"])
                    o["feature_isotope_off"] = abs(float(f["Mass"]) - mass) > mass * 10e-6
    for scan, species in fragmented.items():
        for pid in species:
            o = outcome[pid]
            o["ms2"] += 1
            if any(same_mass(m, float(by_id[pid]["monoisotopic_mass"])) for m in precursors.get(scan, [])):
                o["precursor_right"] += 1
    wrong = 0
    for r in hits:
        # the hit names one of the scan's species: the one of its protein nearest in mass
        same = [pid for pid in window.get(int(r["scans"].split()[0]), [])
                if by_id[pid]["accession"] == r["protein"]]
        if same:
            mass = float(r["precursor_mass"])
            pid = min(same, key=lambda p: abs(float(by_id[p]["monoisotopic_mass"]) - mass))
            outcome[pid]["identified"] += 1
        else:
            wrong += 1
    counts = {"features": len(features), "msalign_spectra": len(precursors), "ms2_scans": len(scans),
              "identified_spectra": len(hits), "wrong_identifications": wrong, "rule": rule}
    return outcome, counts


def pearson(pairs):
    n = len(pairs)
    mx = sum(x for x, _ in pairs) / n
    my = sum(y for _, y in pairs) / n
    sxy = sum((x - mx) * (y - my) for x, y in pairs)
    sxx = sum((x - mx) ** 2 for x, _ in pairs)
    syy = sum((y - my) ** 2 for _, y in pairs)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else float("nan")


def reason(o):
    """Why a proteoform was not identified in a run."""
    if not o["ms2"]:
        return "no MS2 scan (acquisition)"
    if not o["feature"]:
        return "TopFD: no MS1 feature"
    if not o["precursor_right"]:
        return "TopFD: no precursor of the right mass"
    return "search: not identified"


def verify(study, work, tessaline, fasta, jobs, threads):
    """Run TopFD and tessaline-search on every run of a study and compare with the truth."""
    import concurrent.futures
    import subprocess
    import time
    design = read_table(os.path.join(study, "design.tsv"))
    truth = read_table(os.path.join(study, "truth.tsv"))
    with open(os.path.join(study, "config.json")) as f:
        config = json.load(f)
    activation = config["ms2"]["activation"]
    if fasta is None:
        fasta = repository_path(config["fasta"])

    def one(row):
        run = row["run"]
        folder = os.path.join(work, run)
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, run + ".mzML")
        if not os.path.exists(target):
            os.symlink(os.path.abspath(os.path.join(study, row["mzml"])), target)
        seconds = None
        if not os.path.exists(os.path.join(folder, run + "_ms2.msalign")):
            start = time.time()
            with open(os.path.join(folder, "topfd.log"), "w") as log:
                subprocess.run(["topfd", "-a", activation, "-g", run + ".mzML"], cwd=folder,
                               stdout=log, stderr=subprocess.STDOUT, check=True)
            seconds = time.time() - start
        search = os.path.join(folder, "search")
        if not os.path.exists(os.path.join(search, "prsms.tsv")):
            subprocess.run([tessaline, os.path.join(folder, run + "_ms2.msalign"), fasta, "-o", search,
                            "--threads", str(threads), "--force", "-q"], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return run, seconds

    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        timings = dict(pool.map(one, design))
    groups = {}
    for row in design:
        groups.setdefault(row["group"], []).append(row["run"])
    results = {row["run"]: evaluate_run(study, work, row["run"], truth) for row in design}
    in_db = set(pf["id"] for pf in truth if pf.get("in_database", "yes") == "yes")
    print("run\ttopfd_s\tms2_scans\tmsalign_spectra\tms1_features\tproteoforms_with_feature\t"
          "fragmented\tbackground_fragmented\tidentified_spectra\twrong\tproteoforms_identified\trule")
    for row in design:
        run = row["run"]
        outcome, c = results[run]
        t = timings[run]
        print("%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s" % (
            run, "%.1f" % t if t is not None else "-", c["ms2_scans"], c["msalign_spectra"], c["features"],
            sum(1 for k, o in outcome.items() if o["feature"] and k in in_db),
            sum(1 for k, o in outcome.items() if o["ms2"] and k in in_db),
            sum(1 for k, o in outcome.items() if o["ms2"] and k not in in_db),
            c["identified_spectra"], c["wrong_identifications"],
            sum(1 for k, o in outcome.items() if o["identified"] and k in in_db), c["rule"]))
    # study level: identified in at least 2 runs of each group
    enough = 0
    why = {}
    present = [pf for pf in truth if pf.get("in_database", "yes") == "yes"]
    n = len(present)
    for pf in present:
        ok = True
        for group, runs in groups.items():
            need = min(2, len(runs))
            if sum(1 for r in runs if results[r][0][pf["id"]]["identified"]) < need:
                ok = False
        enough += ok
        for run in (row["run"] for row in design):
            o = results[run][0][pf["id"]]
            if not o["identified"]:
                key = reason(o)
                why.setdefault(key, []).append("%s:%s" % (pf["id"], run))
    # quantification: TopFD's feature intensity against the true intensity, and the fold changes
    pairs = [(math.log(float(pf["intensity_" + r])), math.log(results[r][0][pf["id"]]["feature_intensity"]))
             for pf in present for r in results if results[r][0][pf["id"]]["feature_intensity"] > 0]
    if len(pairs) > 2:
        print("log feature intensity vs log true intensity: Pearson r = %.3f over %d (proteoform x run)"
              % (pearson(pairs), len(pairs)))
    names = [g for g in groups]
    errors = {"yes": [], "no": []}
    for pf in present:
        means = []
        for g in names[:2]:
            values = [results[r][0][pf["id"]]["feature_intensity"] for r in groups[g]]
            values = [math.log2(v) for v in values if v > 0]
            means.append(sum(values) / len(values) if values else None)
        if None not in means:
            errors[pf["changed"]].append(abs(means[1] - means[0] - float(pf["log2fc"])))
    for key, label in (("yes", "changed"), ("no", "unchanged")):
        e = sorted(errors[key])
        if e:
            print("log2 fold change from feature intensities, %s proteoforms: median |error| %.3f, "
                  "90th percentile %.3f (n = %d)" % (label, e[(len(e) - 1) // 2], e[max(0, math.ceil(0.9 * len(e)) - 1)], len(e)))
    isotope_off = sum(1 for (outcome, _) in results.values() for o in outcome.values() if o["feature_isotope_off"])
    print("proteoforms identified in >= 2 runs of each group: %d of %d (%.0f %%)" % (enough, n, 100.0 * enough / n))
    print("features off by whole isotopes (proteoform x run): %d" % isotope_off)
    for key, items in sorted(why.items()):
        print("not identified, %s: %d (proteoform x run) %s" % (key, len(items), " ".join(items[:12])))
    return 0


# ---------------------------------------------------------------- main

def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--config", help="study config, JSON or YAML (default bench/mzml_study.json)")
    p.add_argument("--small", action="store_true", help="the CI study (bench/mzml_study_small.json)")
    p.add_argument("--out", help="output folder (default bench/work/mzml/<config name>)")
    p.add_argument("--seed", type=int, help="override the config's seed")
    p.add_argument("--activation", choices=("HCD", "ETD"), help="override the config's activation")
    p.add_argument("--jobs", type=int, default=1, help="runs simulated at once (default 1)")
    p.add_argument("--self-test", action="store_true", help="check the chemistry, arrays, mzML and design")
    p.add_argument("--verify", metavar="STUDY", help="run TopFD and tessaline-search on the study in STUDY "
                   "(an output folder of this script) and compare with its truth")
    p.add_argument("--work", help="--verify: folder of one subfolder per run (default STUDY/verify)")
    p.add_argument("--tessaline", default=os.path.join(REPOSITORY, "build", "tessaline-search"),
                   help="--verify: the tessaline-search binary (default build/tessaline-search)")
    p.add_argument("--fasta", help="--verify: the database searched (default the config's FASTA)")
    p.add_argument("--threads", type=int, default=2, help="--verify: tessaline-search threads (default 2)")
    args = p.parse_args(argv)
    if args.self_test:
        return self_test()
    if args.verify:
        return verify(args.verify, args.work or os.path.join(args.verify, "verify"), args.tessaline,
                      args.fasta, max(1, args.jobs), args.threads)
    path = args.config or (SMALL_CONFIG if args.small else DEFAULT_CONFIG)
    config = load_config(path)
    if args.seed is not None:
        config["seed"] = args.seed
    if args.activation:
        config["ms2"]["activation"] = args.activation
    out = args.out or os.path.join(HERE, "work", "mzml", os.path.splitext(os.path.basename(path))[0])
    simulate_study(config, out, jobs=max(1, args.jobs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
