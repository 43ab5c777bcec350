/*
 * Checks how PTM definitions are merged into classes of one mass, and how a class placed on a
 * stretch is turned back into the definitions it stands for. KnownPtms builds the classes and
 * decides whether pairs may be tried in one step; membersOn then maps class indices to definition
 * indices, and massOf sums those. The last test runs two matchers on the same spectra, one with
 * merged definitions and one with a definition per residue, and expects the same identifications.
 */
#include "match/known_ptms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "confidence/search_confidence.h"
#include "input/search_inputs.h"
#include "match/proteoform_match.h"
#include "support/fixtures.h"
#include "support/search_fixtures.h"

namespace tessaline::search {
namespace {

using tessaline::testing::ptm;

// The fixture is built anew for each test, so tests share no state. Its helpers turn letters into
// the residue indices that definitions and counts use.
class KnownPtmsTest : public ::testing::Test {
 protected:
  Config config = searchConfig({});
  int r(char residue) const { return config.indexOfChar(residue); }
  // Counts of a stretch holding these residues.
  ResidueCounts stretch(const std::string& residues) const {
    // The braces set the counts to zero, which the increments below rely on.
    ResidueCounts counts{};
    for (const char residue : residues) ++counts[r(residue)];
    return counts;
  }
  // The numbers are class indices, not definition indices, and one may be repeated: {0, 0} means
  // two PTMs of class 0. Callers here pass one or two.
  static PtmCombination combination(std::vector<int> classes) {
    PtmCombination c;
    c.numPtms = static_cast<std::int32_t>(classes.size());
    for (std::size_t k = 0; k < classes.size(); ++k) c.ptmIdx[k] = classes[k];
    return c;
  }
  // Masses lie 1 Da apart (10, 11, 12, ...), far more than the merging tolerance, so count
  // definitions give count classes although they share the residue K.
  std::vector<PtmDefinition> distinctMassList(int count) const {
    std::vector<PtmDefinition> ptms;
    for (int k = 0; k < count; ++k) ptms.push_back(ptm({r('K')}, 10.0 + k, "Mod" + std::to_string(k)));
    return ptms;
  }
};

TEST_F(KnownPtmsTest, DefinitionsOfOneMassAndKindOfRegionAreOneClassOnAllTheirResidues) {
  const std::vector<PtmDefinition> ptms = {
      ptm({r('S')}, 79.966331, "Phospho_S"),
      ptm({r('K')}, 42.010565, "Acetyl_K"),
      ptm({r('T'), r('Y')}, 79.96633, "Phospho_TY"),            // within 0.0001 Da of the first
      ptm({N_TERM_INDEX}, 42.010565, "Acetyl_N", PtmRegion::N_TERM),  // terminal: a class of its own
      ptm({r('S'), r('Y')}, 79.966531, "NotPhospho"),           // 0.0002 Da away
  };
  const KnownPtms known(ptms);
  // Five definitions give four classes. Phospho_TY is 0.000001 Da from Phospho_S and joins it;
  // NotPhospho stays apart although it shares S and Y with that class. A class takes the name and
  // the position of its first definition.
  ASSERT_EQ(known.classes().size(), 4u);
  EXPECT_EQ(known.classes()[0].name, "Phospho_S");
  EXPECT_EQ(known.classes()[0].residues, (std::vector<int>{r('S'), r('T'), r('Y')}));
  EXPECT_EQ(known.classes()[1].name, "Acetyl_K");
  EXPECT_EQ(known.classes()[2].name, "Acetyl_N");
  EXPECT_EQ(known.classes()[3].name, "NotPhospho");
  // Four classes make 4 singles and 10 pairs, 14 in all, which is within the bound, so two PTMs
  // per step are allowed.
  EXPECT_EQ(known.maxPerStep(), 2);
}

TEST_F(KnownPtmsTest, AListWithoutSharedMassesIsGivenAsItIs) {
  const std::vector<PtmDefinition> ptms = testing::commonPtms(config);
  const KnownPtms known(ptms);
  ASSERT_EQ(known.classes().size(), ptms.size());
  for (std::size_t i = 0; i < ptms.size(); ++i) {
    EXPECT_EQ(known.classes()[i].name, ptms[i].name);
    EXPECT_EQ(known.classes()[i].residues, ptms[i].residues);
    EXPECT_EQ(known.classes()[i].delta, ptms[i].delta);
    EXPECT_EQ(known.classes()[i].region, ptms[i].region);
  }
}

TEST_F(KnownPtmsTest, APlacedClassNamesTheFirstMembersThatFitItsResidues) {
  // Classes: 0 = {Phospho_S, Phospho_T} (definitions 0 and 2), 1 = {Methyl}.
  const std::vector<PtmDefinition> ptms = {ptm({r('S')}, 79.966331, "Phospho_S"), ptm({r('K')}, 14.01565, "Methyl"),
                                           ptm({r('T')}, 79.966331, "Phospho_T")};
  const KnownPtms known(ptms);
  struct Case {
    std::vector<int> classes;
    std::string residues;
    std::vector<int> members;
  } cases[] = {
      {{0}, "GTA", {2}},      {{0}, "STA", {0}},      {{0, 1}, "TK", {1, 2}},  {{0, 1}, "SKT", {0, 1}},
      {{0, 0}, "ST", {0, 2}}, {{0, 0}, "TGT", {2, 2}}, {{0, 0}, "SS", {0, 0}}, {{1, 1}, "KK", {1, 1}},
  };
  for (const Case& c : cases) {
    // Members are taken in definition order while the stretch still has a free residue for them.
    // Class 0 twice on "ST" gives {0, 2}: the first uses up the S, so the second falls to the T.
    // On "TGT" there is no S, so both are definition 2.
    const std::vector<int> members = known.membersOn(combination(c.classes), stretch(c.residues));
    EXPECT_EQ(members, c.members) << c.residues;
    double mass = 0.0;
    for (const int m : c.members) mass += ptms[static_cast<std::size_t>(m)].delta;
    EXPECT_EQ(known.massOf(members), mass) << c.residues;
  }
}

TEST_F(KnownPtmsTest, PairsAreLeftOutPastTheBoundOfCombinations) {
  // Ten masses make 65 singles and pairs; eleven 77. Repeated masses count once.
  std::vector<PtmDefinition> shared;
  // Mass repeats every 10 definitions and residue every 20, so each of the ten masses occurs 30
  // times, on two different residues. Definition 0 is mass 10 on A, definition 10 is mass 10 on M.
  for (int k = 0; k < 300; ++k) {
    shared.push_back(ptm({r("ACDEFGHIKLMNPQRSTVWY"[k % 20])}, 10.0 + k % 10, "Mod" + std::to_string(k)));
  }
  const struct {
    const char* name;
    std::vector<PtmDefinition> ptms;
    int maxPerStep;
  } cases[] = {
      {"the common PTMs", testing::commonPtms(config), 2},
      {"ten masses", distinctMassList(10), 2},
      {"eleven masses", distinctMassList(11), 1},
      {"300 masses", distinctMassList(300), 1},
      {"300 definitions of ten masses", shared, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(KnownPtms(c.ptms).maxPerStep(), c.maxPerStep) << c.name;
  EXPECT_EQ(KnownPtms(shared).classes().size(), 10u);
  // n classes give n singles and n(n + 1)/2 pairs, a class paired with itself included: 10 + 55 =
  // 65 and 11 + 66 = 77. These two lines tie the table above to the constant, so changing it
  // beyond that span fails here as well.
  EXPECT_LE(10u + 10u * 11u / 2u, MAX_KNOWN_COMBINATIONS);
  EXPECT_GT(11u + 11u * 12u / 2u, MAX_KNOWN_COMBINATIONS);
}

TEST_F(KnownPtmsTest, ARepeatedMassIdentifiesAsTheSingleDefinitionDoesAndNamesTheMemberThatFits) {
  // The common PTMs, then the same written one residue a line: the
  // identifications agree but for the names, and each placed PTM is one
  // whose residue lies under it.
  const std::vector<PtmDefinition> common = testing::commonPtms(config);
  std::vector<PtmDefinition> perResidue;
  for (const PtmDefinition& definition : common) {
    for (const int residue : definition.residues) {
      // The residue letter becomes the last character of the name. The check at the end of this
      // test reads it back from there.
      perResidue.push_back(ptm({residue}, definition.delta, definition.name + "_" + config.indexToChar[residue]));
    }
  }
  // Database, proteoforms and spectra are drawn from this one generator, so an added or removed
  // draw changes the cases that follow.
  std::mt19937 random(11);
  const std::vector<SearchProtein> proteins = testing::randomDatabase(config, random, 20);
  const confidence::RandomMatchModel model = randomMatchModelFor(proteins, SearchSettings{});
  // The two matchers differ in nothing but the PTM list, so a difference in result comes from the
  // merging.
  const ProteoformMatcher whole(config, common, SearchSettings{}, model);
  const ProteoformMatcher split(config, perResidue, SearchSettings{}, model);
  int known = 0;
  for (const testing::ProteoformKind& kind : testing::hardProteoformKinds()) {
    const SearchProtein& truth = proteins[random() % proteins.size()];
    const auto form = testing::proteoformOf(truth, kind, random);
    const SearchSpectrum spectrum = tessaline::testing::syntheticSpectrum(form, random, 0.4, 20);
    // Computed once and handed to both matchers, so their scores and E-values rest on the same
    // chance level and can be compared exactly.
    const ChanceLevel chance = chanceLevelOf(spectrum.peaks, ionsOf(Activation::ETD), spectrum.precursorMasses[0], 10.0, model);
    MatchStats stats;
    const auto a = whole.match(spectrum, 0, 0, truth, chance, stats);
    const auto b = split.match(spectrum, 0, 0, truth, chance, stats);
    ASSERT_TRUE(a && b) << kind.name;
    EXPECT_EQ(a->score, b->score) << kind.name;
    EXPECT_EQ(a->log10EValue, b->log10EValue) << kind.name;
    EXPECT_EQ(a->lastResidue, b->lastResidue) << kind.name;
    ASSERT_EQ(a->shifts.size(), b->shifts.size()) << kind.name;
    for (std::size_t s = 0; s < a->shifts.size(); ++s) {
      EXPECT_EQ(a->shifts[s].mass, b->shifts[s].mass) << kind.name;
      EXPECT_EQ(a->shifts[s].first, b->shifts[s].first) << kind.name;
      // Asserted, not expected, because the loop below indexes a's list with positions taken from
      // b's.
      ASSERT_EQ(a->shifts[s].ptmIndices.size(), b->shifts[s].ptmIndices.size()) << kind.name;
      for (std::size_t k = 0; k < b->shifts[s].ptmIndices.size(); ++k) {
        ++known;
        const PtmDefinition& placed = perResidue[static_cast<std::size_t>(b->shifts[s].ptmIndices[k])];
        const std::string& wholeName = common[static_cast<std::size_t>(a->shifts[s].ptmIndices[k])].name;
        // Indices from a point into common and those from b into perResidue, so the names are
        // compared and not the numbers. The split name is cut to the length of the whole one,
        // which removes the residue suffix.
        EXPECT_EQ(placed.name.substr(0, wholeName.size()), wholeName) << kind.name;
        // first and last are 1-based and inclusive: a shift on residues 5 to 7 reads 3 characters
        // from offset 4.
        const std::string under = truth.sequence.substr(static_cast<std::size_t>(b->shifts[s].first - 1),
                                                        static_cast<std::size_t>(b->shifts[s].last - b->shifts[s].first + 1));
        EXPECT_NE(under.find(placed.name.back()), std::string::npos) << kind.name << ": " << placed.name << " on " << under;
      }
    }
  }
  // The checks on placed PTMs sit in a loop that may run zero times; this makes sure that at least
  // one was compared.
  EXPECT_GT(known, 0);
}

}  // namespace
}  // namespace tessaline::search
