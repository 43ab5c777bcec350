/*
 * Formats confidence figures, working from the logarithm so that E-values too small for a double
 * still print.
 */
#include "output/value_text.h"

#include <cmath>
#include <cstdio>

namespace tessaline::search {

std::string eValueText(double log10EValue) {
  if (std::isnan(log10EValue) || log10EValue > 300.0) return "inf";
  // Also catches minus infinity, before the exponent is cast to int.
  if (log10EValue < -1e6) return "0.00e+00";
  double exponent = std::floor(log10EValue);
  double mantissa = std::pow(10.0, log10EValue - exponent);
  // Rounding can reach 10: -4.0002 gives 9.995 and -5, which becomes "1.00e-04" instead of
  // "10.00e-05".
  if (std::round(mantissa * 100.0) >= 1000.0) {
    mantissa /= 10.0;
    exponent += 1.0;
  }
  char buffer[48];
  const int e = static_cast<int>(exponent);
  std::snprintf(buffer, sizeof buffer, "%.2fe%c%02d", mantissa, e < 0 ? '-' : '+', e < 0 ? -e : e);
  return buffer;
}

std::string optionalEValueText(const std::optional<double>& log10EValue) {
  return log10EValue ? eValueText(*log10EValue) : "";
}

std::string qValueText(double qValue) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", qValue);
  return buffer;
}

}  // namespace tessaline::search
