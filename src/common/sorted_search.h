// Searching a sorted sequence from a point on, for walks whose targets
// ascend: each search starts where the last one ended.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaline {

// The first index from `from` on whose value is at least `value` in the
// ascending `values`, by doubling steps and a binary search: a few steps when
// the answer lies near `from`, a logarithm of the distance when it does not.
inline std::size_t firstAtLeast(const std::vector<double>& values, std::size_t from, double value) {
  if (from >= values.size() || values[from] >= value) return from;
  std::size_t below = from;  // values[below] < value
  std::size_t step = 1;
  while (below + step < values.size() && values[below + step] < value) {
    below += step;
    step *= 2;
  }
  const auto first = values.begin() + static_cast<std::ptrdiff_t>(below + 1);
  const auto last = values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), below + step));
  return static_cast<std::size_t>(std::lower_bound(first, last, value) - values.begin());
}

}  // namespace tessaline
