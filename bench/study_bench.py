#!/usr/bin/env python3
"""The study benchmark: a simulated label-free study (bench/simulate_mzml.py)
against what the workflow made of it (workflow/Snakefile with groups: TopFD,
tessaline-search, the study merge and workflow/scripts/tessaline_study.py).

    bench/study_bench.py --sim SIM --out OUT [--label NAME] [--fdr 0.01] [--alpha 0.05]
    bench/study_bench.py --sim SIM --topdiff SAMPLE_DIFF [--label NAME]
    bench/study_bench.py --self-test

SIM is the simulation's folder (truth.tsv, design.tsv, <run>.ms2.tsv), OUT
the workflow's output folder (topfd/, study/). Prints markdown: the share of
simulated proteoforms of the database identified in at least 2 runs of each
group, what limits the others, the fold changes' error and the calls at
BH q <= alpha, with the targets:

  - at least 80 % of the proteoforms identified in >= 2 runs of each group
    (abundances.tsv's identified columns, not the matched ones);
  - median |log2 fold change - true log2 fold change| at most 0.3 over those;
  - of the proteoforms called changed (comparison.tsv q_value <= alpha), at
    most 10 % unchanged in the truth (or no simulated proteoform at all, or
    changed the other way);
  - at least 80 % of the 3-4-fold changes called (the 2-3-fold ones reported).

A study proteoform stands for a simulated one when it has its protein, its
first and last residue and its mass within 10 ppm (or that mass off by one
isotope); failing that, its protein and mass alone. A simulated proteoform not
identified in a run is put down to, in this order: TopFD when it is
identified there but none of its spectra has an MS1 feature; the simulation
when no MS2 scan of the run selected it or had a quarter of its window from
it; TopFD when no MS1 feature has its mass (10 ppm, up to two isotopes off)
with its apex within 90 s, or none of its MS2 scans has an msalign precursor
of its mass; otherwise the search: a spectrum with its precursor identified
(at q <= --fdr in the run's prsms.tsv) as another proteoform of its protein,
as another protein, or not at all. These are the rules of
`simulate_mzml.py --verify`. A row of abundances.tsv holds the spectra of the
proteoforms merged into it (merged_proteoform_ids) too.

With --topdiff: TopDiff 1.5.3's table (sample_diff.tsv, its `<msalign> Match
type` and `<msalign> Abundance` columns per run) read the same way: how many
simulated proteoforms it identifies ("Match with MS/MS ID") and quantifies
(also "Match without MS/MS ID") in >= 2 runs of each group, and the median
|error| of fold changes from its per-run abundances (group means of log2, each
run's median over the rows quantified in every run taken off, as
tessaline_study.py normalizes, and as they are).

Standard library only.
"""
import argparse
import math
import os
import re
import statistics
import sys
import tempfile

ISOTOPE = 1.00335
PPM = 10.0
REASONS = [
    "TopFD: identified, but no spectrum of it has an MS1 feature",
    "simulation: never selected for MS2",
    "TopFD: no MS1 feature",
    "TopFD: no MS2 spectrum of it in the msalign",
    "search: its spectrum identified as another proteoform of its protein",
    "search: its spectrum identified as another protein",
    "search: spectra there, not identified at the FDR",
]


# ---------------------------------------------------------------- reading

def read_tsv(path):
    """[{column: value}] of a tab-separated file with a header ('#' lines skipped)."""
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n").rstrip("\r") for line in f if not line.startswith("#")]
    lines = [line for line in lines if line.strip()]
    if not lines:
        return []
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else None


def same_mass(observed, truth, isotopes, ppm=PPM):
    """observed is truth, or truth off by up to `isotopes` whole isotopes, within ppm of truth."""
    return any(abs(observed - truth - k * ISOTOPE) <= truth * ppm * 1e-6 for k in range(-isotopes, isotopes + 1))


def read_msalign(path):
    """{scan: [precursor masses]} of an msalign file."""
    out, scan = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line == "BEGIN IONS":
                scan = None
            elif line.startswith("SCANS="):
                scan = int(line.split("=")[1].split(",")[0])
            elif line.startswith("PRECURSOR_MASS=") and scan is not None:
                out.setdefault(scan, []).append(float(line.split("=")[1]))
    return out


def fragmented_scans(rows):
    """{proteoform id: [scans]}: the MS2 scans that selected it or had a quarter of their window from it."""
    out = {}
    for r in rows:
        scan = int(r["scan"])
        species = [r["proteoform"]] if r.get("proteoform") else []
        for item in (r.get("window") or "").split(","):
            if ":" in item:
                pid, share = item.rsplit(":", 1)
                if pid not in species and float(share) >= 0.25:
                    species.append(pid)
        for pid in species:
            out.setdefault(pid, []).append(scan)
    return out


