/*
 * Checks how PtmCombinationSet turns definitions into a list of combinations sorted by mass
 * between two sentinels, and how MonoAlignment decides where a combination can sit. The first
 * tests call buildCombinations through build() and compare names, masses and residue requirements.
 * PlacementTest goes on to the aligner, where residue counts are prepared from the sequence before
 * combinationFits is asked about a stretch of it.
 */
#include "alignment/ptm_combination.h"

#include <gtest/gtest.h>

#include "alignment/alignment_error.h"
#include "alignment/mono_alignment.h"
#include "support/capture.h"
#include "support/fixtures.h"

namespace tessaline {
namespace {

using testing::ptm;

// Residue indices in the order of Config's table, ^$_XARNDCQEGHILKMFPSTWYV counted from 0. They
// have to follow that order, because PlacementTest compares them with counts made from real Config
// tables.
constexpr int S = 19;
constexpr int T = 20;
constexpr int K = 15;
constexpr int M = 16;

// Sentinels have an empty name, so they show up as "" at both ends of the result.
std::vector<std::string> names(const PtmCombinationSet& set) {
  std::vector<std::string> result;
  for (const PtmCombination& combination : set.combinations) result.push_back(combination.name);
  return result;
}

PtmCombinationSet build(std::vector<PtmDefinition> ptms, int maxPtms) {
  PtmCombinationSet set;
  set.ptms = std::move(ptms);
  set.buildCombinations(maxPtms);
  return set;
}

TEST(PtmCombinationSet, SinglesPairsAndSentinelsByMaximum) {
  const std::vector<PtmDefinition> ptms = {ptm({S, T}, 80.0, "Phos"), ptm({K}, 14.0, "Me"),
                                           ptm({K}, 42.0, "Fixed", PtmRegion::ALL, false)};
  // A maximum of 0 gives an empty list, without even the sentinels.
  EXPECT_TRUE(build(ptms, 0).combinations.empty());
  EXPECT_EQ(names(build(ptms, 1)), (std::vector<std::string>{"", "Me", "Phos", ""}));
  const PtmCombinationSet pairs = build(ptms, 2);
  // Sorted by mass: 14, 28, 80, 94, 160. Within a name the members follow the order of definition,
  // so it is Phos + Me although Me is lighter. The fixed definition takes no part.
  EXPECT_EQ(names(pairs), (std::vector<std::string>{"", "Me", "Me + Me", "Phos", "Phos + Me", "Phos + Phos", ""}));
  EXPECT_EQ(pairs.combinations.front().mass, LOW_SENTINEL_MASS);
  EXPECT_EQ(pairs.combinations.back().mass, HIGH_SENTINEL_MASS);
  // 80 + 14, from definitions 0 and 1.
  EXPECT_EQ(pairs.combinations[4].mass, 94.0);
  EXPECT_EQ(pairs.combinations[4].numPtms, 2);
  EXPECT_EQ(pairs.combinations[4].ptmIdx[0], 0);
  EXPECT_EQ(pairs.combinations[4].ptmIdx[1], 1);
}

TEST(PtmCombinationSet, NoOptionalDefinitionLeavesOnlySentinels) {
  const PtmCombinationSet set = build({ptm({K}, 42.0, "Fixed", PtmRegion::ALL, false)}, 2);
  ASSERT_EQ(set.combinations.size(), 2u);
  EXPECT_EQ(set.combinations[0].numPtms, 0);
  EXPECT_TRUE(set.combinations[0].requirements.empty());
}

TEST(PtmCombinationSet, NeverTwoTerminalRegionMembers) {
  const PtmCombinationSet set = build({ptm({N_TERM_INDEX}, 42.0, "Nt", PtmRegion::N_TERM),
                                       ptm({C_TERM_INDEX}, 1.0, "Ct", PtmRegion::C_TERM), ptm({K}, 14.0, "Me")},
                                      2);
  // Masses 1, 14, 15, 28, 42 and 56. Nt + Nt, Ct + Ct and Nt + Ct are left out, while a terminal
  // member may still pair with Me.
  EXPECT_EQ(names(set), (std::vector<std::string>{"", "Ct", "Me", "Ct + Me", "Me + Me", "Nt", "Nt + Me", ""}));
}

TEST(PtmCombinationSet, PairRequirementsAreOneResiduePerMember) {
  const PtmCombinationSet set = build({ptm({S, T}, 80.0, "Phos")}, 2);
  const PtmCombination& pair = set.combinations[2];
  ASSERT_EQ(pair.name, "Phos + Phos");
  struct Expected {
    int numResidues;
    int first, firstCount, second, secondCount;
  } expected[] = {{1, S, 2, 0, 0}, {2, S, 1, T, 1}, {2, T, 1, S, 1}, {1, T, 2, 0, 0}};
  ASSERT_EQ(pair.requirements.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const ResidueRequirement& r = pair.requirements[i];
    EXPECT_EQ(r.numResidues, expected[i].numResidues) << i;
    EXPECT_EQ(r.residueIdx[0], expected[i].first) << i;
    EXPECT_EQ(r.count[0], expected[i].firstCount) << i;
    // With a single residue the second entry carries no meaning and is not compared.
    if (r.numResidues == 2) {
      EXPECT_EQ(r.residueIdx[1], expected[i].second) << i;
      EXPECT_EQ(r.count[1], expected[i].secondCount) << i;
    }
  }
}

TEST(PtmCombinationSet, RepeatedResiduesGiveTheSameRequirements) {
  // Duplicates are dropped before the members are combined; otherwise five listed residues would
  // give 5 * 5 = 25 picks instead of 4.
  const PtmCombinationSet repeated = build({ptm({S, T, S, S, T}, 80.0, "Phos")}, 2);
  const PtmCombinationSet plain = build({ptm({S, T}, 80.0, "Phos")}, 2);
  ASSERT_EQ(repeated.combinations.size(), plain.combinations.size());
  for (std::size_t h = 0; h < plain.combinations.size(); ++h) {
    EXPECT_EQ(repeated.combinations[h].requirements, plain.combinations[h].requirements) << h;
  }
}

TEST(PtmCombinationSet, MoreThanThreeMembersIsRefused) {
  PtmCombinationSet set;
  set.ptms = {ptm({K}, 14.0, "Me")};
  const auto error = testing::thrownBy<CombinationSizeError>([&] { set.buildCombinations(4); });
  ASSERT_TRUE(error);
  // One more than the number of members asked for.
  EXPECT_EQ(error->neededSize(), 5);
  EXPECT_STREQ(error->what(), "combinations of 4 modifications need MAX_NUM_PTMS_IN_COMBO of at least 5");
  const testing::Captured run = testing::capture([&] { set.buildCombinations(4); });
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Error: must increase MAX_NUM_PTMS_IN_COMBO to at least 5\n");
}

class PlacementTest : public ::testing::Test {
 protected:
  Config config = testing::tablesOnly();
  MonoAlignment aligner;

