// One protein form: the chain of links from the N-terminal to the C-terminal boundary.
#pragma once

#include <cstdint>
#include <vector>

namespace tessaline {

// One link of a path; "from" is its earlier end, "to" its later end.
struct PathStep {
  std::int32_t fromCandidate = -1;
  std::int32_t toCandidate = -1;  // the cut candidate this step explains
  std::int32_t fromPosition = -1;
  std::int32_t toPosition = -1;
  double shift = 0.0;                // 0 for a zero-shift link
  std::int32_t combinationIdx = -1;  // the combination of a specific link, -1000 otherwise
  float score = 0.0f;                // score up to and including the later end

  bool isShift() const { return shift != 0.0; }
  bool isSpecific() const { return combinationIdx >= 0; }
};

struct AlignmentPath {
  double mass = 0.0;  // cut mass where the path ends
  float score = 0.0f;
  std::vector<PathStep> steps;  // N-terminus to C-terminus

  void clear() {
    mass = 0.0;
    score = 0.0f;
    steps.clear();
  }

};

}  // namespace tessaline
