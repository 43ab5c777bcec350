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
        scans = table(os.path.join(sim, f"{run}.ms2.tsv"))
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

    # (c) Every identified spectrum carries its feature from TopFD's _ms2.feature.
    identified = 0
    for run in runs:
        features = table(os.path.join(out, "topfd", run, f"{run}_ms2.feature"))
        prsms = table(os.path.join(out, "study", f"{run}_ms2", "prsms.tsv"))
        if features is None or prsms is None:
            continue
        columns = header(os.path.join(out, "study", f"{run}_ms2", "prsms.tsv"))
        missing = [name for name in ["feature_id", "feature_intensity", "feature_apex_time"] if name not in columns]
        if missing:
            fail(f"(c) {run}'s prsms.tsv has no column {', '.join(missing)}")
            continue
        by_spectrum = {row["Spec_ID"]: row for row in features}
        for row in prsms:
            q_value = number(row["q_value"])
            if row["decoy"] != "0" or q_value is None or q_value > args.fdr:
                continue
            identified += 1
            feature = by_spectrum.get(row["spectrum_id"])
            if feature is None:
                fail(f"(c) {run} spectrum {row['spectrum_id']} is not in TopFD's _ms2.feature")
                continue
            ids = {feature["Fraction_feature_ID"], feature["Sample_feature_ID"]}
            if (row["feature_id"] not in ids
                    or not close(number(row["feature_intensity"]), number(feature["Fraction_feature_intensity"]))
                    or not close(number(row["feature_apex_time"]), number(feature["Fraction_feature_time_apex"]))):
                fail(f"(c) {run} spectrum {row['spectrum_id']}: feature {row['feature_id']!r}, intensity"
                     f" {row['feature_intensity']!r}, apex {row['feature_apex_time']!r}; TopFD's feature"
                     f" {feature['Fraction_feature_ID']}, {feature['Fraction_feature_intensity']},"
                     f" {feature['Fraction_feature_time_apex']}")
    if identified < len(truth):
        fail(f"(c) only {identified} spectra identified at q <= {args.fdr} over {len(runs)} runs")

    # (d) abundances.tsv: every simulated proteoform, with an intensity in
    # every run, identified or matched between runs.
    abundances = table(os.path.join(out, "study", "abundances.tsv"))
    comparison_path = os.path.join(out, "study", "comparison.tsv")
    comparison = table(comparison_path)
    page = os.path.join(out, "study", "study.html")
    if not os.path.isfile(page) or os.path.getsize(page) == 0:
        fail("(d) study/study.html was not written")
    if abundances is not None:
        for proteoform in truth:
            rows = [row for row in abundances if row.get("protein") == proteoform["accession"]]
            if not rows:
                fail(f"(d) abundances.tsv has no row of {proteoform['id']} ({proteoform['accession']})")
                continue
            row = rows[0]
            empty = [run for run in runs
                     if number(row.get(f"{run}_ms2")) is None and number(row.get(f"{run}_ms2_matched")) is None]
            if empty:
                fail(f"(d) abundances.tsv's row of {proteoform['accession']} has no intensity in {', '.join(empty)}")
    if comparison is not None:
        first, second = groups
        want = ["proteoform_id", "protein", "proteoform", "proteoform_mass", "log2_fold_change",
                f"mean_log2_{first}", f"mean_log2_{second}", "p_value", "q_value",
                f"runs_{first}", f"runs_{second}", "identified", "matched"]
        if header(comparison_path) != want:
            fail(f"(d) comparison.tsv's columns are {header(comparison_path)}, not {want}")
        # The simulation's changes, second group over the first: 2-4 fold
        # where changed, none elsewhere (15 % spread in each run).
        for proteoform in truth:
            rows = [row for row in comparison if row.get("protein") == proteoform["accession"]]
            if not rows:
                fail(f"(d) comparison.tsv has no row of {proteoform['accession']}")
                continue
            found, simulated = number(rows[0].get("log2_fold_change")), float(proteoform["log2fc"])
            if found is None:
                fail(f"(d) comparison.tsv: no fold change for {proteoform['accession']}")
            elif proteoform["changed"] == "yes" and (found * simulated <= 0 or abs(found) < 0.5):
                fail(f"(d) {proteoform['accession']} changes by log2 {simulated:.2f}; comparison.tsv says {found:.2f}")
            elif proteoform["changed"] != "yes" and abs(found) >= 0.7:
                fail(f"(d) {proteoform['accession']} does not change; comparison.tsv says log2 {found:.2f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
