/*
 * Keeps the best distinct entries of one table cell, in no set order while they arrive and best
 * first after a separate sort.
 */
#include "alignment/path_pointer.h"

#include <utility>

namespace tessaline {
namespace {

// The tie rule of every cell: higher score first, then the smaller back-pointer slot.
bool ranksBelow(const PathPointer& a, const PathPointer& b) {
  return a.score < b.score || (a.score == b.score && a.from.formIdx > b.from.formIdx);
}

}  // namespace

// An entry whose back pointer is already held is refused even when it scores higher. Otherwise the
// lowest-ranked slot, an empty one while any is left, gives way if the entry outranks it.
bool PathPointerList::insert(const PathPointer& entry) {
  for (int i = 0; i < size; ++i) {
    if (slots[i].from == entry.from) return false;
  }
  int worst = 0;
  for (int i = 1; i < size; ++i) {
    if (ranksBelow(slots[i], slots[worst])) worst = i;
  }
  if (!ranksBelow(slots[worst], entry)) return false;
  slots[worst] = entry;
  return true;
}

void PathPointerList::sortByScore() {
  for (int pass = 0; pass + 1 < size; ++pass) {
    for (int i = 0; i + 1 < size; ++i) {
      if (ranksBelow(slots[i], slots[i + 1])) std::swap(slots[i], slots[i + 1]);
    }
  }
}

void PathPointerList::clear() {
  for (int i = 0; i < size; ++i) slots[i] = PathPointer{};
}

}  // namespace tessaline
