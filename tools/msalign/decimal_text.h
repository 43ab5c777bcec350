// Whether a field is a number the peak list reader accepts: plain decimal
// notation (sign, digits, fraction, exponent) whose value fits a double.
#pragma once

#include <string_view>

namespace msalign {

bool isDecimalNumber(std::string_view text);
bool isPositiveDecimalNumber(std::string_view text);

}  // namespace msalign
