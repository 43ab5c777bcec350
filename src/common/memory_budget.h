// Guards against inputs whose structures would not fit in memory.
#pragma once

#include <cstdint>
#include <string>

namespace tessaline {

// a * b, or false when the product does not fit in 64 bits.
bool multiplyChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& product);

// The memory this process can still have: the smaller of what the system
// reports as available and the address-space limit, when one is set.
std::uint64_t availableMemoryBytes();

// Stops the run with a clear message when `bytes` (with `overflowed` meaning the
// size could not even be computed) exceeds the available memory. `what` names
// the structure, for example "the alignment tables (1200 slots)".
void requireMemory(std::uint64_t bytes, bool overflowed, const std::string& what);

// The stop for an allocation that failed although the budget allowed it.
[[noreturn]] void stopOutOfMemory(const std::string& what);

}  // namespace tessaline
