/*
 * Checks base64 with line breaks, and the packing of a text by zlib and base64. The packed text is
 * taken apart again with a small decoder and zlib's own uncompress, so the test does not depend on
 * stored compressed bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "output/report/packed_data.h"

namespace tessaline::report {
namespace {

std::string unbase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '\n' || c == '=') continue;
    group = (group << 6) | static_cast<std::uint32_t>(alphabet.find(c));
    bits += 6;
    // A byte is ready once eight bits are waiting. For Zg== the values 25 and 32 give 12 bits,
    // 1632; shifted right by 4 that is 102, the letter f, and the 4 bits left over are padding.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(PackedData, Base64MatchesTheStandardVectorsAndWrapsLines) {
  struct Case {
    std::string bytes;
    // The longest line allowed, which need not be a multiple of four; 0 means no breaks. A break
    // goes between lines, never after the last one.
    std::size_t line;
    std::string expected;
  } cases[] = {
      {"", 76, ""},
      {"f", 76, "Zg=="},
      {"fo", 76, "Zm8="},
      {"foo", 76, "Zm9v"},
      {"foob", 76, "Zm9vYg=="},
      {"fooba", 76, "Zm9vYmE="},
      {"foobar", 76, "Zm9vYmFy"},
      {"foobar", 4, "Zm9v\nYmFy"},
      {"foobar", 3, "Zm9\nvYm\nFy"},
      {std::string("\xff\xfe\x00", 3), 0, "//4A"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64(c.bytes, c.line), c.expected) << c.bytes;
}

TEST(PackedData, UnpacksToTheTextWithZlib) {
  std::string text = "{\"identifications\":[";
  for (int i = 0; i < 2000; ++i) text += std::to_string(i * 7919 % 10007) + ",";
  text += "0]}";
  const std::string packed = packedData(text);
  // A full line takes 77 characters, 76 and its line feed.
  for (std::size_t at = 0; at < packed.size(); at += 77) {
    EXPECT_TRUE(packed.size() - at <= 76 || packed[at + 76] == '\n') << "line at " << at;
  }
  const std::string compressed = unbase64(packed);
  std::string unpacked(text.size() + 16, '\0');
  uLongf size = unpacked.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
            Z_OK);
  unpacked.resize(size);
  EXPECT_EQ(unpacked, text);
  // Base64 adds a third, so compression has to save more than a quarter for this to hold.
  EXPECT_LT(packed.size(), text.size());
  EXPECT_EQ(packedData(text), packed);
}

}  // namespace
}  // namespace tessaline::report
