// Numbers as the programs read them: "C" locale, plain decimal notation. One
// grammar, read two ways:
//
//   scan*       from a position, after white space, the longest prefix that is
//               a number ("12abc" reads 12). Only the tessaline tool's own
//               input files and command line read this way; what they accept
//               is kept as it is.
//   readWhole*  the whole text must be one number, nothing around it. Every
//               other reader (msalign files) reads this way.
//
// The grammar: an optional sign and digits; a real also takes a fraction and an
// exponent ("e" or "E", an optional sign, digits). A real needs a digit before
// or after its point. An exponent without digits is not part of the number.
// There is no hexadecimal, "inf" or "nan".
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
// pos, then reads the longest number there. Reading stops at the first
// character that cannot continue the number, so "12abc" reads 12, "1e" reads 1
// and "0x10" reads 0. A real too small to represent reads as its rounded value
// (a subnormal or a signed zero).
ScanResult scanDouble(std::string_view text, std::size_t& pos, double& value);
ScanResult scanFloat(std::string_view text, std::size_t& pos, float& value);
ScanResult scanInt(std::string_view text, std::size_t& pos, int& value);

// Skips white space, then reads characters up to the next white space. False
// when no character is left.
bool scanToken(std::string_view text, std::size_t& pos, std::string& token);

// True when the whole text is a real that fits a double; a value that
// underflows (in practice, below about 2.2e-308 in magnitude) reads as 0. False
// for anything else, blanks around the number included; value is then left as
// it was.
bool readWholeDouble(std::string_view text, double& value);

// True when the whole text is a whole number (optional sign, digits) that fits
// an int. False otherwise; value is then left as it was.
bool readWholeInt(std::string_view text, int& value);

}  // namespace tessaline
