// Wall time of the front ends' own steps, for their messages and settings.
#pragma once

#include <chrono>

namespace tessaline::search {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace tessaline::search
