// The fill of table D, candidate by candidate.
//
// Every cell depends only on cells of earlier candidates, on table M of the
// previous candidate, and on table M of the same candidate at the previous
// position; path walks only move to earlier candidates. So the fill runs
// candidate by candidate and keeps just two candidate rows of table M, and
// its results equal those of a fill level by level.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "alignment/alignment_table.h"
#include "alignment/cell_list.h"
#include "alignment/combination_sweep.h"
#include "alignment/predecessor_index.h"
#include "alignment/slot_score.h"

namespace tessaline {

struct FillInputs {
  const PredecessorIndex* predecessors = nullptr;
  std::vector<Weight> weights;                          // per candidate, as checkWeights gives them
  std::vector<std::int32_t> numPtms;                    // per combination
  std::vector<std::vector<std::int32_t>> startLimit;    // [h][p]: last start where h fits, or -1
  bool hasCombinations = false;
  std::uint64_t sweepBlockBytes = 0;                   // memory for one block of combination predecessors
};

template <typename Slot>
class AlignmentFill {
 public:
  using Index = decltype(Slot::from);
  using List = CellList<Slot>;

  AlignmentFill(const AlignmentTable& shape, ZeroedArray<Slot>& table, const FillInputs& inputs)
      : shape_(shape), d_(table), inputs_(inputs) {
    numGeneral_ = shape.numGeneral;
    numSpecific_ = shape.numSpecific;
    numSlots_ = shape.numSlots;
    numPositions_ = shape.numPositions;
    levels_ = static_cast<std::size_t>(numGeneral_) * numSpecific_;
    rowCells_ = static_cast<std::size_t>(numPositions_) * levels_ * numSlots_;
  }

  void run() {
    using Score = decltype(Slot::storedScore);
    Slot origin;
    origin.storedScore = storedScoreOf<Score>(0);
    origin.setFromFormIdx(0);
    d_[0] = origin;
    Slot border;  // a general shift may start at the N-terminus
    border.from = 1;  // the origin
    border.storedScore = storedScoreOf<Score>(0);
    border.setFromFormIdx(1);
    border_ = border;

    std::vector<Slot> previous(rowCells_);
    std::vector<Slot> current(rowCells_);
    for (int p = 0; p < numPositions_; ++p) previous[mCell(p, 0)] = border_;
    std::vector<std::vector<RowPredecessor>> rowPredecessors(numPositions_);
    std::optional<CombinationSweep> sweep;
    if (inputs_.hasCombinations) sweep.emplace(*inputs_.predecessors, inputs_.startLimit, inputs_.sweepBlockBytes);
    auto passes = [this](const Slot& held, const Slot& entry) { return passesThrough(held, entry); };

    for (int c = 1; c < shape_.numCandidates; ++c) {
      std::fill(current.begin(), current.end(), Slot{});
      current[mCell(0, 0)] = border_;
      if (sweep) sweep->row(c, rowPredecessors);
      const bool weighted = inputs_.weights[c] != 0;
      const bool buildM = c + 1 < shape_.numCandidates;  // no cell reads the last candidate's row of table M
      for (int p = 1; p < std::min(numPositions_, 1 + PREFETCH_AHEAD); ++p) prefetchSources(c, p, rowPredecessors);
      for (int p = 1; p < numPositions_; ++p) {
        if (p + PREFETCH_AHEAD < numPositions_) prefetchSources(c, p + PREFETCH_AHEAD, rowPredecessors);
        // The cells of one node are independent of each other: each gets its
        // offers in the order zero shift, combinations by index, general
        // shift, but the levels are interleaved so that each source node's
        // cells are read together.
        const std::uint64_t node = shape_.cellStart(c, p, 0, 0);
        auto cellAt = [&](std::size_t level) { return List{&d_[node + level * numSlots_], numSlots_}; };
        const NodeRef zero = inputs_.predecessors->zeroShift(c, p);
        if (zero.exists()) {
          const std::uint64_t source = shape_.cellStart(zero.candidateIdx, zero.position, 0, 0);
          for (std::size_t level = 0; level < levels_; ++level) {
            List cell = cellAt(level);
            offerFromD(cell, source + level * numSlots_, -1, passes);
          }
        }
        for (const RowPredecessor& link : rowPredecessors[p]) {
          const int units = inputs_.numPtms[link.combinationIdx];
          const std::uint64_t source = shape_.cellStart(link.node.candidateIdx, link.node.position, 0, 0);
          for (int g = 0; g < numGeneral_; ++g) {
            for (int s = std::max(units, 1); s < numSpecific_; ++s) {
              List cell = cellAt(g * numSpecific_ + s);
              offerFromD(cell, source + (g * numSpecific_ + s - units) * numSlots_, link.combinationIdx, passes);
            }
          }
        }
        for (int g = 1; g < numGeneral_; ++g) {
          for (int s = 0; s < numSpecific_; ++s) {
            List cell = cellAt(g * numSpecific_ + s);
            const Slot* sources = &previous[mCell(p - 1, (g - 1) * numSpecific_ + s)];
            for (int r = 0; r < numSlots_ && isValid(sources[r]); ++r) {
              Slot entry = sources[r];
              entry.combination = 0;
              if (cell.offerRanked(entry, passes) == List::Offer::TooLow) break;
            }
          }
        }
        for (std::size_t level = 0; level < levels_; ++level) {
          List cell = cellAt(level);
          cell.sortByScore();
          if (weighted) {
            for (int r = 0; r < numSlots_; ++r) {
              if (isValid(cell.slots[r])) addWeight(cell.slots[r].storedScore, inputs_.weights[c]);
            }
          }
          if (buildM) updateSources(cell, node + level * numSlots_, previous, current, p, level, passes);
        }
      }
      previous.swap(current);
    }
  }