def read_simulation(sim):
    truth = read_tsv(os.path.join(sim, "truth.tsv"))
    design = read_tsv(os.path.join(sim, "design.tsv"))
    groups = {}
    for row in design:
        groups.setdefault(row["group"], []).append(row["run"])
    if len(groups) != 2:
        raise SystemExit("study_bench: %s/design.tsv names %d groups, not 2" % (sim, len(groups)))
    return truth, design, groups


def median(values):
    return statistics.median(values) if values else None


def percentile(values, share):
    v = sorted(values)
    return v[max(0, math.ceil(share * len(v)) - 1)] if v else None


# ---------------------------------------------------------------- matching

def residues(proteoform):
    return re.sub(r"[^A-Z]", "", re.sub(r"\[[^]]*\]|\{[^}]*\}", "", proteoform or ""))


def match_study(truth, proteoforms):
    """{truth id: [study proteoform ids]}: protein, first and last residue and mass (10 ppm,
    one isotope off), else protein and mass alone."""
    out = {}
    for pf in truth:
        mass = float(pf["monoisotopic_mass"])
        same_protein = [s for s in proteoforms if s["protein"] == pf["accession"]
                        and number(s["proteoform_mass"]) is not None and same_mass(float(s["proteoform_mass"]), mass, 1)]
        exact = [s for s in same_protein if s.get("first_residue") == pf["first_residue"]
                 and s.get("last_residue") == pf["last_residue"]]
        out[pf["id"]] = [s["proteoform_id"] for s in (exact or same_protein)]
    return out


# ---------------------------------------------------------------- our workflow

def study_run_names(out, runs):
    """{simulated run: its column in the study's tables} (the study names a run after its msalign's stem)."""
    names = [r["run"] for r in read_tsv(os.path.join(out, "study", "design.tsv"))]
    mapping = {}
    for run in runs:
        for candidate in (run + "_ms2", run):
            if candidate in names:
                mapping[run] = candidate
                break
        else:
            raise SystemExit("study_bench: run %s is not in %s/study/design.tsv" % (run, out))
    return mapping


