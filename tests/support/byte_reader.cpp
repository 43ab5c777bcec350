/*
 * Decodes variable-length integers, single bytes and length-prefixed strings from a byte view;
 * every read moves the shared position at_ forward, so values must be read in the order they were
 * written.
 */
#include "support/byte_reader.h"

#include <stdexcept>

namespace tessaline::testing {

std::uint64_t ByteReader::unsignedNumber() {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t next = byte();
    value |= static_cast<std::uint64_t>(next & 0x7f) << shift;
    if ((next & 0x80) == 0) return value;
  }
  throw std::runtime_error("varint longer than 64 bits");
}

std::int64_t ByteReader::signedNumber() {
  const std::uint64_t bits = unsignedNumber();
  // The low bit selects the sign: 4 gives 2, 3 gives ~1 = -2.
  return static_cast<std::int64_t>((bits & 1) != 0 ? ~(bits >> 1) : bits >> 1);
}

std::uint8_t ByteReader::byte() {
  if (at_ >= bytes_.size()) throw std::runtime_error("record ends early");
  return static_cast<std::uint8_t>(bytes_[at_++]);
}

std::string ByteReader::text() {
  const std::uint64_t length = unsignedNumber();
  // Compared with the bytes left, since at_ + length could wrap around for a huge length.
  if (length > bytes_.size() - at_) throw std::runtime_error("record ends early");
  std::string value(bytes_.substr(at_, length));
  at_ += length;
  return value;
}

}  // namespace tessaline::testing
