#include "confidence/random_match_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace tessaline::confidence {
namespace {

double directTail(double lambda, int k) {
  double term = std::exp(-lambda);
  double below = 0.0;
  for (int i = 0; i < k; ++i) {
    below += term;
    term *= lambda / (i + 1);
  }
  return 1.0 - below;
}

TEST(PoissonTail, MatchesTheDirectSumAndStaysFiniteFarOut) {
  for (const double lambda : {0.3, 2.0, 7.5}) {
    for (const int k : {1, 2, 5, 10}) {
      EXPECT_NEAR(std::exp(logPoissonTail(lambda, k)), directTail(lambda, k), 1e-9) << lambda << " " << k;
    }
  }
  EXPECT_EQ(logPoissonTail(3.0, 0), 0.0);
  // Far into the tail the first term dominates: k ln(lambda) - lambda - ln k!.
  const double far = logPoissonTail(2.0, 400);
  EXPECT_TRUE(std::isfinite(far));
  EXPECT_NEAR(far, 400 * std::log(2.0) - 2.0 - std::lgamma(401.0), 0.01);
  EXPECT_LT(logPoissonTail(2.0, 401), far);
}

TEST(RandomMatchModel, LadderMatchesAreCountedOncePerCutWithinTolerance) {
  // Every ladder steps by 100: cuts at 100 and 200 are met by every ladder,
  // 250 by none, and 300 lies beyond the residue mass.
  const RandomMatchModel model(std::vector<double>(50, 100.0), 10, {});
  const std::vector<CutMass> cuts = {{100.0, 0.01}, {200.005, 0.01}, {250.0, 0.01}, {300.0, 0.01}};
  EXPECT_DOUBLE_EQ(model.expectedMatches(cuts, 299.0), 2.0);
  EXPECT_DOUBLE_EQ(model.expectedMatches({{200.02, 0.01}}, 299.0), 0.0);
  EXPECT_DOUBLE_EQ(model.expectedMatches({}, 299.0), 0.0);
}

TEST(RandomMatchModel, ALadderThatIsNotANumberEnds) {
  // A residue mass past the range of doubles makes prefix masses that are
  // not numbers (infinity less infinity); the ladders still end, matching
  // nothing they cannot reach.
  std::vector<double> residues(50, 100.0);
  residues[0] = std::numeric_limits<double>::quiet_NaN();
  const RandomMatchModel model(residues, 10, {});
  const std::vector<CutMass> cuts = {{100.0, 0.01}, {4000.0, 0.01}};
  const double lambda = model.expectedMatches(cuts, 5000.0);
  EXPECT_TRUE(std::isfinite(lambda));
  EXPECT_LE(lambda, 2.0);
}

TEST(RandomMatchModel, ATinyCaseWorkedByHand) {
  // Ten proteins, a0 = 0.5, no other terms, b = 1, lambda = 2, score 3:
  // Pr[Poisson(2) >= 3] = 1 - e^-2 (1 + 2 + 2) = 0.323324;
  // E = 10 e^0.5 0.323324 = 5.33070.
  const RandomMatchModel model(std::vector<double>(10, 100.0), 10, {0.5, 0.0, 0.0, 0.0, 1.0});
  EXPECT_NEAR(std::pow(10.0, model.log10EValue(3, 0, 0, 2.0, 400)), 5.33070, 1e-4);
  // With one unexplained shift at ag = 1 and half the tail's weight:
  // E = 10 e^0.5 e^1 0.323324^0.5 = 25.4836.
  const RandomMatchModel shifted(std::vector<double>(10, 100.0), 10, {0.5, 0.0, 1.0, 0.0, 0.5});
  EXPECT_NEAR(std::pow(10.0, shifted.log10EValue(3, 1, 0, 2.0, 400)), 25.4836, 1e-3);
}

TEST(RandomMatchModel, TheLogCutTermWorkedByHand) {
  // lambda = 2, score 3, b = 1: Pr[Poisson(2) >= 3] = 1 - 5 e^-2
  // = 1 - 5 x 0.135335283 = 0.323323584, log10 of it -0.490362616.
  // log10 E = log10 N + (a0 + a1 ln K) / ln 10 + log10 0.323323584.
  struct Case {
    const char* name;
    std::size_t proteins;
    double a0, a1;
    std::size_t cuts;
    double expectedLog10E;
  } cases[] = {
      // ln 1 = 0: a1 has nothing to weigh.
      {"one cut mass leaves a1 out", 1, 0.0, -0.714, 1, -0.490362616},
      // A spectrum without cut masses is counted as one.
      {"no cut masses count as one", 1, 0.0, -0.714, 0, -0.490362616},
      // -0.5 ln 100 = -ln 10: one order of magnitude down.
      {"a1 = -0.5 over 100 cuts divides by 10", 1, 0.0, -0.5, 100, -1.490362616},
      // -0.714 ln 1000 / ln 10 = -0.714 x 3 = -2.142.
      {"the fitted a1 over 1000 cuts", 1, 0.0, -0.714, 1000, -2.632362616},
      // 2 ln 10 / ln 10 = 2.
      {"a1 = 2 over 10 cuts multiplies by 100", 1, 0.0, 2.0, 10, 1.509637384},
      // log10 10 + (0.5 - 0.5 ln 100) / ln 10 = 1 + 0.217147241 - 1; E = e^0.5 x 0.323323584 = 0.533070470.
      {"with proteins and a0", 10, 0.5, -0.5, 100, -0.273215375},
  };
  for (const Case& c : cases) {
    const RandomMatchModel model(std::vector<double>(10, 100.0), c.proteins, {c.a0, c.a1, 0.0, 0.0, 1.0});
    EXPECT_NEAR(model.log10EValue(3, 0, 0, 2.0, c.cuts), c.expectedLog10E, 1e-8) << c.name;
  }
}

TEST(RandomMatchModel, TheDatabaseCountsByItsExponent) {
  // E grows as N^c: ten times the proteins add c to log10 E.
  struct Case {
    const char* name;
    double perLogProtein;
    double expectedLog10Ratio;
  } cases[] = {
      {"c = 1: every protein a full chance", 1.0, 1.0},
      {"c = 0.5: ten times the proteins, sqrt(10) times the E-value", 0.5, 0.5},
      {"c = 0.05: the database hardly counts", 0.05, 0.05},
      {"c = 0: the database does not count", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const ModelConstants constants{0.0, 0.0, 0.0, 0.0, 1.0, c.perLogProtein};
    const RandomMatchModel small(std::vector<double>(10, 100.0), 100, constants);
    const RandomMatchModel large(std::vector<double>(10, 100.0), 1000, constants);
    EXPECT_NEAR(large.log10EValue(10, 0, 0, 3.0, 400) - small.log10EValue(10, 0, 0, 3.0, 400), c.expectedLog10Ratio,
                1e-12)
        << c.name;
    // The shift counts tried are counted in full whatever c is.
    const RandomMatchModel sixPairs(std::vector<double>(10, 100.0), 100, constants, 6);
    EXPECT_NEAR(sixPairs.log10EValue(10, 0, 0, 3.0, 400) - small.log10EValue(10, 0, 0, 3.0, 400), std::log10(6.0),
                1e-12)
        << c.name;
  }
}

TEST(RandomMatchModel, LaddersInTheSpectrumRaiseTheEValueByTheirWeight) {
  // ln E grows by d X: with d = 3, a ladder excess of ln 2 multiplies E by 8.
  const ModelConstants constants{0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 3.0};
  const RandomMatchModel model(std::vector<double>(10, 100.0), 100, constants);
  EXPECT_NEAR(model.log10EValue(10, 0, 0, 3.0, 400, std::log(2.0)) - model.log10EValue(10, 0, 0, 3.0, 400),
              std::log10(8.0), 1e-12);
  // Random masses (X = 0) leave it as it is; fewer pairs than chance lower it.
  EXPECT_NEAR(model.log10EValue(10, 0, 0, 3.0, 400, 0.0), model.log10EValue(10, 0, 0, 3.0, 400), 1e-12);
  EXPECT_LT(model.log10EValue(10, 0, 0, 3.0, 400, -0.5), model.log10EValue(10, 0, 0, 3.0, 400));
}

TEST(RandomMatchModel, EValuesGrowWithTheDatabaseAndFallWithTheScore) {
  const ModelConstants constants{0.0, 0.0, 2.0, 1.0, 1.0};
  const RandomMatchModel small(std::vector<double>(10, 100.0), 100, constants);
  const RandomMatchModel large(std::vector<double>(10, 100.0), 1000, constants);
  EXPECT_NEAR(large.log10EValue(10, 0, 0, 3.0, 400) - small.log10EValue(10, 0, 0, 3.0, 400), 1.0, 1e-12);
  EXPECT_LT(small.log10EValue(11, 0, 0, 3.0, 400), small.log10EValue(10, 0, 0, 3.0, 400));
  // A shift costs its constant: the same score is less significant with it.
  EXPECT_NEAR(small.log10EValue(10, 1, 0, 3.0, 400) - small.log10EValue(10, 0, 0, 3.0, 400), 2.0 / std::log(10.0),
              1e-12);
  EXPECT_NEAR(small.log10EValue(10, 0, 1, 3.0, 400) - small.log10EValue(10, 0, 0, 3.0, 400), 1.0 / std::log(10.0),
              1e-12);
  // Each pair of shift counts tried is one more chance.
  const RandomMatchModel sixPairs(std::vector<double>(10, 100.0), 100, constants, 6);
  EXPECT_NEAR(sixPairs.log10EValue(10, 0, 0, 3.0, 400) - small.log10EValue(10, 0, 0, 3.0, 400), std::log10(6.0),
              1e-12);
  // A spectrum that no ladder met still gets a finite E-value.
  EXPECT_TRUE(std::isfinite(small.log10EValue(3, 0, 0, 0.0, 4)));
  EXPECT_LT(small.log10EValue(3, 0, 0, 0.0, 4), small.log10EValue(3, 0, 0, 0.01, 4));
}

}  // namespace
}  // namespace tessaline::confidence