def evaluate_workflow(sim, out, fdr=0.01, alpha=0.05):
    truth, design, groups = read_simulation(sim)
    runs = [row["run"] for row in design]
    column = study_run_names(out, runs)
    study = {s["proteoform_id"]: s for s in read_tsv(os.path.join(out, "study", "proteoforms.tsv"))}
    abundances = {a["proteoform_id"]: a for a in read_tsv(os.path.join(out, "study", "abundances.tsv"))}
    comparison = {c["proteoform_id"]: c for c in read_tsv(os.path.join(out, "study", "comparison.tsv"))}
    # the study proteoforms that are quantified (abundances.tsv), with their residues from proteoforms.tsv
    quantified = [dict(study.get(pid, {}), **a) for pid, a in abundances.items()]
    known = [pf for pf in truth if pf.get("in_database", "yes") == "yes"]
    matches = match_study(known, quantified)

    def identified_in(pid, run):
        return number(abundances[pid].get(column[run])) is not None

    def listed_in(pid, run):
        # the row's spectra: its proteoform's and those of the proteoforms merged into it
        members = [pid] + [m for m in abundances[pid].get("merged_proteoform_ids", "").split(",") if m]
        ids = ",".join(study.get(m, {}).get("spectrum_ids", "") for m in members)
        return any(item.rsplit(":", 1)[0] == column[run] for item in ids.split(",") if item)

    # what each run's TopFD and acquisition gave
    features, precursors, fragmented, hits = {}, {}, {}, {}
    for run in runs:
        # the run's identified spectra by their first scan
        hits[run] = {}
        for p in read_tsv(os.path.join(out, "study", column[run], "prsms.tsv")):
            if p.get("decoy") == "0" and number(p.get("q_value")) is not None and float(p["q_value"]) <= fdr:
                hits[run][int(p["scans"].split()[0].split(",")[0])] = p
        folder = os.path.join(out, "topfd", run)
        features[run] = [(float(f["Mass"]), float(f["Time_apex"]))
                         for f in read_tsv(os.path.join(folder, run + "_ms1.feature"))]
        precursors[run] = read_msalign(os.path.join(folder, run + "_ms2.msalign"))
        fragmented[run] = fragmented_scans(read_tsv(os.path.join(sim, run + ".ms2.tsv")))

    def reason(pf, run):
        mass = float(pf["monoisotopic_mass"])
        if any(listed_in(pid, run) for pid in matches[pf["id"]]):
            return REASONS[0]
        scans = fragmented[run].get(pf["id"], [])
        if not scans:
            return REASONS[1]
        apex = float(pf["rt_" + run])
        if not any(abs(t - apex) <= 90 and same_mass(m, mass, 2) for m, t in features[run]):
            return REASONS[2]
        right = [scan for scan in scans if any(same_mass(m, mass, 2) for m in precursors[run].get(scan, []))]
        if not right:
            return REASONS[3]
        proteins = [hits[run][scan]["protein"] for scan in right if scan in hits[run]]
        if pf["accession"] in proteins:
            return REASONS[4]
        return REASONS[5] if proteins else REASONS[6]

    result = {"proteoforms": len(known), "passing": [], "passing_one": [], "split": [], "failing": {},
              "missing": {r: [] for r in REASONS}, "errors": [], "errors_changed": [], "errors_unchanged": [],
              "unchanged_changes": [], "errors_raw": []}
    best = {}
    for pf in known:
        ids = matches[pf["id"]]
        # the study proteoform that stands for it: the one identified in most runs
        if ids:
            best[pf["id"]] = max(ids, key=lambda pid: sum(identified_in(pid, r) for r in runs))
        seen = {run: any(identified_in(pid, run) for pid in ids) for run in runs}
        ok = all(sum(seen[r] for r in members) >= min(2, len(members)) for members in groups.values())
        if any(all(sum(identified_in(pid, r) for r in members) >= min(2, len(members)) for members in groups.values())
               for pid in ids):
            result["passing_one"].append(pf["id"])
        if len(ids) > 1:
            result["split"].append((pf["id"], len(ids)))
        missing = []
        for run in runs:
            if not seen[run]:
                why = reason(pf, run)
                result["missing"][why].append("%s:%s" % (pf["id"], run))
                missing.append((run, why))
        if ok:
            result["passing"].append(pf["id"])
            # the fold change of the identified values as they are, without the study's normalization
            logs = {g: [math.log2(float(abundances[best[pf["id"]]][column[r]])) for r in members
                        if identified_in(best[pf["id"]], r)] for g, members in groups.items()}
            if all(len(v) >= min(2, len(groups[g])) for g, v in logs.items()):
                a, b = list(groups)
                result["errors_raw"].append(abs(statistics.mean(logs[b]) - statistics.mean(logs[a]) - float(pf["log2fc"])))
            row = comparison.get(best[pf["id"]])
            change = number(row.get("log2_fold_change")) if row else None
            if change is not None:
                error = abs(change - float(pf["log2fc"]))
                result["errors"].append(error)
                result["errors_changed" if pf["changed"] == "yes" else "errors_unchanged"].append(error)
                if pf["changed"] != "yes":
                    result["unchanged_changes"].append(change)
        else:
            result["failing"][pf["id"]] = missing
    result["compared_passing"] = len(result["errors"])

    # the calls: comparison rows at q <= alpha, each read against the simulated proteoforms it stands for
    stands_for = {}
    for pf in known:
        for pid in matches[pf["id"]]:
            stands_for.setdefault(pid, []).append(pf)
    calls = [c for c in comparison.values() if number(c.get("q_value")) is not None and float(c["q_value"]) <= alpha]
    kinds = {"right": 0, "unchanged": 0, "other_way": 0, "no_simulated": 0}
    called = set()
    for c in calls:
        pfs = stands_for.get(c["proteoform_id"], [])
        change = float(c["log2_fold_change"])
        right = [pf for pf in pfs if pf["changed"] == "yes" and float(pf["log2fc"]) * change > 0]
        if right:
            kinds["right"] += 1
            called.update(pf["id"] for pf in right)
        elif not pfs:
            kinds["no_simulated"] += 1
        elif any(pf["changed"] == "yes" for pf in pfs):
            kinds["other_way"] += 1
        else:
            kinds["unchanged"] += 1
    result["calls"] = len(calls)
    result["call_kinds"] = kinds
    result["false_share"] = (len(calls) - kinds["right"]) / len(calls) if calls else None
    result["recall"] = recall(known, called)
    result["compared"] = len(comparison)
    result["rows"] = len(abundances)
    result["rows_standing"] = len(stands_for)
    result["tested"] = sum(1 for c in comparison.values() if number(c.get("q_value")) is not None)
    return result


def recall(known, called):
    """{'3-4': (called, of), '2-3': (called, of)} of the changed proteoforms by their true fold."""
    out = {"3-4": [0, 0], "2-3": [0, 0]}
    for pf in known:
        if pf["changed"] != "yes":
            continue
        fold = 2 ** abs(float(pf["log2fc"]))
        key = "3-4" if fold >= 3 - 1e-9 else "2-3"
        out[key][1] += 1
        out[key][0] += pf["id"] in called
    return {k: tuple(v) for k, v in out.items()}


# ---------------------------------------------------------------- TopDiff

def topdiff_columns(header, runs, kind):
    """{run: TopDiff's column `kind` ("Abundance", "Match type") of the run}: `<path of its msalign> <kind>`."""
    out = {}
    for run in runs:
        hits = [h for h in header if h.endswith(" " + kind)
                and re.search(r"(^|/)%s(_ms2)?(\.msalign)? %s$" % (re.escape(run), re.escape(kind)), h)]
        if len(hits) != 1:
            raise SystemExit("study_bench: TopDiff's table has %d %s columns of run %s: %s"
                             % (len(hits), kind, run, ", ".join(hits) or "none"))
        out[run] = hits[0]
    return out


