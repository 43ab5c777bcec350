// The slots of the alignment table and the operations on one cell's list of slots.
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

// One cell: a view of its K slots.
struct PathPointerList {
  PathPointer* slots = nullptr;
  int size = 0;

  // Overwrites the worst slot when the entry beats it; rejects an entry whose
  // back pointer a slot already holds.
  bool insert(const PathPointer& entry);
  // Descending score, then ascending back-pointer slot index; stable.
  void sortByScore();
  // Inserts unless the entry's back pointer lies on the path of a valid slot.
  template <typename OverlapTest>
  bool offer(const PathPointer& entry, const OverlapTest& passesThrough) {
    for (int i = 0; i < size; ++i) {
      if (slots[i].isValid() && passesThrough(slots[i].from, entry.from)) return false;
    }
    return insert(entry);
  }
  void clear();
};

}  // namespace tessaline
