/*
 * Checks that FragmentIndex, built from proteins and the N-terminal forms to allow, finds the
 * protein a spectrum came from by its fragment masses. Synthetic spectra of random proteoforms
 * test the ranking, a database full of copies tests that shared masses leave a score unchanged,
 * and peaks made by hand from prefix masses test single ladders with exact counts. All peaks are
 * read with the ions of ETD, so the hand-made masses add 17.02635, the offset of a c ion.
 */
#include <gtest/gtest.h>

#include "filter/fragment_index.h"
#include "input/search_inputs.h"
#include "support/search_fixtures.h"

namespace tessaline::search {
namespace {

const std::vector<NTermForm> ALL_FORMS = {NTermForm::NONE, NTermForm::NME, NTermForm::NME_ACETYLATION,
                                          NTermForm::M_ACETYLATION};

TEST(FragmentIndex, KeepsTheTrueProteinOfEveryKindOfProteoform) {
  const Config config = searchConfig({});
  std::mt19937 random(12);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 400);
  const FragmentIndex index(proteins, ALL_FORMS);
  FilterScratch scratch;
  for (const testing::ProteoformKind& kind : testing::proteoformKinds()) {
    int first = 0;
    for (int trial = 0; trial < 20; ++trial) {
      const SearchProtein& truth = proteins[random() % proteins.size()];
      const auto form = testing::proteoformOf(truth, kind, random);
      const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.25, 60);
      const std::vector<FilterHit> hits =
          index.topProteins(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0, 10, scratch);
      const auto found =
          std::find_if(hits.begin(), hits.end(), [&](const FilterHit& hit) { return hit.protein == truth.order; });
      // The true protein has to be among the 10 hits kept in every trial, while first place may be
      // missed in 2 of the 20.
      EXPECT_NE(found, hits.end()) << kind.name << ", trial " << trial;
      if (found == hits.begin()) ++first;
    }
    EXPECT_GE(first, 18) << kind.name << ": the true protein ranks first";
  }
}

TEST(FragmentIndex, ProteinsOfOneLadderScoreAlikeHoweverManyShareItsMasses) {
  // Hundreds of proteins with one sequence put hundreds of entries on each of
  // its masses, among the ladders of other proteins: each copy must score as
  // the sequence does alone, whatever the kind of proteoform.
  const Config config = searchConfig({});
  std::mt19937 random(5);
  std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 60);
  const SearchProtein model = proteins[7];
  for (int copy = 0; copy < 600; ++copy) {
    SearchProtein same = model;
    // A hit's protein number is used below to index this list, so each copy's order is its own
    // place in it: 60 for the first copy, 659 for the last.
    same.order = proteins.size();
    proteins.push_back(same);
  }
  const FragmentIndex index(proteins, ALL_FORMS);
  SearchProtein alone = model;
  alone.order = 0;
  const FragmentIndex single({alone}, ALL_FORMS);
  FilterScratch scratch;
  for (const testing::ProteoformKind& kind : testing::proteoformKinds()) {
    const SearchSpectrum spectrum =
        tessaline::testing::syntheticSpectrum(testing::proteoformOf(model, kind, random), random, 0.25, 60);
    const std::vector<Peak>& peaks = spectrum.peaks;
    const double precursor = spectrum.precursorMasses[0];
    const auto expected = single.topProteins(peaks, ionsOf(Activation::ETD), precursor, 10.0, 1, scratch);
    ASSERT_EQ(expected.size(), 1u) << kind.name;
    // Keeping as many hits as there are proteins means no copy is lost to the limit, so the count
    // below can ask for all 601: the model and its 600 copies.
    const auto hits = index.topProteins(peaks, ionsOf(Activation::ETD), precursor, 10.0, proteins.size(), scratch);
    std::size_t copies = 0;
    for (const FilterHit& hit : hits) {
      if (proteins[hit.protein].sequence != model.sequence) continue;
      ++copies;
      EXPECT_EQ(hit.score, expected[0].score) << kind.name << ", protein " << hit.protein;
    }
    EXPECT_EQ(copies, 601u) << kind.name;
  }
}

