"""workflow/scripts/tessaline_study.py on the small study in data/study-basic.

The study: runs a1, a2, a3 (control) and b1, b2, b3 (treated). b2's times run
about 200 s late; b3 has no MS1 feature file. What each proteoform is there
for is said beside the cases below; data/study-basic/README.md lays the
fixture out.

    python3 -m unittest discover -s tests/workflow -p 'study_*_test.py'
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SCRIPTS = os.path.join(SOURCE, "workflow", "scripts")
TOOL = os.path.join(SCRIPTS, "tessaline_study.py")
FIXTURE = os.path.join(HERE, "data", "study-basic")
OUTPUTS = ("abundances.tsv", "comparison.tsv", "study.html")

sys.path.insert(0, SCRIPTS)
import study_tables  # noqa: E402


def read_tsv(path):
    with open(path, newline="") as handle:
        return {row["proteoform_id"]: row for row in csv.DictReader(handle, delimiter="\t")}


class StudyCase(unittest.TestCase):
    """A fresh copy of the fixture for each test; the tool runs in it."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="study-test-")
        self.folder = os.path.join(self.scratch, "study-basic")
        shutil.copytree(FIXTURE, self.folder)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_tool(self, *options, design="design.tsv"):
        command = [sys.executable, TOOL, "--study", "study", "--design", design, *options]
        return subprocess.run(command, cwd=self.folder, capture_output=True, text=True)

    def run_ok(self, *options):
        done = self.run_tool(*options)
        self.assertEqual(done.returncode, 0, done.stderr)
        return (read_tsv(os.path.join(self.folder, "study", "abundances.tsv")),
                read_tsv(os.path.join(self.folder, "study", "comparison.tsv")))

    def fresh(self):
        shutil.rmtree(self.folder)
        shutil.copytree(FIXTURE, self.folder)

    def edit(self, relative, line, old, new):
        """Replaces `old` by `new` on one line (1-based) of a fixture file, or on every line when
        line is None."""
        path = os.path.join(self.folder, relative)
        with open(path) as handle:
            lines = handle.read().split("\n")
        for number in [line] if line is not None else range(1, len(lines) + 1):
            if line is not None:
                self.assertIn(old, lines[number - 1], f"{relative} line {number}")
            lines[number - 1] = lines[number - 1].replace(old, new, 1)
        with open(path, "w") as handle:
            handle.write("\n".join(lines))


