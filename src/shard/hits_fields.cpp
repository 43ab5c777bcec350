/*
 * Turns strings and numbers into the text of one tab-separated field and back again. Escaping and
 * unescaping work byte by byte and mirror each other, so the two switches must list the same
 * pairs. Numbers go through std::to_chars and std::from_chars, which ignore the locale.
 */
#include "shard/hits_fields.h"

#include <array>

namespace tessaline::shard {

std::string escapedField(std::string_view text) {
  std::string field;
  field.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        field += "\\\\";
        break;
      case '\t':
        field += "\\t";
        break;
      case '\n':
        field += "\\n";
        break;
      case '\r':
        field += "\\r";
        break;
      default:
        field += c;
    }
  }
  return field;
}

std::optional<std::string> unescapedField(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    // Steps on to the character after the backslash; without the end test a field ending in a lone
    // backslash would be read past its end.
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        text += '\\';
        break;
      case 't':
        text += '\t';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return text;
}

namespace {

template <typename T>
std::string shortestText(T value) {
  std::array<char, 64> buffer;  // the longest double, -2.2250738585072014e-308, takes 24
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  // std::to_chars writes no terminating zero, so the length comes from result.ptr.
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string numberText(double value) { return shortestText(value); }
std::string numberText(float value) { return shortestText(value); }

std::string hexText(std::uint64_t value) {
  std::string text(16, '0');
  // Fills from the last digit back, four bits a round: 0x2f puts f at 15 and 2 at 14, and the rest
  // stay zeros.
  for (std::size_t i = 16; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 0xf];
  return text;
}

std::optional<std::uint64_t> parsedHex(std::string_view field) {
  std::uint64_t value = 0;
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value, 16);
  // std::from_chars also takes fewer digits and stops quietly at a foreign character, so the
  // length and the stop are tested too.
  if (field.size() != 16 || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace tessaline::shard
