/*
 * Pins the text written for site probabilities, both a single number and the whole localization
 * column of a hit.
 */
#include "output/site_text.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tessaline::search {
namespace {

// A value is rounded to three decimals and shown without trailing zeros: 0.99951 gives 1.000,
// shown as 1, and 0.0004 gives 0.
TEST(SiteText, ProbabilitiesInThreeDecimalsAtMost) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.0, "1"}, {0.5, "0.5"}, {0.8844, "0.884"}, {0.99951, "1"}, {0.0004, "0"}, {0.0, "0"}, {0.12, "0.12"}};
  for (const auto& c : cases) EXPECT_EQ(probabilityText(c.value), c.text) << c.value;
}

TEST(SiteText, TheLocalizationColumn) {
  const std::vector<PtmDefinition> ptms = {testing::ptm({19}, 79.966331, "Phospho")};
  SearchProtein protein;
  protein.sequence = "MKTSLRKSAAK";
  Identification id;
  SiteGroup phospho;
  phospho.ptm = 0;
  phospho.sites = {{3, 0.12}, {4, 0.88}};
  SiteGroup shift;
  shift.shift = 1;
  shift.mass = 104.7925;
  shift.sites = {{7, 0.25}, {8, 0.5}, {9, 0.25}};
  // A group without sites has no probabilities to list, so its residue range is written instead,
  // here 2-11.
  SiteGroup unweighed;
  unweighed.shift = 2;
  unweighed.ptm = 0;
  unweighed.first = 2;
  unweighed.last = 11;
  id.sites = {phospho, shift, unweighed};
  // The most probable first, the lighter position first on a tie.
  EXPECT_EQ(localizationText(id, protein, ptms), "Phospho:S4=0.88,T3=0.12;+104.793:S8=0.5,K7=0.25,A9=0.25;Phospho:2-11");
  EXPECT_EQ(localizationText(Identification{}, protein, ptms), "");
}

}  // namespace
}  // namespace tessaline::search
