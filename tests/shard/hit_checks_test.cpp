/*
 * Tests the two checks that look over a merged run's hits and return a text, empty when nothing is
 * wrong. The tests start from one small run that passes both, damage a single value and compare
 * the whole returned text. faultInReferences is given only the numbers of proteins and PTMs and
 * judges indices against them, while faultInHitValues is given the proteins themselves and judges
 * residues, shifts, fragments and figures.
 */
#include "shard/hit_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tessaline::shard {
namespace {

using search::Identification;

// One spectrum of three peaks and one precursor, whose hit spans residues 2-5
// of a protein of 6 with one shift on 3-4 and a fragment on peak 2 at cut 2.
struct SmallRun {
  std::vector<search::SearchProtein> proteins;
  MergedRun run;

  // The values have to agree with one another, or the undamaged hit would already be refused:
  // residues 2-5 make 4 residues, the shift on 3-4 lies inside them, and peak 2 is the last of
  // three counted from 0.
  SmallRun() {
    search::SearchProtein protein;
    protein.sequence = "MKVLAG";
    proteins.push_back(protein);
    search::SearchSpectrum spectrum;
    spectrum.id = "scan_7";
    spectrum.precursorMasses = {600.3};
    spectrum.peaks = {{200.1, 10.0}, {300.2, 20.0}, {400.3, 30.0}};
    Identification id;
    id.firstResidue = 2;
    id.lastResidue = 5;
    id.score = 3;
    id.log10EValue = -4.5;
    id.precursorMass = 600.3;
    id.proteoformMass = 600.3;
    id.shifts.push_back({3, 4, 15.99, false, {}});
    id.fragments.push_back({2, search::Ion::C, 2, 400.3});
    search::SpectrumResult result;
    result.best = id;
    run.spectraFile.name = "run.msalign";
    run.spectra.push_back(spectrum);
    run.results.push_back(result);
    // Stands at the same index as the result it belongs to, and opens the expected messages as the
    // place the hit was read from.
    run.hitSources.push_back("part.hits:40");
  }
};

TEST(HitChecks, AHitASearchCanWriteIsTaken) {
  const SmallRun small;
  // With no PTMs loaded the hit still passes, because its one shift lists no PTM indices.
  EXPECT_EQ(faultInReferences(small.run, 1, 0), "");
  EXPECT_EQ(faultInHitValues(small.run, small.proteins), "");
}

TEST(HitChecks, DamagedHitsAreNamedBeforeAnythingReadsThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The expected texts also fix how numbers are shown: a precursor index is printed from 1, so
  // index 1 reads "precursor 2 of 1", while a peak index is printed as stored, "peak 3 of 3".
  // Setting lastResidue to 1 leaves the shift on 3-4 outside the hit as well, yet the residues are
  // named, so they must be judged before the shifts.
  const struct {
    const char* name;
    std::function<void(Identification&)> damage;
    std::string fault;
  } cases[] = {
      {"residues past the protein's end", [](Identification& id) { id.lastResidue = 7; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds residues 2-7 of a protein of 6"},
      {"residues before its start", [](Identification& id) { id.firstResidue = 0; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds residues 0-5 of a protein of 6"},
      {"residues the wrong way round", [](Identification& id) { id.lastResidue = 1; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds residues 2-1 of a protein of 6"},
      {"a second precursor the spectrum lacks", [](Identification& id) { id.precursor = 1; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds precursor 2 of 1"},
      {"a shift before the proteoform", [](Identification& id) { id.shifts[0].first = 1; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a shift on residues 1-4 outside 2-5"},
      {"a shift past the proteoform", [](Identification& id) { id.shifts[0].last = 6; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a shift on residues 3-6 outside 2-5"},
      {"a shift of no mass", [nan](Identification& id) { id.shifts[0].mass = nan; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a shift whose mass is not a number"},
      {"a fragment on a peak the spectrum lacks", [](Identification& id) { id.fragments[0].peak = 3; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a fragment on peak 3 of 3"},
      {"a fragment on a negative peak", [](Identification& id) { id.fragments[0].peak = -1; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a fragment on peak -1 of 3"},
      {"a fragment past the proteoform", [](Identification& id) { id.fragments[0].position = 5; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a fragment at cut 5 of a proteoform of 4 residues"},
      {"a negative score", [](Identification& id) { id.score = -1; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a score, mass or E-value that is negative or not a number"},
      {"an E-value that is not a number", [nan](Identification& id) { id.log10EValue = nan; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a score, mass or E-value that is negative or not a number"},
      {"an infinite mass", [inf](Identification& id) { id.proteoformMass = inf; },
       "part.hits:40: spectrum scan_7 of run.msalign: the hit holds a score, mass or E-value that is negative or not a number"},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so that the damage of one cannot show up in the next.
    SmallRun small;
    c.damage(*small.run.results[0].best);
    EXPECT_EQ(faultInHitValues(small.run, small.proteins), c.fault) << c.name;
  }
}

TEST(HitChecks, ReferencesBeyondTheListsAreAnotherDatabaseOrPtmFile) {
  SmallRun small;
  // Indices count from 0, so with one protein index 1 is the first that is out of range.
  small.run.results[0].best->protein = 1;
  EXPECT_EQ(faultInReferences(small.run, 1, 0), "part.hits:40: spectrum scan_7 of run.msalign: the hit names protein 1 of 1");
  small.run.results[0].best->protein = 0;
  small.run.results[0].best->shifts[0].ptmIndices = {2};
  EXPECT_EQ(faultInReferences(small.run, 1, 2), "part.hits:40: spectrum scan_7 of run.msalign: the hit names PTM 2 of 2");
  // The next call passes a PTM count of 0, under which the leftover index 2 would be a fault of
  // its own.
  small.run.results[0].best->shifts[0].ptmIndices.clear();
  small.run.results[0].candidates.push_back({5, 1});
  EXPECT_EQ(faultInReferences(small.run, 1, 0),
            "part.hits:40: spectrum scan_7 of run.msalign: a candidate names protein 5 of 1");
  small.run.results[0].candidates.clear();
  // The first equivalent is valid and the second is not, so a check that looked only at the front
  // of the list would fail here.
  small.run.results[0].equivalents = {0, 1};
  EXPECT_EQ(faultInReferences(small.run, 1, 0),
            "part.hits:40: spectrum scan_7 of run.msalign: an equivalent names protein 1 of 1");
}

}  // namespace
}  // namespace tessaline::shard
