"""A study's abundances and the comparison of its two groups.

Reads what tessaline-merge --study writes (the study's proteoforms.tsv and
each run's prsms.tsv), a design table and TopFD's _ms1.feature files, and
works out the tables tessaline_study.py writes. doc/study.md says what each
column holds and how it is computed.
"""
import bisect
import csv
import math
import os
import re
import statistics
import warnings

ISOTOPE_SPACING = 1.00335  # Da between isotopes of a protein (13C - 12C, averaged over the elements)
CONSTANT_SPREAD = 1e-6  # log2 units: a group's values closer than this are taken as equal


class StudyError(Exception):
    """Bad input: the message names the file and, when there is one, the line."""


def where(path, line=None):
    return f"{path}, line {line}" if line is not None else str(path)


def fail(path, line, message):
    raise StudyError(f"{where(path, line)}: {message}")


# --- reading ---------------------------------------------------------------

class Table:
    """A tab-separated file with a header: its rows as (line number, {column: text})."""

    def __init__(self, path, columns, rows):
        self.path, self.columns, self.rows = path, columns, rows


def read_table(path, required, what="file"):
    try:
        handle = open(path, newline="", encoding="utf-8")
    except OSError as error:
        raise StudyError(f"{path}: cannot read the {what}: {error.strerror}")
    with handle:
        try:
            lines = handle.read().split("\n")
        except UnicodeDecodeError:
            fail(path, None, f"the {what} is not UTF-8 text")
    if lines and lines[0].startswith("\ufeff"):
        lines[0] = lines[0][1:]
    if lines and lines[-1] == "":
        lines.pop()
    lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    if not lines:
        fail(path, None, f"the {what} is empty (no header line)")
    columns = lines[0].split("\t")
    seen = set()
    for column in columns:
        if column in seen:
            fail(path, 1, f"column {column!r} appears twice in the header")
        seen.add(column)
    for column in required:
        if column not in seen:
            fail(path, 1, f"no column {column!r} in the header")
    rows = []
    for number, line in enumerate(lines[1:], start=2):
        if line.strip() == "":
            continue
        fields = line.split("\t")
        if len(fields) != len(columns):
            fail(path, number, f"{len(fields)} fields where the header has {len(columns)}")
        rows.append((number, dict(zip(columns, fields))))
    return Table(path, columns, rows)


def number(path, line, column, text, empty_ok=False, minimum=None):
    """A finite number, or None for an empty (or NA) cell when empty_ok."""
    text = text.strip()
    if text in ("", "NA"):
        if empty_ok:
            return None
        fail(path, line, f"{column} is empty")
    try:
        value = float(text)
    except ValueError:
        fail(path, line, f"{column} {text!r} is not a number")
    if not math.isfinite(value):
        fail(path, line, f"{column} {text!r} is not a finite number")
    if minimum is not None and value < minimum:
        fail(path, line, f"{column} {text!r} is below {minimum:g}")
    return value


def feature_key(text):
    """A feature ID as a key: "12" and "12.0" are one feature."""
    text = text.strip()
    try:
        value = float(text)
        if value.is_integer():
            return str(int(value))
    except ValueError:
        pass
    return text


class Run:
    def __init__(self, name, group, ms1_features, line):
        self.name, self.group, self.ms1_features, self.line = name, group, ms1_features, line


def read_design(path, study):
    """The runs in the design's order and the two groups in the order first named."""
    table = read_table(path, ["run", "group"], "design")
    runs, groups = [], []
    names = {}
    for line, row in table.rows:
        name, group = row["run"].strip(), row["group"].strip()
        if not name:
            fail(path, line, "run is empty")
        if not group:
            fail(path, line, "group is empty")
        if name in names:
            fail(path, line, f"run {name!r} is already on line {names[name]}")
        names[name] = line
        if not os.path.isfile(os.path.join(study, name, "prsms.tsv")):
            fail(path, line, f"run {name!r}: the study has no {os.path.join(study, name, 'prsms.tsv')}")
        features = row.get("ms1_features", "").strip() or None
        if features is not None and not os.path.isfile(features):
            fail(path, line, f"ms1_features {features!r}: no such file")
        if group not in groups:
            groups.append(group)
        runs.append(Run(name, group, features, line))
    if not runs:
        fail(path, None, "the design lists no run")
    if len(groups) != 2:
        listed = ", ".join(groups)
        fail(path, None, f"the comparison needs exactly two groups; the design has {len(groups)} ({listed})")
    return runs, groups


