#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "confidence/search_confidence.h"

namespace tessaline::search {
namespace {

SearchProtein proteinWithResidues(bool decoy) {
  SearchProtein protein;
  protein.decoy = decoy;
  protein.prefixMasses = {0.0, 100.0, 200.0, 300.0};
  return protein;
}

TEST(SearchConfidence, EachPairOfShiftCountsTriedIsOneMoreChance) {
  // (maxUnexplained + 1) x (maxKnown + 1) pairs of shift counts, each a
  // chance for a random protein: the E-value of one score grows by the
  // factor of pairs over the single pair of a search without shifts.
  struct Case {
    const char* name;
    int maxUnexplained, maxKnown;
    double expectedLog10Pairs;
  } cases[] = {
      {"no shifts: one pair", 0, 0, 0.0},
      {"the defaults, 1 unexplained and 2 known: 2 x 3 = 6 pairs", 1, 2, 0.778151250},  // log10 6
      {"2 unexplained and 1 known: 3 x 2 = 6 pairs", 2, 1, 0.778151250},
      {"3 unexplained only: 4 pairs", 3, 0, 0.602059991},  // log10 4
      {"4 known only: 5 pairs", 0, 4, 0.698970004},        // log10 5
  };
  const std::vector<SearchProtein> proteins = {proteinWithResidues(false), proteinWithResidues(false),
                                               proteinWithResidues(true), proteinWithResidues(true)};
  SearchSettings none;
  none.maxUnexplained = 0;
  none.maxKnown = 0;
  const double onePair = randomMatchModelFor(proteins, none).log10EValue(10, 0, 0, 3.0, 400);
  for (const Case& c : cases) {
    SearchSettings settings;
    settings.maxUnexplained = c.maxUnexplained;
    settings.maxKnown = c.maxKnown;
    const double log10E = randomMatchModelFor(proteins, settings).log10EValue(10, 0, 0, 3.0, 400);
    EXPECT_NEAR(log10E - onePair, c.expectedLog10Pairs, 1e-8) << c.name;
  }
}

TEST(SearchConfidence, TheTargetsAreTheProteinsCounted) {
  // Twice the targets, 2^0.08 times the E-value (0.08 log10 2 = 0.024082400):
  // the search aligns the few proteins its filter ranks first, so a larger
  // database adds little chance. The decoys beside them add none of their own.
  const SearchSettings settings;
  const std::vector<SearchProtein> two = {proteinWithResidues(false), proteinWithResidues(false),
                                          proteinWithResidues(true), proteinWithResidues(true)};
  std::vector<SearchProtein> four = two;
  four.push_back(proteinWithResidues(false));
  four.push_back(proteinWithResidues(false));
  std::vector<SearchProtein> twoWithMoreDecoys = two;
  twoWithMoreDecoys.push_back(proteinWithResidues(true));
  twoWithMoreDecoys.push_back(proteinWithResidues(true));
  const double base = randomMatchModelFor(two, settings).log10EValue(10, 0, 0, 3.0, 400);
  EXPECT_NEAR(randomMatchModelFor(four, settings).log10EValue(10, 0, 0, 3.0, 400) - base, 0.024082400, 1e-8);
  EXPECT_NEAR(randomMatchModelFor(twoWithMoreDecoys, settings).log10EValue(10, 0, 0, 3.0, 400) - base, 0.0, 1e-12);
}

}  // namespace
}  // namespace tessaline::search
