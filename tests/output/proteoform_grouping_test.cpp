/*
 * Checks which differences make sameProteoform tell two identifications apart. One base
 * identification is compared with a copy that a table row alters in one respect, at a tolerance of
 * 10 ppm, and both orders of the arguments must give the same answer.
 */
#include <gtest/gtest.h>

#include "output/result_tables.h"

namespace tessaline::search {
namespace {

Identification base() {
  Identification id;
  id.protein = 3;
  id.firstResidue = 2;
  id.lastResidue = 103;
  id.nTermForm = NTermForm::NME_ACETYLATION;
  // 10 ppm of this mass is about 0.114, so adding 0.1 stays within the tolerance and 0.2 does not.
  id.proteoformMass = 11394.3171;
  // The cases change these by position: index 0 is the known shift, index 1 the unexplained one on
  // 80 to 92. A move to 90-95 still shares 90 to 92 with it, while 93-99 only touches its end and
  // shares no residue.
  id.shifts = {{21, 21, 28.0313, true, {4}}, {80, 92, 94.934, false, {}}};
  return id;
}

TEST(ProteoformGrouping, SameProteinResiduesFormMassAndShiftsOnOverlappingRanges) {
  struct Case {
    const char* name;
    void (*change)(Identification&);
    bool same;
  } cases[] = {
      {"identical", [](Identification&) {}, true},
      {"unexplained shift placed on an overlapping range", [](Identification& id) { id.shifts[1].first = 90; id.shifts[1].last = 95; }, true},
      {"known PTM on an overlapping range", [](Identification& id) { id.shifts[0].last = 24; }, true},
      {"mass within 10 ppm", [](Identification& id) { id.proteoformMass += 0.1; }, true},
      {"mass beyond 10 ppm", [](Identification& id) { id.proteoformMass += 0.2; }, false},
      {"another protein", [](Identification& id) { id.protein = 4; }, false},
      {"another first residue", [](Identification& id) { id.firstResidue = 3; }, false},
      {"another last residue", [](Identification& id) { id.lastResidue = 102; }, false},
      {"another N-terminal form", [](Identification& id) { id.nTermForm = NTermForm::NME; }, false},
      {"shift on a disjoint range", [](Identification& id) { id.shifts[1].first = 93; id.shifts[1].last = 99; }, false},
      {"another known PTM", [](Identification& id) { id.shifts[0].ptmIndices = {5}; }, false},
      {"known and unexplained swapped", [](Identification& id) { id.shifts[1].known = true; }, false},
      {"one shift fewer", [](Identification& id) { id.shifts.pop_back(); }, false},
  };
  const Identification a = base();
  for (const Case& c : cases) {
    // A fresh copy for each row, so that changes do not add up.
    Identification b = base();
    c.change(b);
    EXPECT_EQ(sameProteoform(a, b, 10.0), c.same) << c.name;
    EXPECT_EQ(sameProteoform(b, a, 10.0), c.same) << c.name << " (the other way)";
  }
}

}  // namespace
}  // namespace tessaline::search
