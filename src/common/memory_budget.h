// Guards against inputs whose structures would not fit in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tessaline {

// A structure of the run that does not fit in the memory the process can have:
// either the estimate made before allocating it said so, or the allocation
// failed although the estimate allowed it. The caller decides what to tell the
// user and whether to go on with other inputs.
class MemoryShortage : public std::runtime_error {
 public:
  // The estimate refused: neededBytes is empty when the size could not even be
  // counted in 64 bits.
  static MemoryShortage estimated(const std::string& structure, std::optional<std::uint64_t> neededBytes,
                                  std::uint64_t availableBytes);
  // The allocation of the structure failed.
  static MemoryShortage allocationFailed(const std::string& structure);

  // Names the structure, for example "the alignment table (1200 slots)".
  const std::string& structure() const { return structure_; }
  // For an estimate only.
  const std::optional<std::uint64_t>& neededBytes() const { return neededBytes_; }
  std::uint64_t availableBytes() const { return availableBytes_; }

 private:
  MemoryShortage(const std::string& message, const std::string& structure, std::optional<std::uint64_t> neededBytes,
                 std::uint64_t availableBytes);

  std::string structure_;
  std::optional<std::uint64_t> neededBytes_;
  std::uint64_t availableBytes_;
};

// a * b, or false when the product does not fit in 64 bits.
bool multiplyChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& product);

// The memory this process can still have: the smaller of what the system
// reports as available and the address-space limit, when one is set.
std::uint64_t availableMemoryBytes();

// A size in mebibytes with one decimal, for example "12.5 MiB".
std::string describeBytes(std::uint64_t bytes);

// Throws MemoryShortage::estimated when `bytes` (with `overflowed` meaning the
// size could not even be counted) exceeds the available memory. `what` names
// the structure, for example "the alignment tables (1200 slots)".
void requireMemory(std::uint64_t bytes, bool overflowed, const std::string& what);

}  // namespace tessaline
