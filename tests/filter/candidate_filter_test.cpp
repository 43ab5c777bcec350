#include <gtest/gtest.h>

#include <string>

#include "filter/candidate_filter.h"
#include "input/search_inputs.h"
#include "support/search_fixtures.h"

namespace tessaline::search {
namespace {

const std::vector<NTermForm> ALL_FORMS = {NTermForm::NONE, NTermForm::NME, NTermForm::NME_ACETYLATION,
                                          NTermForm::M_ACETYLATION};

struct FilterCase {
  Config config = searchConfig({});
  std::mt19937 random{21};
  std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 400);
  FragmentIndex index{proteins, ALL_FORMS};
  CandidateFilter filter{proteins, index, ALL_FORMS, testing::commonPtms(config), 10.0};
};

// Where the true protein ranks (-1: not kept) and how far above chance it is.
struct Outcome {
  int rank = -1;
  double overNoise = 0.0;
};

Outcome rankOf(const CandidateFilter& filter, const SearchSpectrum& spectrum, std::size_t truth,
               FilterScratch& scratch) {
  const CandidateRanking ranking =
      filter.rank(spectrum.peaks, ionsOf(spectrum.activation), spectrum.precursorMasses[0], 10, scratch);
  Outcome outcome;
  for (std::size_t r = 0; r < ranking.candidates.size(); ++r) {
    if (ranking.candidates[r].protein == truth) {
      outcome.rank = static_cast<int>(r);
      outcome.overNoise = static_cast<double>(ranking.candidates[r].score) / std::max(1u, ranking.noise[0]);
      break;
    }
  }
  return outcome;
}

TEST(CandidateFilter, RanksTheTrueProteinFirstForEveryKindOfProteoform) {
  FilterCase c;
  FilterScratch scratch;
  for (const auto* kinds : {&testing::proteoformKinds(), &testing::hardProteoformKinds()}) {
    for (const testing::ProteoformKind& kind : *kinds) {
      // A shift of no known mass near the N-terminus, a lost C-terminus and a
      // PTM leave the middle of the protein to its tags alone: on short
      // proteins with few of them it is missed.
      const bool tagsOnly = std::string(kind.name).find("shift near the N-terminus") == 0;
      int first = 0;
      int wellAboveChance = 0;
      for (int trial = 0; trial < 20; ++trial) {
        const SearchProtein& truth = c.proteins[c.random() % c.proteins.size()];
        const auto form = testing::proteoformOf(truth, kind, c.random);
        const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, c.random, 0.25, 60);
        const Outcome outcome = rankOf(c.filter, spectrum, truth.order, scratch);
        if (!tagsOnly) {
          EXPECT_GE(outcome.rank, 0) << kind.name << ", trial " << trial;
        }
        if (outcome.rank == 0) ++first;
        if (outcome.rank == 0 && outcome.overNoise >= 2.0) ++wellAboveChance;
      }
      EXPECT_GE(first, tagsOnly ? 14 : 19) << kind.name << ": the true protein ranks first";
      EXPECT_GE(wellAboveChance, tagsOnly ? 14 : 18)
          << kind.name << ": the true protein scores twice what chance reaches";
    }
  }
}

TEST(CandidateFilter, ReadsEachSpectrumWithTheIonsOfItsActivation) {
  // b and y ions (HCD), all four of EThcD, the eight of UVPD: the true
  // protein ranks first as it does on ETD spectra.
  FilterCase c;
  FilterScratch scratch;
  for (const Activation activation : {Activation::HCD, Activation::ETHCD, Activation::UVPD}) {
    for (const testing::ProteoformKind& kind : testing::proteoformKinds()) {
      int first = 0;
      for (int trial = 0; trial < 10; ++trial) {
        const SearchProtein& truth = c.proteins[c.random() % c.proteins.size()];
        const auto form = testing::proteoformOf(truth, kind, c.random);
        const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, c.random, 0.25, 60, activation);
        if (rankOf(c.filter, spectrum, truth.order, scratch).rank == 0) ++first;
      }
      EXPECT_GE(first, 9) << activationName(activation) << ", " << kind.name;
    }
  }
}

