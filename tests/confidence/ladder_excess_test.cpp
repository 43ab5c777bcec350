#include "confidence/ladder_excess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "confidence/random_match_model.h"

namespace tessaline::confidence {
namespace {

constexpr double G = 57.021464;
constexpr double A = 71.037114;

TEST(LadderExcess, CountsPairsOneResidueApartAgainstPairsHalfADaltonFurther) {
  // Two residues only, G and A: G + A weighs Q, which is not among them.
  const std::vector<double> residues = {G, A};
  struct Case {
    const char* name;
    std::vector<CutMass> cuts;
    double expected;
  } cases[] = {
      // 100 -> +G -> +A: two pairs a residue apart, none at G + 0.5 or A + 0.5.
      {"a ladder of three cuts", {{100.0, 0.001}, {100.0 + G, 0.001}, {100.0 + G + A, 0.001}}, std::log(3.0)},
      {"masses no residue joins", {{100.0, 0.001}, {180.0, 0.001}, {333.3, 0.001}}, 0.0},
      // The same density of differences, no residue: the excess falls below 0.
      {"a pair half a dalton past G", {{100.0, 0.001}, {100.5 + G, 0.001}}, std::log(1.0 / 2.0)},
      {"one cut", {{100.0, 0.001}}, 0.0},
      {"no cuts", {}, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ladderExcess(c.cuts, residues), c.expected, 1e-12) << c.name;
}

TEST(LadderExcess, APairCountsWithinTheTwoCutsTolerancesTogether) {
  // 0.01 Da off G: counted when the two tolerances add up to 0.01 or more.
  const std::vector<double> residues = {G, A};
  const std::vector<CutMass> tight = {{100.0, 0.004}, {100.01 + G, 0.004}};
  const std::vector<CutMass> loose = {{100.0, 0.004}, {100.01 + G, 0.0061}};
  EXPECT_NEAR(ladderExcess(tight, residues), 0.0, 1e-12);
  EXPECT_NEAR(ladderExcess(loose, residues), std::log(2.0), 1e-12);
  // A wide tolerance on the far cut is seen from the near one too.
  const std::vector<CutMass> wideFar = {{100.0, 0.0001}, {100.05 + G, 0.06}};
  EXPECT_NEAR(ladderExcess(wideFar, residues), std::log(2.0), 1e-12);
}

TEST(LadderExcess, TheModelReadsEachResidueMassOnce) {
  // I and L weigh the same: a pair is one pair, however often the residue
  // mass occurs among the decoys' residues.
  const RandomMatchModel repeated({G, A, G, G, A}, 1, {});
  const std::vector<CutMass> ladder = {{100.0, 0.001}, {100.0 + G, 0.001}, {100.0 + G + A, 0.001}};
  EXPECT_NEAR(repeated.ladderExcessOf(ladder), std::log(3.0), 1e-12);
}

}  // namespace
}  // namespace tessaline::confidence
