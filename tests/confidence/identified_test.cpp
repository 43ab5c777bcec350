#include "confidence/identified.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
    if (c.hit) {
      result.best = Identification{};
      result.best->protein = c.protein;
    }
    result.qValue = c.qValue;
    EXPECT_EQ(passesCutOff(result, c.fdr), c.passes) << c.name;
    EXPECT_EQ(identified(result, proteins, c.fdr), c.identified) << c.name;
  }
}

}  // namespace
}  // namespace tessaline::search
