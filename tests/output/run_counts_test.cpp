#include "output/run_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "confidence/identified.h"
#include "confidence/search_confidence.h"

namespace tessaline::search {
namespace {

SpectrumResult hitOn(std::uint32_t protein, double log10EValue, double qValue = 1.0) {
  SpectrumResult result;
  result.best = Identification{};
  result.best->protein = protein;
  result.best->log10EValue = log10EValue;
  result.qValue = qValue;
  return result;
}

// Protein 0 a target, protein 1 a decoy.
std::vector<SearchProtein> targetAndDecoy() {
  std::vector<SearchProtein> proteins(2);
  proteins[1].order = 1;
  proteins[1].decoy = true;
  return proteins;
}

TEST(RunCounts, HitsAtTheCutOffAreCounted) {
  const std::vector<SearchProtein> proteins = targetAndDecoy();
  const double justAbove = std::nextafter(0.01, 1.0);
  std::vector<SpectrumResult> results = {hitOn(0, -9, 0.005), hitOn(0, -8, 0.01),  hitOn(0, -7, justAbove),
                                         hitOn(0, -6, 0.02),  hitOn(1, -5, 0.01),  hitOn(1, -4, 0.03),
                                         SpectrumResult{}};
  results.back().problem = "no peaks";
  struct Case {
    const char* name;
    double fdr;
    std::size_t identified, decoysAbove;
  } cases[] = {
      // Targets at 0.005 and exactly 0.01; the decoy exactly at 0.01.
      {"at 1% the hits exactly at 1% count", 0.01, 2, 1},
      {"one step of a double above 1% takes the next target", justAbove, 3, 1},
      {"at 2% the target exactly at 2% counts", 0.02, 4, 1},
      {"at 3% the decoy exactly at 3% counts", 0.03, 4, 2},
  };
  for (const Case& c : cases) {
    const RunCounts counts = countRun(results, proteins, CutOff::qValueAtMost(c.fdr));
    EXPECT_EQ(counts.hits, 6u) << c.name;
    EXPECT_EQ(counts.failed, 1u) << c.name;
    EXPECT_EQ(counts.identified, c.identified) << c.name;
    EXPECT_EQ(counts.decoysAbove, c.decoysAbove) << c.name;
  }
}

TEST(RunCounts, TargetsAboveTheOnlyDecoySitExactlyOnTheirQValue) {
  // n targets ranked above one decoy: each target's estimate down to the last
  // target is 1/n (no decoy yet, plus one), so their q-value is 1/n; the
  // division is rounded to the double nearest to 1/n, the very double of the
  // literal 0.01 for n = 100 and exactly 0.25 for n = 4. The decoy's is 2/n.
  const std::vector<SearchProtein> proteins = targetAndDecoy();
  struct Case {
    const char* name;
    int targets;
    double fdr;
    std::size_t identified;
  } cases[] = {
      {"100 targets at the default 1%", 100, DEFAULT_FDR, 100},
      {"4 targets at a quarter", 4, 0.25, 4},
      {"4 targets at a fifth", 4, 0.2, 0},
      {"3 targets at a quarter: q 1/3", 3, 0.25, 0},
  };
  for (const Case& c : cases) {
    std::vector<SpectrumResult> results;
    for (int i = 0; i < c.targets; ++i) results.push_back(hitOn(0, -300.0 + i));  // far beyond chance
    results.push_back(hitOn(1, 200.0));
    assignQValues(results, proteins);
    const RunCounts counts = countRun(results, proteins, CutOff::qValueAtMost(c.fdr));
    EXPECT_EQ(counts.identified, c.identified) << c.name;
    EXPECT_EQ(counts.decoysAbove, 0u) << c.name;
  }
}

}  // namespace
}  // namespace tessaline::search
