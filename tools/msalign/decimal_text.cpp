#include "decimal_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace msalign {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

// Parses the whole text; false when it is not a finite decimal number.
bool readDecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t intStart = i;
  i = skipDigits(text, i);
  std::size_t digits = i - intStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracStart = ++i;
    i = skipDigits(text, i);
    digits += i - fracStart;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t expStart = i;
    i = skipDigits(text, i);
    if (i == expStart) return false;
  }
  if (i != text.size()) return false;

  // The syntax is checked above; strtod (the program keeps the "C" locale)
  // gives the value. An underflow reads as 0; an overflow is no number.
  const std::string copy(text);
  errno = 0;
  value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE) {
    if (std::fabs(value) > 1.0) return false;
    value = 0.0;
  }
  return std::isfinite(value);
}

}  // namespace

bool isDecimalNumber(std::string_view text) {
  double value = 0.0;
  return readDecimal(text, value);
}

bool isPositiveDecimalNumber(std::string_view text) {
  double value = 0.0;
  return readDecimal(text, value) && value > 0.0;
}

}  // namespace msalign
