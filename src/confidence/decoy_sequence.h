// Decoy proteins: the sequence of a target with every residue after the first
// shuffled. Length and composition stay, and the first residue (the initiator
// Met) keeps its place, so the N-terminal forms apply to decoys as to
// targets. The shuffle is seeded by the sequence itself, so a decoy depends on
// its target only, never on the database around it or the platform.
#pragma once

#include <cstdint>
#include <string>

namespace tessaline::confidence {

// 64-bit FNV-1a of the text.
std::uint64_t sequenceSeed(const std::string& sequence);

std::string decoySequence(const std::string& target);

}  // namespace tessaline::confidence
