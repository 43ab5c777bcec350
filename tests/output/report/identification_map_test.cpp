/*
 * Checks how the localization of mass shifts reaches the report's fragment map. One test feeds a
 * hit, its protein and the PTM list to fragmentMapOf and compares the resulting spans, in order,
 * as plain tuples. The other gives mostProbableSites bare lists of probabilities and checks which
 * candidates it flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "output/report/identification_detail.h"
#include "output/report/identification_map.h"

namespace tessaline::report {
namespace {

using search::Identification;
using search::SiteGroup;

using Span = std::tuple<SpanKind, int, int, std::string, int>;  // kind, first, last, label, group

// Tuples compare and print without help from ModificationSpan. The order of the map is kept, so
// expected lists must follow it.
std::vector<Span> spansOf(const FragmentMap& map) {
  std::vector<Span> out;
  for (const ModificationSpan& span : map.spans) {
    out.emplace_back(span.kind, span.first, span.last, span.label, span.group);
  }
  return out;
}

// The order is part of the test data: ptmIndices of a shift and the ptm of a site group index this
// list, 0 for Phospho and 1 for Acetyl.
std::vector<PtmDefinition> searchedPtms() {
  std::vector<PtmDefinition> ptms(2);
  ptms[0].displayName = "Phospho";
  ptms[0].delta = 79.966331;
  ptms[1].displayName = "Acetyl";
  ptms[1].delta = 42.010565;
  return ptms;
}

// A negative ptm makes an unexplained group, whose mass is then the 31.5 of the test's second
// shift. An empty site list makes a group with too many placements to weigh, hence the large
// count.
SiteGroup group(int shift, int ptm, int units, int first, int last, std::vector<search::SiteProbability> sites) {
  SiteGroup g;
  g.shift = shift;
  g.ptm = ptm;
  g.mass = ptm < 0 ? 31.5 : searchedPtms()[static_cast<std::size_t>(ptm)].delta;
  g.units = units;
  g.first = first;
  g.last = last;
  g.sites = std::move(sites);
  // Reads g.sites because the parameter has been moved from by now.
  g.placements = g.sites.empty() ? 10'001 : 3;
  return g;
}

TEST(IdentificationMap, AWeighedShiftMarksEachOfItsGroupsAndAnyOtherIsShadedWhole) {
  // Residues 2-13 of the protein; a shift of a phosphate and two acetyls on
  // residues 3-7 (proteoform places 1-5), an unexplained one on 10-12 (8-10).
  search::SearchProtein protein;
  protein.sequence = "MKSTKKEPGSKAPR";
  Identification base;
  base.firstResidue = 2;
  base.lastResidue = 13;
  // The known mass is the sum of its parts: 79.966331 + 2 * 42.010565 = 163.987461.
  base.shifts = {{3, 7, 163.987461, true, {0, 1, 1}}, {10, 12, 31.5, false, {}}};
  const SiteGroup phospho = group(0, 0, 1, 3, 7, {{3, 0.7}, {4, 0.3}});
  const SiteGroup acetyls = group(0, 1, 2, 3, 7, {{5, 1.0}, {6, 1.0}});
  const SiteGroup unexplained = group(1, -1, 1, 10, 12, {{10, 0.2}, {11, 0.6}, {12, 0.2}});
  const Span phosphoSpan{SpanKind::KNOWN, 1, 5, "Phospho", 0};
  // The escape takes exactly four hex digits, so the label ends in a multiplication sign followed
  // by the digit 2.
  const Span acetylSpan{SpanKind::KNOWN, 1, 5, "Acetyl \u00d72", 1};
  // A shift shaded whole names its PTMs one by one, repeats included, and carries group -1 because
  // no site group stands behind it.
  const Span wholeKnown{SpanKind::KNOWN, 1, 5, "Phospho+Acetyl+Acetyl", -1};
  const Span wholeUnexplained{SpanKind::UNEXPLAINED, 8, 10, "+31.500", -1};
  struct Case {
    const char* name;
    std::vector<SiteGroup> sites;
    std::vector<Span> expected;
  } cases[] = {
      {"no localization: every shift shaded whole", {}, {wholeKnown, wholeUnexplained}},
      {"a weighed shift is one span per group", {phospho, acetyls}, {phosphoSpan, acetylSpan, wholeUnexplained}},
      {"too many placements: shaded whole",
       {group(0, 0, 1, 3, 7, {}), group(0, 1, 2, 3, 7, {})},
       {wholeKnown, wholeUnexplained}},
      {"a group is named by its place in the identification's list",
       {group(0, 0, 1, 3, 7, {}), group(0, 1, 2, 3, 7, {}), unexplained},
       {wholeKnown, {SpanKind::UNEXPLAINED, 8, 10, "+31.500", 2}}},
  };
  for (const Case& c : cases) {
    Identification id = base;
    id.sites = c.sites;
    EXPECT_EQ(spansOf(fragmentMapOf(id, protein, searchedPtms())), c.expected) << c.name;
  }
}

TEST(IdentificationMap, TheMostProbableSitesAreMarkedButNoTieIsBroken) {
  struct Case {
    const char* name;
    int units;
    std::vector<double> probabilities;
    std::vector<bool> expected;
  } cases[] = {
      {"one likelier residue", 1, {0.116, 0.884}, {false, true}},
      {"an even split marks neither", 1, {0.5, 0.5}, {false, false}},
      {"a tie as the tables write it marks neither", 1, {0.49961, 0.49959, 0.0008}, {false, false, false}},
      {"two units: the two likeliest", 2, {0.9, 0.15, 0.95}, {true, false, true}},
      {"two units, a tie for the second: only the first", 2, {0.55, 0.9, 0.55}, {false, true, false}},
      {"every candidate carries one", 2, {1.0, 1.0}, {true, true}},
      {"the only candidate", 1, {1.0}, {true}},
  };
  for (const Case& c : cases) {
    SiteGroup g;
    g.units = c.units;
    for (std::size_t i = 0; i < c.probabilities.size(); ++i) {
      // The flags come back in the order of the sites, so expected[i] belongs to probabilities[i].
      g.sites.push_back({static_cast<int>(i) + 1, c.probabilities[i]});
    }
    EXPECT_EQ(mostProbableSites(g), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tessaline::report
