/*
 * Synthetic spectra are made from proteoforms whose ends, terminal form and shifts are known, and
 * the tests check that the matcher, or the reading of the precursor's isotope, gives these back.
 * The matching tests share one path: a seeded generator yields a random database, the random match
 * model is built from it, the matcher takes that model, and a chance level computed from the
 * spectrum is handed to match(). The model is built only once the proteins and settings are final,
 * since it depends on both. One generator feeds proteins, proteoforms and spectra in turn, so an
 * extra draw changes the data drawn after it in that test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "confidence/search_confidence.h"
#include "input/search_inputs.h"
#include "match/proteoform_match.h"
#include "output/proforma.h"
#include "support/proforma_mass.h"
#include "support/search_fixtures.h"

namespace tessaline::search {
namespace {

SearchSettings defaultSettings() { return SearchSettings{}; }

TEST(ProteoformMatch, RecoversFormsEndsAndShiftsOfSyntheticProteoforms) {
  const Config config = searchConfig({});
  std::mt19937 random(5);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30);
  SearchSettings settings = defaultSettings();
  // The matcher below gets an empty PTM list, so each shift has to come out as unexplained. The
  // limit is set before the model and the matcher are built because both take the settings.
  settings.maxUnexplained = 2;
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, settings);
  const ProteoformMatcher matcher(config, {}, settings, model);
  for (const testing::ProteoformKind& kind : testing::proteoformKinds()) {
    for (int trial = 0; trial < 5; ++trial) {
      const SearchProtein& truth = proteins[random() % proteins.size()];
      const auto form = testing::proteoformOf(truth, kind, random);
      const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.4, 30);
      MatchStats stats;
      const ChanceLevel chance = chanceLevelOf(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0, model);
      // The two numbers after the spectrum are the index of the precursor mass and the isotopes by
      // which that mass is reported too heavy. Both are 0 here: the first precursor, taken as it
      // stands.
      const auto id = matcher.match(spectrum, 0, 0, truth, chance, stats);
      const std::string label = std::string(kind.name) + ", trial " + std::to_string(trial);
      ASSERT_TRUE(id) << label;
      EXPECT_EQ(id->firstResidue, form.first) << label;
      EXPECT_EQ(id->lastResidue, form.last) << label;
      // The mass is compared rather than the form itself, so two forms that add the same mass to
      // this sequence count as equal here.
      EXPECT_EQ(effectOn(id->nTermForm, truth.sequence)->addedMass, kind.nTermMass) << label;
      ASSERT_EQ(id->unexplainedShifts, static_cast<int>(kind.shifts.size()))
          << label << ": " << proformaOf(*id, truth, {}, {}) << " score " << id->score << " first " << id->firstResidue
          << " last " << id->lastResidue << " " << nameOf(id->nTermForm);
      // A fatal check, because the loop below indexes the found shifts by the positions of the
      // true ones.
      ASSERT_EQ(id->shifts.size(), form.shifts.size()) << label;
      for (std::size_t s = 0; s < form.shifts.size(); ++s) {
        // A shift is placed on a range of residues, not on one: the fragments only show between
        // which cuts the mass changes. The range is right when it contains the true residue, so a
        // true residue 12 passes with 10 to 14 and fails with 13 to 14.
        EXPECT_LE(id->shifts[s].first, form.shifts[s].residue) << label;
        EXPECT_GE(id->shifts[s].last, form.shifts[s].residue) << label;
        EXPECT_NEAR(id->shifts[s].mass, form.shifts[s].mass, 0.05) << label;
      }
      EXPECT_NEAR(id->proteoformMass, tessaline::testing::proteoformMass(form), 0.02) << label;
      // The ProForma text weighs what the table says, to the rounding of its
      // masses.
      const std::string proforma = proformaOf(*id, truth, {}, {});
      // A mass written with three decimals is off by at most 0.0005. The bound grants 0.0006 for
      // each shift and once more for the rest, so 0.0006 without shifts and 0.0018 with two.
      EXPECT_NEAR(tessaline::testing::proformaMass(proforma), id->proteoformMass, 0.0006 * (1 + id->shifts.size()))
          << label << ": " << proforma;
    }
  }
}

TEST(ProteoformMatch, AlignsSpectraOfEveryActivationWithTheirOwnIons) {
  // The fragments of an HCD, EThcD or UVPD spectrum are named by their ion
  // types, each weighing what its type predicts for the proteoform found.
  // Matched cuts on one diagonal may drift by their tolerances from step to
  // step, so a peak lies within half a dalton of its prediction; any two ion
  // types on one side differ by a hydrogen (1.008) or more.
  const Config config = searchConfig({});
  std::mt19937 random(9);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30);
  const SearchSettings settings = defaultSettings();
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, settings);
  const ProteoformMatcher matcher(config, {}, settings, model);
  for (const Activation activation : {Activation::HCD, Activation::ETHCD, Activation::UVPD}) {
    const std::span<const Ion> ions = ionsOf(activation);
    for (const testing::ProteoformKind& kind : testing::proteoformKinds()) {
      // The settings keep their default limit on unexplained shifts, unlike the test above, which
      // raises it to 2. The skip comes before the draws, so a skipped kind uses no random numbers.
      if (kind.shifts.size() > 1) continue;
      const SearchProtein& truth = proteins[random() % proteins.size()];
      const auto form = testing::proteoformOf(truth, kind, random);
      const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.4, 30, activation);
      MatchStats stats;
      // The chance level has to be computed with the same ions the spectrum was made with, as they
      // decide which cut masses its peaks are read as.
      const ChanceLevel chance = chanceLevelOf(spectrum.peaks, ions, spectrum.precursorMasses[0], 10.0, model);
      const auto id = matcher.match(spectrum, 0, 0, truth, chance, stats);
      ASSERT_TRUE(id) << activationName(activation) << ", " << kind.name;
      // The label dereferences the result, so it can only be built after the check that there is
      // one.
      const std::string label = std::string(activationName(activation)) + ", " + kind.name + ": " +
                                proformaOf(*id, truth, {}, {}) + " (true first residue " + std::to_string(form.first) + ")";
      EXPECT_EQ(id->firstResidue, form.first) << label;
      EXPECT_EQ(id->lastResidue, form.last) << label;
      EXPECT_NEAR(id->proteoformMass, tessaline::testing::proteoformMass(form), 0.02) << label;
      std::vector<bool> typeSeen(NUM_IONS, false);
      for (const MatchedFragment& fragment : id->fragments) {
        // A fragment may only carry an ion type of this activation; a c ion named in an HCD
        // spectrum would fail here.
        EXPECT_NE(std::find(ions.begin(), ions.end(), fragment.ion), ions.end()) << label;
        typeSeen[static_cast<std::size_t>(fragment.ion)] = true;
        // The fragment's peak is an index into the peaks of the spectrum passed to match().
        const double observed = spectrum.peaks[static_cast<std::size_t>(fragment.peak)].mass;
        EXPECT_NEAR(observed, fragment.theoretical, 0.5) << label << ": " << ionType(fragment.ion).label;
      }
      // The checks in the loop above would also pass if a whole ion type were never matched. This
      // one asks for at least one fragment of each type the activation yields.
      for (const Ion ion : ions) EXPECT_TRUE(typeSeen[static_cast<std::size_t>(ion)]) << label << ": " << ionType(ion).label;
    }
  }
}

TEST(ProteoformMatch, AnAlignmentOfTheStrongestPeaksAloneMeasuresChanceOnThem) {
  // With cells for only some of its peaks the alignment reads the strongest;
  // a random protein could match only their cut masses, so its chance level
  // is theirs, not the whole spectrum's (a UVPD spectrum, read as eight ion
  // types, is aligned so).
  const Config config = searchConfig({});
  std::mt19937 random(11);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30);
  const SearchSettings settings = defaultSettings();
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, settings);
  const ProteoformMatcher matcher(config, {}, settings, model);
  const SearchProtein& truth = proteins[3];
  const auto form = testing::proteoformOf(truth, testing::proteoformKinds().front(), random);
  const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.4, 30);
  const ChanceLevel whole = chanceLevelOf(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0, model);
  MatchStats stats;
  const auto all = matcher.match(spectrum, 0, 0, truth, whole, stats);
  ASSERT_TRUE(all);
  // With no cell bound passed, the alignment must use as many cut masses as the chance level
  // counted, which shows that no peak was dropped; the expected random matches are then the same
  // too.
  EXPECT_EQ(all->cutMasses, static_cast<int>(whole.cuts));
  EXPECT_DOUBLE_EQ(all->randomMatches, whole.lambda);
  // The chance level passed in is still that of the whole spectrum, so the lower values expected
  // below can only come from match() measuring it again on the peaks it kept. The cells of an
  // alignment grow with its peaks, so a 256th of the bound leaves room for only a few of them.
  const auto strongest = matcher.match(spectrum, 0, 0, truth, whole, stats, MAX_ALIGNMENT_CELLS / 256);
  ASSERT_TRUE(strongest);
  // Asking for less than half, not merely less, makes sure the bound really took effect.
  EXPECT_LT(strongest->cutMasses, all->cutMasses / 2);
  EXPECT_LT(strongest->randomMatches, whole.lambda / 2);
}

TEST(ProteoformMatch, FindsTheStartWhenAModificationSitsNextToIt) {
  // A PTM a few residues from the N-terminus leaves few cuts on the start's
  // own diagonal; the start is still the one aligned.
  const Config config = searchConfig({});
  std::mt19937 random(17);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30);
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, defaultSettings());
  // The common PTMs are known to this matcher, so a modification close to the start can be aligned
  // as a known shift.
  const ProteoformMatcher matcher(config, testing::commonPtms(config), defaultSettings(), model);
  for (std::size_t k = 0; k < 2; ++k) {
    const testing::ProteoformKind& kind = testing::hardProteoformKinds()[k];
    for (int trial = 0; trial < 6; ++trial) {
      const SearchProtein& truth = proteins[random() % proteins.size()];
      const auto form = testing::proteoformOf(truth, kind, random);
      const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.35, 30);
      MatchStats stats;
      const ChanceLevel chance = chanceLevelOf(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0, model);
      const auto id = matcher.match(spectrum, 0, 0, truth, chance, stats);
      const std::string label = std::string(kind.name) + ", trial " + std::to_string(trial);
      ASSERT_TRUE(id) << label;
      // The statistics are new in each trial, so this counts the alignments of one call: the right
      // start has to be found in a single fill, not by aligning again from another start.
      EXPECT_EQ(stats.fills, 1u) << label;
      EXPECT_EQ(id->firstResidue, form.first) << label;
      EXPECT_EQ(id->lastResidue, form.last) << label;
      EXPECT_EQ(effectOn(id->nTermForm, truth.sequence)->addedMass, kind.nTermMass) << label;
    }
  }
}

TEST(ProteoformMatch, ReportedPrecursorOffByAnIsotopeIsRead) {
  const Config config = searchConfig({});
  std::mt19937 random(8);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 1);
  tessaline::testing::SyntheticProteoform form;
  form.protein = proteins[0].sequence;
  // Residues count from 1, so the proteoform begins after the first residue, which is why the form
  // expected at the end is NME. The last residue is not set and stays at the end of the protein.
  form.first = 2;
  SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.6, 10);
  // Reported less true, in isotopes: -1 to 2 are read.
  const double truth = spectrum.precursorMasses[0];
  for (const auto& [off, read] : std::vector<std::pair<int, int>>{{-1, -1}, {0, 0}, {1, 1}, {2, 2}}) {
    // The second number of each pair is what must be read back: a mass reported two spacings too
    // heavy reads as 2, one reported a spacing too light as -1.
    const double reported = truth + off * ISOTOPE_SPACING;
    EXPECT_EQ(isotopeShiftOf(spectrum.peaks, ionsOf(Activation::ETD), reported, 10.0), read) << off;
  }
  // From here on the spectrum itself reports its precursor one isotope too heavy.
  spectrum.precursorMasses[0] += ISOTOPE_SPACING;
  EXPECT_EQ(isotopeShiftOf(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0), 1);
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, defaultSettings());
  const ProteoformMatcher matcher(config, {}, defaultSettings(), model);
  MatchStats stats;
  // match() gets the uncorrected spectrum and the isotope shift 1, while the chance level takes a
  // mass already corrected by one spacing. Both must mean the same precursor mass.
  const double corrected = spectrum.precursorMasses[0] - ISOTOPE_SPACING;
  const auto id = matcher.match(spectrum, 0, 1, proteins[0], chanceLevelOf(spectrum.peaks, ionsOf(Activation::ETD), corrected, 10.0, model),
                                stats);
  ASSERT_TRUE(id);
  // If the extra isotope were not taken off, the proteoform would seem about a dalton too heavy,
  // and that dalton would have to show up as a shift.
  EXPECT_EQ(id->unexplainedShifts, 0);
  EXPECT_EQ(id->nTermForm, NTermForm::NME);
}

TEST(ProteoformMatch, IsotopeOfTheReportedPrecursorIsReadFromTheIonPairsOfEachActivation) {
  // b and y (or a and x, ...) ions of one cut add up to the precursor as c
  // and z ions do; read as another activation's ions they say nothing.
  const Config config = searchConfig({});
  std::mt19937 random(8);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 1);
  tessaline::testing::SyntheticProteoform form;
  form.protein = proteins[0].sequence;
  form.first = 2;
  for (const Activation activation : {Activation::HCD, Activation::ETHCD, Activation::UVPD}) {
    SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.6, 10, activation);
    spectrum.precursorMasses[0] += ISOTOPE_SPACING;
    EXPECT_EQ(isotopeShiftOf(spectrum.peaks, ionsOf(activation), spectrum.precursorMasses[0], 10.0), 1)
        << activationName(activation);
    // The mass already stands one spacing too high, so taking off two leaves it one too low, hence
    // the -1 expected next.
    spectrum.precursorMasses[0] -= 2 * ISOTOPE_SPACING;
    EXPECT_EQ(isotopeShiftOf(spectrum.peaks, ionsOf(activation), spectrum.precursorMasses[0], 10.0), -1)
        << activationName(activation);
  }
  // b and y ions read as c and z agree one hydrogen off the precursor: never
  // at its true isotope.
  SearchSpectrum hcd = tessaline::testing::syntheticSpectrum(form, random, 0.6, 10, Activation::HCD);
  hcd.precursorMasses[0] += ISOTOPE_SPACING;
  // Only the true answer, 1, is ruled out; which other value comes back is left open.
  EXPECT_NE(isotopeShiftOf(hcd.peaks, ionsOf(Activation::ETD), hcd.precursorMasses[0], 10.0), 1);
}

// Selenocysteine and pyrrolysine are aligned as residues of their own: a
// known PTM sits on a U (a residue index past the tessaline tool's 24), and
// the proteoform weighs their masses.
TEST(ProteoformMatch, SelenocysteineAndPyrrolysineAreAlignedWithTheirMasses) {
  const Config config = searchConfig({});
  std::mt19937 random(23);
  std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30);
  std::string sequence = tessaline::testing::randomProtein(random, 90);
  // Indices here count from 0 and residues from 1: index 30 is residue 31, which carries the shift
  // below, and indices 59 and 60 put O and U side by side, the "OU" looked for in the text.
  sequence[30] = 'U';
  sequence[59] = 'O';
  sequence[60] = 'U';
  SearchProtein seleno;
  // Taken before the protein is appended, so its order equals its index in the vector.
  seleno.order = proteins.size();
  seleno.accession = "SELENO";
  seleno.sequence = sequence;
  // The prefix masses are computed after the letters are replaced; earlier, they would hold the
  // masses of the residues that stood there before.
  seleno.prefixMasses = prefixMassesOf(sequence, config);
  proteins.push_back(seleno);
  // The PTM is allowed on U alone. The sequence has a second U at residue 61, so the fragments
  // have to tell the two apart.
  const std::vector<PtmDefinition> ptms = {tessaline::testing::ptm({config.indexOfChar('U')}, 15.994915, "Oxidation")};
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, defaultSettings());
  const ProteoformMatcher matcher(config, ptms, defaultSettings(), model);
  tessaline::testing::SyntheticProteoform form;
  form.protein = sequence;
  form.shifts = {{31, 15.994915}};
  const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.6, 20);
  MatchStats stats;
  const ChanceLevel chance = chanceLevelOf(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0, model);
  const auto id = matcher.match(spectrum, 0, 0, seleno, chance, stats);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->firstResidue, 1);
  EXPECT_EQ(id->lastResidue, 90);
  EXPECT_EQ(id->unexplainedShifts, 0);
  ASSERT_EQ(id->shifts.size(), 1u);
  EXPECT_TRUE(id->shifts[0].known);
  EXPECT_LE(id->shifts[0].first, 31);
  EXPECT_GE(id->shifts[0].last, 31);
  EXPECT_NEAR(id->proteoformMass, tessaline::testing::proteoformMass(form), 0.02);
  const std::string proforma = proformaOf(*id, seleno, ptms, {});
  EXPECT_NE(proforma.find("OU"), std::string::npos) << proforma;
  // The text is weighed apart from the matcher, so both have to agree on the masses of U and O.
  EXPECT_NEAR(tessaline::testing::proformaMass(proforma), id->proteoformMass, 0.001) << proforma;
}

}  // namespace
}  // namespace tessaline::search
