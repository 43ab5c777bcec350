// Numbers as the tool reads them everywhere: "C" locale, plain decimal notation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

enum class ScanResult {
  Ok,          // a number was read; pos is after it
  NoNumber,    // nothing that begins a number; pos is unchanged
  OutOfRange,  // a number too large for the type; value holds +-infinity (reals) or the clamped limit (ints)
};

// Each scanner skips leading white space (as isspace() in the "C" locale) from
// pos, then reads an optional sign and digits; reals also take an optional
// fraction and an optional exponent. Reading stops at the first character that
// cannot continue the number, so "12abc" reads 12, "1e" reads 1 and "0x10" reads
// 0. "inf" and "nan" are not numbers. A value too small to represent reads as
// its rounded value.
ScanResult scanDouble(std::string_view text, std::size_t& pos, double& value);
ScanResult scanFloat(std::string_view text, std::size_t& pos, float& value);
ScanResult scanInt(std::string_view text, std::size_t& pos, int& value);

// Skips white space, then reads characters up to the next white space. False
// when no character is left.
bool scanToken(std::string_view text, std::size_t& pos, std::string& token);

}  // namespace tessaline