class Proteoform:
    def __init__(self, line, row, spectra):
        self.line = line
        self.id = row["proteoform_id"]
        self.protein = row["protein"]
        self.proteoform = row["proteoform"]
        self.mass_text = row["proteoform_mass"]
        self.q_text = row["proteoform_q_value"]
        self.spectra = spectra  # [(run, spectrum_id)]


def read_proteoforms(path, fdr):
    """The study's target proteoforms at proteoform_q_value <= fdr; decoys left out."""
    table = read_table(path, ["proteoform_id", "protein", "proteoform", "proteoform_mass",
                              "proteoform_q_value", "spectrum_ids"], "study's proteoforms table")
    kept = []
    ids = set()
    for line, row in table.rows:
        if row["proteoform_id"] in ids:
            fail(path, line, f"proteoform_id {row['proteoform_id']!r} is listed twice")
        ids.add(row["proteoform_id"])
        mass = number(path, line, "proteoform_mass", row["proteoform_mass"], minimum=0)
        q = number(path, line, "proteoform_q_value", row["proteoform_q_value"], minimum=0)
        spectra = []
        for entry in row["spectrum_ids"].split(","):
            entry = entry.strip()
            if not entry:
                continue
            run, sep, spectrum = entry.rpartition(":")
            if not sep or not run or not spectrum:
                fail(path, line, f"spectrum_ids entry {entry!r} is not <run>:<spectrum_id>")
            spectra.append((run, spectrum))
        if not spectra:
            fail(path, line, "spectrum_ids is empty")
        if q > fdr or row["protein"].startswith("DECOY_"):
            continue
        proteoform = Proteoform(line, row, spectra)
        proteoform.mass, proteoform.q = mass, q
        kept.append(proteoform)
    return kept


class Spectrum:
    def __init__(self, line, decoy, feature, intensity, apex):
        self.line, self.decoy, self.feature, self.intensity, self.apex = line, decoy, feature, intensity, apex


def read_prsms(path):
    """Each spectrum of a run's prsms.tsv with its MS1 feature (or None)."""
    table = read_table(path, ["spectrum_id", "decoy", "feature_id", "feature_intensity", "feature_apex_time"],
                       "run's prsms table")
    spectra = {}
    features = {}  # feature -> (line, intensity, apex): one feature, one intensity
    for line, row in table.rows:
        spectrum = row["spectrum_id"].strip()
        if spectrum in spectra:
            fail(path, line, f"spectrum_id {spectrum!r} is already on line {spectra[spectrum].line}")
        feature = feature_key(row["feature_id"]) or None
        intensity = number(path, line, "feature_intensity", row["feature_intensity"], empty_ok=True, minimum=0)
        apex = number(path, line, "feature_apex_time", row["feature_apex_time"], empty_ok=True)
        if feature is None and (intensity is not None or apex is not None):
            fail(path, line, "feature_intensity or feature_apex_time given without a feature_id")
        if feature is not None and (intensity is None or apex is None):
            fail(path, line, f"feature {feature} has no feature_intensity or feature_apex_time")
        if feature is not None:
            first = features.setdefault(feature, (line, intensity, apex))
            if first[1:] != (intensity, apex):
                fail(path, line, f"feature {feature} has another intensity or apex time than on line {first[0]}")
        decoy = row["decoy"].strip()
        if decoy not in ("0", "1", ""):
            fail(path, line, f"decoy {decoy!r} is not 0 or 1")
        spectra[spectrum] = Spectrum(line, decoy == "1", feature, intensity, apex)
    return spectra


# TopFD's names for the columns of _ms1.feature that matter here, first the
# one TopFD 1.5 writes (compared without regard to case).
MS1_COLUMNS = {
    "id": ("ID", "Feature_ID"),
    "mass": ("Mass", "Monoisotopic_mass"),
    "intensity": ("Intensity", "Abundance"),
    "apex": ("Time_apex", "Apex_time", "Time_Apex"),
}


class Feature:
    def __init__(self, line, key, mass, intensity, apex):
        self.line, self.key, self.mass, self.intensity, self.apex = line, key, mass, intensity, apex


