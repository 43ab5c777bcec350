#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "confidence/search_confidence.h"
#include "output/value_text.h"

namespace tessaline::search {
namespace {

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

}  // namespace
}  // namespace tessaline::search
