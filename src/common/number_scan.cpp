#include "common/number_scan.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "common/text_file.h"

namespace tessaline {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isCSpace(text[pos])) ++pos;
  return pos;
}

// Length of the decimal number that starts at pos, or 0 when there is none.
std::size_t matchDecimal(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && isDigit(text[e])) {
      while (e < text.size() && isDigit(text[e])) ++e;
      i = e;
    }
  }
  return i - pos;
}

template <typename Real, typename Convert>
ScanResult scanReal(std::string_view text, std::size_t& pos, Real& value, Convert convert) {
  const std::size_t start = skipSpace(text, pos);
  const std::size_t length = matchDecimal(text, start);
  if (length == 0) return ScanResult::NoNumber;
  const std::string number(text.substr(start, length));
  errno = 0;
  const Real read = convert(number.c_str());
  pos = start + length;
  value = read;
  if (errno == ERANGE && std::isinf(read)) return ScanResult::OutOfRange;
  return ScanResult::Ok;
}

}  // namespace

ScanResult scanDouble(std::string_view text, std::size_t& pos, double& value) {
  return scanReal(text, pos, value, [](const char* s) { return std::strtod(s, nullptr); });
}

ScanResult scanFloat(std::string_view text, std::size_t& pos, float& value) {
  return scanReal(text, pos, value, [](const char* s) { return std::strtof(s, nullptr); });
}

ScanResult scanInt(std::string_view text, std::size_t& pos, int& value) {
  std::size_t i = skipSpace(text, pos);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !isDigit(text[i])) return ScanResult::NoNumber;
  long long magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (!overflow) {
      magnitude = magnitude * 10 + (text[i] - '0');
      if (magnitude > static_cast<long long>(INT_MAX) + 1) overflow = true;
    }
  }
  pos = i;
  if (!negative && magnitude > INT_MAX) overflow = true;
  if (overflow) {
    value = negative ? INT_MIN : INT_MAX;
    return ScanResult::OutOfRange;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return ScanResult::Ok;
}

bool scanToken(std::string_view text, std::size_t& pos, std::string& token) {
  std::size_t i = skipSpace(text, pos);
  if (i >= text.size()) return false;
  const std::size_t start = i;
  while (i < text.size() && !isCSpace(text[i])) ++i;
  token.assign(text.substr(start, i - start));
  pos = i;
  return true;
}

}  // namespace tessaline