  void SetUp() override {
    aligner.sequence = testing::proteinOf(config, "MKS");
    // Reads aligner.sequence, so the sequence has to be set first.
    aligner.countResidues();
  }
};

TEST_F(PlacementTest, ResidueCountRowsCountTheTermini) {
  // One row for each position, 0 to 3, of the three residues.
  ASSERT_EQ(aligner.residueCounts.size(), 4u);
  ResidueCounts first{};
  // The N-terminus is counted from row 0 on, before any residue; row 3 adds M, K and S, one each,
  // and the C-terminus.
  first[N_TERM_INDEX] = 1;
  EXPECT_EQ(aligner.residueCounts[0], first);
  ResidueCounts last = first;
  last[M] = 1;
  last[K] = 1;
  last[S] = 1;
  last[C_TERM_INDEX] = 1;
  EXPECT_EQ(aligner.residueCounts[3], last);
}

TEST_F(PlacementTest, CombinationsFitWhereTheirResiduesAre) {
  aligner.setPtmDefinitions({ptm({N_TERM_INDEX}, 42.0, "Nt", PtmRegion::N_TERM), ptm({K}, 14.0, "Me"),
                             ptm({}, 5.0, "Nowhere"), ptm({C_TERM_INDEX}, 1.0, "Ct", PtmRegion::C_TERM)},
                            1);
  // Indices follow mass and not the order of definition: Ct, defined last with 1.0, comes before
  // Me with 14.0. The cases therefore go by name.
  auto indexOf = [&](const std::string& name) {
    for (std::size_t h = 0; h < aligner.ptmSet.combinations.size(); ++h) {
      if (aligner.ptmSet.combinations[h].name == name) return static_cast<int>(h);
    }
    return -1;
  };
  struct Case {
    const char* combination;
    // The stretch covers residues from + 1 to to. K is residue 2 of MKS, so Me fits 0..2 and 1..2
    // but not 2..3. Nt needs a stretch starting at 0, Ct one ending at 3, and a definition without
    // residues fits nowhere.
    int from, to;
    bool fits;
  } cases[] = {
      {"Nt", 0, 1, true},  {"Nt", 0, 3, true},  {"Nt", 1, 3, false}, {"Me", 0, 2, true},
      {"Me", 1, 2, true},  {"Me", 2, 3, false}, {"Nowhere", 0, 3, false}, {"Ct", 2, 3, true},
      {"Ct", 1, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(aligner.combinationFits(indexOf(c.combination), c.from, c.to), c.fits)
        << c.combination << " on " << c.from << ".." << c.to;
  }
}

TEST(MonoAlignment, EmptyProteinStopsTheRun) {
  MonoAlignment aligner;
  // countResidues refuses an empty sequence by itself, with the same printed text that fillTable
  // gives.
  EXPECT_TRUE(testing::thrownBy<EmptyProteinError>([&] { aligner.countResidues(); }));
  EXPECT_STREQ(EmptyProteinError().what(), "the protein to align has no residue");
  const testing::Captured run = testing::capture([&] { aligner.countResidues(); });
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Error: no sequence set for MonoAlignment!\n");
}

}  // namespace
}  // namespace tessaline
