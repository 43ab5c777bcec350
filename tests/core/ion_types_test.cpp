#include "core/ion_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaline::search {
namespace {

// PEPTIDE cut after PE: the residues before weigh 97.05276 + 129.04259 and
// those after (PTIDE) 555.25403. The masses below are worked out by hand
// from b = prefix residues, a = b - 27.99491, a-dot = a + 1.00783,
// c = b + 17.02635, y = suffix residues + 18.010563, y-H = y - 1.00783,
// x = y + 25.97926, z-dot = y - 16.01872.
TEST(IonTypes, FragmentsOfPeptideWeighWhatTheirFormulasGive) {
  const double prefix = 226.09535;
  const double suffix = 555.25403;
  struct Case {
    Ion ion;
    std::string label;
    double mass;
  };
  const std::vector<Case> cases = {
      {Ion::B, "b", 226.09535},      {Ion::A, "a", 198.10044},   {Ion::A_DOT, "a.", 199.10827},
      {Ion::C, "c", 243.12170},      {Ion::Y, "y", 573.264593},  {Ion::Y_MINUS_H, "y-H", 572.256763},
      {Ion::X, "x", 599.243853},     {Ion::Z_DOT, "z", 557.245873},
  };
  for (const Case& c : cases) {
    const IonType& type = ionType(c.ion);
    EXPECT_EQ(type.ion, c.ion);
    EXPECT_EQ(type.label, c.label);
    EXPECT_NEAR((type.suffix ? suffix : prefix) + type.offset, c.mass, 1e-5) << c.label;
  }
}

TEST(IonTypes, EachActivationReadsItsIonSet) {
  using V = std::vector<Ion>;
  auto set = [](Activation a) { return V(ionsOf(a).begin(), ionsOf(a).end()); };
  EXPECT_EQ(set(Activation::CID), (V{Ion::B, Ion::Y}));
  EXPECT_EQ(set(Activation::HCD), (V{Ion::B, Ion::Y}));
  EXPECT_EQ(set(Activation::MPD), (V{Ion::B, Ion::Y}));
  // ETD and ECD read c before z, as the ECD tool does.
  EXPECT_EQ(set(Activation::ETD), (V{Ion::C, Ion::Z_DOT}));
  EXPECT_EQ(set(Activation::ECD), (V{Ion::C, Ion::Z_DOT}));
  EXPECT_EQ(set(Activation::ETHCD), (V{Ion::B, Ion::Y, Ion::C, Ion::Z_DOT}));
  EXPECT_EQ(set(Activation::UVPD),
            (V{Ion::A, Ion::A_DOT, Ion::B, Ion::C, Ion::X, Ion::Y, Ion::Y_MINUS_H, Ion::Z_DOT}));
}

TEST(IonTypes, ActivationsAreReadInAnyCaseAndWrittenByTheirNames) {
  struct Case {
    std::string text;
    std::optional<Activation> activation;
  };
  const std::vector<Case> cases = {
      {"HCD", Activation::HCD},     {"hcd", Activation::HCD},     {"CID", Activation::CID},
      {"ETD", Activation::ETD},     {"Ecd", Activation::ECD},     {"EThcD", Activation::ETHCD},
      {"ETHCD", Activation::ETHCD}, {"uvpd", Activation::UVPD},   {"MPD", Activation::MPD},
      {"", std::nullopt},           {"ETD ", std::nullopt},       {"PQD", std::nullopt},
      {"HCD2", std::nullopt},       {"ET", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseActivation(c.text), c.activation) << c.text;
  for (const Activation a : {Activation::CID, Activation::HCD, Activation::ETD, Activation::ECD, Activation::ETHCD,
                             Activation::UVPD, Activation::MPD}) {
    EXPECT_EQ(parseActivation(activationName(a)), a);
  }
  EXPECT_EQ(activationName(Activation::ETHCD), "EThcD");
}

}  // namespace
}  // namespace tessaline::search