 private:
  // How many nodes ahead the sources are requested from memory: far enough
  // for the loads to arrive before the node's turn.
  static constexpr int PREFETCH_AHEAD = 4;

  // Requests from memory the cells that node (c, p) will read, so that their
  // loads overlap with the work on the node before it.
  void prefetchSources(int c, int p, const std::vector<std::vector<RowPredecessor>>& rowPredecessors) const {
    const std::size_t blockBytes = levels_ * numSlots_ * sizeof(Slot);
    auto prefetchNode = [&](int candidate, int position) {
      const char* first = reinterpret_cast<const char*>(&d_[shape_.cellStart(candidate, position, 0, 0)]);
      for (std::size_t offset = 0; offset < blockBytes; offset += 64) __builtin_prefetch(first + offset);
    };
    const NodeRef zero = inputs_.predecessors->zeroShift(c, p);
    if (zero.exists()) prefetchNode(zero.candidateIdx, zero.position);
    for (const RowPredecessor& link : rowPredecessors[p]) prefetchNode(link.node.candidateIdx, link.node.position);
  }

  std::size_t mCell(int p, std::size_t level) const { return (p * levels_ + level) * numSlots_; }

  // Whether the path behind `held` (the slots reached from its back pointer)
  // holds the back pointer of `entry`. Both are stored as slot index plus one,
  // and each carries its back pointer's score. Each step back along a path
  // loses exactly one point (slot_score.h), so the entry's back pointer can
  // only be the one slot of the path with its score, and the walk stops there.
  bool passesThrough(const Slot& held, const Slot& entry) const {
    const Index target = entry.from;
    Index walk = held.from;
    auto score = held.storedScore;  // the score of the slot at walk
    while (walk != target) {
      if (!walkMayStillReach(score, entry.storedScore)) return false;
      walk = d_[walk - 1].from;
      score = stepBack(score);
    }
    return true;
  }

  template <typename Passes>
  void offerFromD(List& cell, std::uint64_t sourceStart, std::int32_t combination, const Passes& passes) {
    const Slot* sources = &d_[sourceStart];
    for (int r = 0; r < numSlots_ && isValid(sources[r]); ++r) {
      Slot entry;
      entry.from = static_cast<Index>(sourceStart + r + 1);
      entry.storedScore = sources[r].storedScore;
      entry.combination = combination < 0 ? 0 : static_cast<decltype(Slot::combination)>(combination);
      entry.setFromFormIdx(r + 1);
      if (cell.offerRanked(entry, passes) == List::Offer::TooLow) break;
    }
  }

  // Table M at (p, level): the cell's own entries as jump sources, then those
  // of the previous candidate and of the previous position.
  template <typename Passes>
  void updateSources(const List& cell, std::uint64_t cellStart, const std::vector<Slot>& previous,
                     std::vector<Slot>& current, int p, std::size_t level, const Passes& passes) {
    List sources{&current[mCell(p, level)], numSlots_};
    for (int r = 0; r < numSlots_; ++r) {
      if (!isValid(cell.slots[r])) continue;
      Slot source;
      source.from = static_cast<Index>(cellStart + r + 1);
      source.storedScore = cell.slots[r].storedScore;
      source.setFromFormIdx(r + 1);
      sources.offer(source, passes);
    }
    const Slot* const earlierCells[] = {&previous[mCell(p, level)], &current[mCell(p - 1, level)]};
    for (const Slot* earlier : earlierCells) {
      for (int r = 0; r < numSlots_ && isValid(earlier[r]); ++r) {
        if (sources.offerRanked(earlier[r], passes) == List::Offer::TooLow) break;
      }
    }
    sources.sortByScore();
  }

  const AlignmentTable& shape_;
  ZeroedArray<Slot>& d_;
  const FillInputs& inputs_;
  Slot border_;
  int numGeneral_ = 0;
  int numSpecific_ = 0;
  int numSlots_ = 0;
  int numPositions_ = 0;
  std::size_t levels_ = 0;
  std::size_t rowCells_ = 0;
};

}  // namespace tessaline
