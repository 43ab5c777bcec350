/*
 * Checks how the hits offered for one spectrum are reduced to a result. offerHit() takes them one
 * at a time and keeps the best hit, the best E-value of targets and of decoys, and the proteins
 * that explain the spectrum equally well. The order of the offers matters: on a tie the earlier
 * hit stays the best. explainsEqually() is also tested directly for the comparison of peaks.
 */
#include "confidence/best_hits.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessaline::search {
namespace {

// Proteins 0-2 are targets, 3-4 decoys.
std::vector<SearchProtein> proteins() {
  std::vector<SearchProtein> list(5);
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].order = i;
    list[i].decoy = i >= 3;
  }
  return list;
}

// Hits that name only a protein and a log10 E-value share the remaining defaults, so they explain
// the spectrum equally if those values tie. A case breaks this by overriding one field.
struct Hit {
  std::uint32_t protein;
  double log10EValue;
  int score = 5;
  double mass = 10000.0;
  std::vector<int> peaks = {1, 2, 3};
};

Identification identification(const Hit& hit) {
  Identification id;
  id.protein = hit.protein;
  id.log10EValue = hit.log10EValue;
  id.score = hit.score;
  id.proteoformMass = hit.mass;
  for (const int peak : hit.peaks) id.fragments.push_back({peak, Ion::C, peak, 0.0});
  return id;
}

TEST(BestHits, BestTargetBestDecoyAndEquivalents) {
  struct Case {
    const char* name;
    std::vector<Hit> offered;
    std::uint32_t best;
    // Kept for each kind whichever wins: after target -2, decoy -3 and target -1, the decoy is
    // best and the target value stays -2. Lower is better.
    std::optional<double> target, decoy;
    std::vector<std::uint32_t> equivalents;
  } cases[] = {
      {"a target alone", {{1, -5}}, 1, -5, std::nullopt, {}},
      {"a decoy alone", {{3, -2}}, 3, std::nullopt, -2, {}},
      {"the target wins, the decoy's value kept", {{3, -2}, {0, -6}}, 0, -6, -2, {}},
      {"the decoy wins, the target's value kept", {{0, -2}, {4, -3}, {1, -1}}, 4, -2, -3, {}},
      {"best of each kind", {{0, -2}, {1, -4}, {3, -1}, {4, -3}}, 1, -4, -3, {}},
      {"a tie keeps the earlier", {{1, -4}, {0, -4, 5, 10000.0, {7}}}, 1, -4, std::nullopt, {}},
      {"an equal explanation is listed", {{1, -4}, {2, -4}, {0, -4}}, 1, -4, std::nullopt, {2, 0}},
      {"listed once, the best not among them", {{1, -4}, {2, -4}, {2, -4}, {1, -4}}, 1, -4, std::nullopt, {2}},
      {"a better hit clears them", {{1, -4}, {2, -4}, {0, -5}}, 0, -5, std::nullopt, {}},
      {"another score is not equal", {{1, -4}, {2, -4, 6}}, 1, -4, std::nullopt, {}},
      {"a worse E-value is not equal", {{1, -4}, {2, -3.9}}, 1, -4, std::nullopt, {}},
      {"other peaks are not equal", {{1, -4}, {2, -4, 5, 10000.0, {1, 2, 4}}}, 1, -4, std::nullopt, {}},
      {"another mass is not equal", {{1, -4}, {2, -4, 5, 10000.5}}, 1, -4, std::nullopt, {}},
      {"a mass within 10 ppm is equal", {{1, -4}, {2, -4, 5, 10000.05}}, 1, -4, std::nullopt, {2}},
      {"a decoy is no equivalent of a target", {{1, -4}, {3, -4}}, 1, -4, -4, {}},
      {"decoys are equivalents of a decoy", {{3, -4}, {4, -4}}, 3, std::nullopt, -4, {4}},
  };
  const std::vector<SearchProtein> list = proteins();
  for (const Case& c : cases) {
    SpectrumResult result;
    // The tolerance is 10 ppm, which is 0.1 at a mass of 10000: 10000.05 still counts as equal,
    // 10000.5 does not.
    for (const Hit& hit : c.offered) offerHit(result, identification(hit), list, 10.0);
    ASSERT_TRUE(result.best) << c.name;
    EXPECT_EQ(result.best->protein, c.best) << c.name;
    EXPECT_EQ(result.bestTargetLog10EValue, c.target) << c.name;
    EXPECT_EQ(result.bestDecoyLog10EValue, c.decoy) << c.name;
    EXPECT_EQ(result.equivalents, c.equivalents) << c.name;
  }
}

TEST(BestHits, PeaksCountWithTheirIonType) {
  Identification a = identification({1, -4});
  // A copy agrees in score, mass and E-value, so the changes to the fragments alone decide the
  // outcome.
  Identification b = a;
  b.fragments[0].ion = Ion::Z_DOT;
  EXPECT_FALSE(explainsEqually(a, b, 10.0));
  b.fragments[0].ion = Ion::B;  // another type on the same side of the cut
  EXPECT_FALSE(explainsEqually(a, b, 10.0));
  b.fragments[0].ion = Ion::C;
  std::swap(b.fragments[0], b.fragments[2]);  // the same peaks in another order
  EXPECT_TRUE(explainsEqually(a, b, 10.0));
}

}  // namespace
}  // namespace tessaline::search
