/*
 * Checks how a PathPointerList keeps the best few back pointers of one table cell. A Cell owns the
 * slots and list() lends a view of them, so what insert, offer and sortByScore do is read straight
 * from slots.
 */
#include "alignment/path_pointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaline {
namespace {

// Only candidate and formIdx vary, so two entries agreeing in both are the same back pointer
// whatever their scores.
PathPointer entry(float score, int candidate, int formIdx) {
  PathPointer pointer;
  pointer.score = score;
  pointer.shift = 0.0;
  pointer.from = {0, 0, candidate, 1, formIdx};
  return pointer;
}

struct Cell {
  std::vector<PathPointer> slots;
  explicit Cell(int k) : slots(k) {}
  // Built afresh on each call, so it still fits after a test assigns new slots.
  PathPointerList list() { return {slots.data(), static_cast<int>(slots.size())}; }
};

TEST(PathPointerList, SameBackPointerIsRejectedEvenWithAHigherScore) {
  Cell cell(2);
  EXPECT_TRUE(cell.list().insert(entry(3, 5, 0)));
  EXPECT_FALSE(cell.list().insert(entry(9, 5, 0)));
  EXPECT_EQ(cell.slots[0].score, 3);
  EXPECT_FALSE(cell.slots[1].isValid());
}

// The single slot holds score 4 from slot index 1, so each offer has to displace it.
TEST(PathPointerList, EqualScoreReplacesOnlyWithASmallerSlotIndex) {
  struct Case {
    const char* name;
    int offeredFormIdx;
    bool replaces;
  } cases[] = {{"smaller slot index", 0, true}, {"larger slot index", 2, false}, {"same slot index", 1, false}};
  for (const Case& c : cases) {
    Cell cell(1);
    cell.list().insert(entry(4, 7, 1));
    EXPECT_EQ(cell.list().insert(entry(4, 8, c.offeredFormIdx)), c.replaces) << c.name;
    EXPECT_EQ(cell.slots[0].from.candidate, c.replaces ? 8 : 7) << c.name;
  }
}

TEST(PathPointerList, WorstSlotIsReplacedFirstEmptyOnesEarliest) {
  Cell cell(3);
  cell.list().insert(entry(5, 1, 0));
  cell.list().insert(entry(2, 2, 0));
  EXPECT_EQ(cell.slots[0].score, 5);
  EXPECT_EQ(cell.slots[1].score, 2);
  cell.list().insert(entry(4, 3, 0));
  // Slots now hold 5, 2, 4.
  EXPECT_EQ(cell.slots[2].score, 4);
  cell.list().insert(entry(3, 4, 0));  // replaces the 2
  EXPECT_EQ(cell.slots[1].score, 3);
  // The worst held score is 3, so 1 finds no place.
  EXPECT_FALSE(cell.list().insert(entry(1, 5, 0)));
}

TEST(PathPointerList, SortByScoreThenSlotIndexKeepsOtherTies) {
  Cell cell(5);
  cell.slots = {entry(1, 1, 0), entry(3, 2, 2), entry(3, 3, 1), PathPointer{}, entry(3, 4, 1)};
  cell.list().sortByScore();
  // Candidates 3 and 4 tie in score and slot index and keep their order; the empty slot goes last.
  const int expectedCandidates[] = {3, 4, 2, 1, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cell.slots[i].from.candidate, expectedCandidates[i]) << i;
}

TEST(PathPointerList, OfferRejectsABackPointerOnAHeldPath) {
  Cell cell(2);
  cell.list().insert(entry(6, 9, 0));
  auto onPath = [](const PathPointer& held, const PathPointer& offered) {
    return held.from.candidate == 9 && offered.from.candidate == 4;  // candidate 4 lies behind candidate 9
  };
  // Refused although a slot is free.
  EXPECT_FALSE(cell.list().offer(entry(2, 4, 0), onPath));
  EXPECT_TRUE(cell.list().offer(entry(2, 5, 0), onPath));
}

}  // namespace
}  // namespace tessaline