TEST(FragmentIndex, OnlyTheFormsAskedForCount) {
  // An acetylated N-terminus alone, no suffix: found with the acetyl forms,
  // not without them.
  const Config config = searchConfig({});
  SearchProtein protein;
  protein.sequence = "MSGRGKGGKGLGKGGAKRHRK";
  protein.prefixMasses = prefixMassesOf(protein.sequence, config);
  std::vector<Peak> peaks;
  for (int p = 3; p < 12; ++p) {
    // Taking off prefixMasses[1] removes the first M, the acetyl mass goes on the new N-terminus,
    // and 17.02635 makes the whole a c ion. Positions 3 to 11 give nine peaks, hence the score of
    // 9.
    peaks.push_back({protein.prefixMasses[p] - protein.prefixMasses[1] + ACETYL_MASS + 17.02635, 1.0f});
  }
  FilterScratch scratch;
  const FragmentIndex withAcetyl({protein}, {NTermForm::NME_ACETYLATION});
  const FragmentIndex without({protein}, {NTermForm::NONE, NTermForm::NME});
  const auto hits = withAcetyl.topProteins(peaks, ionsOf(Activation::ETD), 0.0, 10.0, 5, scratch);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].score, 9u);
  // Against the forms without acetyl the same peaks must give no hit at all, not just a lower
  // score.
  EXPECT_TRUE(without.topProteins(peaks, ionsOf(Activation::ETD), 0.0, 10.0, 5, scratch).empty());
}

TEST(FragmentIndex, LaddersMovedByAKnownPtmCount) {
  // Phospho on residue 3, the C-terminus lost: the c ions after it weigh the
  // prefix plus the PTM, and only the moved prefix ladder holds them.
  const Config config = searchConfig({});
  SearchProtein protein;
  protein.sequence = "MKSGRGKGGKGLGKGGAKRHRKVLRDNIQGITKPAIRRLARRGGVKRISGLIYEETRGVLK";
  protein.prefixMasses = prefixMassesOf(protein.sequence, config);
  SearchProtein other;
  other.order = 1;
  other.sequence = "MTEYKLVVVGAGGVGKSALTIQLIQNHFVDEYDPTIEDSYRKQVVIDGETCLLDILDTAG";
  other.prefixMasses = prefixMassesOf(other.sequence, config);
  const double phospho = 79.966331;
  std::vector<Peak> peaks;
  // Every second position from 4 to 28 gives 13 peaks, the score expected once phospho is among
  // the shifts.
  for (int p = 4; p < 30; p += 2) peaks.push_back({protein.prefixMasses[p] + phospho + 17.02635, 1.0f});
  // The proteoform stops after residue 40 of 61: its mass is that prefix with the PTM and water.
  const double precursor = protein.prefixMasses[40] + phospho + 18.010563;
  const FragmentIndex index({protein, other}, {NTermForm::NONE});
  FilterScratch scratch;
  struct Case {
    const char* name;
    std::vector<double> shifts;
    std::uint32_t expected;
  } cases[] = {
      {"no shifts", {}, 0},
      {"another PTM", {14.01565}, 0},
      {"phospho", {phospho}, 13},
      {"phospho among others", {14.01565, phospho, 15.994915}, 13},
  };
  for (const Case& c : cases) {
    const auto hits = index.topProteins(peaks, ionsOf(Activation::ETD), precursor, 10.0, 5, scratch, c.shifts);
    // Only first place for protein 0 counts; no hits, or the other protein on top, reads as 0.
    const std::uint32_t score = hits.empty() || hits[0].protein != 0 ? 0 : hits[0].score;
    EXPECT_EQ(score, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tessaline::search
