/*
 * Sizes and allocates the slot arrays of the table and turns stored slots back into path pointers.
 * The sizes are checked first with slotCount and packedSlotsFit; allocate then creates one of the
 * two arrays, and entryAt reads whichever one usesPackedSlots reports. Decoding relies on the mass
 * vectors kept by allocate, because a link's shift is recomputed from its two ends.
 */
#include "alignment/alignment_table.h"

#include "alignment/slot_score.h"
#include "common/memory_budget.h"

namespace tessaline {

bool AlignmentTable::slotCount(int general, int specific, std::uint64_t candidates, std::uint64_t positions,
                               int slots, std::uint64_t& count) {
  // Two non-negative ints multiply to less than 2^62, so only the later products need the overflow
  // check.
  return multiplyChecked(static_cast<std::uint64_t>(general) * specific, candidates, count) &&
         multiplyChecked(count, positions, count) && multiplyChecked(count, static_cast<std::uint64_t>(slots), count);
}

bool AlignmentTable::packedSlotsFit(int general, int specific, std::uint64_t candidates, std::uint64_t positions,
                                    int slots, std::size_t combinations) {
  std::uint64_t count = 0;
  return slotCount(general, specific, candidates, positions, slots, count) && count <= PackedSlot::MAX_INDEX &&
         scoreWidthFits<PackedSlot>(positions) && combinations <= PackedSlot::MAX_COMBINATION;
}

void AlignmentTable::allocate(int general, int specific, int candidates, int positions, int slots, bool usePacked,
                              const std::vector<double>& cutMasses, const std::vector<double>& prefixMasses) {
  numGeneral = general;
  numSpecific = specific;
  numCandidates = candidates;
  numPositions = positions;
  numSlots = slots;
  cutMasses_ = cutMasses;
  prefixMasses_ = prefixMasses;
  std::uint64_t count = 0;
  // The result is not tested, so slotCount must already have succeeded for these sizes, as
  // fillTable makes sure.
  slotCount(general, specific, candidates, positions, slots, count);
  packed = ZeroedArray<PackedSlot>();
  wide = ZeroedArray<WideSlot>();
  if (usePacked) {
    packed = ZeroedArray<PackedSlot>(count);
  } else {
    wide = ZeroedArray<WideSlot>(count);
  }
}

// Inverts indexOf by peeling off the innermost factor first. With 2 slots, 2 x 3 levels and 10
// positions, index 137 gives form 1, then 68 gives level 2 (general 0, specific 2), then 11 gives
// position 1 of candidate 1.
CellLocation AlignmentTable::locationOf(std::uint64_t index) const {
  CellLocation where;
  where.formIdx = static_cast<std::int32_t>(index % numSlots);
  index /= numSlots;
  const std::uint64_t level = index % levels();
  where.general = static_cast<std::int32_t>(level / numSpecific);
  where.specific = static_cast<std::int32_t>(level % numSpecific);
  index /= levels();
  where.position = static_cast<std::int32_t>(index % numPositions);
  where.candidate = static_cast<std::int32_t>(index / numPositions);
  return where;
}

template <typename Slot>
PathPointer AlignmentTable::decode(const Slot& slot, const CellLocation& where) const {
  PathPointer entry;
  if (slot.isEmpty()) return entry;
  entry.score = scoreOf(slot.storedScore);
  if (slot.from == 0) return entry;  // the origin
  // A slot stores its predecessor's index plus one, which leaves 0 free for the origin.
  entry.from = locationOf(slot.from - 1);
  // The kind of link is not stored but read from the level that rose; with neither risen it is a
  // zero-shift link.
  const bool general = entry.from.general < where.general;
  const bool specific = !general && entry.from.specific < where.specific;
  if (general || specific) {
    entry.shift = (cutMasses_[where.candidate] - cutMasses_[entry.from.candidate]) -
                  (prefixMasses_[where.position] - prefixMasses_[entry.from.position]);
  } else {
    entry.shift = 0.0;
  }
  if (specific) entry.combinationIdx = static_cast<std::int32_t>(slot.combination);
  return entry;
}

PathPointer AlignmentTable::entryAt(const CellLocation& where) const {
  const std::uint64_t index = indexOf(where);
  return usesPackedSlots() ? decode(packed[index], where) : decode(wide[index], where);
}

}  // namespace tessaline