TEST(CandidateFilter, SparseSpectraOfHardProteoformsKeepTheTrueProtein) {
  // An eighth of the fragments, with noise: the true protein stays among the
  // candidates, but for the kind known from its tags alone.
  FilterCase c;
  FilterScratch scratch;
  for (const testing::ProteoformKind& kind : testing::hardProteoformKinds()) {
    const bool tagsOnly = std::string(kind.name).find("shift near the N-terminus") == 0;
    int kept = 0;
    for (int trial = 0; trial < 20; ++trial) {
      const SearchProtein& truth = c.proteins[c.random() % c.proteins.size()];
      const auto form = testing::proteoformOf(truth, kind, c.random);
      const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, c.random, 0.12, 40);
      if (rankOf(c.filter, spectrum, truth.order, scratch).rank >= 0) ++kept;
    }
    EXPECT_GE(kept, tagsOnly ? 6 : 18) << kind.name;
  }
}

TEST(CandidateFilter, TagsFindAProteinNeitherLadderHolds) {
  // Shifts of no known mass right after the N-terminus and right before the
  // C-terminus: only tags (and their diagonals) tell the protein.
  FilterCase c;
  FilterScratch scratch;
  const testing::ProteoformKind kind{"shifts at both ends", true, 0.0, 0, 0, {61.7, -33.3}, {0.02, 0.97}};
  int first = 0;
  for (int trial = 0; trial < 20; ++trial) {
    const SearchProtein& truth = c.proteins[c.random() % c.proteins.size()];
    const auto form = testing::proteoformOf(truth, kind, c.random);
    const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, c.random, 0.35, 60);
    if (rankOf(c.filter, spectrum, truth.order, scratch).rank == 0) ++first;
  }
  EXPECT_GE(first, 18);
}

TEST(CandidateFilter, ScratchReuseDoesNotChangeTheRankingAndTiesGoToTheEarlierProtein) {
  FilterCase c;
  // Protein 400 is a copy of protein 7 (the search merges such copies before
  // it starts; here the copy only makes a tie): the two score alike, the
  // first wins the tie.
  SearchProtein copy = c.proteins[7];
  copy.order = c.proteins.size();
  c.proteins.push_back(copy);
  const FragmentIndex index(c.proteins, ALL_FORMS);
  const CandidateFilter filter(c.proteins, index, ALL_FORMS, testing::commonPtms(c.config), 10.0);

  const auto form = testing::proteoformOf(c.proteins[7], testing::hardProteoformKinds()[0], c.random);
  const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, c.random, 0.3, 50);
  // A scratch that served another spectrum first.
  FilterScratch used;
  const auto other = testing::proteoformOf(c.proteins[90], testing::proteoformKinds()[0], c.random);
  filter.rank(tessaline::testing::syntheticSpectrum(other, c.random, 0.5, 300).peaks, ionsOf(Activation::ETD), 20000.0, 10, used);
  FilterScratch fresh;
  const CandidateRanking a = filter.rank(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10, used);
  const CandidateRanking b = filter.rank(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10, fresh);
  ASSERT_GE(a.candidates.size(), 2u);
  ASSERT_EQ(a.candidates.size(), b.candidates.size());
  for (std::size_t i = 0; i < a.candidates.size(); ++i) {
    EXPECT_EQ(a.candidates[i].protein, b.candidates[i].protein);
    EXPECT_EQ(a.candidates[i].score, b.candidates[i].score);
  }
  EXPECT_EQ(a.noise, b.noise);
  EXPECT_EQ(a.candidates[0].protein, 7u);
  EXPECT_EQ(a.candidates[1].protein, 400u);
  EXPECT_EQ(a.candidates[0].score, a.candidates[1].score);
}

