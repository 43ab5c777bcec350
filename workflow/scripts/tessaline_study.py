#!/usr/bin/python3
"""A study's proteoform abundances, the comparison of its two groups, and a page to read them.

    tessaline_study.py --study OUT/study --design DESIGN.tsv [--min-runs 2] [--match-ppm 10]
                       [--match-window 120] [--isotope-errors 1] [--no-match] [--fdr 0.01]

OUT/study is what tessaline-merge --study writes (proteoforms.tsv and one folder per run with
its prsms.tsv and report.html). DESIGN.tsv has the columns run (a run folder of the study),
group (exactly two groups; the second named is the numerator of the fold changes) and
ms1_features (the run's TopFD _ms1.feature file for match between runs, or empty; a relative
path is taken from the current folder). Writes abundances.tsv, comparison.tsv and study.html
into the study folder, each whole or not at all. doc/study.md describes them.

Exit status: 0 when the files are written, 1 on bad input (the message names the file and the
line), 2 on a wrong command line.
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import study_tables  # noqa: E402
from study_tables import StudyError  # noqa: E402

PROGRAM = "tessaline_study"


def number_text(value, digits=10):
    return "NA" if value is None else f"{value:.{digits}g}"


def abundance_rows(study):
    runs = [run.name for run in study.runs]
    header = ["proteoform_id", "protein", "proteoform", "proteoform_mass", "proteoform_q_value"]
    header += runs + [f"{run}_matched" for run in runs] + ["merged_proteoform_ids"]
    rows = [header]
    for proteoform in study.proteoforms:
        cells = study.cells[proteoform.id]
        row = [proteoform.id, proteoform.protein, proteoform.proteoform, proteoform.mass_text, proteoform.q_text]
        row += [number_text(cells[run].intensity) for run in runs]
        row += [number_text(cells[run].matched_intensity) for run in runs]
        row += [",".join(proteoform.merged)]
        rows.append(row)
    return rows


def comparison_rows(study, results):
    first, second = study.groups
    header = ["proteoform_id", "protein", "proteoform", "proteoform_mass", "log2_fold_change",
              f"mean_log2_{first}", f"mean_log2_{second}", "p_value", "q_value",
              f"runs_{first}", f"runs_{second}", "identified", "matched"]
    rows = [header]
    for result in results:
        proteoform = result.proteoform
        rows.append([proteoform.id, proteoform.protein, proteoform.proteoform, proteoform.mass_text,
                     f"{result.fold_change:.6f}", f"{result.means[first]:.6f}", f"{result.means[second]:.6f}",
                     number_text(result.p_value, 6), number_text(result.q_value, 6),
                     ",".join(result.runs_by_group[first]), ",".join(result.runs_by_group[second]),
                     str(result.identified), str(result.matched)])
    return rows


def tsv_text(rows):
    return "".join("\t".join(row) + "\n" for row in rows)


def write_all(folder, files):
    """Writes every file under a temporary name, then renames them into place: each file is
    whole or absent, and none is replaced unless all could be written."""
    temporaries = []
    try:
        for name, text in files:
            temporary = os.path.join(folder, f".{name}.tmp-{os.getpid()}")
            temporaries.append((temporary, os.path.join(folder, name)))
            with open(temporary, "w", encoding="utf-8", newline="\n") as handle:
                handle.write(text)
                handle.flush()
                os.fsync(handle.fileno())
        for temporary, final in temporaries:
            os.replace(temporary, final)
    except OSError as error:
        for temporary, _ in temporaries:
            try:
                os.unlink(temporary)
            except OSError:
                pass
        raise StudyError(f"{error.filename or folder}: cannot write: {error.strerror}")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog=PROGRAM, description=__doc__.split("\n")[0])
    parser.add_argument("--study", required=True, help="the study folder tessaline-merge --study wrote")
    parser.add_argument("--design", required=True, help="TSV with the columns run, group, ms1_features")
    parser.add_argument("--min-runs", type=int, default=2,
                        help="runs of each group a proteoform needs to be compared (at least 2; default 2)")
    parser.add_argument("--match-ppm", type=float, default=10.0,
                        help="mass tolerance of match between runs, in ppm (default 10)")
    parser.add_argument("--match-window", type=float, default=120.0,
                        help="apex time tolerance of match between runs after alignment, in s (default 120)")
    parser.add_argument("--isotope-errors", type=int, default=1,
                        help="also match features off by up to this many isotopes (default 1; 0 for none)")
    parser.add_argument("--no-match", action="store_true", help="no match between runs: identified values only")
    parser.add_argument("--fdr", type=float, default=0.01,
                        help="proteoform q-value at most this to be quantified (default 0.01)")
    arguments = parser.parse_args(argv)
    if arguments.min_runs < 2:
        parser.error("--min-runs must be at least 2 (Welch's t-test needs two values a group)")
    for name, value in (("--match-ppm", arguments.match_ppm), ("--match-window", arguments.match_window)):
        if not (math.isfinite(value) and value > 0):
            parser.error(f"{name} must be a number above 0")
    if not (math.isfinite(arguments.fdr) and 0 < arguments.fdr <= 1):
        parser.error("--fdr must be above 0 and at most 1")
    if arguments.isotope_errors < 0:
        parser.error("--isotope-errors must be 0 or more")
    if not os.path.isdir(arguments.study):
        parser.error(f"--study {arguments.study}: no such folder")
    return arguments


def main(argv=None):
    arguments = parse_arguments(sys.argv[1:] if argv is None else argv)
    try:
        import scipy  # noqa: F401
    except ImportError:
        print(f"{PROGRAM}: needs SciPy (Debian's python3-scipy) for Welch's t-test", file=sys.stderr)
        return 1
    import study_page
    try:
        study = study_tables.gather(arguments.study, arguments.design, arguments.fdr)
        if not arguments.no_match:
            study_tables.match_between_runs(study, arguments.match_ppm, arguments.match_window,
                                            arguments.isotope_errors)
        results, medians, basis, centre = study_tables.compare(study, arguments.min_runs)
        settings = {
            "fdr": arguments.fdr, "min_runs": arguments.min_runs, "match": not arguments.no_match,
            "match_ppm": arguments.match_ppm, "match_window": arguments.match_window,
            "isotope_errors": arguments.isotope_errors, "basis": basis,
        }
        page = study_page.page(study, results, medians, settings)
        write_all(arguments.study, [
            ("abundances.tsv", tsv_text(abundance_rows(study))),
            ("comparison.tsv", tsv_text(comparison_rows(study, results))),
            ("study.html", page),
        ])
    except StudyError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 1
    for note in study.notes:
        print(f"{PROGRAM}: {note}", file=sys.stderr)
    tested = sum(result.p_value is not None for result in results)
    print(f"{PROGRAM}: {len(study.proteoforms)} proteoforms quantified over {len(study.runs)} runs, "
          f"{len(results)} compared, {tested} tested; written to {arguments.study}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
