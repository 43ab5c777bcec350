/*
 * Identifications are filled in by hand, without a matcher, and the text written for them is
 * compared letter by letter with the expected ProForma. The tables cover the parts of that text in
 * turn: fixed modifications at the head, the N-terminal form, the residues from first to last, and
 * shifts in brackets after a residue or a range in parentheses. Where a shift also has weighed
 * sites, these decide whether it is written on single residues with probabilities or stays on its
 * range. Shifts refer to PTMs, and site groups to shifts, by index, so the order of those lists
 * matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input/fixed_modifications.h"
#include "output/proforma.h"
#include "support/fixtures.h"
#include "support/proforma_mass.h"

namespace tessaline::search {
namespace {

// The prefix masses stay empty: the expected texts follow from the letters and the shifts alone.
SearchProtein proteinOf(const std::string& sequence) {
  SearchProtein protein;
  protein.accession = "P1";
  protein.sequence = sequence;
  return protein;
}

// The mass is that of all the listed PTMs together, and an index given twice means two copies: {1,
// 2} in the first table weighs 14.01565 + 79.966331 = 93.981981.
PlacedShift known(int first, int last, std::vector<int> ptms, double mass) {
  PlacedShift shift;
  shift.first = first;
  shift.last = last;
  shift.known = true;
  shift.ptmIndices = std::move(ptms);
  shift.mass = mass;
  return shift;
}

// The shift keeps its default of not being known and lists no PTM, so only its mass can be
// written.
PlacedShift unexplained(int first, int last, double mass) {
  PlacedShift shift;
  shift.first = first;
  shift.last = last;
  shift.mass = mass;
  return shift;
}

TEST(Proforma, FormsShiftsAndFixedModifications) {
  // The position in this list is the index the shifts below use, so a new entry belongs at the
  // end.
  const std::vector<PtmDefinition> ptms = {
      testing::ptm({15}, 28.0313, "Dimethyl"), testing::ptm({15}, 14.01565, "Methyl"),
      testing::ptm({19}, 79.966331, "Phospho"), testing::ptm({15}, 114.04, "Ubi-like")};
  struct Case {
    const char* name;
    std::string sequence;
    NTermForm form;
    // Residues count from 1 on the whole protein, also for the shifts of a truncated form: with
    // ends 3 and 5 of MKVLRSG, a shift at 5 sits on the R, the third letter written.
    int first, last;
    std::vector<PlacedShift> shifts;
    std::vector<FixedModification> fixed;
    std::string expected;
  } cases[] = {
      {"plain", "MKVLRS", NTermForm::NONE, 1, 6, {}, {}, "MKVLRS"},
      {"acetylated after the Met", "MSKVLR", NTermForm::NME_ACETYLATION, 2, 6, {}, {}, "[Acetyl]-SKVLR"},
      {"Met acetylated", "MSKVLR", NTermForm::M_ACETYLATION, 1, 6, {}, {}, "[Acetyl]-MSKVLR"},
      {"known PTM on one residue", "MKVLRS", NTermForm::NONE, 1, 6, {known(2, 2, {0}, 28.0313)}, {}, "MK[Dimethyl]VLRS"},
      {"known PTM on a range", "MKVLRS", NTermForm::NONE, 1, 6, {known(2, 5, {0}, 28.0313)}, {}, "M(KVLR)[Dimethyl]S"},
      {"a pair of PTMs", "MKVSRS", NTermForm::NONE, 1, 6, {known(2, 4, {1, 2}, 93.981981)}, {},
       "M(KVS)[Methyl][Phospho]RS"},
      {"a PTM without a Unimod name", "MKVLRS", NTermForm::NONE, 1, 6, {known(2, 2, {3}, 114.04)}, {},
       "MK[+114.040]VLRS"},
      {"unexplained shifts", "MKVLRSG", NTermForm::NONE, 1, 7,
       {unexplained(1, 2, -60.998), unexplained(5, 7, 93.924)}, {}, "(MK)[-60.998]VL(RSG)[+93.924]"},
      {"truncated at both ends", "MKVLRSG", NTermForm::NONE, 3, 5, {unexplained(5, 5, 10.5)}, {}, "VLR[+10.500]"},
      {"fixed modification", "MCKC", NTermForm::NONE, 1, 4, {}, {{'C', 57.021464, "Carbamidomethyl"}},
       "<[Carbamidomethyl]@C>MCKC"},
  };
  for (const Case& c : cases) {
    Identification id;
    id.nTermForm = c.form;
    id.firstResidue = c.first;
    id.lastResidue = c.last;
    id.shifts = c.shifts;
    const std::string text = proformaOf(id, proteinOf(c.sequence), ptms, c.fixed);
    EXPECT_EQ(text, c.expected) << c.name;
    // This only asks that the text can be read and weighs something; it does not compare the
    // weight with the shifts.
    EXPECT_GT(testing::proformaMass(text), 0.0) << c.name << ": the calculator reads " << text;
  }
}

TEST(Proforma, FixedModificationsAsTheCommandLineGivesThem) {
  // Global modifications, one per fixed modification in the order given: by
  // Unimod name for C57 and C58, by signed mass (three decimals) for
  // RESIDUE:MASS, never an empty bracket.
  struct Case {
    const char* name;
    const char* given;
    std::string sequence;
    // A fixed modification is written once at the head and the residues stay bare, so MCKC shows
    // no mark on either C.
    std::string expected;
  } cases[] = {
      {"C57 by its Unimod name", "C57", "MCKC", "<[Carbamidomethyl]@C>MCKC"},
      {"C58 by its Unimod name", "C58", "MCKC", "<[Carboxymethyl]@C>MCKC"},
      {"a mass given for M", "M:15.995", "MKM", "<[+15.995]@M>MKM"},
      {"a mass rounded to three decimals", "M:15.9949", "MKM", "<[+15.995]@M>MKM"},
      {"a negative mass", "K:-1.5", "MKM", "<[-1.500]@K>MKM"},
      {"the mass of Carbamidomethyl given as a mass stays a mass", "C:57.021464", "MCKC", "<[+57.021]@C>MCKC"},
      {"a name and a mass in the order given", "C57,M:15.995", "MCKM", "<[Carbamidomethyl]@C><[+15.995]@M>MCKM"},
      {"a mass and a name in the order given", "M:15.995,C57", "MCKM", "<[+15.995]@M><[Carbamidomethyl]@C>MCKM"},
  };
  for (const Case& c : cases) {
    std::string fault;
    // The argument text goes through the real parser, so the test covers the way from option to
    // output. On failure the result is empty and the fault, printed below, holds the reason.
    const std::optional<std::vector<FixedModification>> fixed = parseFixedModifications(c.given, fault);
    ASSERT_TRUE(fixed.has_value()) << c.name << ": " << fault;
    Identification id;
    id.nTermForm = NTermForm::NONE;
    id.firstResidue = 1;
    id.lastResidue = static_cast<int>(c.sequence.size());
    EXPECT_EQ(proformaOf(id, proteinOf(c.sequence), {}, *fixed), c.expected) << c.name;
  }
}

SiteGroup group(int shift, int ptm, double mass, int units, std::vector<SiteProbability> sites) {
  SiteGroup g;
  g.shift = shift;
  g.ptm = ptm;
  g.mass = mass;
  g.units = units;
  g.sites = std::move(sites);
  return g;
}

TEST(Proforma, WeighedSitesAsLocalizationGroups) {
  const std::vector<PtmDefinition> ptms = {testing::ptm({19}, 79.966331, "Phospho"),
                                           testing::ptm({15}, 42.010565, "Acetyl")};
  struct Case {
    const char* name;
    std::string sequence;
    std::vector<PlacedShift> shifts;
    std::vector<SiteGroup> sites;
    // As many residues as there are units carry the modification, the most probable first and the
    // earlier on a tie; the others get only the group's label. Probabilities count to three
    // decimals: 0.004 is still written, while 0.0004 becomes 0 and leaves its residue unmarked.
    // Equal thirds for an unexplained shift, or an empty list of sites, fall back to the range.
    std::string expected;
  } cases[] = {
      {"the most probable residue carries it", "MKTSLR", {known(3, 4, {0}, 79.966331)},
       {group(0, 0, 79.966331, 1, {{3, 0.12}, {4, 0.88}})}, "MKT[#g1(0.12)]S[Phospho#g1(0.88)]LR"},
      {"one allowed residue: the modification alone", "MKTSLR", {known(2, 4, {0}, 79.966331)},
       {group(0, 0, 79.966331, 1, {{4, 1.0}})}, "MKTS[Phospho]LR"},
      {"two of a kind: the two most probable", "MSKSLS", {known(2, 6, {0, 0}, 159.932662)},
       {group(0, 0, 79.966331, 2, {{2, 0.97}, {4, 0.98}, {6, 0.05}})},
       "MS[Phospho#g1(0.97)]KS[Phospho#g1(0.98)]LS[#g1(0.05)]"},
      {"a candidate that rounds to 0 is left out", "MKTSLR", {known(3, 4, {0}, 79.966331)},
       {group(0, 0, 79.966331, 1, {{3, 0.004}, {4, 0.996}})}, "MKT[#g1(0.004)]S[Phospho#g1(0.996)]LR"},
      {"sure in three decimals: the modification alone", "MKTSLR", {known(3, 4, {0}, 79.966331)},
       {group(0, 0, 79.966331, 1, {{3, 0.0004}, {4, 0.9996}})}, "MKTS[Phospho]LR"},
      {"two sure of a kind", "MSKSLS", {known(2, 6, {0, 0}, 159.932662)},
       {group(0, 0, 79.966331, 2, {{2, 1.0}, {4, 0.0}, {6, 1.0}})}, "MS[Phospho]KSLS[Phospho]"},
      {"groups numbered in order", "MKTSLRKS", {known(3, 4, {0}, 79.966331), known(7, 8, {1}, 42.010565)},
       {group(0, 0, 79.966331, 1, {{3, 0.5}, {4, 0.5}}), group(1, 1, 42.010565, 1, {{7, 0.7}, {8, 0.3}})},
       "MKT[Phospho#g1(0.5)]S[#g1(0.5)]LRK[Acetyl#g2(0.7)]S[#g2(0.3)]"},
      {"an unexplained shift placed nowhere in particular stays on its range", "MKTSLR",
       {unexplained(2, 4, 12.5)}, {group(0, -1, 12.5, 1, {{2, 1.0 / 3}, {3, 1.0 / 3}, {4, 1.0 / 3}})},
       "M(KTS)[+12.500]LR"},
      {"an unexplained shift the fragments place", "MKTSLR", {unexplained(2, 4, 12.5)},
       {group(0, -1, 12.5, 1, {{2, 0.1}, {3, 0.1}, {4, 0.8}})}, "MK[#g1(0.1)]T[#g1(0.1)]S[+12.500#g1(0.8)]LR"},
      {"too many placements: the range", "MKTSLR", {known(3, 4, {0}, 79.966331)},
       {group(0, 0, 79.966331, 1, {})}, "MK(TS)[Phospho]LR"},
  };
  for (const Case& c : cases) {
    Identification id;
    id.firstResidue = 1;
    id.lastResidue = static_cast<int>(c.sequence.size());
    id.shifts = c.shifts;
    // The N-terminal form is left at its default, and none of the expected texts has a terminal
    // tag.
    id.sites = c.sites;
    EXPECT_EQ(proformaOf(id, proteinOf(c.sequence), ptms, {}), c.expected) << c.name;
  }
}

TEST(Proforma, SignedMassesRoundToThreeDecimals) {
  EXPECT_EQ(signedMass(93.9244), "+93.924");
  EXPECT_EQ(signedMass(-60.9986), "-60.999");
  // The sign follows the rounded value: -0.0001 becomes zero and is written with a plus, never as
  // "-0.000".
  EXPECT_EQ(signedMass(-0.0001), "+0.000");
}

}  // namespace
}  // namespace tessaline::search