def read_ms1_features(path):
    """TopFD's MS1 features of a run: ID, monoisotopic mass, intensity, apex time (s)."""
    table = read_table(path, [], "MS1 feature file")
    lower = {column.lower(): column for column in table.columns}
    names = {}
    for key, aliases in MS1_COLUMNS.items():
        found = next((lower[alias.lower()] for alias in aliases if alias.lower() in lower), None)
        if found is None:
            fail(path, 1, f"no column {aliases[0]!r} in the header")
        names[key] = found
    features, lines = [], {}
    for line, row in table.rows:
        key = feature_key(row[names["id"]])
        if not key:
            fail(path, line, f"{names['id']} is empty")
        if key in lines:
            fail(path, line, f"feature {key} is already on line {lines[key]}")
        lines[key] = line
        mass = number(path, line, names["mass"], row[names["mass"]], minimum=0)
        intensity = number(path, line, names["intensity"], row[names["intensity"]], minimum=0)
        apex = number(path, line, names["apex"], row[names["apex"]])
        features.append(Feature(line, key, mass, intensity, apex))
    return features


# --- abundances --------------------------------------------------------------

class Cell:
    """A proteoform in a run: its identified spectra and features, or the feature matched to it."""

    def __init__(self):
        self.spectra = []       # identified spectrum IDs
        self.features = {}      # feature key -> (intensity, apex)
        self.matched = None     # (Feature, expected time, ppm, isotope shift) from match between runs

    @property
    def identified(self):
        return bool(self.spectra)

    @property
    def intensity(self):
        """The sum over the distinct features of the identified spectra; None without one."""
        total = sum(intensity for intensity, _ in self.features.values())
        return total if self.features and total > 0 else None

    @property
    def apex(self):
        """The apex time of the most intense feature of the identified spectra."""
        if not self.features:
            return None
        return max(self.features.values(), key=lambda feature: (feature[0], -feature[1]))[1]

    @property
    def matched_intensity(self):
        return self.matched[0].intensity if self.matched and self.matched[0].intensity > 0 else None


class Study:
    def __init__(self, runs, groups, proteoforms, cells, notes=None):
        self.runs, self.groups, self.proteoforms, self.cells = runs, groups, proteoforms, cells
        self.offsets = {}       # (run, other run) -> seconds to add to the other run's times
        self.notes = notes if notes is not None else []


def gather(study_dir, design_path, fdr):
    """The study's proteoforms at the FDR with their identified spectra and features in each run."""
    runs, groups = read_design(design_path, study_dir)
    names = {run.name for run in runs}
    proteoforms_path = os.path.join(study_dir, "proteoforms.tsv")
    proteoforms = read_proteoforms(proteoforms_path, fdr)
    prsms = {run.name: read_prsms(os.path.join(study_dir, run.name, "prsms.tsv")) for run in runs}
    notes = []
    kept, cells = [], {}
    outside = set()
    for proteoform in proteoforms:
        row = {run.name: Cell() for run in runs}
        decoy = False
        for run, spectrum_id in proteoform.spectra:
            if run not in names:
                outside.add(run)
                continue
            spectrum = prsms[run].get(spectrum_id)
            if spectrum is None:
                fail(proteoforms_path, proteoform.line,
                     f"spectrum {run}:{spectrum_id} is not in {os.path.join(study_dir, run, 'prsms.tsv')}")
            decoy = decoy or spectrum.decoy
            cell = row[run]
            cell.spectra.append(spectrum_id)
            if spectrum.feature is not None:
                cell.features[spectrum.feature] = (spectrum.intensity, spectrum.apex)
        if decoy or not any(cell.identified for cell in row.values()):
            continue
        kept.append(proteoform)
        cells[proteoform.id] = row
    if outside:
        notes.append("runs of the study not in the design, left out: " + ", ".join(sorted(outside)))
    kept = merge_by_feature(kept, cells)
    return Study(runs, groups, kept, cells, notes=notes)


UNEXPLAINED_SHIFT = re.compile(r"\[[+-][0-9]")  # a mass in ProForma's brackets, not a modification's name


def unexplained_shifts(proteoform):
    return len(UNEXPLAINED_SHIFT.findall(proteoform.proteoform))


