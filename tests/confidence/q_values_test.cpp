#include "confidence/q_values.h"

#include <gtest/gtest.h>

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
    const std::vector<double> q = qValues(c.hits);
    ASSERT_EQ(q.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], c.expected[i], 1e-12) << c.name << " hit " << i;
  }
}

TEST(QValues, ManyTargetsBeforeTheFirstDecoyReachSmallValues) {
  std::vector<RankedHit> hits;
  for (int i = 0; i < 200; ++i) hits.push_back({-100.0 + i, false});
  hits.push_back({200.0, true});
  const std::vector<double> q = qValues(hits);
  EXPECT_NEAR(q[0], 1.0 / 200, 1e-12);
  EXPECT_NEAR(q[199], 1.0 / 200, 1e-12);
  EXPECT_NEAR(q[200], 2.0 / 200, 1e-12);
}

}  // namespace
}  // namespace tessaline::confidence
