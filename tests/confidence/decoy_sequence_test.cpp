#include "confidence/decoy_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessaline::confidence {
namespace {

TEST(DecoySequence, KeepsTheFirstResidueLengthAndCompositionAndDependsOnTheTargetOnly) {
  const std::string target = "MSGRGKGGKGLGKGGAKRHRKVLRDNIQGITKPAIRRLARRGGVKRISGLIYEETRGVLKVFLENVIRDAVTYTEHAKRKTVTAMDVVYALK";
  const std::string decoy = decoySequence(target);
  ASSERT_EQ(decoy.size(), target.size());
  EXPECT_EQ(decoy[0], 'M');
  std::string a = target;
  std::string b = decoy;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  EXPECT_NE(decoy, target);
  EXPECT_EQ(decoySequence(target), decoy);
  // Residues stay in place about as often as chance has it, not as a
  // reversal or a rotation would leave them.
  std::size_t same = 0;
  for (std::size_t i = 1; i < target.size(); ++i) same += target[i] == decoy[i];
  EXPECT_LT(same, target.size() / 3);
}

TEST(DecoySequence, ShortSequencesSurvive) {
  EXPECT_EQ(decoySequence(""), "");
  EXPECT_EQ(decoySequence("M"), "M");
  EXPECT_EQ(decoySequence("MK"), "MK");
  const std::string three = decoySequence("MKA");
  EXPECT_TRUE(three == "MKA" || three == "MAK") << three;
}

}  // namespace
}  // namespace tessaline::confidence
