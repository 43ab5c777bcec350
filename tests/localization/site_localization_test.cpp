#include "localization/site_localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "spectrum/fragmentation_model.h"
#include "support/fixtures.h"

namespace tessaline::search {
namespace {

constexpr double PHOSPHO = 79.96633;
constexpr double C_OFFSET = 17.02635;

class SiteLocalization : public ::testing::Test {
 protected:
  Config config = testing::tablesOnly();
  std::vector<PtmDefinition> ptms;

  SiteLocalization() {
    ptms.push_back(testing::ptm({config.indexOfChar('S'), config.indexOfChar('T'), config.indexOfChar('Y')},
                                PHOSPHO, "Phospho"));
  }

  SearchProtein protein(const std::string& sequence) const {
    SearchProtein p;
    p.sequence = sequence;
    p.prefixMasses = prefixMassesOf(sequence, config);
    return p;
  }

  // The whole protein, with `units` phosphates somewhere on residues first..last.
  static Identification phosphorylated(const SearchProtein& p, int first, int last, int units) {
    Identification id;
    id.firstResidue = 1;
    id.lastResidue = static_cast<int>(p.sequence.size());
    PlacedShift shift;
    shift.first = first;
    shift.last = last;
    shift.known = true;
    shift.ptmIndices.assign(static_cast<std::size_t>(units), 0);
    shift.mass = units * PHOSPHO;
    id.shifts = {shift};
    id.proteoformMass = p.prefixMasses.back() + WATER_MASS + shift.mass;
    return id;
  }

  // The c ion of the cut after `residues` residues, carrying `phosphates`.
  static double cIon(const SearchProtein& p, int residues, int phosphates) {
    return p.prefixMasses[static_cast<std::size_t>(residues)] + phosphates * PHOSPHO + C_OFFSET;
  }

