#include "confidence/q_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessaline::confidence {
namespace {

TEST(QValues, DecoysPlusOneOverTargetsMadeMonotone) {
  struct Case {
    const char* name;
    std::vector<RankedHit> hits;
    std::vector<double> expected;
  } cases[] = {
      {"no hits", {}, {}},
      {"one target", {{-10, false}}, {1.0}},
      // Ranked: T T T T D T: estimates 1/1 1/2 1/3 1/4 2/4 2/5; q from below.
      {"targets then a decoy",
       {{-9, false}, {-8, false}, {-7, false}, {-6, false}, {-5, true}, {-4, false}},
       {0.25, 0.25, 0.25, 0.25, 0.4, 0.4}},
      // Given out of order: q follows the E-values, not the input order.
      {"input order kept", {{-4, false}, {-9, false}, {-5, true}}, {1.0, 1.0, 1.0}},
      // A decoy tied with a target ranks first: both see one decoy.
      {"tie goes to the decoy", {{-9, false}, {-9, true}, {-8, false}, {-7, false}}, {2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3}},
      {"only decoys", {{-9, true}, {-8, true}}, {1.0, 1.0}},
      // E-values 1e-9 (target), 1e-8 (target), 1e-8 (decoy), the decoy given
      // last. Ranked D before T at 1e-8: T(-9) D(-8) T(-8), estimates 1/1,
      // 2/1 (capped at 1), 2/2; all 1. Were the tie ranked as given with each
      // hit keeping its own estimate, T(-9) T(-8) D(-8) would give 1/1, 1/2,
      // 2/2 and q 0.5 to both targets: the second target would count as
      // ranked before a decoy of the same E-value. Either rule alone keeps 1:
      // with the shared estimate, the order inside a tie changes no q-value.
      {"a target tied with a decoy given after it sees the decoy",
       {{-9, false}, {-8, false}, {-8, true}},
       {1.0, 1.0, 1.0}},
      // Ranked T T T T then D D T at the same E-value: estimates 1/1 1/2 1/3
      // 1/4, then 2/4 3/4 3/5. The three tied hits share 3/5, the estimate at
      // the last of them; the first decoy's own 2/4 would give it q 0.5.
      {"hits of equal E-value share the estimate at the last of them",
       {{-9, false}, {-8, false}, {-7, false}, {-6, false}, {-5, true}, {-5, true}, {-5, false}},
       {0.25, 0.25, 0.25, 0.25, 0.6, 0.6, 0.6}},
  };
  for (const Case& c : cases) {
    // E-values far too small for chance to reach over these few spectra.
    const std::vector<double> q = qValues(c.hits, c.hits.size());
    ASSERT_EQ(q.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], c.expected[i], 1e-12) << c.name << " hit " << i;
  }
}

TEST(QValues, ManyTargetsBeforeTheFirstDecoyReachSmallValues) {
  std::vector<RankedHit> hits;
  for (int i = 0; i < 200; ++i) hits.push_back({-300.0 + i, false});
  hits.push_back({-50.0, true});
  const std::vector<double> q = qValues(hits, hits.size());
  EXPECT_NEAR(q[0], 1.0 / 200, 1e-12);
  EXPECT_NEAR(q[199], 1.0 / 200, 1e-12);
  EXPECT_NEAR(q[200], 2.0 / 200, 1e-12);
}

// Targets no decoy comes near can still be what chance gives some of the
// run's spectra: 100 targets at E = 0.005 among 1,000 spectra may hold 5
// false ones, where the decoys alone (none above them) would say 1 %.
TEST(QValues, EValuesBoundTheFalseTargetsChanceGivesTheRunsSpectra) {
  struct Case {
    const char* name;
    std::size_t spectra;
    double expected;
  } cases[] = {
      {"the E-values' bound above the decoys'", 1000, 1000 * 0.005 / 100},
      {"the decoys' estimate above the E-values'", 100, 1.0 / 100},
      {"capped at one", 100000, 1.0},
  };
  for (const Case& c : cases) {
    std::vector<RankedHit> hits(100, {std::log10(0.005), false});
    hits.push_back({0.0, true});
    const std::vector<double> q = qValues(hits, c.spectra);
    EXPECT_NEAR(q[0], c.expected, 1e-12) << c.name;
    EXPECT_NEAR(q[99], c.expected, 1e-12) << c.name;
  }
}

// The bound grows with the E-value, and q-values are still the smallest
// estimate at or below a hit. Among 1,000 spectra, targets at E = 1e-6, 1e-4
// and 1e-2: the decoys alone give 1/1, 1/2, 1/3 (q 1/3 for all); with the
// bound, 1, 0.5 and 10/3 (capped at 1), so q 0.5, 0.5 and 1.
TEST(QValues, EValueBoundRisesDownTheRanking) {
  const std::vector<double> q = qValues({{-6, false}, {-4, false}, {-2, false}}, 1000);
  const std::vector<double> expected = {0.5, 0.5, 1.0};
  for (std::size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], expected[i], 1e-12) << "hit " << i;
}

}  // namespace
}  // namespace tessaline::confidence
