/*
 * Checks how E-values, given as logarithms, and q-values are written as text.
 */
#include "output/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaline::search {
namespace {

// The text is made from the logarithm because 10^-512.3 would be zero as a double: the exponent is
// -513 and the mantissa 10^0.7 = 5.01. NaN and 400 both read as inf.
TEST(EValueText, ScientificNotationFarBeyondWhatADoubleHolds) {
  struct Case {
    double log10E;
    const char* text;
  } cases[] = {
      {0.0, "1.00e+00"},
      {std::log10(3.16e-12), "3.16e-12"},
      {std::log10(250.0), "2.50e+02"},
      {-512.3, "5.01e-513"},
      {std::log10(9.999), "1.00e+01"},  // rounding carries into the exponent
      {-0.0001, "1.00e+00"},
      {std::numeric_limits<double>::quiet_NaN(), "inf"},
      {400.0, "inf"},
      {-std::numeric_limits<double>::infinity(), "0.00e+00"},
  };
  for (const Case& c : cases) EXPECT_EQ(eValueText(c.log10E), c.text) << c.log10E;
}

// Trailing zeros are dropped, so 0.01 stays short.
TEST(QValueText, FourSignificantDigits) {
  struct Case {
    double q;
    const char* text;
  } cases[] = {
      {1.0, "1"}, {0.01, "0.01"}, {0.0123456, "0.01235"}, {0.0, "0"}, {1.0 / 3.0, "0.3333"},
  };
  for (const Case& c : cases) EXPECT_EQ(qValueText(c.q), c.text) << c.q;
}

}  // namespace
}  // namespace tessaline::search
