/*
 * Checks the number readers against tables of texts. The scan functions read a number from the
 * front of a text, starting at a position that they move past what they read, and report Ok,
 * NoNumber or OutOfRange. The readWhole functions accept a text only if the number fills it, and
 * leave the caller's value alone when they refuse. The NumberGrammar tests run both readers over
 * the same texts, so a change to one that shifts the agreed differences shows up there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/number_scan.h"

namespace tessaline {
namespace {

struct DoubleCase {
  const char* name;
  // A std::string, not a char pointer, because one case holds a NUL that a pointer would take for
  // the end. That literal is split as "12\0" "3" since "\03" would be read as one octal escape.
  std::string text;
  ScanResult result;
  double value;
  // Counted from the start of the text, skipped white space included: " \t\v12" has three spaces
  // and two digits, so 5. A dangling exponent is given back: "1e" ends at 1, before the e.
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
      // A sign or point that leads to no number is not consumed either: "-" and "." leave the
      // position at 0, so the caller can try to read something else there.
      EXPECT_EQ(pos, 0u) << c.name;
    }
  }
}

TEST(ScanDouble, OverflowIsOutOfRangeWithSignedInfinity) {
  std::size_t pos = 0;
  double value = 0.0;
  EXPECT_EQ(scanDouble("1e400", pos, value), ScanResult::OutOfRange);
  EXPECT_TRUE(std::isinf(value) && value > 0);
  // An overflowing number is still consumed, so the position has to be reset before the next text
  // is scanned from its start.
  pos = 0;
  EXPECT_EQ(scanDouble("-1e400", pos, value), ScanResult::OutOfRange);
  EXPECT_TRUE(std::isinf(value) && value < 0);
}

TEST(ScanFloat, OverflowBeyondSinglePrecision) {
  std::size_t pos = 0;
  float value = 0.0f;
  // 1e39 fits a double but lies above the largest float, about 3.4e38, so the range must be judged
  // in single precision.
  EXPECT_EQ(scanFloat("1e39", pos, value), ScanResult::OutOfRange);
  pos = 0;
  EXPECT_EQ(scanFloat("3.5", pos, value), ScanResult::Ok);
  EXPECT_EQ(value, 3.5f);
}

TEST(ScanInt, ReadsDigitsAndStops) {
  struct Case {
    const char* text;
    ScanResult result;
    // An overflow yields the nearest limit: 2147483648 gives 2147483647. The lowest int is written
    // -2147483647 - 1 because 2147483648 is no int literal, and the minus sign would be applied to
    // it only afterwards.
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
    // The value is compared for OutOfRange too, since the clamped limit is part of the result;
    // after NoNumber it is left unchecked.
    if (c.result != ScanResult::NoNumber) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The two ways of reading one text: a scan from position 0 (result, value,
// end) and the whole-text reading (accepted, value).
struct BothWays {
  std::string text;
  ScanResult scan;
  double scanValue;
  std::size_t scanEnd;
  // False for an overflow as well: "1e999" scans to infinity and ends at 5, but is refused as a
  // whole text. Underflow is accepted and reads 0, and so does the subnormal 1e-310. The last
  // case, 2.2250738585072014e-308, is the smallest normal double and must survive both readings
  // unchanged.
  bool whole;
  double wholeValue;
};

TEST(NumberGrammar, ScanReadsAPrefixWholeNeedsTheWholeText) {
  const double infinity = HUGE_VAL;
  const BothWays cases[] = {
      // Where the two differ.
      {"1e", ScanResult::Ok, 1.0, 1, false, 0.0},
      {"1e+", ScanResult::Ok, 1.0, 1, false, 0.0},
      {"12abc", ScanResult::Ok, 12.0, 2, false, 0.0},
      {" 5", ScanResult::Ok, 5.0, 2, false, 0.0},
      {"5 ", ScanResult::Ok, 5.0, 1, false, 0.0},
      {"0x10", ScanResult::Ok, 0.0, 1, false, 0.0},
      {"1.5.2", ScanResult::Ok, 1.5, 3, false, 0.0},
      {"6,5", ScanResult::Ok, 6.0, 1, false, 0.0},
      {std::string("12\0" "5", 4), ScanResult::Ok, 12.0, 2, false, 0.0},
      {"1e999", ScanResult::OutOfRange, infinity, 5, false, 0.0},
      {"-1e999", ScanResult::OutOfRange, -infinity, 6, false, 0.0},
      {"1e-999", ScanResult::Ok, 0.0, 6, true, 0.0},
      {"1e-310", ScanResult::Ok, 1e-310, 6, true, 0.0},  // subnormal: scanned as rounded, whole reads 0
      // Where they agree.
      {"+", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"-", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {".", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"inf", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"-Infinity", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"nan", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"e5", ScanResult::NoNumber, 0.0, 0, false, 0.0},
      {"123.5", ScanResult::Ok, 123.5, 5, true, 123.5},
      {"+1.50e3", ScanResult::Ok, 1500.0, 7, true, 1500.0},
      {"15E-1", ScanResult::Ok, 1.5, 5, true, 1.5},
      {"-.5", ScanResult::Ok, -0.5, 3, true, -0.5},
      {"5.", ScanResult::Ok, 5.0, 2, true, 5.0},
      {"0010.00", ScanResult::Ok, 10.0, 7, true, 10.0},
      {"2.2250738585072014e-308", ScanResult::Ok, 2.2250738585072014e-308, 23, true, 2.2250738585072014e-308},
  };
  for (const BothWays& c : cases) {
    std::size_t pos = 0;
    // A start value that no case expects, so a scan that reports success without storing its
    // number is noticed.
    double scanned = -7.0;
    EXPECT_EQ(scanDouble(c.text, pos, scanned), c.scan) << c.text;
    EXPECT_EQ(pos, c.scanEnd) << c.text;
    if (c.scan != ScanResult::NoNumber) {
      EXPECT_EQ(scanned, c.scanValue) << c.text;
    }
    double whole = -7.0;
    EXPECT_EQ(readWholeDouble(c.text, whole), c.whole) << c.text;
    // For a refused text the expected value is the -7.0 set above: a reader that stored the 12 of
    // "12abc" before noticing the letters would fail here.
    EXPECT_EQ(whole, c.whole ? c.wholeValue : -7.0) << c.text << ": a refused text leaves the value";
  }
}

TEST(NumberGrammar, WholeUnderflowIsAPositiveZero) {
  double value = -7.0;
  ASSERT_TRUE(readWholeDouble("-1e-400", value));
  EXPECT_EQ(value, 0.0);
  // The comparison above cannot tell the zeros apart, because -0.0 == 0.0 is true; only the sign
  // bit shows that the minus of "-1e-400" was dropped.
  EXPECT_FALSE(std::signbit(value));
  std::size_t pos = 0;
  ASSERT_EQ(scanDouble("-1e-400", pos, value), ScanResult::Ok);
  EXPECT_TRUE(std::signbit(value)) << "a scan keeps the rounded value, -0";
}

TEST(NumberGrammar, WholeNumbersBothWays) {
  const struct {
    std::string text;
    ScanResult scan;
    int scanValue;
    // The end of the digits even when the value overflows: "2147483648" stops at 10 and
    // "-2147483649" at 11, so a scan does not get stuck inside a number that is too large.
    std::size_t scanEnd;
    // Integer grammar only: "3.0" and "1e2" have whole values but are refused, while a scan reads
    // 3 and 1 from them and stops at the point or the e.
    bool whole;
    int wholeValue;
  } cases[] = {
      // Where the two differ.
      {"12abc", ScanResult::Ok, 12, 2, false, 0},
      {" 3", ScanResult::Ok, 3, 2, false, 0},
      {"3 ", ScanResult::Ok, 3, 1, false, 0},
      {"3.0", ScanResult::Ok, 3, 1, false, 0},
      {"1e2", ScanResult::Ok, 1, 1, false, 0},
      {"0x1", ScanResult::Ok, 0, 1, false, 0},
      {"2147483648", ScanResult::OutOfRange, 2147483647, 10, false, 0},
      {"-2147483649", ScanResult::OutOfRange, -2147483647 - 1, 11, false, 0},
      {"99999999999999999999", ScanResult::OutOfRange, 2147483647, 20, false, 0},
      // Where they agree.
      {"", ScanResult::NoNumber, 0, 0, false, 0},
      {"+", ScanResult::NoNumber, 0, 0, false, 0},
      {"-", ScanResult::NoNumber, 0, 0, false, 0},
      {"x", ScanResult::NoNumber, 0, 0, false, 0},
      {"14", ScanResult::Ok, 14, 2, true, 14},
      {"+3", ScanResult::Ok, 3, 2, true, 3},
      {"-2", ScanResult::Ok, -2, 2, true, -2},
      {"0", ScanResult::Ok, 0, 1, true, 0},
      {"-0", ScanResult::Ok, 0, 2, true, 0},
      {"007", ScanResult::Ok, 7, 3, true, 7},
      {"2147483647", ScanResult::Ok, 2147483647, 10, true, 2147483647},
      {"-2147483648", ScanResult::Ok, -2147483647 - 1, 11, true, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    int scanned = -7;
    EXPECT_EQ(scanInt(c.text, pos, scanned), c.scan) << c.text;
    EXPECT_EQ(pos, c.scanEnd) << c.text;
    if (c.scan != ScanResult::NoNumber) {
      EXPECT_EQ(scanned, c.scanValue) << c.text;
    }
    // No case expects -7, so it shows whether a refused text has touched the value.
    int whole = -7;
    EXPECT_EQ(readWholeInt(c.text, whole), c.whole) << c.text;
    EXPECT_EQ(whole, c.whole ? c.wholeValue : -7) << c.text << ": a refused text leaves the value";
  }
}

TEST(ScanToken, SkipsSpaceAndStopsAtSpace) {
  std::size_t pos = 0;
  std::string token;
  EXPECT_TRUE(scanToken("  ECD more", pos, token));
  EXPECT_EQ(token, "ECD");
  // The position is carried on from the first call, so the same text now yields its second word.
  // The third call finds nothing left and returns false, as does a text of white space alone.
  EXPECT_TRUE(scanToken("  ECD more", pos, token));
  EXPECT_EQ(token, "more");
  EXPECT_FALSE(scanToken("  ECD more", pos, token));
  pos = 0;
  EXPECT_FALSE(scanToken(" \t ", pos, token));
}

}  // namespace
}  // namespace tessaline
