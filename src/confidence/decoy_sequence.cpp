#include "confidence/decoy_sequence.h"

#include <random>
#include <utility>

namespace tessaline::confidence {

std::uint64_t sequenceSeed(const std::string& sequence) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : sequence) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string decoySequence(const std::string& target) {
  std::string decoy = target;
  // Fisher-Yates over residues 2..n with the engine's raw output (its
  // sequence is fixed by the standard; distributions are not), the modulo
  // bias of a 64-bit draw over a protein's length being negligible.
  std::mt19937_64 engine(sequenceSeed(target));
  for (std::size_t i = decoy.size(); i > 2; --i) {
    const std::size_t j = 1 + static_cast<std::size_t>(engine() % (i - 1));
    std::swap(decoy[i - 1], decoy[j]);
  }
  return decoy;
}

}  // namespace tessaline::confidence
