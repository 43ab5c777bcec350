/*
 * Tests the helpers that turn one value into the text of one field of a hits file and back. Text
 * is escaped so that it cannot break a tab-separated line, numbers must return with the same bits,
 * and hashes have a fixed width. The parsing side answers nullopt for a field it cannot take
 * whole.
 */
#include "shard/hits_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tessaline::shard {
namespace {

TEST(HitsFields, TextKeepsToOneFieldAndComesBackUnchanged) {
  // Each pair is checked in both directions. The NUL case gives its length of 8, since a plain
  // literal would end at the NUL and leave just "nul".
  struct Case {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"", ""},
      {"scan_12 (ETD)", "scan_12 (ETD)"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"C:\\runs\\", "C:\\\\runs\\\\"},
      {"\\t is not a tab", "\\\\t is not a tab"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
      {"\xCE\xB1-helix", "\xCE\xB1-helix"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapedField(c.text), c.escaped);
    EXPECT_EQ(unescapedField(c.escaped), c.text) << c.escaped;
  }
}

TEST(HitsFields, ABackslashStartsOnlyTheFourEscapes) {
  // A lone backslash at the end has nothing to escape, and the letter after one is case-sensitive,
  // so \T is refused although \t is a tab.
  for (const char* field : {"\\", "ab\\", "\\x41", "\\T", "\\0", "a\\ b"}) {
    EXPECT_EQ(unescapedField(field), std::nullopt) << field;
  }
}

TEST(HitsFields, DoublesComeBackBitForBit) {
  constexpr double values[] = {0.1 + 0.2,
                               -0.0,
                               0.0,
                               1.0 / 3.0,
                               11301.473829105731,
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               -1e-300};
  for (const double value : values) {
    const std::string text = numberText(value);
    const std::optional<double> back = parsedNumber<double>(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Compared as bits because == holds -0.0 and 0.0 equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value)) << text;
  }
  // All 17 digits are needed here: "0.3" would read back as a neighbouring double.
  EXPECT_EQ(numberText(0.1 + 0.2), "0.30000000000000004");
  // No search writes a number that is not finite there.
  for (const char* text : {"inf", "-inf", "nan", "infinity"}) EXPECT_FALSE(parsedNumber<double>(text).has_value()) << text;
  EXPECT_EQ(numberText(-0.0), "-0");
}

TEST(HitsFields, FloatsAreWrittenAsFloats) {
  constexpr float values[] = {0.1f, 1500.25f, std::nextafter(1.0f, 2.0f), std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max()};
  for (const float value : values) {
    const std::string text = numberText(value);
    const std::optional<float> back = parsedNumber<float>(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
  }
  // As a double, 0.1f would need 0.10000000149011612.
  EXPECT_EQ(numberText(0.1f), "0.1");
}

TEST(HitsFields, ANumberFieldHoldsTheNumberAndNothingElse) {
  // "1e" and "1.2.3" begin with a valid number, so the parser has to insist on using up the field;
  // 1e999 must fail, not become infinity.
  for (const char* field : {"", " 1", "1 ", "+1", "1e", "1.2.3", "0x10", "1e999", "ten"}) {
    EXPECT_EQ(parsedNumber<double>(field), std::nullopt) << field;
  }
  EXPECT_EQ(parsedNumber<float>("1e39"), std::nullopt);  // a double, but beyond any float
  // This is 2^32, one more than the type holds; the extreme values further down must still be
  // accepted.
  EXPECT_EQ(parsedNumber<std::uint32_t>("4294967296"), std::nullopt);
  EXPECT_EQ(parsedNumber<std::size_t>("-1"), std::nullopt);
  EXPECT_EQ(parsedNumber<int>("1.0"), std::nullopt);
  EXPECT_EQ(parsedNumber<int>("-2147483648"), std::numeric_limits<int>::min());
  EXPECT_EQ(parsedNumber<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
}

TEST(HitsFields, HashesAreSixteenHexDigits) {
  EXPECT_EQ(hexText(0xcbf29ce484222325ull), "cbf29ce484222325");
  EXPECT_EQ(hexText(255), "00000000000000ff");
  EXPECT_EQ(parsedHex("00000000000000ff"), 255u);
  EXPECT_EQ(parsedHex("CBF29CE484222325"), 0xcbf29ce484222325ull);
  // Too short, too long, a letter past f, a sign and an empty field. Upper case is fine when
  // reading, though hexText writes lower case.
  for (const char* field : {"ff", "000000000000000ff", "00000000000000fg", "-0000000000000ff", ""}) {
    EXPECT_EQ(parsedHex(field), std::nullopt) << field;
  }
}

}  // namespace
}  // namespace tessaline::shard
