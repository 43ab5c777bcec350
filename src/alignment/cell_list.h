// The operations on one cell of the alignment tables: a list of K slots holding
// the best distinct ways into a node, best first once sorted.
#pragma once

#include "alignment/slot_score.h"

namespace tessaline {

// Works on the table slots, through the score rules of slot_score.h: rankOf
// (its score; an empty slot ranks below every entry that is offered),
// orderKeyOf (rank, then the back pointer's slot index reversed, as one value
// compared with <), mayHoldOnPath; and fromOf (its back pointer, compared with
// ==).
template <typename Slot>
struct CellList {
  Slot* slots = nullptr;
  int size = 0;

  // The tie rule of every cell: the higher score first, then the smaller
  // back-pointer slot index.
  static bool ranksBelow(const Slot& a, const Slot& b) { return orderKeyOf(a) < orderKeyOf(b); }

  // Descending rank, then ascending back-pointer slot index; entries equal in
  // both keep their order (an insertion sort: cells are short and mostly in
  // order already).
  void sortByScore() {
    for (int i = 1; i < size; ++i) {
      if (!ranksBelow(slots[i - 1], slots[i])) continue;
      const Slot moving = slots[i];
      int j = i;
      for (; j > 0 && ranksBelow(slots[j - 1], moving); --j) slots[j] = slots[j - 1];
      slots[j] = moving;
    }
  }

  // Puts the entry (a valid one) in place of the worst slot when it ranks above
  // it, unless a slot holds the same back pointer or the entry's back pointer
  // lies on the path of a valid slot (passesThrough(held slot, offered entry)
  // tells whether the path behind the held slot's back pointer holds the
  // entry's back pointer). The walks run only when the entry would enter, and
  // only for slots whose path may hold it (mayHoldOnPath).
  template <typename OverlapTest>
  bool offer(const Slot& entry, const OverlapTest& passesThrough) {
    return offerRanked(entry, passesThrough) == Offer::Accepted;
  }

  enum class Offer { Accepted, Rejected, TooLow };

  // As offer, but tells apart an entry that does not beat the worst slot
  // (TooLow): entries of a sorted source cell come best first, so after a
  // TooLow none of the rest can enter either.
  template <typename OverlapTest>
  Offer offerRanked(const Slot& entry, const OverlapTest& passesThrough) {
    // Each slot's key is computed once.
    int worst = 0;
    auto worstKey = orderKeyOf(slots[0]);
    for (int i = 0; i < size; ++i) {
      if (fromOf(slots[i]) == fromOf(entry)) return Offer::Rejected;
      const auto key = orderKeyOf(slots[i]);
      if (key < worstKey) {
        worstKey = key;
        worst = i;
      }
    }
    if (!(worstKey < orderKeyOf(entry))) return Offer::TooLow;
    for (int i = 0; i < size; ++i) {
      // Empty slots rank below the entry, so they are never walked.
      if (mayHoldOnPath(rankOf(slots[i]), rankOf(entry)) && passesThrough(slots[i], entry)) return Offer::Rejected;
    }
    slots[worst] = entry;
    return Offer::Accepted;
  }
};

}  // namespace tessaline
