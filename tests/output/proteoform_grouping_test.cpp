/*
 * Checks the pairwise rule that decides whether two hits count as one proteoform. Both tests start
 * from copies of one baseline hit, change one side or give the sides site probabilities, and
 * compare the verdict at a 10 ppm tolerance. The table cases ask in both argument orders, since
 * the verdict must not depend on which hit comes first.
 */
#include <gtest/gtest.h>

#include "output/proteoform_groups.h"
#include "output/result_tables.h"

namespace tessaline::search {
namespace {

// The mass gives the 10 ppm cases their meaning: 10 ppm of 11394.3171 is about 0.114 Da, so adding
// 0.1 stays inside and adding 0.2 falls outside. The order of the shifts matters too, because the
// cases and weighed() address them by index: 0 is the known one, 1 the unexplained one.
Identification base() {
  Identification id;
  id.protein = 3;
  id.firstResidue = 2;
  id.lastResidue = 103;
  id.nTermForm = NTermForm::NME_ACETYLATION;
  id.proteoformMass = 11394.3171;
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
    // A fresh copy for each case keeps one change from leaking into the next.
    Identification b = base();
    c.change(b);
    EXPECT_EQ(sameProteoform(a, b, 10.0), c.same) << c.name;
    EXPECT_EQ(sameProteoform(b, a, 10.0), c.same) << c.name << " (the other way)";
  }
}

// The unexplained shift of base() weighed over residues 80-92: `first` and
// `second` the probabilities of K80 and of Y89, the rest spread evenly.
SiteGroup weighed(double first, double second) {
  SiteGroup group;
  group.shift = 1;
  group.first = 80;
  group.last = 92;
  group.mass = 94.934;
  // The remainder goes to residue 92 so that the three sum to 1: 0.95 and 0.03 leave 0.02.
  group.sites = {{80, first}, {89, second}, {92, 1.0 - first - second}};
  return group;
}

// A probability of 0.9 already counts as sure: 0.9 on K80 against 0.9 on Y89 splits, while 0.95 on
// K80 against 0.60 on Y89 does not, although the likeliest residues differ.
TEST(ProteoformGrouping, SitesSplitAProteoformOnlyWhenBothAreSureAndDiffer) {
  struct Case {
    const char* name;
    SiteGroup a, b;
    bool same;
  } cases[] = {
      {"both sure, other residues", weighed(0.95, 0.03), weighed(0.02, 0.96), false},
      {"both sure, the same residue", weighed(0.95, 0.03), weighed(0.91, 0.05), true},
      {"one sure, the other not", weighed(0.95, 0.03), weighed(0.30, 0.60), true},
      {"neither sure", weighed(0.55, 0.40), weighed(0.40, 0.55), true},
      {"sure at the threshold", weighed(0.9, 0.05), weighed(0.05, 0.9), false},
  };
  for (const Case& c : cases) {
    Identification a = base();
    Identification b = base();
    a.sites = {c.a};
    b.sites = {c.b};
    EXPECT_EQ(sameProteoform(a, b, 10.0), c.same) << c.name;
    EXPECT_EQ(sameProteoform(b, a, 10.0), c.same) << c.name << " (the other way)";
  }
  // A hit that was not weighed never splits from one that was.
  Identification a = base();
  a.sites = {weighed(0.95, 0.03)};
  EXPECT_TRUE(sameProteoform(a, base(), 10.0));
}

}  // namespace
}  // namespace tessaline::search