def merge_by_feature(proteoforms, cells):
    """Proteoforms of one protein whose spectra share an MS1 feature in a run are one species.

    The same feature read two ways (most often a precursor one isotope off,
    explained once by the isotope shift and once by a shift of about -1 Da on
    some residues) would otherwise split its abundance over two rows. Each
    set keeps the row of the reading with the fewest unexplained mass shifts,
    the most significant of those (the first in the study's proteoforms.tsv);
    the others' spectra and features join it, and their IDs are listed in its
    merged_proteoform_ids."""
    parent = list(range(len(proteoforms)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    owner = {}
    for i, proteoform in enumerate(proteoforms):
        for run, cell in cells[proteoform.id].items():
            for key in cell.features:
                first = owner.setdefault((proteoform.protein, run, key), i)
                a, b = root(first), root(i)
                parent[max(a, b)] = min(a, b)
    sets = {}
    for i in range(len(proteoforms)):
        sets.setdefault(root(i), []).append(i)
    kept = []
    for members in sorted(sets.values(), key=lambda members: members[0]):
        top = min(members, key=lambda i: (unexplained_shifts(proteoforms[i]), i))
        into = proteoforms[top]
        into.merged = []
        for i in members:
            if i == top:
                continue
            proteoform = proteoforms[i]
            into.merged.append(proteoform.id)
            for run, cell in cells.pop(proteoform.id).items():
                target = cells[into.id][run]
                target.spectra.extend(cell.spectra)
                target.features.update(cell.features)
        kept.append(into)
    return kept


def run_offsets(study):
    """Seconds to add to run S's apex times to put them on run R's scale: the median, over the
    proteoforms identified with a feature in both, of R's apex time less S's."""
    offsets = {}
    for run in study.runs:
        for other in study.runs:
            if other is run:
                continue
            differences = []
            for proteoform in study.proteoforms:
                mine, theirs = study.cells[proteoform.id][run.name].apex, study.cells[proteoform.id][other.name].apex
                if mine is not None and theirs is not None:
                    differences.append(mine - theirs)
            if differences:
                offsets[(run.name, other.name)] = (statistics.median(differences), len(differences))
    return offsets


def match_between_runs(study, ppm, window, isotope_errors=1):
    """Fills each cell's `matched` where a run's MS1 feature stands for a proteoform not identified
    there. The pairs (proteoform, feature) within the mass and time tolerances are taken closest
    in time first (then closest in mass); each feature and each cell gets at most one."""
    offsets = run_offsets(study)
    study.offsets = offsets
    for run in study.runs:
        if run.ms1_features is None:
            continue
        features = read_ms1_features(run.ms1_features)
        used = set()
        for proteoform in study.proteoforms:
            used.update(study.cells[proteoform.id][run.name].features)
        unknown = used - {feature.key for feature in features}
        if unknown:
            study.notes.append(f"{run.name}: {len(unknown)} features of its identified spectra are not in "
                               f"{run.ms1_features} (another TopFD run's file?), e.g. {sorted(unknown)[0]}")
        if not any((run.name, other.name) in offsets for other in study.runs):
            study.notes.append(f"{run.name}: no proteoform is identified with a feature both in it and in another "
                               "run, so its times cannot be aligned and nothing is matched in it")
        features = [feature for feature in features if feature.key not in used]
        by_mass = sorted(features, key=lambda feature: feature.mass)
        masses = [feature.mass for feature in by_mass]
        pairs = []
        for order, proteoform in enumerate(study.proteoforms):
            cell = study.cells[proteoform.id][run.name]
            if cell.identified:
                continue
            expected = expected_time(study, proteoform, run, offsets)
            if expected is None:
                continue
            for shift in range(-isotope_errors, isotope_errors + 1):
                target = proteoform.mass + shift * ISOTOPE_SPACING
                tolerance = proteoform.mass * ppm * 1e-6
                for feature in by_mass[bisect.bisect_left(masses, target - tolerance):]:
                    if feature.mass > target + tolerance:
                        break
                    error_ppm = (feature.mass - target) / proteoform.mass * 1e6
                    gap = abs(feature.apex - expected)
                    if gap <= window:
                        pairs.append((gap, abs(error_ppm), abs(shift), order, feature.line,
                                      proteoform, feature, expected, error_ppm, shift))
        pairs.sort(key=lambda pair: pair[:5])
        taken = set()
        for _, _, _, _, _, proteoform, feature, expected, error_ppm, shift in pairs:
            cell = study.cells[proteoform.id][run.name]
            if cell.matched is not None or feature.key in taken:
                continue
            taken.add(feature.key)
            cell.matched = (feature, expected, error_ppm, shift)


def expected_time(study, proteoform, run, offsets):
    """Where the proteoform should elute in `run`: the median over the other runs that identified it
    with a feature of that feature's apex time, moved by the runs' offset."""
    times = []
    for other in study.runs:
        if other is run:
            continue
        apex = study.cells[proteoform.id][other.name].apex
        offset = offsets.get((run.name, other.name))
        if apex is not None and offset is not None:
            times.append(apex + offset[0])
    return statistics.median(times) if times else None


# --- comparison --------------------------------------------------------------

def comparison_values(study, use_matched=True):
    """{proteoform id: {run: (intensity, "identified" | "matched")}} of the quantified cells."""
    values = {}
    for proteoform in study.proteoforms:
        row = {}
        for run in study.runs:
            cell = study.cells[proteoform.id][run.name]
            if cell.intensity is not None:
                row[run.name] = (cell.intensity, "identified")
            elif use_matched and cell.matched_intensity is not None:
                row[run.name] = (cell.matched_intensity, "matched")
        values[proteoform.id] = row
    return values


def run_medians(study, values):
    """Each run's normalization factor, on log2: over the proteoforms quantified in every run of
    the design, the median of the proteoform's log2 intensity in the run less its mean over the
    runs (the median of the run's ratios to a reference of all runs); when no proteoform is
    quantified in every run, the run's median log2 intensity over all the proteoforms quantified
    in it. Returns ({run: factor}, "every run" | "all")."""
    every = [row for row in values.values() if len(row) == len(study.runs)]
    medians = {}
    if every:
        references = [sum(math.log2(row[run.name][0]) for run in study.runs) / len(study.runs) for row in every]
        for run in study.runs:
            medians[run.name] = statistics.median(math.log2(row[run.name][0]) - reference
                                                  for row, reference in zip(every, references))
        return medians, "every run"
    for run in study.runs:
        logs = [math.log2(row[run.name][0]) for row in values.values() if run.name in row]
        medians[run.name] = statistics.median(logs) if logs else None
    return medians, "all"


def benjamini_hochberg(p_values):
    """Benjamini-Hochberg adjusted p-values (q-values), in the order given."""
    m = len(p_values)
    order = sorted(range(m), key=lambda i: p_values[i])
    q = [0.0] * m
    running = 1.0
    for rank in range(m, 0, -1):
        i = order[rank - 1]
        running = min(running, p_values[i] * m / rank)
        q[i] = running
    return q


class Comparison:
    def __init__(self, proteoform, runs_by_group, means, fold_change, p_value, identified, matched):
        self.proteoform, self.runs_by_group, self.means = proteoform, runs_by_group, means
        self.fold_change, self.p_value, self.identified, self.matched = fold_change, p_value, identified, matched
        self.q_value = None


def compare(study, min_runs, use_matched=True):
    """Welch's t-test on the median-normalized log2 intensities of each proteoform quantified in at
    least min_runs runs of each group; log2 fold change = second group's mean less the first's."""
    from scipy import stats

    values = comparison_values(study, use_matched)
    medians, basis = run_medians(study, values)
    known = [median for median in medians.values() if median is not None]
    centre = sum(known) / len(known) if known else 0.0
    results = []
    for proteoform in study.proteoforms:
        row = values[proteoform.id]
        logs, used = {}, {}
        for group in study.groups:
            used[group] = [run.name for run in study.runs if run.group == group and run.name in row]
            logs[group] = [math.log2(row[name][0]) - medians[name] + centre for name in used[group]]
        if any(len(used[group]) < min_runs for group in study.groups):
            continue
        first, second = study.groups
        means = {group: sum(logs[group]) / len(logs[group]) for group in study.groups}
        fold_change = means[second] - means[first]
        p_value = None
        # Both groups without spread (to rounding) leave the t statistic undefined: not tested.
        if any(statistics.pstdev(logs[group]) > CONSTANT_SPREAD for group in study.groups):
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", RuntimeWarning)
                p_value = float(stats.ttest_ind(logs[second], logs[first], equal_var=False).pvalue)
            if not math.isfinite(p_value):
                p_value = None
        kinds = [row[name][1] for group in study.groups for name in used[group]]
        results.append(Comparison(proteoform, used, means, fold_change, p_value,
                                  kinds.count("identified"), kinds.count("matched")))
    tested = [result for result in results if result.p_value is not None]
    for result, q in zip(tested, benjamini_hochberg([result.p_value for result in tested])):
        result.q_value = q
    return results, medians, basis, centre