def read_topdiff(path):
    """TopDiff's table: tab-separated, or comma-separated; '#' lines and a title before the header skipped."""
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n").rstrip("\r") for line in f if line.strip() and not line.startswith("#")]
    separator = "\t" if "\t" in lines[0] else ","
    header_at = next(i for i, line in enumerate(lines) if len(line.split(separator)) > 3)
    header = [h.strip() for h in lines[header_at].split(separator)]
    return header, [dict(zip(header, [x.strip() for x in line.split(separator)])) for line in lines[header_at + 1:]]


def topdiff_field(header, *names):
    for name in names:
        for h in header:
            if h.lower().replace(" ", "_") == name:
                return h
    return None


def normalized_log2(rows, runs, normalize=True):
    """[{run: log2 value less the run's median plus the mean of the medians}] as tessaline_study.py
    normalizes (the median over the rows with a value in every run); the log2 values alone without normalize."""
    logs = [{r: math.log2(v) for r, v in row.items() if v is not None and v > 0} for row in rows]
    if not normalize:
        return logs
    everywhere = [l for l in logs if len(l) == len(runs)]
    medians = {}
    for r in runs:
        pool = [l[r] for l in everywhere] or [l[r] for l in logs if r in l]
        medians[r] = median(pool) if pool else 0.0
    mean = sum(medians.values()) / len(medians)
    return [{r: v - medians[r] + mean for r, v in l.items()} for l in logs]


def evaluate_topdiff(sim, path, fdr=0.01):
    """TopDiff's table against the truth: simulated proteoforms quantified (any match) and with an MS/MS
    identification in >= 2 runs of each group, and the fold changes' errors of the quantified ones."""
    truth, design, groups = read_simulation(sim)
    runs = [row["run"] for row in design]
    header, rows = read_topdiff(path)
    abundance = topdiff_columns(header, runs, "Abundance")
    match_type = topdiff_columns(header, runs, "Match type")
    protein = topdiff_field(header, "protein_accession")
    first = topdiff_field(header, "first_residue")
    last = topdiff_field(header, "last_residue")
    mass = topdiff_field(header, "precursor_mass")
    if not protein or not mass:
        raise SystemExit("study_bench: TopDiff's table has no protein or mass column: %s" % ", ".join(header))
    study = []
    for i, row in enumerate(rows):
        parts = row[protein].split("|")
        study.append({"proteoform_id": str(i), "protein": parts[1] if len(parts) > 2 else row[protein],
                      "first_residue": row.get(first, ""), "last_residue": row.get(last, ""),
                      "proteoform_mass": row[mass]})
    known = [pf for pf in truth if pf.get("in_database", "yes") == "yes"]
    matches = match_study(known, study)
    values = [{r: (number(row[abundance[r]]) if row[match_type[r]].startswith("Match") else None) for r in runs}
              for row in rows]
    with_id = [{r for r in runs if row[match_type[r]] == "Match with MS/MS ID"} for row in rows]
    normalized = normalized_log2(values, runs)
    raw = normalized_log2(values, runs, normalize=False)
    a, b = list(groups)

    def enough(present):
        return all(sum(1 for r in members if r in present) >= min(2, len(members)) for members in groups.values())

    result = {"proteoforms": len(known), "rows": len(rows), "passing": [], "passing_id": [], "errors": [],
              "errors_raw": [], "rows_standing": len({i for ids in matches.values() for i in ids})}
    for pf in known:
        ids = [int(i) for i in matches[pf["id"]]]
        if any(enough(with_id[i]) for i in ids):
            result["passing_id"].append(pf["id"])
        ids = [i for i in ids if enough(normalized[i])]
        if not ids:
            continue
        i = max(ids, key=lambda k: len(with_id[k]))
        result["passing"].append(pf["id"])
        for key, logs in (("errors", normalized), ("errors_raw", raw)):
            mean = lambda g: statistics.mean(logs[i][r] for r in groups[g] if r in logs[i])
            result[key].append(abs(mean(b) - mean(a) - float(pf["log2fc"])))
    return result


# ---------------------------------------------------------------- report

def pct(a, b):
    return "%.1f %%" % (100.0 * a / b) if b else "-"


def fmt(x, digits=3):
    return "-" if x is None else ("%.*f" % (digits, x))