  SiteGroup localized(Identification id, const SearchProtein& p, std::vector<double> masses) const {
    std::sort(masses.begin(), masses.end());
    std::vector<Peak> peaks;
    for (const double mass : masses) peaks.push_back({mass, 1.0f});
    localize(id, p, {peaks, ionsOf(Activation::ETD), 10.0, ptms, config});
    EXPECT_EQ(id.sites.size(), 1u);
    return id.sites.empty() ? SiteGroup{} : id.sites.front();
  }
};

double probabilityAt(const SiteGroup& group, int residue) {
  for (const SiteProbability& site : group.sites) {
    if (site.residue == residue) return site.probability;
  }
  return -1.0;
}

TEST_F(SiteLocalization, OneFragmentTellsTwoPlacementsApart) {
  // AGSGTGAK, a phosphate on S3 or T5 (the range 2-6 between two matched
  // cuts). The cuts after residues 3 and 4 carry it on S3 and not on T5; of
  // their fragments only c3 with the phosphate has a peak.
  const SearchProtein p = protein("AGSGTGAK");
  const double c3 = cIon(p, 3, 1);
  // Five more peaks within 50 Da of c3, none a fragment: a peak lies at
  // random within its tolerance with probability p0 = 1 - exp(-6 / 100 Da *
  // 2 * 10 ppm * c3). Outside the range (cuts 1, 6 and 7: six fragments) c1
  // and c7 match: q = (2 + 1) / (6 + 2).
  const std::vector<double> peaks = {cIon(p, 1, 0), cIon(p, 7, 1), c3,      c3 - 29.31, c3 - 13.77,
                                     c3 + 8.41,     c3 + 21.63,    c3 + 37.29};
  const double p0 = 1.0 - std::exp(-0.06 * 2.0 * 10e-6 * c3);
  const double q = 3.0 / 8.0;
  const double odds = 1.0 + q * (1.0 - p0) / p0;  // c3 there, against by chance
  const SiteGroup group = localized(phosphorylated(p, 2, 6, 1), p, peaks);
  ASSERT_TRUE(group.localized());
  ASSERT_EQ(group.sites.size(), 2u);  // S3 and T5: G, the only other residues, carry no phosphate
  EXPECT_NEAR(probabilityAt(group, 3), odds / (1.0 + odds), 1e-9);
  EXPECT_NEAR(probabilityAt(group, 5), 1.0 / (1.0 + odds), 1e-9);
  ASSERT_EQ(group.evidence.size(), 1u);
  EXPECT_EQ(group.evidence.front().ion, Ion::C);
  EXPECT_EQ(group.evidence.front().position, 3);
  EXPECT_EQ(group.evidence.front().peak, 3);  // c1, c3 - 29.31, c3 - 13.77, then c3
}

TEST_F(SiteLocalization, NoFragmentInsideTheRangeLeavesEveryAllowedResidueAsLikely) {
  const SearchProtein p = protein("AGSGTGAK");
  const SiteGroup group = localized(phosphorylated(p, 2, 6, 1), p, {cIon(p, 1, 0), cIon(p, 7, 1)});
  EXPECT_DOUBLE_EQ(probabilityAt(group, 3), 0.5);
  EXPECT_DOUBLE_EQ(probabilityAt(group, 5), 0.5);
  EXPECT_TRUE(group.evidence.empty());
}

TEST_F(SiteLocalization, TwoPhosphatesArePlacedTogether) {
  // ASGSGSK, two phosphates on S2, S4 or S6: c3 with one and c5 with two
  // say S2 and S4; each residue's probability is that it carries one.
  const SearchProtein p = protein("ASGSGSK");
  const SiteGroup group = localized(phosphorylated(p, 2, 6, 2), p, {cIon(p, 1, 0), cIon(p, 3, 1), cIon(p, 5, 2)});
  ASSERT_EQ(group.units, 2);
  EXPECT_EQ(group.placements, 3u);
  EXPECT_GT(probabilityAt(group, 2), 0.99);
  EXPECT_GT(probabilityAt(group, 4), 0.99);
  EXPECT_LT(probabilityAt(group, 6), 0.01);
  const double sum = std::accumulate(group.sites.begin(), group.sites.end(), 0.0,
                                     [](double s, const SiteProbability& site) { return s + site.probability; });
  EXPECT_NEAR(sum, 2.0, 1e-9);
}

TEST_F(SiteLocalization, ARangeWithOneAllowedResidueIsSure) {
  const SearchProtein p = protein("AGSGK");
  const SiteGroup group = localized(phosphorylated(p, 2, 4, 1), p, {});
  ASSERT_EQ(group.sites.size(), 1u);
  EXPECT_EQ(group.sites.front().residue, 3);
  EXPECT_DOUBLE_EQ(group.sites.front().probability, 1.0);
}

TEST_F(SiteLocalization, AKnownPtmMaySitOutsideTheRangeItsCutsGive) {
  // ASGAGTGAK with a phosphate aligned on residues 4-7 (T6 the one it
  // allows there), but c2, c3 and c4 carry it: S2, outside the range.
  const SearchProtein p = protein("ASGAGTGAK");
  const SiteGroup group =
      localized(phosphorylated(p, 4, 7, 1), p, {cIon(p, 2, 1), cIon(p, 3, 1), cIon(p, 4, 1), cIon(p, 8, 1)});
  EXPECT_EQ(group.first, 1);
  EXPECT_EQ(group.last, 9);
  EXPECT_GT(probabilityAt(group, 2), 0.99);
  EXPECT_LT(probabilityAt(group, 6), 0.01);
}

TEST_F(SiteLocalization, PhosphatesOfConsecutiveStepsArePlacedTogether) {
  // ASGSGSGSK, a phosphate aligned on S2 and one on S6, but c3 carries none,
  // c4 and c7 one and c8 two: S4 and S8, one group of two, never both on one
  // residue as two placements one by one could put them.
  const SearchProtein p = protein("ASGSGSGSK");
  Identification id = phosphorylated(p, 2, 3, 1);
  PlacedShift second = id.shifts.front();
  second.first = 6;
  second.last = 7;
  id.shifts.push_back(second);
  id.proteoformMass += PHOSPHO;
  std::vector<double> masses = {cIon(p, 1, 0), cIon(p, 3, 0), cIon(p, 4, 1), cIon(p, 7, 1), cIon(p, 8, 2)};
  std::vector<Peak> peaks;
  for (const double mass : masses) peaks.push_back({mass, 1.0f});
  localize(id, p, {peaks, ionsOf(Activation::ETD), 10.0, ptms, config});
  ASSERT_EQ(id.sites.size(), 1u);
  const SiteGroup& group = id.sites.front();
  EXPECT_EQ(group.units, 2);
  EXPECT_EQ(group.shifts, 2);
  EXPECT_GT(probabilityAt(group, 4), 0.99);
  EXPECT_GT(probabilityAt(group, 8), 0.99);
  EXPECT_LT(probabilityAt(group, 2) + probabilityAt(group, 6), 0.02);
}

TEST_F(SiteLocalization, AnUnexplainedShiftMaySitAnywhereInItsRange) {
  const SearchProtein p = protein("AGSGTGAK");
  Identification id = phosphorylated(p, 2, 6, 1);
  id.shifts.front().known = false;
  id.shifts.front().ptmIndices.clear();
  id.shifts.front().mass = 42.5;
  const SiteGroup group = localized(id, p, {});
  EXPECT_EQ(group.ptm, -1);
  EXPECT_EQ(group.sites.size(), 5u);
  EXPECT_DOUBLE_EQ(probabilityAt(group, 4), 0.2);
}

}  // namespace
}  // namespace tessaline::search
