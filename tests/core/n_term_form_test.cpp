/*
 * Checks how a comma-separated list of N-terminal forms is parsed and what a form does to a
 * sequence: how many residues it removes and how much mass it adds, or that it does not apply.
 */
#include <gtest/gtest.h>

#include "core/n_term_form.h"

namespace tessaline::search {
namespace {

TEST(NTermForm, ListsAreParsedInOrderOnceEach) {
  std::string unknown;
  const auto forms = parseNTermForms("NME,NONE,NME", unknown);
  ASSERT_TRUE(forms);
  EXPECT_EQ(*forms, (std::vector<NTermForm>{NTermForm::NME, NTermForm::NONE}));
  for (const char* bad : {"NONE,nme", "", "NONE,", "ACETYL"}) {
    EXPECT_FALSE(parseNTermForms(bad, unknown)) << bad;
  }
  // The name that could not be read comes back whole through unknown.
  EXPECT_FALSE(parseNTermForms("NONE,M_ACETYL", unknown));
  EXPECT_EQ(unknown, "M_ACETYL");
}

TEST(NTermForm, MetFormsNeedAnInitiatorMet) {
  struct Case {
    NTermForm form;
    const char* sequence;
    bool applies;
    int removed;
    double added;
  } cases[] = {
      {NTermForm::NONE, "SGR", true, 0, 0.0},
      {NTermForm::NME, "MSGR", true, 1, 0.0},
      {NTermForm::NME, "SGR", false, 0, 0.0},
      {NTermForm::NME, "M", false, 0, 0.0},
      {NTermForm::NME_ACETYLATION, "MSGR", true, 1, ACETYL_MASS},
      {NTermForm::M_ACETYLATION, "MSGR", true, 0, ACETYL_MASS},
      {NTermForm::M_ACETYLATION, "SGR", false, 0, 0.0},
  };
  for (const Case& c : cases) {
    const auto effect = effectOn(c.form, c.sequence);
    EXPECT_EQ(effect.has_value(), c.applies) << nameOf(c.form) << " on " << c.sequence;
    // A form that does not apply has no effect to read, so the zeros in those rows are not
    // compared.
    if (!effect) continue;
    EXPECT_EQ(effect->removedResidues, c.removed);
    EXPECT_EQ(effect->addedMass, c.added);
  }
}

}  // namespace
}  // namespace tessaline::search
