/*
 * Checks the short texts of a run's summary: the list of PTM names, the cut-off, and the sentence
 * that explains a different cut-off for a small run. The cut-offs of the small runs come from
 * cutOffFor, so its choice is tested along with the wording.
 */
#include "output/summary_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::search {
namespace {

std::vector<PtmDefinition> named(std::size_t count) {
  std::vector<PtmDefinition> ptms(count);
  for (std::size_t i = 0; i < count; ++i) ptms[i].name = std::string("M").append(std::to_string(i));
  return ptms;
}

// A PTM file of hundreds of entries keeps the summary line short; settings.txt
// and the report name them all.
TEST(PtmNames, PastTheLimitTheRestAreCounted) {
  const struct {
    std::size_t count;
    // The most names written out before the rest are counted: of 300 names with a limit of 2, 298
    // are left over. SIZE_MAX works as no limit.
    std::size_t maxNames;
    std::string text;
  } cases[] = {
      {0, 2, ""},
      {1, 2, "M0"},
      {2, 2, "M0, M1"},
      {3, 2, "M0, M1 and 1 more"},
      {300, 2, "M0, M1 and 298 more"},
      {3, SIZE_MAX, "M0, M1, M2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ptmNames(named(c.count), c.maxNames), c.text) << c.count << " " << c.maxNames;
}

TEST(CutOffText, WhatIsIdentifiedAndWhyForASmallRun) {
  // The last argument is the number of spectra with a target hit. An FDR of 0.01 needs at least 1
  // / 0.01 = 100 of them and 0.05 needs 20; below that an E-value of 0.01 decides instead.
  CutOff small = cutOffFor(0.01, std::nullopt, 1);
  CutOff smaller = cutOffFor(0.05, std::nullopt, 0);
  struct Case {
    const char* name;
    CutOff cutOff;
    std::string text;
    std::string sentence;
  } cases[] = {
      {"an FDR", CutOff::qValueAtMost(0.01), "q-value <= 0.01", ""},
      {"an E-value given", CutOff::eValueAtMost(1e-5), "E-value <= 1e-05", ""},
      {"a run of one spectrum", small, "E-value <= 0.01",
       "The run is too small for an FDR of 0.01 (1 spectrum with a target hit, fewer than 100): identified means "
       "E-value <= 0.01."},
      {"a run of none at 5%", smaller, "E-value <= 0.01",
       "The run is too small for an FDR of 0.05 (0 spectra with a target hit, fewer than 20): identified means "
       "E-value <= 0.01."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cutOffText(c.cutOff), c.text) << c.name;
    EXPECT_EQ(smallRunSentence(c.cutOff), c.sentence) << c.name;
  }
  // Just the first letter changes, so that the sentence can continue a line.
  EXPECT_EQ(lineText("The run is small."), "the run is small.");
}

}  // namespace
}  // namespace tessaline::search
