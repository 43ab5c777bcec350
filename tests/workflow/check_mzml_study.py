#!/usr/bin/env python3
"""Checks (b)-(d) of run_mzml_study_check.sh on a finished mzML study.

    check_mzml_study.py --sim SIMULATION --out OUTPUT --shard-size N --fdr F

SIMULATION is what bench/simulate_mzml.py wrote (design.tsv, truth.tsv and
<run>.ms2.tsv), OUTPUT the workflow's output folder. Prints one FAILED line
per fault and exits 1 when there is any. Standard library only: the tables
are read by their column names.
"""
import argparse
import csv
import math
import os
import re
import sys

failures = []


def fail(message):
    failures.append(message)
    print(f"FAILED: {message}")


def table(path, comment=False):
    """The rows of a TSV file as dicts, its '#' lines skipped when comment is set; None when absent."""
    if not os.path.isfile(path):
        fail(f"{path} was not written")
        return None
    with open(path, encoding="utf-8", newline="") as handle:
        lines = [line for line in handle if not (comment and line.startswith("#"))]
    return list(csv.DictReader(lines, delimiter="\t"))


def header(path):
    with open(path, encoding="utf-8") as handle:
        return handle.readline().rstrip("\n").split("\t")


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else None


def close(a, b):
    return a is not None and b is not None and abs(a - b) <= 1e-6 * max(abs(a), abs(b), 1.0)


def residues(proteoform):
    """The residues of a proteoform in ProForma or the simulation's notation, modifications left out."""
    return re.sub(r"[^A-Z]", "", re.sub(r"\[[^]]*\]|\{[^}]*\}", "", proteoform))


