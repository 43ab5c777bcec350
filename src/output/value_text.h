// Confidence figures as the tables and the report write them.
#pragma once

#include <optional>
#include <string>

namespace tessaline::search {

// An E-value from its log10, in C's %.2e form ("3.16e-12"), however small.
std::string eValueText(double log10EValue);

// The same, or "" for none.
std::string optionalEValueText(const std::optional<double>& log10EValue);

// A q-value to four significant digits ("0.01234", "1").
std::string qValueText(double qValue);

}  // namespace tessaline::search
