/*
 * Reads a file once through a fixed 64 KiB buffer, so the size and the hash describe the same
 * bytes and memory use does not grow with the file.
 */
#include "shard/input_fingerprint.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "common/input_error.h"

namespace tessaline::shard {

InputFingerprint fingerprintOf(const std::string& path) {
  std::ifstream in = openInputFile(path);
  InputFingerprint fingerprint;
  fingerprint.name = std::filesystem::path(path).filename().string();
  std::uint64_t hash = 14695981039346656037ull;
  std::array<char, 1 << 16> buffer;
  while (in) {
    in.read(buffer.data(), buffer.size());
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      hash ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
      hash *= 1099511628211ull;
    }
    fingerprint.bytes += static_cast<std::uint64_t>(got);
  }
  // Reaching the end of the file also stops the loop, with failbit set, so badbit is what tells a
  // read error apart.
  if (in.bad()) throw InputError(path, 0, "read error");
  fingerprint.hash = hash;
  return fingerprint;
}

}  // namespace tessaline::shard