class Abundances(StudyCase):
    # (proteoform, column, value, why)
    CELLS = [
        ("1", "a1", "128", "spectra 1 and 2 share feature 101 (100), spectrum 3 has 102 (28); 4 has none"),
        ("3", "a2", "800", "spectra 3 and 6 share feature 203: counted once"),
        ("6", "b2", "300", "two spectra, one feature (503)"),
        ("3", "b2_matched", "4000", "feature 550, 5 s from the expected time once b2 is aligned (205 s before)"),
        ("6", "a1_matched", "45", "feature 150 (one isotope heavy, 5 s off) beats 151 (exact mass, 40 s off)"),
        ("2", "b2_matched", "NA", "feature 551 has the mass but is 135 s from the expected time"),
        ("6", "a2_matched", "NA", "feature 250 has the mass but is about 500 s off"),
        ("7", "b2_matched", "NA", "feature 503 has the mass and time but is P6's, identified in b2"),
        ("6", "b1", "NA", "identified in b1 without a feature"),
        ("6", "b1_matched", "NA", "identified in b1: not matched, though feature 450 fits"),
        ("2", "b3_matched", "NA", "b3 has no MS1 feature file"),
    ]

    def test_cells(self):
        abundances, _ = self.run_ok()
        for proteoform, column, value, why in self.CELLS:
            with self.subTest(proteoform=proteoform, column=column):
                self.assertEqual(abundances[proteoform][column], value, why)

    def test_rows_and_columns(self):
        abundances, _ = self.run_ok()
        # 4 is above the FDR (q 0.02), 8 is a decoy.
        self.assertEqual(sorted(abundances, key=int), ["1", "2", "3", "5", "6", "7", "10", "11"])
        runs = ["a1", "a2", "a3", "b1", "b2", "b3"]
        self.assertEqual(list(abundances["1"]),
                         ["proteoform_id", "protein", "proteoform", "proteoform_mass", "proteoform_q_value"]
                         + runs + [f"{run}_matched" for run in runs] + ["merged_proteoform_ids"])
        self.assertEqual(abundances["1"]["proteoform_mass"], "10000.0000")

    def test_proteoforms_of_one_feature_are_one_row(self):
        # Proteoform 12, another reading of P1, shares P1's feature 101 in a1: merged into
        # proteoform 1, the feature counted once. Of another protein, it would stay apart.
        abundances, _ = self.run_ok()
        self.assertNotIn("12", abundances)
        self.assertEqual(abundances["1"]["merged_proteoform_ids"], "12")
        self.assertEqual(abundances["1"]["a1"], "128")
        self.assertEqual(abundances["2"]["merged_proteoform_ids"], "")
        self.fresh()
        self.edit("study/proteoforms.tsv", 12, "\tP00001\t", "\tP00012\t")
        abundances, _ = self.run_ok()
        self.assertEqual(abundances["12"]["a1"], "100")
        self.assertEqual(abundances["1"]["merged_proteoform_ids"], "")
        # The reading with fewer unexplained shifts names the row, however significant.
        self.fresh()
        self.edit("study/proteoforms.tsv", 2, "\tMAKGEQRT\t", "\t(MA)[-0.984]KGEQRT\t")
        abundances, _ = self.run_ok()
        self.assertNotIn("1", abundances)
        self.assertEqual(abundances["12"]["merged_proteoform_ids"], "1")
        self.assertEqual(abundances["12"]["a1"], "128")

    def test_decoys_left_out(self):
        # P8's one spectrum (a1:10) is a decoy hit: named DECOY_ and marked decoy in prsms.tsv.
        # Either alone keeps it out.
        cases = [("study/a1/prsms.tsv", 11, "DECOY_P00008\t1\t", "DECOY_P00008\t0\t"),
                 ("study/proteoforms.tsv", 4, "DECOY_P00008", "P00008")]
        for relative, line, old, new in cases:
            with self.subTest(file=relative):
                self.fresh()
                self.edit(relative, line, old, new)
                abundances, _ = self.run_ok()
                self.assertNotIn("8", abundances)

    def test_never_imputed(self):
        # The cells with a value are exactly the identified ones with a feature and the two matches.
        abundances, _ = self.run_ok()
        filled = {(p, column) for p, row in abundances.items() for column, value in row.items() if value != "NA"
                  and column not in ("proteoform_id", "protein", "proteoform", "proteoform_mass",
                                     "proteoform_q_value", "merged_proteoform_ids")}
        identified = {(p, run) for p in ("1", "5") for run in ("a1", "a2", "a3", "b1", "b2", "b3")}
        identified |= {(p, run) for p in ("2", "3", "7", "10", "11") for run in ("a1", "a2", "a3", "b1", "b3")}
        identified |= {("6", "b2")}
        self.assertEqual(filled, identified | {("3", "b2_matched"), ("6", "a1_matched")})

    # (options, proteoform, column, value, why)
    OPTIONS = [
        (["--no-match"], "3", "b2_matched", "NA", "no match between runs"),
        (["--no-match"], "6", "a1_matched", "NA", "no match between runs"),
        (["--isotope-errors", "0"], "6", "a1_matched", "60", "only the exact mass: feature 151"),
        (["--match-window", "4"], "3", "b2_matched", "NA", "5 s off is outside 4 s"),
        (["--match-window", "140"], "2", "b2_matched", "777", "135 s off is inside 140 s"),
        (["--match-ppm", "1.5"], "3", "b2_matched", "NA", "feature 550 is 2 ppm heavy"),
        (["--fdr", "0.05"], "4", "a1", "5000", "q 0.02 is in at FDR 0.05"),
    ]

    def test_options(self):
        for options, proteoform, column, value, why in self.OPTIONS:
            with self.subTest(options=options, proteoform=proteoform, column=column):
                abundances, _ = self.run_ok(*options)
                self.assertEqual(abundances[proteoform][column], value, why)

    def test_matched_feature_goes_to_closest_proteoform(self):
        # Feature 550 is also wanted by a new proteoform P9 of about its mass, listed before P3 and
        # seen in a1 at 2050 s, so expected in b2 45 s from the feature (P3: 5 s). P3 keeps it.
        path = os.path.join(self.folder, "study", "proteoforms.tsv")
        with open(path) as handle:
            lines = handle.read().splitlines()
        lines.insert(1, "9\tP00009\t1\t8\tMSTNPKPA\t15000.0100\t30\t1.00e-10\t0.0005\t0.0005\t1\ta1:11\tProtein 9\t\t")
        with open(path, "w") as handle:
            handle.write("\n".join(lines) + "\n")
        path = os.path.join(self.folder, "study", "a1", "prsms.tsv")
        with open(path) as handle:
            lines = handle.read().splitlines()
        header = lines[0].split("\t")
        row = dict(zip(header, lines[6].split("\t")))  # spectrum 6, P3 in a1
        row.update(spectrum_id="11", protein="P00009", feature_id="109", feature_apex_time="2050")
        with open(path, "a") as handle:
            handle.write("\t".join(row[column] for column in header) + "\n")
        abundances, _ = self.run_ok()
        self.assertEqual(abundances["3"]["b2_matched"], "4000")
        self.assertEqual(abundances["9"]["b2_matched"], "NA")
        # Without P3 in the way, P9 gets it: the feature was within its tolerances.
        abundances, _ = self.run_ok("--fdr", "0.001")
        self.assertEqual(abundances["9"]["b2_matched"], "4000")


