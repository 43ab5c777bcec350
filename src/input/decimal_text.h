// Numbers as msalign files write them: plain decimal notation (sign, digits,
// fraction, exponent) over the whole text, in the "C" locale.
#pragma once

#include <string_view>

namespace tessaline::msalign {

// False when the text is not such a number or its value does not fit a double
// (an underflow reads as 0).
bool readDecimal(std::string_view text, double& value);

// False unless the text is a whole number, with an optional sign, that fits an int.
bool readWholeNumber(std::string_view text, int& value);

}  // namespace tessaline::msalign
