/*
 * Appends values to the caller's string, each call returning the writer for chaining.
 */
#include "output/report/byte_record.h"

namespace tessaline::report {

ByteWriter& ByteWriter::unsignedNumber(std::uint64_t value) {
  // 300 becomes 0xAC, 0x02: its low seven bits with the high bit set, then 2.
  while (value >= 0x80) {
    out_ += static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  out_ += static_cast<char>(value);
  return *this;
}

ByteWriter& ByteWriter::signedNumber(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // -3 doubles to -6, whose complement is 5.
  return unsignedNumber(value < 0 ? ~(bits << 1) : bits << 1);
}

ByteWriter& ByteWriter::byte(std::uint8_t value) {
  out_ += static_cast<char>(value);
  return *this;
}

ByteWriter& ByteWriter::text(std::string_view value) {
  unsignedNumber(value.size());
  out_.append(value);
  return *this;
}

}  // namespace tessaline::report
