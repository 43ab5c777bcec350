/*
 * Compares a size the caller worked out with the smaller of two ceilings, the system's available
 * memory and the process's address-space limit, and throws when the size is larger. A size that
 * overflowed 64 bits is refused whatever the ceilings are. The exception carries its figures
 * beside the message, so a handler need not parse the text.
 */
#include "common/memory_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

namespace tessaline {
namespace {

std::uint64_t systemAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  // Without a MemAvailable entry the system sets no ceiling, which leaves the address-space limit,
  // if any, to decide.
  return UINT64_MAX;
}

}  // namespace

MemoryShortage::MemoryShortage(const std::string& message, const std::string& structure,
                               std::optional<std::uint64_t> neededBytes, std::uint64_t availableBytes)
    : std::runtime_error(message), structure_(structure), neededBytes_(neededBytes), availableBytes_(availableBytes) {}

MemoryShortage MemoryShortage::estimated(const std::string& structure, std::optional<std::uint64_t> neededBytes,
                                         std::uint64_t availableBytes) {
  const std::string needed = neededBytes ? describeBytes(*neededBytes) : "more memory than can be counted";
  return MemoryShortage(structure + " would need " + needed + ", but only " + describeBytes(availableBytes) +
                            " are available",
                        structure, neededBytes, availableBytes);
}

// No figures are known here, so an empty neededBytes means an uncountable size only for an
// estimate.
MemoryShortage MemoryShortage::allocationFailed(const std::string& structure) {
  return MemoryShortage("not enough memory for " + structure, structure, std::nullopt, 0);
}

// On overflow product still receives the low 64 bits, so test the result before using it.
bool multiplyChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
  return !__builtin_mul_overflow(a, b, &product);
}

std::uint64_t availableMemoryBytes() {
  std::uint64_t available = systemAvailableBytes();
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    available = std::min<std::uint64_t>(available, limit.rlim_cur);
  }
  return available;
}

std::string describeBytes(std::uint64_t bytes) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MiB";
  return text.str();
}

void requireMemory(std::uint64_t bytes, bool overflowed, const std::string& what) {
  const std::uint64_t available = availableMemoryBytes();
  // A size equal to what is available passes; bytes is ignored once overflowed is set.
  if (!overflowed && bytes <= available) return;
  throw MemoryShortage::estimated(what, overflowed ? std::nullopt : std::optional<std::uint64_t>(bytes), available);
}

}  // namespace tessaline