TEST(CandidateFilter, EachSideKeepsItsOwnBestWhateverTheOtherHolds) {
  // Proteins 0-3 are targets, 4-7 decoys.
  std::vector<SearchProtein> proteins(8);
  for (std::size_t p = 0; p < proteins.size(); ++p) {
    proteins[p].order = p;
    proteins[p].decoy = p >= 4;
  }
  struct Case {
    const char* name;
    std::vector<FilterHit> hits;
    std::size_t keep;
    std::vector<FilterHit> kept;
  };
  const std::vector<Case> cases = {
      {"targets tied with a decoy do not push it out", {{0, 5}, {1, 5}, {2, 5}, {4, 5}}, 2, {{0, 5}, {1, 5}, {4, 5}}},
      {"a side's ties go to its earlier protein", {{2, 3}, {1, 3}, {6, 4}, {5, 4}}, 1, {{5, 4}, {1, 3}}},
      {"the better decoys outrank a weak target", {{7, 9}, {3, 1}, {6, 8}}, 3, {{7, 9}, {6, 8}, {3, 1}}},
      {"a side with fewer hits than kept keeps them all", {{0, 1}}, 3, {{0, 1}}},
      {"no hits", {}, 3, {}},
  };
  for (const Case& c : cases) {
    const std::vector<FilterHit> kept = bestOfEachSide(c.hits, c.keep, proteins);
    ASSERT_EQ(kept.size(), c.kept.size()) << c.name;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].protein, c.kept[i].protein) << c.name << ", rank " << i;
      EXPECT_EQ(kept[i].score, c.kept[i].score) << c.name << ", rank " << i;
    }
  }
}

TEST(CandidateFilter, ADecoyTiedWithMoreTargetsThanAreKeptIsKept) {
  // Twelve copies of protein 7 as targets and one as a decoy all tie (the
  // search merges copies; here they only make the tie). Ten targets and the
  // decoy are kept, and chance on each side is read from that side alone.
  FilterCase c;
  for (int copies = 0; copies < 13; ++copies) {
    SearchProtein copy = c.proteins[7];
    copy.order = c.proteins.size();
    copy.decoy = copies == 12;
    c.proteins.push_back(copy);
  }
  const FragmentIndex index(c.proteins, ALL_FORMS);
  const CandidateFilter filter(c.proteins, index, ALL_FORMS, testing::commonPtms(c.config), 10.0);
  const auto form = testing::proteoformOf(c.proteins[7], testing::proteoformKinds()[0], c.random);
  const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, c.random, 0.3, 50);
  FilterScratch scratch;
  const CandidateRanking ranking = filter.rank(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10, scratch);
  ASSERT_EQ(ranking.candidates.size(), 11u);
  const FilterHit& decoy = ranking.candidates.back();
  EXPECT_EQ(decoy.protein, c.proteins.size() - 1);
  EXPECT_EQ(decoy.score, ranking.candidates.front().score);
  EXPECT_EQ(ranking.noise[0], decoy.score);
  EXPECT_EQ(ranking.noise[1], 0u);
}

TEST(CandidateFilter, NothingToRankGivesNoCandidates) {
  FilterCase c;
  FilterScratch scratch;
  EXPECT_TRUE(c.filter.rank({}, ionsOf(Activation::ETD), 10000.0, 10, scratch).candidates.empty());
  const std::vector<SearchProtein> none;
  const FragmentIndex empty(none, ALL_FORMS);
  const CandidateFilter filter(none, empty, ALL_FORMS, {}, 10.0);
  EXPECT_TRUE(filter.rank({{1000.0, 1.0f}, {1113.08406, 1.0f}}, ionsOf(Activation::ETD), 5000.0, 10, scratch).candidates.empty());
}

}  // namespace
}  // namespace tessaline::search
