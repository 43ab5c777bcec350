// Compact binary records for the report's per-identification data: unsigned
// numbers as base-128 varints (seven bits a byte, least significant first, the
// high bit set on every byte but the last), signed ones zigzag-mapped first
// (0, -1, 1, -2 ... as 0, 1, 2, 3 ...), text as its length then its bytes.
// The page reads them back with the same rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::report {

class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out) {}

  ByteWriter& unsignedNumber(std::uint64_t value);
  ByteWriter& signedNumber(std::int64_t value);
  ByteWriter& byte(std::uint8_t value);
  ByteWriter& text(std::string_view value);

 private:
  std::string& out_;
};

}  // namespace tessaline::report
