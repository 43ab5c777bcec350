// Comparing words as users type them.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tessaline {

// Whether a and b are the same ASCII word in any mix of cases.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

}  // namespace tessaline
