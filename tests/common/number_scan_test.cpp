#include "common/number_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tessaline {
namespace {

struct DoubleCase {
  const char* name;
  std::string text;
  ScanResult result;
  double value;
  std::size_t end;  // position after the number
};

TEST(ScanDouble, FollowsTheDecimalGrammar) {
  const DoubleCase cases[] = {
      {"plain", "123.5", ScanResult::Ok, 123.5, 5},
      {"leading white space", " \t\v12", ScanResult::Ok, 12.0, 5},
      {"letters end the number", "123.5abc", ScanResult::Ok, 123.5, 5},
      {"exponent", "1.5e2", ScanResult::Ok, 150.0, 5},
      {"signed exponent", "15E-1", ScanResult::Ok, 1.5, 5},
      {"dangling exponent reads the mantissa", "1e", ScanResult::Ok, 1.0, 1},
      {"dangling signed exponent", "5e+", ScanResult::Ok, 5.0, 1},
      {"fraction only", ".5", ScanResult::Ok, 0.5, 2},
      {"point after digits", "5.", ScanResult::Ok, 5.0, 2},
      {"negative", "-80.25", ScanResult::Ok, -80.25, 6},
      {"plus sign", "+3", ScanResult::Ok, 3.0, 2},
      {"hexadecimal reads its leading zero", "0x10", ScanResult::Ok, 0.0, 1},
      {"underflow rounds to zero", "1e-400", ScanResult::Ok, 0.0, 6},
      {"inf is no number", "inf", ScanResult::NoNumber, 0.0, 0},
      {"nan is no number", "NaN", ScanResult::NoNumber, 0.0, 0},
      {"infinity is no number", "-Infinity", ScanResult::NoNumber, 0.0, 0},
      {"lone point", ".", ScanResult::NoNumber, 0.0, 0},
      {"lone sign", "-", ScanResult::NoNumber, 0.0, 0},
      {"empty", "", ScanResult::NoNumber, 0.0, 0},
      {"NUL stops a number", std::string("12\0" "3", 4), ScanResult::Ok, 12.0, 2},
  };
  for (const DoubleCase& c : cases) {
    std::size_t pos = 0;
    double value = 0.0;
    EXPECT_EQ(scanDouble(c.text, pos, value), c.result) << c.name;
    if (c.result == ScanResult::Ok) {
      EXPECT_EQ(value, c.value) << c.name;
      EXPECT_EQ(pos, c.end) << c.name;
    } else {
      EXPECT_EQ(pos, 0u) << c.name;
    }
  }
}

TEST(ScanDouble, OverflowIsOutOfRangeWithSignedInfinity) {
  std::size_t pos = 0;
  double value = 0.0;
  EXPECT_EQ(scanDouble("1e400", pos, value), ScanResult::OutOfRange);
  EXPECT_TRUE(std::isinf(value) && value > 0);
  pos = 0;
  EXPECT_EQ(scanDouble("-1e400", pos, value), ScanResult::OutOfRange);
  EXPECT_TRUE(std::isinf(value) && value < 0);
}

TEST(ScanFloat, OverflowBeyondSinglePrecision) {
  std::size_t pos = 0;
  float value = 0.0f;
  EXPECT_EQ(scanFloat("1e39", pos, value), ScanResult::OutOfRange);
  pos = 0;
  EXPECT_EQ(scanFloat("3.5", pos, value), ScanResult::Ok);
  EXPECT_EQ(value, 3.5f);
}

TEST(ScanInt, ReadsDigitsAndStops) {
  struct Case {
    const char* text;
    ScanResult result;
    int value;
  } cases[] = {
      {"42", ScanResult::Ok, 42},          {"  -7", ScanResult::Ok, -7},
      {"+3rd", ScanResult::Ok, 3},         {"12abc", ScanResult::Ok, 12},
      {"2147483647", ScanResult::Ok, 2147483647}, {"-2147483648", ScanResult::Ok, -2147483647 - 1},
      {"2147483648", ScanResult::OutOfRange, 2147483647}, {"-99999999999999999999", ScanResult::OutOfRange, -2147483647 - 1},
      {"abc", ScanResult::NoNumber, 0},    {"-", ScanResult::NoNumber, 0},
      {"1.5", ScanResult::Ok, 1},          {"", ScanResult::NoNumber, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    int value = 0;
    EXPECT_EQ(scanInt(c.text, pos, value), c.result) << c.text;
    if (c.result != ScanResult::NoNumber) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ScanToken, SkipsSpaceAndStopsAtSpace) {
  std::size_t pos = 0;
  std::string token;
  EXPECT_TRUE(scanToken("  ECD more", pos, token));
  EXPECT_EQ(token, "ECD");
  EXPECT_TRUE(scanToken("  ECD more", pos, token));
  EXPECT_EQ(token, "more");
  EXPECT_FALSE(scanToken("  ECD more", pos, token));
  pos = 0;
  EXPECT_FALSE(scanToken(" \t ", pos, token));
}

}  // namespace
}  // namespace tessaline
