/*
 * Appends JSON to the caller's string as the calls come, with nothing buffered or reordered.
 * Commas come from separate(), which consults a stack holding one flag per open container and a
 * flag set by key(). Begin and end calls must therefore pair up, and each key must be followed by
 * one value. The writer does not check this nesting.
 */
#include "output/report/json_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessaline::report {
namespace {

// Appends text as a quoted string. Each continue moves on to the next byte of the loop; bytes that
// need no escape, including other UTF-8 sequences, are copied unchanged.
void appendEscaped(std::string& out, std::string_view text) {
  static const char* const HEX = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8.
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // Skips the other two bytes of the three-byte sequence, already covered by the escape.
      i += 2;
      continue;
    }
    if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
      out += "\\u00";
      out += HEX[c >> 4];
      out += HEX[c & 0xF];
      continue;
    }
    out += static_cast<char>(c);
  }
  out += '"';
}

}  // namespace

void JsonWriter::separate() {
  // A value right after its key takes no comma, as key() has already placed the one before the
  // pair.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // The stack is empty at the top level, where no comma is due.
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ += '}';
  // Only the closed container's flag goes; the parent's was cleared when this one began, so its
  // next item gets a comma.
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  appendEscaped(out_, name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  appendEscaped(out_, text);
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  separate();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::number(double value, int decimals) {
  // Returns before separate(), because null() calls it itself; calling both would write a second
  // comma or lose the key's flag.
  if (!std::isfinite(value)) return null();
  separate();
  // The largest double has 309 digits before the point.
  char buffer[400];
  // With at most 17 decimals, a sign, the point and the final null, the longest text is 329
  // characters and fits.
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 17), value);
  std::string_view text(buffer, static_cast<std::size_t>(length));
  // "-0.000" reads as 0 either way; write it as such.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  out_ += text;
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

}  // namespace tessaline::report
