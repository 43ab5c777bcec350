// Table D: for every number of general shifts g and specific units s, every
// candidate c and position p, the K best distinct paths into node (c, p).
//
// Slots are stored candidate by candidate, then position, then level (g, s),
// then slot, so that one node's levels lie together and a path walk compares
// slot indices instead of decoding them. Each slot is eight bytes where the
// case allows it (PackedSlot), sixteen otherwise (WideSlot).
#pragma once

#include <cstdint>
#include <vector>

#include "alignment/path_pointer.h"
#include "alignment/table_slot.h"
#include "alignment/zeroed_array.h"

namespace tessaline {

class AlignmentTable {
 public:
  int numGeneral = 0;  // G + 1; 0 until the table is allocated
  int numSpecific = 0;
  int numCandidates = 0;
  int numPositions = 0;
  int numSlots = 0;

  // Whether packed slots can hold this case.
  static bool packedSlotsFit(int general, int specific, std::uint64_t candidates, std::uint64_t positions, int slots,
                             std::size_t combinations);
  static bool slotCount(int general, int specific, std::uint64_t candidates, std::uint64_t positions, int slots,
                        std::uint64_t& count);

  void allocate(int general, int specific, int candidates, int positions, int slots, bool packed,
                const std::vector<double>& cutMasses, const std::vector<double>& prefixMasses);

  std::uint64_t levels() const { return static_cast<std::uint64_t>(numGeneral) * numSpecific; }
  std::uint64_t cellStart(int c, int p, int g, int s) const {
    return ((static_cast<std::uint64_t>(c) * numPositions + p) * levels() + static_cast<std::uint64_t>(g) * numSpecific +
            s) *
           numSlots;
  }
  std::uint64_t indexOf(const CellLocation& where) const {
    return cellStart(where.candidate, where.position, where.general, where.specific) + where.formIdx;
  }
  CellLocation locationOf(std::uint64_t index) const;

  // The entry at a location as the rest of the tool sees it; the shift of the
  // step that reached it is computed from the masses of its two ends.
  PathPointer entryAt(const CellLocation& where) const;

  bool usesPackedSlots() const { return !packed.empty(); }
  ZeroedArray<PackedSlot> packed;
  ZeroedArray<WideSlot> wide;

 private:
  template <typename Slot>
  PathPointer decode(const Slot& slot, const CellLocation& where) const;

  std::vector<double> cutMasses_;
  std::vector<double> prefixMasses_;
};

}  // namespace tessaline
