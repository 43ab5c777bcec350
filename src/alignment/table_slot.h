// The stored form of a table slot: a back pointer as one slot index, the score,
// the combination of a specific step, and the back pointer's slot within its
// cell. The step's kind follows from the levels of the two ends, and its shift
// from their masses, so neither is stored. Every field is stored so that zero
// means "none": an all-zero slot is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tessaline {

template <typename Index, typename Score, typename Combination>
struct TableSlot {
  static constexpr Score MAX_SCORE = std::numeric_limits<Score>::max() - 1;
  static constexpr std::uint64_t MAX_INDEX = std::numeric_limits<Index>::max() - 1;
  static constexpr std::uint64_t MAX_COMBINATION = std::numeric_limits<Combination>::max();

  Index from = 0;               // the back pointer's slot index plus one; 0: none (the origin)
  Combination combination = 0;  // the combination of a specific step (real ones count from 1); 0: none
  std::uint8_t formRank = 0;    // 255 minus (the back pointer's slot within its cell plus one)
  Score storedScore = 0;        // 0: empty; otherwise the score plus one

  bool isEmpty() const { return storedScore == 0; }
  // The back pointer's slot within its cell plus one (0: none).
  void setFromFormIdx(int formIdxPlusOne) { formRank = static_cast<std::uint8_t>(255 - formIdxPlusOne); }
};

template <typename Index, typename Score, typename Combination>
Index fromOf(const TableSlot<Index, Score, Combination>& slot) {
  return slot.from;
}
template <typename Index, typename Score, typename Combination>
bool isValid(const TableSlot<Index, Score, Combination>& slot) {
  return slot.storedScore != 0;
}

// Eight bytes: fits proteins below 65533 residues (the score's width, see
// slot_score.h), fewer than 2^32 - 1 slots and at most 255 real combinations.
using PackedSlot = TableSlot<std::uint32_t, std::uint16_t, std::uint8_t>;
// The fallback for larger cases.
using WideSlot = TableSlot<std::uint64_t, std::uint32_t, std::uint32_t>;

static_assert(sizeof(PackedSlot) == 8);
static_assert(offsetof(PackedSlot, storedScore) == 6 && offsetof(PackedSlot, formRank) == 5);

}  // namespace tessaline
