// Text packed for embedding in a page: compressed with zlib (the "deflate"
// format a browser's DecompressionStream reads) and written in base64, in
// lines of 76 characters. The same text and zlib give the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace tessaline::report {

// Throws std::runtime_error when zlib fails (out of memory).
std::string packedData(std::string_view text);

// Base64 with padding, in lines of lineLength characters (0: one line).
std::string base64(std::string_view bytes, std::size_t lineLength = 76);

}  // namespace tessaline::report
