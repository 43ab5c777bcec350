#include "output/proteoform_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaline::search {
namespace {

SpectrumResult hitOn(std::uint32_t protein, double log10EValue, double qValue) {
  SpectrumResult result;
  result.best = Identification{};
  result.best->protein = protein;
  result.best->firstResidue = 1;
  result.best->lastResidue = 50;
  result.best->proteoformMass = 5000.0;
  result.best->log10EValue = log10EValue;
  result.qValue = qValue;
  return result;
}

TEST(ProteoformGroups, AProteoformAtTheCutOffIsListed) {
  // Proteins 0 and 1 targets, 2 a decoy.
  std::vector<SearchProtein> proteins(3);
  for (std::size_t p = 0; p < proteins.size(); ++p) proteins[p].order = p;
  proteins[2].decoy = true;
  const double justAbove = std::nextafter(0.01, 1.0);
  const std::vector<SpectrumResult> results = {
      hitOn(0, -5.0, 0.01),       // 0: its best identification, exactly at 1%
      hitOn(1, -4.5, justAbove),  // 1: another proteoform, just above 1%
      hitOn(2, -6.0, 0.005),      // 2: a decoy, never listed
      hitOn(0, -4.0, 0.01),       // 3: the proteoform of 0 again, exactly at 1%
  };
  struct Case {
    const char* name;
    double fdr;
    std::vector<ProteoformGroup> expected;
  } cases[] = {
      {"at 1% the proteoform whose best is at 1% is listed", 0.01, {{0, {0, 3}}}},
      {"one step of a double above 1% lists the other", justAbove, {{0, {0, 3}}, {1, {1}}}},
      {"below 1% nothing is", std::nextafter(0.01, 0.0), {}},
  };
  for (const Case& c : cases) {
    const std::vector<ProteoformGroup> groups = groupProteoforms(results, proteins, CutOff::qValueAtMost(c.fdr), 10.0);
    ASSERT_EQ(groups.size(), c.expected.size()) << c.name;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      EXPECT_EQ(groups[g].best, c.expected[g].best) << c.name << " group " << g;
      EXPECT_EQ(groups[g].members, c.expected[g].members) << c.name << " group " << g;
    }
  }
}

SpectrumResult hitAt(std::uint32_t protein, double log10EValue, int firstResidue) {
  SpectrumResult result = hitOn(protein, log10EValue, 1.0);
  result.best->firstResidue = firstResidue;
  return result;
}

// Proteins 0-3 targets, 4-5 decoys; hits on residue 1 of a protein are one
// proteoform, those starting elsewhere another.
std::vector<SearchProtein> targetsAndDecoys() {
  std::vector<SearchProtein> proteins(6);
  for (std::size_t p = 0; p < proteins.size(); ++p) {
    proteins[p].order = p;
    proteins[p].decoy = p >= 4;
  }
  return proteins;
}

TEST(ProteoformQValues, ProteoformsCompeteByTheirBestSpectrum) {
  struct Case {
    const char* name;
    std::vector<SpectrumResult> results;
    std::vector<double> expected;
  } cases[] = {
      {"no hits", {SpectrumResult{}}, {1.0}},
      // Ranked proteoforms T T T T D: estimates 1/1 1/2 1/3 1/4 2/4. The
      // second spectrum of the first proteoform gets its proteoform's q-value.
      {"the +1 and the proteoform's best",
       {hitAt(0, -9, 1), hitAt(1, -8, 1), hitAt(2, -7, 1), hitAt(3, -6, 1), hitAt(4, -5, 1), hitAt(0, -1, 1)},
       {0.25, 0.25, 0.25, 0.25, 0.5, 0.25}},
      // Five spectra of one target proteoform count as one target: T D at the
      // proteoform level gives 1/1 and 2/1, not the 1/5 of the spectra.
      {"many spectra of one proteoform are one target",
       {hitAt(0, -9, 1), hitAt(0, -8, 1), hitAt(0, -7, 1), hitAt(0, -6, 1), hitAt(0, -5, 1), hitAt(4, -4, 1)},
       {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
      // Another first residue is another proteoform of the same protein.
      {"proteoforms of one protein apart",
       {hitAt(0, -9, 1), hitAt(0, -8, 5), hitAt(0, -7, 1), hitAt(1, -6, 1), hitAt(2, -5, 1)},
       {0.25, 0.25, 0.25, 0.25, 0.25}},
      // A decoy proteoform tied with a target one ranks first: D T T at one
      // E-value then T: 2/2 for the tie, 2/3 after.
      {"a tie goes to the decoy",
       {hitAt(0, -9, 1), hitAt(4, -9, 1), hitAt(1, -9, 1), hitAt(2, -8, 1)},
       {2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3}},
      // T D T T T: 1/1 2/1 2/2 2/3 2/4; monotone from below: 0.5 for all
      // ranked down to the last.
      {"monotone",
       {hitAt(0, -9, 1), hitAt(4, -8, 1), hitAt(1, -7, 1), hitAt(2, -6, 1), hitAt(3, -5, 1)},
       {0.5, 0.5, 0.5, 0.5, 0.5}},
      // Decoy proteoforms group as targets do: two spectra of one decoy
      // proteoform are one decoy. T T D(x2) T T: 1/1 1/2 2/2 2/3 2/4.
      {"a decoy proteoform of two spectra is one decoy",
       {hitAt(0, -9, 1), hitAt(1, -8, 1), hitAt(4, -7, 1), hitAt(4, -6.5, 1), hitAt(2, -6, 1), hitAt(3, -5, 1)},
       {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
  };
  const std::vector<SearchProtein> proteins = targetsAndDecoys();
  for (const Case& c : cases) {
    const std::vector<double> q = proteoformQValues(c.results, proteins, 10.0);
    ASSERT_EQ(q.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], c.expected[i], 1e-12) << c.name << " spectrum " << i;
  }
}

TEST(ProteoformGroups, AnEValueCutOffListsTheHitsAtOrUnderIt) {
  const std::vector<SearchProtein> proteins = targetsAndDecoys();
  const std::vector<SpectrumResult> results = {hitAt(0, -2.0, 1), hitAt(1, std::nextafter(-2.0, 0.0), 1),
                                               hitAt(4, -5.0, 1), hitAt(0, -3.0, 1)};
  const std::vector<ProteoformGroup> groups = groupProteoforms(results, proteins, CutOff::eValueAtMost(0.01), 10.0);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].best, 3u);
  EXPECT_EQ(groups[0].members, (std::vector<std::size_t>{0, 3}));
}

}  // namespace
}  // namespace tessaline::search
