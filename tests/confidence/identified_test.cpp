/*
 * Pins down which search results count as identified and at which cut-off a run is judged. Single
 * results go through passesCutOff, which asks whether the hit is good enough, and identified,
 * which also needs its protein to be a target, under q-value and then E-value cut-offs. The later
 * tests check how cutOffFor picks between the two kinds from the requested FDR, an optional
 * E-value and the number of spectra with a target hit, and how spectraWithTargetHit gets that
 * number.
 */
#include "confidence/identified.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessaline::search {
namespace {

// A q-value at the cut-off counts: identified means q <= FDR, not q < FDR.
TEST(Identified, AQValueAtTheCutOffPasses) {
  std::vector<SearchProtein> proteins(2);
  proteins[1].order = 1;
  proteins[1].decoy = true;
  struct Case {
    const char* name;
    bool hit;
    std::uint32_t protein;  // 0 a target, 1 a decoy
    double qValue;
    double fdr;
    bool passes;
    bool identified;
  } cases[] = {
      {"a target exactly at the default 1%", true, 0, 0.01, DEFAULT_FDR, true, true},
      {"a target one step of a double above 1%", true, 0, std::nextafter(0.01, 1.0), 0.01, false, false},
      {"a target one step of a double below 1%", true, 0, std::nextafter(0.01, 0.0), 0.01, true, true},
      {"a target exactly at a quarter", true, 0, 0.25, 0.25, true, true},
      {"a target at q 1 with the cut-off at 1", true, 0, 1.0, 1.0, true, true},
      {"a decoy exactly at the cut-off passes but is no identification", true, 1, 0.01, 0.01, true, false},
      {"a decoy above the cut-off", true, 1, 0.02, 0.01, false, false},
      {"no hit, whatever its q-value", false, 0, 0.0, 0.01, false, false},
  };
  for (const Case& c : cases) {
    SpectrumResult result;
    // Without a hit, best stays empty. The q-value of 0 in that row is under the cut-off, so only
    // the missing hit can make it fail.
    if (c.hit) {
      result.best = Identification{};
      result.best->protein = c.protein;
    }
    result.qValue = c.qValue;
    EXPECT_EQ(passesCutOff(result, CutOff::qValueAtMost(c.fdr)), c.passes) << c.name;
    EXPECT_EQ(identified(result, proteins, CutOff::qValueAtMost(c.fdr)), c.identified) << c.name;
  }
}

// An E-value cut-off passes hits at or under it, whatever their q-value.
TEST(Identified, AnEValueAtTheCutOffPasses) {
  std::vector<SearchProtein> proteins(2);
  proteins[1].order = 1;
  proteins[1].decoy = true;
  struct Case {
    const char* name;
    std::uint32_t protein;
    // Cut-offs are given as plain E-values but hits hold the logarithm: -2.0 stands for 0.01, and
    // an E-value of 0 is minus infinity, still under the -300 of a 1e-300 cut-off.
    double log10EValue;
    double eValue;
    bool passes;
    bool identified;
  } cases[] = {
      {"a target exactly at 0.01", 0, -2.0, 0.01, true, true},
      {"a target one step of a double above 0.01", 0, std::nextafter(-2.0, 0.0), 0.01, false, false},
      {"a target far under", 0, -41.0, 0.01, true, true},
      {"an E-value of 0", 0, -INFINITY, 1e-300, true, true},
      {"a target at 5 with the cut-off at 10", 0, std::log10(5.0), 10.0, true, true},
      {"a decoy under the cut-off passes but is no identification", 1, -3.0, 0.01, true, false},
  };
  for (const Case& c : cases) {
    SpectrumResult result;
    result.best = Identification{};
    result.best->protein = c.protein;
    result.best->log10EValue = c.log10EValue;
    // A q-value of 1 would fail a q-value cut-off below 1, so a pass here has to come from the
    // E-value.
    result.qValue = 1.0;  // no FDR could be estimated
    EXPECT_EQ(passesCutOff(result, CutOff::eValueAtMost(c.eValue)), c.passes) << c.name;
    EXPECT_EQ(identified(result, proteins, CutOff::eValueAtMost(c.eValue)), c.identified) << c.name;
  }
}

// Fewer spectra with a target hit than 1 / FDR, rounded up, cannot estimate
// the FDR: the run is cut at an E-value of 0.01 instead.
TEST(Identified, ARunTooSmallForItsFdrIsCutByEValue) {
  struct Case {
    const char* name;
    double fdr;
    // A given E-value wins over the FDR whatever the count, and the run is then not marked small:
    // 0.5 with one spectrum stays 0.5.
    std::optional<double> eValue;
    std::size_t withTargetHit;
    bool byEValue;
    double value;
    bool smallRun;
  } cases[] = {
      {"one spectrum at the default", DEFAULT_FDR, std::nullopt, 1, true, 0.01, true},
      {"none at all", DEFAULT_FDR, std::nullopt, 0, true, 0.01, true},
      {"one short of 1 / 0.01", DEFAULT_FDR, std::nullopt, 99, true, 0.01, true},
      {"exactly 1 / 0.01", DEFAULT_FDR, std::nullopt, 100, false, 0.01, false},
      {"1 / 0.03 rounded up: 34", 0.03, std::nullopt, 33, true, 0.01, true},
      {"34 for 3%", 0.03, std::nullopt, 34, false, 0.03, false},
      {"1 / 0.1 is 10, not 11", 0.1, std::nullopt, 10, false, 0.1, false},
      {"1 / (1 / 49) is 49, a hair over in doubles", 1.0 / 49, std::nullopt, 49, false, 1.0 / 49, false},
      {"an FDR of 1 needs one", 1.0, std::nullopt, 1, false, 1.0, false},
      {"an E-value given, however small the run", DEFAULT_FDR, 0.5, 1, true, 0.5, false},
      {"an E-value given, however large the run", DEFAULT_FDR, 1e-3, 5000, true, 1e-3, false},
  };
  for (const Case& c : cases) {
    // The count needed is 1 / FDR rounded up, with room for rounding error: taken bluntly, the 1 /
    // 49 row would ask for 50 spectra and fall back to the E-value.
    const CutOff cutOff = cutOffFor(c.fdr, c.eValue, c.withTargetHit);
    EXPECT_EQ(cutOff.byEValue, c.byEValue) << c.name;
    EXPECT_EQ(cutOff.value, c.value) << c.name;
    EXPECT_EQ(cutOff.smallRun, c.smallRun) << c.name;
    // A small run still carries the FDR that was asked for, while value holds the E-value used in
    // its place.
    if (c.smallRun) {
      EXPECT_EQ(cutOff.fdr, c.fdr) << c.name;
    }
  }
}

// A spectrum counts when a target was among its hits, won or not.
TEST(Identified, SpectraWithATargetHitCountWhateverWon) {
  // Result 0 has a target only, 1 a decoy only, 2 both with the decoy better (-4 against -1), and
  // 3 neither. Results 0 and 2 count, which gives 2.
  std::vector<SpectrumResult> results(4);
  results[0].bestTargetLog10EValue = -3.0;
  results[1].bestDecoyLog10EValue = -3.0;
  results[2].bestTargetLog10EValue = -1.0;
  results[2].bestDecoyLog10EValue = -4.0;
  EXPECT_EQ(spectraWithTargetHit(results), 2u);
}

}  // namespace
}  // namespace tessaline::search
