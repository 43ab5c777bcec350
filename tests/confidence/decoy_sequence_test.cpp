#include "confidence/decoy_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

TEST(DecoySequence, TheSeedIsTheFnv1aHashOfTheTargetSequence) {
  // 64-bit FNV-1a: start at the offset basis 0xcbf29ce484222325; for each
  // byte, XOR it in, then multiply by the prime 0x100000001b3 = 2^40 + 0x1b3
  // modulo 2^64, that is h * prime = (h << 40) + h * 0x1b3.
  struct Case {
    const char* name;
    std::string text;
    std::uint64_t expected;
  } cases[] = {
      {"the empty text is the offset basis", "", 0xcbf29ce484222325ull},
      // The published FNV-1a test vectors.
      {"published vector \"a\"", "a", 0xaf63dc4c8601ec8cull},
      {"published vector \"foobar\"", "foobar", 0x85944171f73967e8ull},
      // 'M' = 0x4d: 0x...2325 ^ 0x4d = 0xcbf29ce484222368;
      //   << 40 = 0x2223680000000000, * 0x1b3 = 0x8d40984c860229b8 (mod 2^64),
      //   sum 0xaf64004c860229b8.
      // 'K' = 0x4b: 0x...29b8 ^ 0x4b = 0xaf64004c860229f3;
      //   << 40 = 0x0229f30000000000, * 0x1b3 = 0x06ec8207b5ad47e9 (mod 2^64),
      //   sum 0x09167507b5ad47e9.
      {"MK worked by hand", "MK", 0x09167507b5ad47e9ull},
  };
  for (const Case& c : cases) EXPECT_EQ(sequenceSeed(c.text), c.expected) << c.name;
}

TEST(DecoySequence, AShortTargetsDecoyIsFixedForGood) {
  // Decoys must not change between versions: shards searched apart are merged
  // and compared, and published results name them. Worked out once from the
  // definition of mt19937_64 (the standard fixes its output; its 10000th
  // value from the default seed is 9981545732273789042) seeded with
  // sequenceSeed("MACDEFGHIK") = 0x175773142f08eb90, drawing j = 1 + x % (i - 1)
  // and swapping residues i and j + 1 (1-based) for i = 10 down to 3:
  //   i = 10: x = 10925697134987062760, x % 9 = 2, j = 3: MACKEFGHID
  //   i =  9: x =   164723909769491658, x % 8 = 2, j = 3: MACIEFGHKD
  //   i =  8: x =  9941510209794094690, x % 7 = 3, j = 4: MACIHFGEKD
  //   i =  7: x =   477093636763299969, x % 6 = 3, j = 4: MACIGFHEKD
  //   i =  6: x =  9713987210571985111, x % 5 = 1, j = 2: MAFIGCHEKD
  //   i =  5: x =  2183259881189338689, x % 4 = 1, j = 2: MAGIFCHEKD
  //   i =  4: x =  9137510608564444443, x % 3 = 0, j = 1: MIGAFCHEKD
  //   i =  3: x = 18060878888631904819, x % 2 = 1, j = 2: MIGAFCHEKD
  // A seed from any other text (the accession, the sequence without its
  // Met), another draw (a distribution, another modulus) or another range
  // gives another of the 9! orders.
  EXPECT_EQ(decoySequence("MACDEFGHIK"), "MIGAFCHEKD");
}

}  // namespace
}  // namespace tessaline::confidence
