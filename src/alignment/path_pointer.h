// One entry of the alignment table as the rest of the tool sees it: a score, a
// back pointer, and the shift and combination of the step that reached it.
#pragma once

#include <cstdint>

namespace tessaline {

constexpr float EMPTY_SCORE = -1000.0f;
constexpr double UNSET_SHIFT = -1000.0;
constexpr std::int32_t NO_COMBINATION = -1000;

// A slot of table D: (general shifts, specific units, candidate, position, slot).
struct CellLocation {
  std::int32_t general = -1;
  std::int32_t specific = -1;
  std::int32_t candidate = -1;
  std::int32_t position = -1;
  std::int32_t formIdx = -1;

  bool operator==(const CellLocation&) const = default;
};

struct PathPointer {
  std::int32_t combinationIdx = NO_COMBINATION;  // the combination of a specific step
  double shift = UNSET_SHIFT;                    // 0 for a zero shift, else the observed difference
  float score = EMPTY_SCORE;                     // valid when 0 or more
  CellLocation from;                             // back pointer (table M: the entry stood for)

  bool isValid() const { return score >= 0.0f; }
};

}  // namespace tessaline