def report(label, r, alpha):
    n = r["proteoforms"]
    k = r["call_kinds"]
    ident = len(r["passing"]) / n if n else 0
    med = median(r["errors"])
    lines = ["### %s" % label, "",
             "| measure | value | target | holds |", "|---|--:|--:|---|",
             "| identified in >= 2 runs of each group | %d of %d (%s) | >= 80 %% | %s |"
             % (len(r["passing"]), n, pct(len(r["passing"]), n), "yes" if ident >= 0.8 else "no"),
             "| the same, by one study proteoform (what the comparison can use) | %d of %d (%s) | | |"
             % (len(r["passing_one"]), n, pct(len(r["passing_one"]), n)),
             "| median abs. error of log2 fold change (of those, n = %d) | %s | <= 0.3 | %s |"
             % (r["compared_passing"], fmt(med), "-" if med is None else ("yes" if med <= 0.3 else "no")),
             "| 90th percentile abs. error, changed / unchanged | %s / %s | | |"
             % (fmt(percentile(r["errors_changed"], 0.9)), fmt(percentile(r["errors_unchanged"], 0.9))),
             "| the same from the identified intensities as they are, not normalized (n = %d) | %s | | |"
             % (len(r["errors_raw"]), fmt(median(r["errors_raw"]))),
             "| median log2 fold change of the unchanged ones (n = %d) | %s | | |"
             % (len(r["unchanged_changes"]), fmt(median(r["unchanged_changes"]))),
             "| study proteoforms quantified (abundances.tsv) / standing for a simulated one | %d / %d | | |"
             % (r["rows"], r["rows_standing"]),
             "| simulated proteoforms split over several study proteoforms | %d (up to %d) | | |"
             % (len(r["split"]), max([k for _, k in r["split"]] or [0])),
             "| compared / tested proteoforms (comparison.tsv) | %d / %d | | |" % (r["compared"], r["tested"]),
             "| called changed at BH q <= %g | %d | | |" % (alpha, r["calls"]),
             "| calls unchanged in the truth, other way, no simulated proteoform | %d, %d, %d (%s false) | <= 10 %% | %s |"
             % (k["unchanged"], k["other_way"], k["no_simulated"],
                "-" if r["false_share"] is None else "%.1f %%" % (100 * r["false_share"]),
                "-" if r["false_share"] is None else ("yes" if r["false_share"] <= 0.1 else "no")),
             "| recall of 3-4-fold changes | %d of %d (%s) | >= 80 %% | %s |"
             % (r["recall"]["3-4"] + (pct(*r["recall"]["3-4"]),
                                      "yes" if r["recall"]["3-4"][1] and r["recall"]["3-4"][0] >= 0.8 * r["recall"]["3-4"][1] else "no")),
             "| recall of 2-3-fold changes | %d of %d (%s) | (reported) | |"
             % (r["recall"]["2-3"] + (pct(*r["recall"]["2-3"]),)),
             "", "Not identified (proteoform x run), by what limits it:", ""]
    for why in REASONS:
        items = r["missing"][why]
        lines.append("- %s: %d%s" % (why, len(items), (" (" + ", ".join(items[:15]) + (", ..." if len(items) > 15 else "") + ")") if items else ""))
    if r["failing"]:
        lines += ["", "Proteoforms short of 2 runs of each group:", ""]
        for pid, missing in r["failing"].items():
            lines.append("- %s: %s" % (pid, "; ".join("%s %s" % (run, why) for run, why in missing)))
    return "\n".join(lines) + "\n"


def report_topdiff(label, r):
    n = r["proteoforms"]
    return "\n".join([
        "### %s" % label, "",
        "| measure | value |", "|---|--:|",
        "| rows of TopDiff's table / standing for a simulated proteoform | %d / %d |" % (r["rows"], r["rows_standing"]),
        "| simulated proteoforms with an MS/MS identification in >= 2 runs of each group | %d of %d (%s) |"
        % (len(r["passing_id"]), n, pct(len(r["passing_id"]), n)),
        "| simulated proteoforms quantified (identified or matched) in >= 2 runs of each group | %d of %d (%s) |"
        % (len(r["passing"]), n, pct(len(r["passing"]), n)),
        "| median abs. error of log2 fold change, median-normalized as ours (of those) | %s |" % fmt(median(r["errors"])),
        "| the same, TopDiff's abundances as they are | %s |" % fmt(median(r["errors_raw"])),
        ""])


