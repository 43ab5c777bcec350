// The list operations of one cell, on the eight-byte slots the fill uses.
#include "alignment/cell_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "alignment/slot_score.h"
#include "alignment/table_slot.h"

namespace tessaline {
namespace {

// A slot of this score whose back pointer is slot formIdx of the cell that
// `source` names (one number per source cell).
PackedSlot entry(int score, std::uint32_t source, int formIdx) {
  PackedSlot slot;
  slot.from = source * 16 + formIdx + 1;
  slot.storedScore = storedScoreOf<std::uint16_t>(score);
  slot.setFromFormIdx(formIdx + 1);
  return slot;
}
std::uint32_t sourceOf(const PackedSlot& slot) { return (slot.from - 1) / 16; }

const auto noOverlap = [](const PackedSlot&, const PackedSlot&) { return false; };

struct Cell {
  std::vector<PackedSlot> slots;
  explicit Cell(int k) : slots(k) {}
  CellList<PackedSlot> list() { return {slots.data(), static_cast<int>(slots.size())}; }
  bool offer(const PackedSlot& slot) { return list().offer(slot, noOverlap); }
};

TEST(CellList, SameBackPointerIsRejectedEvenWithAHigherScore) {
  Cell cell(2);
  EXPECT_TRUE(cell.offer(entry(3, 5, 0)));
  EXPECT_FALSE(cell.offer(entry(9, 5, 0)));
  EXPECT_EQ(scoreOf(cell.slots[0].storedScore), 3);
  EXPECT_FALSE(isValid(cell.slots[1]));
}

TEST(CellList, EqualScoreReplacesOnlyWithASmallerSlotIndex) {
  struct Case {
    const char* name;
    int offeredFormIdx;
    bool replaces;
  } cases[] = {{"smaller slot index", 0, true}, {"larger slot index", 2, false}, {"same slot index", 1, false}};
  for (const Case& c : cases) {
    Cell cell(1);
    cell.offer(entry(4, 7, 1));
    EXPECT_EQ(cell.offer(entry(4, 8, c.offeredFormIdx)), c.replaces) << c.name;
    EXPECT_EQ(sourceOf(cell.slots[0]), c.replaces ? 8u : 7u) << c.name;
  }
}

TEST(CellList, WorstSlotIsReplacedFirstEmptyOnesEarliest) {
  Cell cell(3);
  cell.offer(entry(5, 1, 0));
  cell.offer(entry(2, 2, 0));
  EXPECT_EQ(sourceOf(cell.slots[0]), 1u);
  EXPECT_EQ(sourceOf(cell.slots[1]), 2u);
  cell.offer(entry(4, 3, 0));
  EXPECT_EQ(sourceOf(cell.slots[2]), 3u);
  cell.offer(entry(3, 4, 0));  // replaces the 2
  EXPECT_EQ(sourceOf(cell.slots[1]), 4u);
  EXPECT_EQ(cell.list().offerRanked(entry(1, 5, 0), noOverlap), CellList<PackedSlot>::Offer::TooLow);
  // Among equally worst slots the earliest goes.
  Cell ties(2);
  ties.offer(entry(2, 1, 0));
  ties.offer(entry(2, 2, 0));
  ties.offer(entry(3, 3, 0));
  EXPECT_EQ(sourceOf(ties.slots[0]), 3u);
  EXPECT_EQ(sourceOf(ties.slots[1]), 2u);
}

TEST(CellList, SortByScoreThenSlotIndexKeepsOtherTies) {
  Cell cell(5);
  cell.slots = {entry(1, 1, 0), entry(3, 2, 2), entry(3, 3, 1), PackedSlot{}, entry(3, 4, 1)};
  cell.list().sortByScore();
  const std::uint32_t expected[] = {3, 4, 2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sourceOf(cell.slots[i]), expected[i]) << i;
  EXPECT_FALSE(isValid(cell.slots[4]));
}

TEST(CellList, OfferRejectsABackPointerOnAHeldPath) {
  Cell cell(2);
  cell.offer(entry(6, 9, 0));
  auto onPath = [](const PackedSlot& held, const PackedSlot& offered) {
    return sourceOf(held) == 9 && sourceOf(offered) == 4;  // source 4 lies behind source 9
  };
  EXPECT_FALSE(cell.list().offer(entry(2, 4, 0), onPath));
  EXPECT_TRUE(cell.list().offer(entry(2, 5, 0), onPath));
}

TEST(CellList, OnlySlotsRankingAtLeastAsHighAreWalked) {
  // Scores never rise back along a path: a lower slot's path cannot hold the
  // entry's back pointer, so it is never walked.
  Cell cell(3);
  cell.offer(entry(6, 1, 0));
  cell.offer(entry(2, 2, 0));
  std::vector<std::uint32_t> walked;
  auto record = [&](const PackedSlot& held, const PackedSlot&) {
    walked.push_back(sourceOf(held));
    return false;
  };
  EXPECT_TRUE(cell.list().offer(entry(4, 3, 0), record));
  EXPECT_EQ(walked, std::vector<std::uint32_t>{1});
}

}  // namespace
}  // namespace tessaline
