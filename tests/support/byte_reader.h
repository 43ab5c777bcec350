// Reads back the records report::ByteWriter writes (output/report/byte_record.h),
// by the same rules, so that tests can check what the report holds. The page
// has its own reader in its script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::testing {

// Throws std::runtime_error past the end or on a varint longer than 64 bits.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t unsignedNumber();
  std::int64_t signedNumber();
  std::uint8_t byte();
  std::string text();
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace tessaline::testing
