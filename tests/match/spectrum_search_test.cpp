#include "match/spectrum_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "confidence/search_confidence.h"
#include "filter/spectrum_cuts.h"
#include "support/search_fixtures.h"

namespace tessaline::search {
namespace {

class SpectrumSearchTest : public ::testing::Test {
 protected:
  Config config = searchConfig({});
  std::mt19937 random{23};
  std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30);
  SearchSettings settings;
  FragmentIndex index{proteins, settings.nTermForms};
  confidence::RandomMatchModel model = randomMatchModelFor(proteins, settings);
  ProteoformMatcher matcher{config, testing::commonPtms(config), settings, model};
};

TEST_F(SpectrumSearchTest, CrowdedPeaksAreReadFewerAndFragmentsNameTheSpectrumsOwnPeaks) {
  // Every peak six times over, a little weaker each time: four of each are
  // read, and the answer is the one of the spectrum without the copies.
  const SpectrumSearch search(proteins, index, matcher, model, settings.candidates);
  FilterScratch scratch;
  const SearchProtein& truth = proteins[4];
  const auto form = testing::proteoformOf(truth, testing::proteoformKinds()[1], random);
  const SearchSpectrum plain = tessaline::testing::syntheticSpectrum(form, random, 0.5, 20);
  SearchSpectrum crowded = plain;
  crowded.peaks.clear();
  for (const Peak& peak : plain.peaks) {
    for (int copy = 0; copy < 6; ++copy) crowded.peaks.push_back({peak.mass, peak.intensity - static_cast<float>(copy)});
  }
  const SpectrumResult a = search.run(plain, scratch);
  const SpectrumResult b = search.run(crowded, scratch);
  ASSERT_TRUE(a.best && b.best);
  EXPECT_EQ(b.best->protein, truth.order);
  EXPECT_EQ(b.best->score, a.best->score);
  EXPECT_EQ(b.best->firstResidue, a.best->firstResidue);
  EXPECT_EQ(b.best->lastResidue, a.best->lastResidue);
  ASSERT_EQ(b.best->fragments.size(), a.best->fragments.size());
  for (std::size_t f = 0; f < b.best->fragments.size(); ++f) {
    const MatchedFragment& fragment = b.best->fragments[f];
    ASSERT_GE(fragment.peak, 0);
    ASSERT_LT(static_cast<std::size_t>(fragment.peak), crowded.peaks.size());
    const double observed = crowded.peaks[static_cast<std::size_t>(fragment.peak)].mass;
    EXPECT_EQ(observed, plain.peaks[static_cast<std::size_t>(a.best->fragments[f].peak)].mass);
    // One of the four most intense copies.
    EXPECT_LT(fragment.peak % 6, 4);
  }
}

TEST_F(SpectrumSearchTest, TheAlignmentsOfASpectrumFillNoMoreThanItsBound) {
  // Three precursors of one proteoform, each aligned with its candidates. A
  // bound below what they fill aligns with fewer peaks or fewer candidates,
  // never past the bound; a bound too small for one peak aligns nothing, and
  // none is begun once less than a sixteenth of the bound is left.
  const SearchProtein& truth = proteins[7];
  const auto form = testing::proteoformOf(truth, testing::proteoformKinds()[1], random);
  SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.5, 20);
  const double mass = spectrum.precursorMasses.front();
  spectrum.precursorMasses = {mass + 30.0, mass, mass - 12.0};
  FilterScratch scratch;
  auto searched = [&](std::uint64_t bound) {
    return SpectrumSearch(proteins, index, matcher, model, settings.candidates, bound).run(spectrum, scratch);
  };
  const SpectrumResult whole = searched(MAX_SPECTRUM_ALIGNMENT_CELLS);
  EXPECT_GE(whole.stats.fills, 3u);
  ASSERT_TRUE(whole.best);
  EXPECT_EQ(whole.best->precursor, 1u);
  EXPECT_EQ(whole.best->protein, truth.order);
  for (const std::uint64_t bound : {whole.stats.cells - 1, whole.stats.cells / 2, whole.stats.cells / 5}) {
    const SpectrumResult bounded = searched(bound);
    EXPECT_LE(bounded.stats.cells, bound);
    EXPECT_GT(bounded.stats.cells, 0u);
    EXPECT_LE(bounded.stats.fills, whole.stats.fills);
  }
  const SpectrumResult none = searched(10);
  EXPECT_EQ(none.stats.fills, 0u);
  EXPECT_FALSE(none.best);
  // The first precursor's alignments leave a twentieth: less than a
  // sixteenth, so the other precursors are not aligned.
  SearchSpectrum first = spectrum;
  first.precursorMasses.resize(1);
  const SpectrumResult one =
      SpectrumSearch(proteins, index, matcher, model, settings.candidates).run(first, scratch);
  const SpectrumResult spent = searched(one.stats.cells + one.stats.cells / 20);
  EXPECT_EQ(spent.stats.fills, one.stats.fills);
  EXPECT_EQ(spent.stats.cells, one.stats.cells);
}

TEST(SpectrumSearchSides, ADecoyIsAlignedBesideTheTargetsThatOutrankItAndTiesGoByParity) {
  // The decoy is a copy of the true protein (decoys repeat no target in a
  // search; here the copy makes a tie), behind three targets that differ from
  // the truth only in their last residue and score about as well: the
  // candidates aligned per spectrum are spent on targets unless each side has
  // its own. The tie between the truth (position 4) and its copy goes to the
  // decoy when the sum of their positions is odd, to the truth when even.
  struct Case {
    const char* name;
    int targetsBeforeTheDecoy;  // beyond the truth's three near copies
    bool decoyWins;
  };
  for (const Case& c : {Case{"odd sum", 0, true}, Case{"even sum", 1, false}}) {
    const Config config = searchConfig({});
    std::mt19937 random{29};
    std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 30 + c.targetsBeforeTheDecoy);
    const SearchProtein truth = proteins[4];
    for (int copy = 0; copy < 4; ++copy) {
      SearchProtein protein = truth;
      protein.order = proteins.size();
      protein.decoy = copy == 3;
      if (!protein.decoy) protein.sequence.back() = protein.sequence.back() == 'W' ? 'Y' : 'W';
      protein.prefixMasses = prefixMassesOf(protein.sequence, config);
      proteins.push_back(protein);
    }
    const SearchSettings settings;
    const FragmentIndex index{proteins, settings.nTermForms};
    const confidence::RandomMatchModel model = randomMatchModelFor(proteins, settings);
    const ProteoformMatcher matcher{config, testing::commonPtms(config), settings, model};
    const SpectrumSearch search(proteins, index, matcher, model, settings.candidates);
    FilterScratch scratch;
    const auto form = testing::proteoformOf(truth, testing::proteoformKinds()[0], random);
    const SpectrumResult result =
        search.run(tessaline::testing::syntheticSpectrum(form, random, 0.5, 20), scratch);
    ASSERT_TRUE(result.best && result.bestTargetLog10EValue && result.bestDecoyLog10EValue) << c.name;
    EXPECT_EQ(*result.bestDecoyLog10EValue, *result.bestTargetLog10EValue) << c.name;
    EXPECT_EQ(result.best->protein, c.decoyWins ? proteins.size() - 1 : truth.order) << c.name;
  }
}

}  // namespace
}  // namespace tessaline::search
