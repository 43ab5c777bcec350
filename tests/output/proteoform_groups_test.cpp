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
    const std::vector<ProteoformGroup> groups = groupProteoforms(results, proteins, c.fdr, 10.0);
    ASSERT_EQ(groups.size(), c.expected.size()) << c.name;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      EXPECT_EQ(groups[g].best, c.expected[g].best) << c.name << " group " << g;
      EXPECT_EQ(groups[g].members, c.expected[g].members) << c.name << " group " << g;
    }
  }
}

}  // namespace
}  // namespace tessaline::search