# ---------------------------------------------------------------- self-test

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_self_test_study(folder):
    """A hand-made study: runs a1, a2 (group a) and b1, b2 (group b), nine simulated proteoforms
    and a background one. What each is for:
      PF1 unchanged, everywhere, fold change 0.1 (error 0.1), not called
      PF2 x 2^1.8 (3.5-fold), everywhere, 1.5 (error 0.3), called: right
      PF3 x 2^-1.2 (2.3-fold), split over two study proteoforms, one in a1 and b1, one in a2 and b2
          (a mass shift of -1 Da placed elsewhere): identified in 2 runs of each group, but by no one
          study proteoform, so not compared
      PF4 unchanged, everywhere, 1.2 (error 1.2), called: false
      PF5 x 2^1.9 (3.7-fold), not in b2 (no MS1 feature there): short, not compared
      PF6 unchanged, not in a1 (never selected) nor a2 (its spectrum identified as P1) nor b2 (its
          spectrum's hit is above the FDR): the search
      PF7 unmodified P7 1-40 and PF8 its methylated sibling (14.01565 Da heavier); the study
          gives PF7's mass one isotope heavy; fold changes 0.05 and -0.4
      PF9 unchanged, in b1 no msalign precursor of its mass; in b2 identified without a feature (by a
          study proteoform merged into its row)
      BG1 background, not in the database: not counted
    and a study proteoform of P7 of another mass (8100 Da) called changed: no simulated one.
    Identified: PF1-4, PF7, PF8: 6 of 9; by one study proteoform 5 (not PF3). Errors 0.05 0.1 0.3 0.4 1.2:
    median 0.3; of the unchanged ones the fold changes 0.1, 1.2, 0.05, -0.4: median 0.075.
    Calls: PF2 (right), PF4 (unchanged), P7 8100 (none): 2 of 3 false. Recall 3-4: PF2 of PF2, PF5;
    2-3: none of PF3."""
    sim, out = os.path.join(folder, "sim"), os.path.join(folder, "out")
    runs = ["a1", "a2", "b1", "b2"]
    pfs = [  # id, accession, first, last, mass, changed, log2fc
        ("PF1", "P1", 2, 50, 10000.0, "no", 0.0), ("PF2", "P2", 1, 60, 12000.0, "yes", 1.8),
        ("PF3", "P3", 1, 70, 15000.0, "yes", -1.2), ("PF4", "P4", 2, 80, 20000.0, "no", 0.0),
        ("PF5", "P5", 1, 90, 22000.0, "yes", 1.9), ("PF6", "P6", 1, 45, 9000.0, "no", 0.0),
        ("PF7", "P7", 1, 40, 8000.0, "no", 0.0), ("PF8", "P7", 1, 40, 8014.01565, "no", 0.0),
        ("PF9", "P9", 2, 66, 11000.0, "no", 0.0), ("BG1", "Q1", 1, 50, 13000.0, "no", 0.0)]
    rt = {pid: 600.0 + 100 * i for i, (pid, *_rest) in enumerate(pfs)}
    lines = ["# config: {}", "# groups: a, b",
             "\t".join(["id", "accession", "in_database", "first_residue", "last_residue", "proteoform",
                        "monoisotopic_mass", "changed", "log2fc"] + ["rt_" + r for r in runs])]
    for pid, acc, first, last, mass, changed, fc in pfs:
        lines.append("\t".join([pid, acc, "no" if pid == "BG1" else "yes", str(first), str(last), "ACDE",
                                "%.5f" % mass, changed, "%.3f" % fc] + ["%.1f" % rt[pid]] * len(runs)))
    write(os.path.join(sim, "truth.tsv"), "\n".join(lines) + "\n")
    write(os.path.join(sim, "design.tsv"), "run\tgroup\tmzml\n" + "".join(
        "%s\t%s\t%s.mzML\n" % (r, r[0], r) for r in runs))
    mass_of = {p[0]: p[4] for p in pfs}
    for run in runs:
        scans, msalign, feats = ["scan\tretention_time_s\tproteoform\twindow"], [], ["ID\tMass\tIntensity\tTime_apex"]
        for i, (pid, *_rest) in enumerate(pfs):
            scan = 10 + i
            if not (pid == "PF6" and run == "a1"):  # PF6 never selected in a1
                # the window also holds PF6: 10 % of it is not enough to count as fragmented
                scans.append("%d\t%.1f\t%s\t%s:0.90,PF6:0.10" % (scan, rt[pid], pid, pid))
                precursor = mass_of[pid] + (ISOTOPE if pid == "PF2" else 0.0)  # one isotope light is fine
                if pid == "PF9" and run == "b1":
                    precursor += 5.0
                msalign.append("BEGIN IONS\nID=%d\nSCANS=%d\nPRECURSOR_MASS=%.5f\n100.0 10 1\nEND IONS\n"
                               % (i, scan, precursor))
            # PF5's feature in b2 has its mass but an apex 200 s late: it does not count
            late = 200.0 if pid == "PF5" and run == "b2" else 0.0
            feats.append("%d\t%.5f\t1e6\t%.1f" % (i, mass_of[pid], rt[pid] + late))
        write(os.path.join(sim, run + ".ms2.tsv"), "\n".join(scans) + "\n")
        write(os.path.join(out, "topfd", run, run + "_ms2.msalign"), "\n".join(msalign))
        write(os.path.join(out, "topfd", run, run + "_ms1.feature"), "\n".join(feats) + "\n")
    # the study: proteoform id -> (protein, first, last, mass, runs identified, spectra listed)
    everywhere = runs
    study = [("1", "P1", 2, 50, 10000.0, everywhere, everywhere),
             ("2", "P2", 1, 60, 12000.0, everywhere, everywhere),
             ("3", "P3", 1, 70, 15000.0, ["a1", "b1"], ["a1", "b1"]),
             ("11", "P3", 1, 70, 15000.0 - ISOTOPE, ["a2", "b2"], ["a2", "b2"]),
             ("4", "P4", 2, 80, 20000.0, everywhere, everywhere),
             ("5", "P5", 1, 90, 22000.0, ["a1", "a2", "b1"], ["a1", "a2", "b1"]),
             ("6", "P6", 1, 45, 9000.0, ["b1"], ["b1"]),
             ("7", "P7", 1, 40, 8000.0 + ISOTOPE, everywhere, everywhere),
             ("8", "P7", 1, 40, 8014.01565, everywhere, everywhere),
             ("9", "P9", 2, 66, 11000.0, ["a1", "a2"], ["a1", "a2"]),
             # merged into 9 (its row only in proteoforms.tsv): PF9's spectrum of b2, without a feature
             ("12", "P9", 2, 66, 11000.0 - ISOTOPE, None, ["b2"]),
             ("10", "P7", 1, 40, 8100.0, everywhere, everywhere)]
    col = lambda r: r + "_ms2"
    prot = ["proteoform_id\tprotein\tfirst_residue\tlast_residue\tproteoform\tproteoform_mass\tproteoform_q_value\tspectrum_ids"]
    abund = ["\t".join(["proteoform_id", "protein", "proteoform", "proteoform_mass", "proteoform_q_value"]
                       + [c for r in runs for c in (col(r), col(r) + "_matched")] + ["merged_proteoform_ids"])]
    for pid, acc, first, last, mass, ident, listed in study:
        prot.append("%s\t%s\t%d\t%d\t[Acetyl]-ACDE\t%.4f\t0.001\t%s" % (pid, acc, first, last, mass,
                                                                     ",".join("%s:%d" % (col(r), 1) for r in listed)))
        if ident is not None:
            abund.append("\t".join([pid, acc, "[Acetyl]-ACDE", "%.4f" % mass, "0.001"]
                                   + [x for r in runs for x in (("1e6" if r in ident else "NA"), "NA")]
                                   + ["12" if pid == "9" else ""]))
    write(os.path.join(out, "study", "proteoforms.tsv"), "\n".join(prot) + "\n")
    for run in runs:  # the identified spectra: PF6's scan (15) in a2 as P1; in b2 as P6 but above the FDR
        rows = ["spectrum_id\tscans\tprotein\tdecoy\tq_value"]
        rows += {"a2": ["1\t15\tP1\t0\t0.001"], "b2": ["1\t15\tP6\t0\t0.5"]}.get(run, [])
        write(os.path.join(out, "study", col(run), "prsms.tsv"), "\n".join(rows) + "\n")
    write(os.path.join(out, "study", "abundances.tsv"), "\n".join(abund) + "\n")
    write(os.path.join(out, "study", "design.tsv"), "run\tgroup\tms1_features\n" + "".join(
        "%s\t%s\t\n" % (col(r), r[0]) for r in runs))
    comp = ["proteoform_id\tprotein\tproteoform\tproteoform_mass\tlog2_fold_change\tp_value\tq_value"]
    for pid, fc, q in (("1", 0.1, 0.5), ("2", 1.5, 0.01), ("4", 1.2, 0.03), ("7", 0.05, 0.9),
                       ("8", -0.4, 0.6), ("10", 2.0, 0.001), ("6", 0.0, "NA")):
        comp.append("%s\tP\tX\t1\t%s\t0.01\t%s" % (pid, fc, q))
    write(os.path.join(out, "study", "comparison.tsv"), "\n".join(comp) + "\n")
    # TopDiff (its layout: <msalign path> Match type / Abundance for each run): b's runs hold twice as much
    # of everything (their median); P1 unchanged, P2 x 8 with b2 matched without an identification,
    # P3 x 4 (the wrong way), P7's unmodified form only in a1 (identified) and b1 (matched): short
    cells = lambda *xs: "\t".join("%s\t%s" % (("No match", "") if x is None else
                                               (("Match without MS/MS ID", x[1:]) if x.startswith("m") else
                                                ("Match with MS/MS ID", x))) for x in xs)
    write(os.path.join(folder, "sample_diff.tsv"), "\n".join([
        "Protein accession\tProtein description\tFirst residue\tLast residue\tProteoform\tPrecursor mass\t"
        + "\t".join("%s/%s_ms2.msalign Match type\t%s/%s_ms2.msalign Abundance" % (r, r, r, r) for r in runs),
        "sp|P1|X\t\"a, b\"\t2\t50\t.ACDE.\t10000.00\t" + cells("1000", "1000", "2000", "2000"),
        "sp|P2|X\tx\t1\t60\t.ACDE.\t12000.01\t" + cells("100", "100", "800", "m800"),
        "sp|P3|X\tx\t1\t70\t.ACDE.\t15000.1\t" + cells("1000", "1000", "4000", "4000"),
        "sp|P7|X\tx\t1\t40\t.ACDE.\t8000.00\t" + cells("50", None, "m50", None)]) + "\n")
    return sim, out