class Comparison(StudyCase):
    def test_welch_by_hand(self):
        # P2: control a1 a2 a3, treated b1 b3 (NA in b2). The runs' factors come from P1, P3 and
        # P5, the proteoforms in all six runs (P3 matched in b2): each one's log2 intensity in a
        # run less its mean over the six runs (P1 8.457500, P3 10.220129, P5 9.337903), and of
        # the three the median, in a1 P5's, in b2 P1's, elsewhere P3's: -1.372118, -0.576273,
        # -0.991310, 0.330618, 1.356282, 0.745655; their mean c = -0.084525. Normalized, log2
        # less the run's factor plus c: control 1000, 1500, 1200 -> 11.253378, 11.042495,
        # 11.135605; treated 2500, 3000 -> 10.872570, 10.720567. Means 11.143826 and 10.796569,
        # difference -0.347257; Welch: t = -3.562954, p = 0.059613.
        _, comparison = self.run_ok()
        row = comparison["2"]
        self.assertAlmostEqual(float(row["log2_fold_change"]), -0.347257, places=5)
        self.assertAlmostEqual(float(row["mean_log2_control"]), 11.143826, places=5)
        self.assertAlmostEqual(float(row["mean_log2_treated"]), 10.796569, places=5)
        self.assertAlmostEqual(float(row["p_value"]), 0.059613, places=5)
        self.assertEqual((row["runs_control"], row["runs_treated"]), ("a1,a2,a3", "b1,b3"))
        self.assertEqual((row["identified"], row["matched"]), ("5", "0"))

    def test_rows(self):
        # (options, proteoforms compared, why)
        cases = [
            ([], ["1", "2", "3", "5", "7", "10", "11"], "P6 is in one control run (matched) only"),
            (["--min-runs", "3"], ["1", "3", "5"], "P2, P7, P10 and P11 are in two treated runs"),
            (["--no-match"], ["1", "2", "3", "5", "7", "10", "11"], "P3 without its match is in two treated runs"),
        ]
        for options, expected, why in cases:
            with self.subTest(options=options):
                _, comparison = self.run_ok(*options)
                self.assertEqual(sorted(comparison, key=int), expected, why)

    def test_no_match_compares_identified_only(self):
        _, comparison = self.run_ok("--no-match")
        self.assertEqual((comparison["3"]["runs_treated"], comparison["3"]["matched"]), ("b1,b3", "0"))

    def test_matched_values_counted_and_flagged(self):
        _, comparison = self.run_ok()
        self.assertEqual(comparison["3"]["runs_treated"], "b1,b2,b3")
        self.assertEqual((comparison["3"]["identified"], comparison["3"]["matched"]), ("5", "1"))

    def test_numerator_is_second_group(self):
        # The design's rows reversed name "treated" first: the fold changes change sign.
        _, before = self.run_ok()
        path = os.path.join(self.folder, "design.tsv")
        with open(path) as handle:
            lines = handle.read().splitlines()
        with open(path, "w") as handle:
            handle.write("\n".join([lines[0]] + lines[:0:-1]) + "\n")
        _, after = self.run_ok()
        self.assertIn("mean_log2_treated", after["2"])
        for proteoform in before:
            self.assertAlmostEqual(float(after[proteoform]["log2_fold_change"]),
                                   -float(before[proteoform]["log2_fold_change"]), places=5)

    def test_q_values_over_the_tested(self):
        _, comparison = self.run_ok()
        p = {key: float(row["p_value"]) for key, row in comparison.items()}
        q = {key: float(row["q_value"]) for key, row in comparison.items()}
        # p: P10 0.00039, P7 0.0443, P2 0.0596, P11 0.1798, P1 0.2241, P5 0.5125, P3 0.5637
        # (ranks 1-7 of 7). P10 keeps its own p * 7; P2's p * 7/3 = 0.1391 caps P7's 0.1549;
        # P1's p * 7/5 = 0.3137 caps P11's 0.3147; P3's p * 7/7 caps P5's 0.5979.
        self.assertAlmostEqual(q["10"] / p["10"], 7, places=3)
        self.assertAlmostEqual(q["2"], p["2"] * 7 / 3, places=5)
        self.assertAlmostEqual(q["7"], q["2"], places=5)
        self.assertAlmostEqual(q["1"], p["1"] * 7 / 5, places=5)
        self.assertAlmostEqual(q["11"], q["1"], places=5)
        self.assertAlmostEqual(q["3"], p["3"], places=5)
        self.assertAlmostEqual(q["5"], q["3"], places=5)


