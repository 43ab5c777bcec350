#include "common/memory_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "common/fatal_stop.h"

namespace tessaline {
namespace {

std::string describeBytes(std::uint64_t bytes) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MiB";
  return text.str();
}

std::uint64_t systemAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  return UINT64_MAX;
}

}  // namespace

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

void requireMemory(std::uint64_t bytes, bool overflowed, const std::string& what) {
  const std::uint64_t available = availableMemoryBytes();
  if (!overflowed && bytes <= available) return;
  std::cout << "Error: " << what << " would need "
            << (overflowed ? std::string("more memory than can be counted") : describeBytes(bytes))
            << ", but only " << describeBytes(available)
            << " are available; lower -general, -specific or -num_forms, or use a smaller input." << std::endl;
  pauseAndExit(1);
}

void stopOutOfMemory(const std::string& what) {
  std::cout << "Error: not enough memory for " << what
            << "; lower -general, -specific or -num_forms, or use a smaller input." << std::endl;
  pauseAndExit(1);
}

}  // namespace tessaline
