#include "common/number_scan.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "common/text_file.h"

namespace tessaline {
namespace {

enum class Kind { Real, Integer };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isCSpace(text[pos])) ++pos;
  return pos;
}

// The grammar, for both ways of reading: the length of the longest number of
// the kind that starts at pos, or 0 when none does.
std::size_t matchNumber(std::string_view text, std::size_t pos, Kind kind) {
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integerStart = i;
  i = skipDigits(text, i);
  std::size_t digits = i - integerStart;
  if (kind == Kind::Integer) return digits == 0 ? 0 : i - pos;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    i = skipDigits(text, i);
    digits += i - fractionStart;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t exponentEnd = skipDigits(text, e);
    if (exponentEnd > e) i = exponentEnd;
  }
  return i - pos;
}

// The value of a matched real, as strtod/strtof round it.
template <typename Real>
struct RealValue {
  Real value;
  bool overflow;   // too large: value is +-infinity
  bool underflow;  // too small to hold without loss of precision: value is rounded
};

template <typename Real>
RealValue<Real> realValue(std::string_view number) {
  const std::string copy(number);  // strtod needs the NUL the view lacks
  errno = 0;
  Real value;
  if constexpr (std::is_same_v<Real, float>) {
    value = std::strtof(copy.c_str(), nullptr);
  } else {
    value = std::strtod(copy.c_str(), nullptr);
  }
  const bool range = errno == ERANGE;
  return {value, range && std::isinf(value), range && !std::isinf(value)};
}

// The value of a matched whole number; on overflow the int limit of its sign.
struct IntValue {
  int value;
  bool overflow;
};

IntValue intValue(std::string_view number) {
  std::size_t i = 0;
  bool negative = false;
  if (number[i] == '+' || number[i] == '-') negative = number[i++] == '-';
  long long magnitude = 0;
  bool overflow = false;
  for (; i < number.size() && !overflow; ++i) {
    magnitude = magnitude * 10 + (number[i] - '0');
    overflow = magnitude > static_cast<long long>(INT_MAX) + 1;
  }
  if (!negative && magnitude > INT_MAX) overflow = true;
  if (overflow) return {negative ? INT_MIN : INT_MAX, true};
  return {static_cast<int>(negative ? -magnitude : magnitude), false};
}

// The number of the kind at pos, after white space, as a part of text; empty
// when there is none.
std::string_view prefixNumber(std::string_view text, std::size_t pos, Kind kind) {
  const std::size_t start = skipSpace(text, pos);
  if (start > text.size()) return {};
  return text.substr(start, matchNumber(text, start, kind));
}

// True when the whole text is one number of the kind.
bool isWhole(std::string_view text, Kind kind) {
  return !text.empty() && matchNumber(text, 0, kind) == text.size();
}

template <typename Real>
ScanResult scanReal(std::string_view text, std::size_t& pos, Real& value) {
  const std::string_view number = prefixNumber(text, pos, Kind::Real);
  if (number.empty()) return ScanResult::NoNumber;
  const RealValue<Real> read = realValue<Real>(number);
  pos = static_cast<std::size_t>(number.data() - text.data()) + number.size();
  value = read.value;
  return read.overflow ? ScanResult::OutOfRange : ScanResult::Ok;
}

}  // namespace

ScanResult scanDouble(std::string_view text, std::size_t& pos, double& value) {
  return scanReal(text, pos, value);
}

ScanResult scanFloat(std::string_view text, std::size_t& pos, float& value) {
  return scanReal(text, pos, value);
}

ScanResult scanInt(std::string_view text, std::size_t& pos, int& value) {
  const std::string_view number = prefixNumber(text, pos, Kind::Integer);
  if (number.empty()) return ScanResult::NoNumber;
  const IntValue read = intValue(number);
  pos = static_cast<std::size_t>(number.data() - text.data()) + number.size();
  value = read.value;
  return read.overflow ? ScanResult::OutOfRange : ScanResult::Ok;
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

bool readWholeDouble(std::string_view text, double& value) {
  if (!isWhole(text, Kind::Real)) return false;
  const RealValue<double> read = realValue<double>(text);
  if (read.overflow) return false;
  value = read.underflow ? 0.0 : read.value;
  return true;
}

bool readWholeInt(std::string_view text, int& value) {
  if (!isWhole(text, Kind::Integer)) return false;
  const IntValue read = intValue(text);
  if (read.overflow) return false;
  value = read.value;
  return true;
}

}  // namespace tessaline
