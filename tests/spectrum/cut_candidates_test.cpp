/*
 * Checks how a peak list is turned into candidate cut masses. Each peak of mass m under a
 * precursor of mass M can be read as a c ion, giving m - C_OFFSET, or as a z ion, giving (M - m) +
 * Z_OFFSET. Readings that do not fall strictly between 0 and U = M - 18.010563 are dropped, and
 * the two limits themselves are added as boundaries. The result is sorted by cut mass, with ties
 * left in build order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spectrum/fragmentation_model.h"
#include "spectrum/peak_list.h"

namespace tessaline {
namespace {

constexpr double C_OFFSET = 17.02635;
constexpr double Z_OFFSET = -16.01872;

PeakList peakList(double precursorMass, double precursorPpm, double fragmentPpm, const std::vector<double>& masses) {
  PeakList list;
  list.precursorMass = precursorMass;
  list.precursorPpm = precursorPpm;
  list.fragmentPpm = fragmentPpm;
  for (const double mass : masses) list.peaks.push_back({mass, 1.0f});
  return list;
}

// What a candidate should hold; its weight follows from peakIdx.
struct Expected {
  double cutMass;
  double tolerance;
  std::int32_t peakIdx;
  std::int32_t typeIdx;
};

void expectCandidates(const std::vector<CutCandidate>& got, const std::vector<Expected>& expected,
                      const std::string& what) {
  // The fatal check returns from this helper on a size mismatch, so the loop never indexes past
  // the end of got.
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    // A boundary comes from no peak, so it has index -1 and weight 0; the other candidates are
    // expected to weigh 1, the intensity that peakList gives its peaks.
    const bool boundary = e.peakIdx == -1;
    // Masses and tolerances are compared exactly, without an allowance for rounding. The expected
    // values must therefore be written with the same order of operations as the code under test.
    EXPECT_EQ(got[i].cutMass, e.cutMass) << what << ": candidate " << i;
    EXPECT_EQ(got[i].tolerance, e.tolerance) << what << ": candidate " << i;
    EXPECT_EQ(got[i].weight, boundary ? 0.0f : 1.0f) << what << ": candidate " << i;
    EXPECT_EQ(got[i].peakIdx, e.peakIdx) << what << ": candidate " << i;
    EXPECT_EQ(got[i].typeIdx, e.typeIdx) << what << ": candidate " << i;
  }
}

TEST(CutCandidates, PeaksReadAsCAndZBetweenTwoBoundaries) {
  // Tolerances in daltons: f = ppm * 0.000001 then f * m for c; (ppm * M) * 0.000001 for z and the boundaries.
  const double T10k = (10.0 * 10000.0) * 0.000001;
  // At 10001 the c reading is 9983.97, above U = 9981.99, and the z reading is -17.02, below 0, so
  // both drop out.
  const double heavyPeak = 10000.0 + 1.0;
  // Chosen so that the c cut of each of the two peaks equals the z cut of the other exactly.
  const double pairedPeak = ((10000.0 - 3000.0) + Z_OFFSET) + C_OFFSET;
  // The paired peak is about 7001.00763, which gives cuts of 6983.98128 as c and 2982.97365 as z.
  // These two checks make sure the ties are exact in floating point; otherwise the last case would
  // test sorting by value, not the order of equal masses.
  ASSERT_EQ(pairedPeak - C_OFFSET, (10000.0 - 3000.0) + Z_OFFSET);
  ASSERT_EQ((10000.0 - pairedPeak) + Z_OFFSET, 3000.0 - C_OFFSET);
  // In the case with one peak of 1000, the c cut is 982.97365 with tolerance 0.01, taken at the
  // peak, and the z cut is 8983.98128 with tolerance 0.1, taken at M.
  struct Case {
    const char* name;
    PeakList list;
    std::vector<Expected> expected;
  } cases[] = {
      {"no peaks: the two boundaries",
       peakList(10000.0, 10.0, 10.0, {}),
       {{0.0, T10k, -1, -1}, {10000.0 - 18.010563, T10k, -1, -1}}},
      {"one peak of 1000 at M = 10000 and 10 ppm",
       peakList(10000.0, 10.0, 10.0, {1000.0}),
       {{0.0, T10k, -1, -1},
        {1000.0 - C_OFFSET, 10.0 * 0.000001 * 1000.0, 0, 0},
        {(10000.0 - 1000.0) + Z_OFFSET, T10k, 0, 1},
        {10000.0 - 18.010563, T10k, -1, -1}}},
      {"c uses the fragment tolerance at the peak, z the precursor tolerance at M",
       peakList(12345.6, 7.0, 3.0, {1234.5}),
       {{0.0, (7.0 * 12345.6) * 0.000001, -1, -1},
        {1234.5 - C_OFFSET, 3.0 * 0.000001 * 1234.5, 0, 0},
        {(12345.6 - 1234.5) + Z_OFFSET, (7.0 * 12345.6) * 0.000001, 0, 1},
        {12345.6 - 18.010563, (7.0 * 12345.6) * 0.000001, -1, -1}}},
      {"a peak of the c offset gives no c candidate (P = 0)",
       peakList(10000.0, 10.0, 10.0, {C_OFFSET}),
       {{0.0, T10k, -1, -1},
        {(10000.0 - C_OFFSET) + Z_OFFSET, T10k, 0, 1},
        {10000.0 - 18.010563, T10k, -1, -1}}},
      {"a peak heavier than M gives no candidate",
       peakList(10000.0, 10.0, 10.0, {heavyPeak}),
       {{0.0, T10k, -1, -1}, {10000.0 - 18.010563, T10k, -1, -1}}},
      {"a light peak gives no candidate: c cut below 0, z cut above U",
       peakList(10000.0, 10.0, 10.0, {1.0}),
       {{0.0, T10k, -1, -1}, {10000.0 - 18.010563, T10k, -1, -1}}},
      {"M of 18.010563: U = 0 and no peak gives a candidate",
       peakList(18.010563, 10.0, 10.0, {1.0, 17.5}),
       {{0.0, (10.0 * 18.010563) * 0.000001, -1, -1}, {18.010563 - 18.010563, (10.0 * 18.010563) * 0.000001, -1, -1}}},
      {"M below water: the boundary at U sorts first",
       peakList(10.0, 10.0, 10.0, {1.0, 5.0}),
       {{10.0 - 18.010563, (10.0 * 10.0) * 0.000001, -1, -1}, {0.0, (10.0 * 10.0) * 0.000001, -1, -1}}},
      {"equal cut masses keep build order: c by peak, then z by peak",
       peakList(10000.0, 10.0, 10.0, {3000.0, pairedPeak, pairedPeak}),
       {{0.0, T10k, -1, -1},
        {3000.0 - C_OFFSET, 10.0 * 0.000001 * 3000.0, 0, 0},
        {(10000.0 - pairedPeak) + Z_OFFSET, T10k, 1, 1},
        {(10000.0 - pairedPeak) + Z_OFFSET, T10k, 2, 1},
        {pairedPeak - C_OFFSET, 10.0 * 0.000001 * pairedPeak, 1, 0},
        {pairedPeak - C_OFFSET, 10.0 * 0.000001 * pairedPeak, 2, 0},
        {(10000.0 - 3000.0) + Z_OFFSET, T10k, 0, 1},
        {10000.0 - 18.010563, T10k, -1, -1}}},
  };
  FragmentationModel model;
  model.buildECD();
  for (const Case& c : cases) {
    // The vector starts with three junk entries to show that the call replaces old content instead
    // of appending to it.
    std::vector<CutCandidate> out(3, CutCandidate{123.0, 1.0, 1.0f, 7, 7});  // discarded
    c.list.makeCutCandidates(model, out);
    expectCandidates(out, c.expected, c.name);
  }
}

}  // namespace
}  // namespace tessaline