class BenjaminiHochberg(unittest.TestCase):
    # (p-values, q-values worked out by hand: p * m / rank, then the running minimum from the top)
    CASES = [
        ([0.01, 0.04, 0.03, 0.005, 0.5], [0.025, 0.05, 0.05, 0.025, 0.5]),
        ([0.02, 0.021], [0.021, 0.021]),
        ([0.3], [0.3]),
        ([0.9, 0.8], [0.9, 0.9]),
        ([0.01, 0.01, 0.01], [0.01, 0.01, 0.01]),
        ([], []),
    ]

    def test_table(self):
        for p_values, expected in self.CASES:
            with self.subTest(p=p_values):
                got = study_tables.benjamini_hochberg(p_values)
                self.assertEqual(len(got), len(expected))
                for value, want in zip(got, expected):
                    self.assertAlmostEqual(value, want, places=12)


class Errors(StudyCase):
    # (file, line, old text, new text, exit status, message expected in stderr)
    CASES = [
        ("design.tsv", 1, "group", "groups", 1, "design.tsv, line 1: no column 'group'"),
        ("design.tsv", None, "treated", "control", 1, "exactly two groups; the design has 1 (control)"),
        ("design.tsv", 7, "treated", "other", 1, "exactly two groups; the design has 3 (control, treated, other)"),
        ("design.tsv", 5, "b1\t", "b9\t", 1, "design.tsv, line 5: run 'b9': the study has no"),
        ("design.tsv", 3, "a2\t", "a1\t", 1, "design.tsv, line 3: run 'a1' is already on line 2"),
        ("design.tsv", 2, "features/a1_ms1.feature", "features/none.feature", 1,
         "design.tsv, line 2: ms1_features 'features/none.feature': no such file"),
        ("study/b1/prsms.tsv", 3, "\t2500\t", "\t25x0\t", 1,
         "b1/prsms.tsv, line 3: feature_intensity '25x0' is not a number"),
        ("study/b1/prsms.tsv", 3, "\t2500\t", "\t-2500\t", 1, "b1/prsms.tsv, line 3: feature_intensity '-2500' is below 0"),
        ("study/a1/prsms.tsv", 3, "\t100\t1000", "\t101\t1000", 1,
         "a1/prsms.tsv, line 3: feature 101 has another intensity or apex time than on line 2"),
        ("study/a1/prsms.tsv", 1, "feature_apex_time", "apex", 1, "a1/prsms.tsv, line 1: no column 'feature_apex_time'"),
        ("study/proteoforms.tsv", 3, "12000.0000", "12000.0000x", 1,
         "proteoforms.tsv, line 3: proteoform_mass '12000.0000x' is not a number"),
        ("study/proteoforms.tsv", 3, "a1:5,", "a1:55,", 1,
         "proteoforms.tsv, line 3: spectrum a1:55 is not in"),
        ("study/proteoforms.tsv", 3, "a1:5,", "a1-5,", 1,
         "proteoforms.tsv, line 3: spectrum_ids entry 'a1-5' is not <run>:<spectrum_id>"),
        ("features/b2_ms1.feature", 1, "Time_apex", "Apex", 1, "b2_ms1.feature, line 1: no column 'Time_apex'"),
        ("features/b2_ms1.feature", 5, "15000.03000", "15000,03", 1,
         "b2_ms1.feature, line 5: Mass '15000,03' is not a number"),
        ("features/b2_ms1.feature", 6, "0\t551\t", "0\t550\t", 1, "b2_ms1.feature, line 6: feature 550 is already on line 5"),
        ("features/b2_ms1.feature", 4, "\t300\t", "\t300\t\t", 1, "b2_ms1.feature, line 4: 12 fields where the header has 11"),
    ]

    def test_bad_input(self):
        for relative, line, old, new, status, message in self.CASES:
            with self.subTest(file=relative, line=line, new=new):
                self.fresh()
                self.edit(relative, line, old, new)
                done = self.run_tool()
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                for name in OUTPUTS:
                    self.assertFalse(os.path.exists(os.path.join(self.folder, "study", name)), name)
                self.assertEqual([name for name in os.listdir(os.path.join(self.folder, "study"))
                                  if name.startswith(".")], [])

    # (options, message expected in stderr)
    USAGE = [
        (["--min-runs", "1"], "--min-runs must be at least 2"),
        (["--match-ppm", "0"], "--match-ppm must be a number above 0"),
        (["--fdr", "1.5"], "--fdr must be above 0 and at most 1"),
        (["--match-window", "x"], "invalid float value"),
    ]

    def test_usage(self):
        for options, message in self.USAGE:
            with self.subTest(options=options):
                done = self.run_tool(*options)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)
        done = subprocess.run([sys.executable, TOOL, "--study", "study"], cwd=self.folder, capture_output=True,
                              text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("--design", done.stderr)

    def test_earlier_files_kept_on_error(self):
        self.run_ok()
        with open(os.path.join(self.folder, "study", "abundances.tsv")) as handle:
            before = handle.read()
        self.edit("design.tsv", 1, "group", "groups")
        self.assertEqual(self.run_tool().returncode, 1)
        with open(os.path.join(self.folder, "study", "abundances.tsv")) as handle:
            self.assertEqual(handle.read(), before)


if __name__ == "__main__":
    unittest.main()
