
/*
 * Reads numbers by checking the whole text by hand first and converting it afterwards. The scan
 * refuses forms that strtod would take, such as leading blanks, "inf", "nan" and hexadecimal.
 * Success is the return value, and the result goes to the reference argument.
 */
#include "input/decimal_text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tessaline::msalign {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

}  // namespace

bool readDecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t intStart = i;
  i = skipDigits(text, i);
  // Digits are counted on both sides of the point together, so "5." and ".5" pass while "." and
  // "+" do not.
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

  // The syntax is checked above; strtod (the programs keep the "C" locale)
  // gives the value. An underflow reads as 0; an overflow is no number.
  const std::string copy(text);
  errno = 0;
  value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE) {
    // ERANGE stands for both directions: a huge result is refused, a tiny one becomes 0.
    if (std::fabs(value) > 1.0) return false;
    value = 0.0;
  }
  return std::isfinite(value);
}

bool readWholeNumber(std::string_view text, int& value) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checking after each digit keeps the next multiplication far inside long long. The extra 1
    // admits "-2147483648"; the same digits without a minus are refused after the loop.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (!negative && magnitude > INT_MAX) return false;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace tessaline::msalign