def self_test():
    checks = []

    def check(what, got, want):
        ok = got == want if not isinstance(want, float) else (got is not None and abs(got - want) < 1e-9)
        checks.append(ok)
        if not ok:
            print("self-test FAILED: %s: got %r, want %r" % (what, got, want), file=sys.stderr)

    with tempfile.TemporaryDirectory() as folder:
        sim, out = write_self_test_study(folder)
        r = evaluate_workflow(sim, out)
        check("proteoforms of the database", r["proteoforms"], 9)
        check("identified in 2 runs of each group", sorted(r["passing"]), ["PF1", "PF2", "PF3", "PF4", "PF7", "PF8"])
        check("by one study proteoform", sorted(r["passing_one"]), ["PF1", "PF2", "PF4", "PF7", "PF8"])
        check("split", r["split"], [("PF3", 2)])
        check("median |error|", median(r["errors"]), 0.3)
        check("median fold change of the unchanged", median(r["unchanged_changes"]), 0.075)
        # every intensity is 1e6: the fold changes as they are are 0 (PF3 has no study proteoform in 2 runs a group)
        check("errors not normalized", sorted(r["errors_raw"]), [0.0, 0.0, 0.0, 0.0, 1.8])
        check("calls", r["calls"], 3)
        check("kinds of calls", r["call_kinds"], {"right": 1, "unchanged": 1, "other_way": 0, "no_simulated": 1})
        check("false share", r["false_share"], 2 / 3)
        check("recall", r["recall"], {"3-4": (1, 2), "2-3": (0, 1)})
        check("TopFD: no feature", r["missing"][REASONS[2]], ["PF5:b2"])
        check("simulation: never selected", r["missing"][REASONS[1]], ["PF6:a1"])
        check("search: another protein", r["missing"][REASONS[5]], ["PF6:a2"])
        check("search: not identified (a hit above the FDR)", r["missing"][REASONS[6]], ["PF6:b2"])
        check("TopFD: no msalign precursor", r["missing"][REASONS[3]], ["PF9:b1"])
        check("identified without a feature", r["missing"][REASONS[0]], ["PF9:b2"])
        check("tested", r["tested"], 6)
        t = evaluate_topdiff(sim, os.path.join(folder, "sample_diff.tsv"))
        check("TopDiff quantified", sorted(t["passing"]), ["PF1", "PF2", "PF3"])
        check("TopDiff identified", sorted(t["passing_id"]), ["PF1", "PF3"])
        # the runs' medians over P1-P3 (in every run): 1000 in a, 2000 in b, so 1 is taken off b's log2:
        # P1 0 (true 0), P2 3 - 1 = 2 (true 1.8: 0.2), P3 2 - 1 = 1 (true -1.2: 2.2)
        check("TopDiff errors", sorted(round(e, 9) for e in t["errors"]), [0.0, 0.2, 2.2])
        check("TopDiff errors, not normalized", sorted(round(e, 9) for e in t["errors_raw"]), [1.0, 1.2, 3.2])
    # the mass rule
    check("same mass, one isotope", same_mass(10000.0 + ISOTOPE, 10000.0, 1), True)
    check("not two isotopes when one is allowed", same_mass(10000.0 + 2 * ISOTOPE, 10000.0, 1), False)
    check("11 ppm off", same_mass(10000.11, 10000.0, 1), False)
    failed = sum(1 for ok in checks if not ok)
    print("self-test: %d checks, %d failed" % (len(checks), failed), file=sys.stderr)
    return 1 if failed else 0


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    p.add_argument("--sim", help="the simulation's folder (truth.tsv, design.tsv, <run>.ms2.tsv)")
    p.add_argument("--out", help="the workflow's output folder (topfd/, study/)")
    p.add_argument("--topdiff", help="TopDiff's table of the study's runs")
    p.add_argument("--label", help="the section's title")
    p.add_argument("--fdr", type=float, default=0.01)
    p.add_argument("--alpha", type=float, default=0.05, help="BH q-value of a call (default 0.05)")
    p.add_argument("--self-test", action="store_true", help="check the measures on a hand-made study")
    args = p.parse_args(argv)
    if args.self_test:
        return self_test()
    if not args.sim or not (args.out or args.topdiff):
        p.error("give --sim and --out (or --topdiff), or --self-test")
    if args.out:
        print(report(args.label or args.out, evaluate_workflow(args.sim, args.out, args.fdr, args.alpha), args.alpha))
    if args.topdiff:
        print(report_topdiff(args.label or args.topdiff, evaluate_topdiff(args.sim, args.topdiff, args.fdr)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