def blocks(path):
    with open(path, encoding="utf-8") as handle:
        return sum(1 for line in handle if line.strip() == "BEGIN IONS")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--shard-size", type=int, required=True)
    parser.add_argument("--fdr", type=float, required=True)
    args = parser.parse_args()
    sim, out = args.sim, args.out

    design = table(os.path.join(sim, "design.tsv"))
    truth = table(os.path.join(sim, "truth.tsv"), comment=True)
    if not design or not truth:
        return 1
    runs = [row["run"] for row in design]
    group_of = {row["run"]: row["group"] for row in design}
    groups = list(dict.fromkeys(row["group"] for row in design))

    scans_of = {run: [] for run in runs}
    # (b) TopFD in each run's folder: its msalign holds one block per MS/MS
    # scan of the simulation, and the run's shards are cut by that count.
    for run in runs:
        folder = os.path.join(out, "topfd", run)
        msalign = os.path.join(folder, f"{run}_ms2.msalign")
        if not os.path.isfile(msalign):
            fail(f"(b) TopFD wrote no {msalign}")
            continue
        link = os.path.join(folder, f"{run}.mzML")
        if os.path.realpath(link) != os.path.realpath(os.path.join(sim, f"{run}.mzML")):
            fail(f"(b) {link} does not lead to the run's mzML file")
        with open(msalign, encoding="utf-8") as handle:
            if not handle.readline().startswith("#TopFD"):
                fail(f"(b) {msalign} was not written by TopFD")
        scans = scans_of[run] = table(os.path.join(sim, f"{run}.ms2.tsv"))
        count = blocks(msalign)
        if scans is not None and count != len(scans):
            fail(f"(b) {run}: TopFD wrote {count} spectra, the simulation {len(scans)} MS/MS scans")
        for name in [f"{run}_ms1.feature", f"{run}_ms2.feature"]:
            if not os.path.isfile(os.path.join(folder, name)):
                fail(f"(b) TopFD wrote no {name} for {run}")
        expected = sorted(f"{first}-{min(first + args.shard_size - 1, count)}.hits"
                          for first in range(1, count + 1, args.shard_size))
        shards_folder = os.path.join(out, "shards", run)
        shards = sorted(os.listdir(shards_folder)) if os.path.isdir(shards_folder) else []
        if shards != expected:
            fail(f"(b) {run}'s shards are {shards}, not {expected}")
        if not os.path.isfile(os.path.join(out, "logs", "topfd", f"{run}.log")):
            fail(f"(b) no TopFD log for {run}")

    # design.tsv: each run by its study folder, group and TopFD's MS1 features.
    rows = table(os.path.join(out, "study", "design.tsv"))
    if rows is not None:
        got = [(row.get("run"), row.get("group"), os.path.realpath(row.get("ms1_features") or "")) for row in rows]
        want = [(f"{run}_ms2", group_of[run], os.path.realpath(os.path.join(out, "topfd", run, f"{run}_ms1.feature")))
                for run in runs]
        if got != want:
            fail(f"(d) study/design.tsv holds {got}, not {want}")

    # (c) Every spectrum TopFD gave a feature carries it in prsms.tsv, the
    # others none; most identified spectra have one.
    with_feature = 0
    for run in runs:
        features = table(os.path.join(out, "topfd", run, f"{run}_ms2.feature"))
        prsms_path = os.path.join(out, "study", f"{run}_ms2", "prsms.tsv")
        prsms = table(prsms_path)
        if features is None or prsms is None:
            continue
        missing = [name for name in ["feature_id", "feature_intensity", "feature_apex_time"]
                   if name not in header(prsms_path)]
        if missing:
            fail(f"(c) {run}'s prsms.tsv has no column {', '.join(missing)}")
            continue
        by_spectrum = {row["Spec_ID"]: row for row in features}
        identified = 0
        for row in prsms:
            q_value = number(row["q_value"])
            if row["decoy"] == "0" and q_value is not None and q_value <= args.fdr:
                identified += 1
            feature = by_spectrum.get(row["spectrum_id"])
            given = (row["feature_id"], row["feature_intensity"], row["feature_apex_time"])
            if feature is None:
                if any(given):
                    fail(f"(c) {run} spectrum {row['spectrum_id']} has no feature in TopFD's _ms2.feature,"
                         f" but prsms.tsv gives it {given}")
                continue
            if (row["feature_id"] not in {feature["Fraction_feature_ID"], feature["Sample_feature_ID"]}
                    or not close(number(row["feature_intensity"]), number(feature["Fraction_feature_intensity"]))
                    or not close(number(row["feature_apex_time"]), number(feature["Fraction_feature_time_apex"]))):
                fail(f"(c) {run} spectrum {row['spectrum_id']}: feature {given}; TopFD's feature"
                     f" {feature['Fraction_feature_ID']}, {feature['Fraction_feature_intensity']},"
                     f" {feature['Fraction_feature_time_apex']}")
            elif row["decoy"] == "0" and q_value is not None and q_value <= args.fdr:
                with_feature += 1
        if identified < len(scans_of[run]) // 2:
            fail(f"(c) only {identified} of {run}'s {len(scans_of[run])} spectra identified at q <= {args.fdr}")
    if with_feature < len(truth):
        fail(f"(c) only {with_feature} identified spectra over {len(runs)} runs have a feature")

    # (d) abundances.tsv: a row of every simulated proteoform of the
    # database, found by its protein, residues and mass; its intensity in
    # each run where it has one (identified or matched between runs) the
    # simulated one times a factor that is the same in every run (TopFD sums
    # the feature over its elution, the simulation gives the apex), for all
    # proteoforms but one at most (TopFD may cut one feature short); all but
    # two of them in every run.
    abundances = table(os.path.join(out, "study", "abundances.tsv"))
    comparison_path = os.path.join(out, "study", "comparison.tsv")
    comparison = table(comparison_path)
    page = os.path.join(out, "study", "study.html")
    if not os.path.isfile(page) or os.path.getsize(page) == 0:
        fail("(d) study/study.html was not written")
    known = [proteoform for proteoform in truth if proteoform.get("in_database", "yes") == "yes"]

    def rows_of(rows, proteoform):
        return [row for row in rows if row.get("protein") == proteoform["accession"]
                and residues(row.get("proteoform", "")) == residues(proteoform["proteoform"])
                and abs((number(row.get("proteoform_mass")) or 0) - float(proteoform["monoisotopic_mass"])) <= 0.1]

    def name(proteoform):
        return (f"{proteoform['id']} ({proteoform['accession']}"
                f" {proteoform['first_residue']}-{proteoform['last_residue']})")

    everywhere, astray = [], []
    if abundances is not None:
        for proteoform in known:
            quantified = False
            for row in rows_of(abundances, proteoform):
                ratios = {}
                for run in runs:
                    value = number(row.get(f"{run}_ms2"))
                    value = number(row.get(f"{run}_ms2_matched")) if value is None else value
                    if value is not None and value > 0:
                        ratios[run] = math.log2(value / float(proteoform[f"intensity_{run}"]))
                if not ratios:
                    continue
                quantified = True
                if max(ratios.values()) - min(ratios.values()) > 0.5:
                    astray.append((proteoform, row, ratios))
                elif len(ratios) == len(runs) and proteoform not in everywhere:
                    everywhere.append(proteoform)
            if not quantified:
                fail(f"(d) abundances.tsv has no row of {name(proteoform)} with an intensity")
        if len({id(proteoform) for proteoform, _, _ in astray}) > 1:
            for proteoform, row, ratios in astray:
                fail(f"(d) abundances.tsv's intensities of {name(proteoform)} (proteoform {row['proteoform_id']})"
                     " do not follow the simulated ones: log2 of their ratio "
                     + ", ".join(f"{run} {ratio:.2f}" for run, ratio in ratios.items()))
        if len(everywhere) < len(known) - 2:
            fail(f"(d) only {len(everywhere)} of the {len(known)} simulated proteoforms of the database have"
                 " an intensity in every run that follows the simulated ones")

    # comparison.tsv: its columns, a row of each proteoform quantified in
    # every run, and the fold changes of the changed ones beyond those of
    # all the unchanged ones, in the simulated direction (median
    # normalization over a few proteoforms shifts them all alike).
    if comparison is not None:
        first, second = groups
        want = ["proteoform_id", "protein", "proteoform", "proteoform_mass", "log2_fold_change",
                f"mean_log2_{first}", f"mean_log2_{second}", "p_value", "q_value",
                f"runs_{first}", f"runs_{second}", "identified", "matched"]
        if header(comparison_path) != want:
            fail(f"(d) comparison.tsv's columns are {header(comparison_path)}, not {want}")
        changes = {}
        for proteoform in everywhere:
            rows = rows_of(comparison, proteoform)
            found = [number(row.get("log2_fold_change")) for row in rows]
            if not rows or None in found:
                fail(f"(d) comparison.tsv has no fold change of {name(proteoform)}, quantified in every run")
                continue
            changes[proteoform["id"]] = (proteoform, found)
        unchanged = [change for proteoform, found in changes.values() if proteoform["changed"] != "yes"
                     for change in found]
        for proteoform, found in changes.values():
            simulated = float(proteoform["log2fc"])
            if proteoform["changed"] != "yes" or not unchanged:
                continue
            if (simulated > 0 and min(found) <= max(unchanged)) or (simulated < 0 and max(found) >= min(unchanged)):
                fail(f"(d) {name(proteoform)} changes by log2 {simulated:.2f}; comparison.tsv's log2 fold change"
                     f" {', '.join(f'{x:.2f}' for x in found)} is not beyond those of the unchanged proteoforms"
                     f" ({min(unchanged):.2f} to {max(unchanged):.2f})")
        if not any(proteoform["changed"] == "yes" for proteoform, _ in changes.values()):
            fail("(d) no changed proteoform of the simulation is in comparison.tsv")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
