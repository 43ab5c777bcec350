// The fields of a hits file's lines: text with its tabs, line ends and
// backslashes escaped so that it stays inside one field of one line, and
// numbers written in the shortest form that reads back as the same value.
#pragma once

#include <charconv>
#include <cmath>
#include <type_traits>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tessaline::shard {

// The text with a backslash, tab, line feed and carriage return written as
// \\, \t, \n and \r; every other byte as is.
std::string escapedField(std::string_view text);

// The text of an escaped field; nothing when a backslash is followed by
// anything but one of \ t n r, or ends the field.
std::optional<std::string> unescapedField(std::string_view field);

// The shortest text std::from_chars reads back as exactly this value (the sign
// of a zero included): 0.30000000000000004, -0, 5e-324, inf.
std::string numberText(double value);
std::string numberText(float value);

// Integers in decimal, whatever the locale.
template <std::integral T>
std::string numberText(T value) {
  char buffer[24];  // 20 digits and a sign at most
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Exactly 16 lowercase hexadecimal digits, and back (either case read).
std::string hexText(std::uint64_t value);
std::optional<std::uint64_t> parsedHex(std::string_view field);

// The whole field read as a T (an integer type, float or double); nothing when
// it is empty, has anything but the number, is out of T's range, or is not
// finite (no search writes "nan" or "inf" there).
template <typename T>
std::optional<T> parsedNumber(std::string_view field) {
  T value{};
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  if (field.empty() || error != std::errc() || stop != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace tessaline::shard
