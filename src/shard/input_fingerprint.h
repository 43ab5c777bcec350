// What tells one input file from another without keeping it: its name, its
// size and a hash of its bytes. A shard records the fingerprints of the files
// it searched, so that shards of different runs or settings are not merged.
#pragma once

#include <cstdint>
#include <string>

namespace tessaline::shard {

struct InputFingerprint {
  std::string name;         // the file's name, without its folder
  std::uint64_t bytes = 0;  // size
  std::uint64_t hash = 0;   // 64-bit FNV-1a of the bytes

  bool operator==(const InputFingerprint&) const = default;
};

// Reads the whole file. Throws InputError when it cannot be read.
InputFingerprint fingerprintOf(const std::string& path);

}  // namespace tessaline::shard
