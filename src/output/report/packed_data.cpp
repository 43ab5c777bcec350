/*
 * Compresses text with zlib and turns the binary result into base64 characters that can stand in a
 * page. packedData hands its output to base64 with the default line length.
 */
#include "output/report/packed_data.h"

#include <zlib.h>

#include <stdexcept>

namespace tessaline::report {

std::string base64(std::string_view bytes, std::size_t lineLength) {
  static const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength > 0 ? bytes.size() / lineLength + 1 : 0));
  std::size_t column = 0;
  auto put = [&](char c) {
    // The break is written before the next character, not after a full line, so the output never
    // ends in a newline.
    if (lineLength > 0 && column == lineLength) {
      out += '\n';
      column = 0;
    }
    out += c;
    ++column;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Three bytes form a 24-bit group, read as four 6-bit indexes. Missing bytes count as zero and
    // '=' marks their places: "Ma" gives "TWE=".
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    put(ALPHABET[(group >> 18) & 63]);
    put(ALPHABET[(group >> 12) & 63]);
    put(left > 1 ? ALPHABET[(group >> 6) & 63] : '=');
    put(left > 2 ? ALPHABET[group & 63] : '=');
  }
  return out;
}

std::string packedData(std::string_view text) {
  // The worst-case size, so the output fits even when the text does not shrink. compress2 then
  // replaces size with the length actually used.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string compressed(size, '\0');
  const int status =
      compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
  if (status != Z_OK)
    throw std::runtime_error("cannot compress the report's data (zlib error " + std::to_string(status) + ")");
  // Cuts off the unused zero bytes, which would otherwise be encoded too.
  compressed.resize(size);
  return base64(compressed);
}

}  // namespace tessaline::report
