/*
 * Checks how protein entries and PTM definitions are prepared before a search. Entries go through
 * prepareProteins, which splits them into proteins to search, with their prefix masses, and
 * skipped ones with a reason; addDecoys then appends to the kept list, so it has to run second.
 * Other tests read prefix masses directly to see what a residue or a fixed modification weighs,
 * and pass PTM definitions through alignedPtms with different N-terminal forms.
 */
#include <gtest/gtest.h>

#include "confidence/decoy_proteins.h"
#include "input/search_inputs.h"
#include "support/fixtures.h"

namespace tessaline::search {
namespace {

// The line given here is the one a skipped entry has to report later, so the tests use distinct,
// uneven numbers that can't be mistaken for list positions.
database::ProteinEntry entry(const std::string& accession, const std::string& sequence, long line) {
  database::ProteinEntry protein;
  protein.accession = accession;
  protein.sequence = sequence;
  protein.headerLine = line;
  return protein;
}

TEST(SearchInputs, ProteinsWithAmbiguousResiduesOrNoneAreLeftOutAndNamed) {
  const Config config = searchConfig({});
  const PreparedProteins prepared = prepareProteins(
      {entry("P1", "MKV", 1), entry("P2", "MKXV", 3), entry("P3", "", 5), entry("P4", "MBV", 6), entry("P5", "GAS", 8),
       entry("P6", "MUV", 9), entry("P7", "MZV", 11), entry("P8", "MJV", 12), entry("P9", "MOV", 13)},
      config);
  // Nine entries go in, four are kept and five are named as skipped. U (P6) and O (P9) count as
  // residues with a known mass, while X, B, Z and J do not. The size is asserted first because the
  // next lines index the list.
  ASSERT_EQ(prepared.proteins.size(), 4u);
  EXPECT_EQ(prepared.proteins[0].accession, "P1");
  EXPECT_EQ(prepared.proteins[1].accession, "P5");
  EXPECT_EQ(prepared.proteins[1].order, 1u);  // positions count the proteins kept
  EXPECT_EQ(prepared.proteins[2].accession, "P6");
  EXPECT_EQ(prepared.proteins[3].accession, "P9");
  const std::vector<std::pair<std::string, long>> skipped = {{"P2", 3}, {"P3", 5}, {"P4", 6}, {"P7", 11}, {"P8", 12}};
  ASSERT_EQ(prepared.skipped.size(), skipped.size());
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(prepared.skipped[i].name, skipped[i].first);
    EXPECT_EQ(prepared.skipped[i].line, skipped[i].second);
  }
  EXPECT_EQ(prepared.skipped[0].reason, "ambiguous residue 'X'");
  EXPECT_EQ(prepared.skipped[0].kind, "with an ambiguous residue");
  EXPECT_EQ(prepared.skipped[1].reason, "no residues");
  EXPECT_EQ(prepared.skipped[2].reason, "ambiguous residue 'B'");
  EXPECT_EQ(prepared.skipped[3].reason, "ambiguous residue 'Z'");
  EXPECT_EQ(prepared.skipped[4].reason, "ambiguous residue 'J'");
  // Prefix masses of G, A, S.
  EXPECT_NEAR(prepared.proteins[1].prefixMasses[3], 57.02146 + 71.03711 + 87.03203, 1e-9);
}

// Selenocysteine (C3H5NOSe) and pyrrolysine (C12H19N3O2) weigh their
// monoisotopic residue masses, a fixed modification included; the tessaline
// tool's tables stay without them.
TEST(SearchInputs, SelenocysteineAndPyrrolysineWeighTheirMasses) {
  // Entry k holds the mass of the first k residues, so the difference of neighbouring entries is
  // one residue: prefix[2] - prefix[1] is U and prefix[3] - prefix[2] is O.
  const std::vector<double> prefix = prefixMassesOf("GUO", searchConfig({}));
  EXPECT_NEAR(prefix[2] - prefix[1], 150.95364, 1e-9);
  EXPECT_NEAR(prefix[3] - prefix[2], 237.14773, 1e-9);
  const std::vector<double> alkylated = prefixMassesOf("GUO", searchConfig({{'U', 57.021464, ""}}));
  EXPECT_NEAR(alkylated[3] - prefix[3], 57.021464, 1e-9);
  const Config config = searchConfig({});
  // The two extra residues take the indices directly after the standard ones, so an array sized by
  // NUM_RESIDUE_INDICES has no room for them.
  EXPECT_EQ(config.labelToIndex("U"), NUM_RESIDUE_INDICES);
  EXPECT_EQ(config.labelToIndex("O"), NUM_RESIDUE_INDICES + 1);
  const Config tablesAlone = testing::tablesOnly();
  // Without the search's additions both letters are unknown; indexOfChar says so with NO_INDEX,
  // labelToIndex with -1.
  EXPECT_EQ(tablesAlone.indexOfChar('U'), NO_INDEX);
  EXPECT_EQ(tablesAlone.labelToIndex("O"), -1);
}

TEST(SearchInputs, ARepeatedSequenceIsSearchedOnceAndItsDecoyFollowsTheTargets) {
  const Config config = searchConfig({});
  PreparedProteins prepared = prepareProteins(
      {entry("P1", "MKVLAGHE", 1), entry("P2", "MSTPQ", 3), entry("P3", "MKVLAGHE", 5), entry("P4", "MKVLAGHE", 7)},
      config);
  ASSERT_EQ(prepared.proteins.size(), 2u);
  // P3 and P4 repeat P1's sequence, so they become names on P1, the first to carry it, and not
  // proteins of their own or skipped entries.
  EXPECT_EQ(prepared.proteins[0].sameSequence, (std::vector<std::string>{"P3", "P4"}));
  EXPECT_TRUE(prepared.proteins[1].sameSequence.empty());
  EXPECT_TRUE(prepared.skipped.empty());
  addDecoys(prepared.proteins, config);
  ASSERT_EQ(prepared.proteins.size(), 4u);
  const SearchProtein& decoy = prepared.proteins[2];
  EXPECT_TRUE(decoy.decoy);
  EXPECT_FALSE(prepared.proteins[0].decoy);
  EXPECT_EQ(decoy.accession, "DECOY_P1");
  // Orders run on from the targets: two targets hold 0 and 1, so the first decoy gets 2.
  EXPECT_EQ(decoy.order, 2u);
  EXPECT_EQ(decoy.sequence.size(), 8u);
  EXPECT_NE(decoy.sequence, "MKVLAGHE");
  // Same length and same total mass but another sequence: the decoy competes at the precursor mass
  // of its target.
  EXPECT_NEAR(decoy.prefixMasses.back(), prepared.proteins[0].prefixMasses.back(), 1e-9);
  // A decoy that comes out as a target's sequence is left out.
  PreparedProteins tiny = prepareProteins({entry("T1", "MK", 1)}, config);
  addDecoys(tiny.proteins, config);
  EXPECT_EQ(tiny.proteins.size(), 1u);
}

TEST(SearchInputs, FixedModificationsWeighOnTheirResidue) {
  const Config plain = searchConfig({});
  const Config alkylated = searchConfig({{'C', 57.021464, "Carbamidomethyl"}});
  const auto p = prefixMassesOf("MCKC", plain);
  const auto q = prefixMassesOf("MCKC", alkylated);
  // MCKC holds two C, so the full mass grows by 2 * 57.021464 = 114.042928, while the prefix that
  // covers just M is unchanged.
  EXPECT_NEAR(q[4] - p[4], 2 * 57.021464, 1e-9);
  EXPECT_NEAR(q[1], p[1], 1e-12);
}

TEST(SearchInputs, AnNTerminalAcetylIsLeftToTheFormsThatPutOneThere) {
  const std::vector<PtmDefinition> ptms = {
      testing::ptm({N_TERM_INDEX}, 42.010565, "Acetyl_Nterm", PtmRegion::N_TERM),
      testing::ptm({15}, 42.010565, "Acetyl_K"),
      testing::ptm({N_TERM_INDEX}, 28.0313, "Dimethyl_Nterm", PtmRegion::N_TERM),
      testing::ptm({15}, 14.01565, "Methyl", PtmRegion::ALL, false),
  };
  struct Case {
    std::vector<NTermForm> forms;
    std::vector<std::string> kept;
  } cases[] = {
      {{NTermForm::NONE, NTermForm::NME_ACETYLATION}, {"Acetyl_K", "Dimethyl_Nterm"}},
      {{NTermForm::M_ACETYLATION}, {"Acetyl_K", "Dimethyl_Nterm"}},
      {{NTermForm::NONE, NTermForm::NME}, {"Acetyl_Nterm", "Acetyl_K", "Dimethyl_Nterm"}},
  };
  // Acetyl_Nterm is dropped as soon as one of the forms acetylates the terminus, since the same
  // group would otherwise be offered twice. Acetyl_K has the same mass but another place, and
  // Dimethyl_Nterm the same place but another mass, so they stay. Methyl, defined with false as
  // its last argument, appears in none of the expected lists.
  for (const Case& c : cases) {
    std::vector<std::string> kept;
    for (const PtmDefinition& ptm : alignedPtms(ptms, c.forms)) kept.push_back(ptm.name);
    EXPECT_EQ(kept, c.kept);
  }
}

}  // namespace
}  // namespace tessaline::search
