// The combination predecessors of the nodes, a block of candidate rows at a
// time, in one pass over the block's nodes in offset order.
//
// In that order the window of every combination moves forward only, so a
// cursor per combination mass walks the sorted nodes once per block instead of
// a search per node, and reads memory in order. Combinations of equal mass
// share one window. Only positions where some combination of the mass can fit
// are searched, and the result of a window is the one a search of that window
// alone finds.
#pragma once

#include <cstdint>
#include <vector>

#include "alignment/predecessor_index.h"

namespace tessaline {

// One combination link into a node: the predecessor on the diagonal of
// combinationIdx, where that combination fits.
struct RowPredecessor {
  std::int32_t combinationIdx = 0;
  NodeRef node;
};

class CombinationSweep {
 public:
  // startLimit[h][p]: the last start where combination h fits on a stretch
  // ending at p, or -1. blockBytes bounds the memory of one block's results.
  CombinationSweep(const PredecessorIndex& index, const std::vector<std::vector<std::int32_t>>& startLimit,
                   std::uint64_t blockBytes);

  // The links into every node of row c (rows are asked for in increasing
  // order), in order of combination index.
  void row(int c, std::vector<std::vector<RowPredecessor>>& out);

 private:
  struct MassGroup {
    double mass = 0.0;
    int firstCombination = 0;
    int endCombination = 0;
  };
  static constexpr std::uint32_t NONE = UINT32_MAX;

  void computeBlock(int firstRow);

  const PredecessorIndex& index_;
  const std::vector<std::vector<std::int32_t>>& startLimit_;
  std::vector<MassGroup> groups_;
  std::vector<std::int32_t> groupLimit_;  // [group][p]: the largest start limit in the group
  std::size_t numPositions_ = 0;
  double maxTolerance_ = 0.0;
  std::vector<double> offsets_;  // the sorted nodes' offsets, packed for the cursors
  int rowsPerBlock_ = 1;
  bool doubling_ = false;  // cursors move by doubling steps: the blocks are many
  int blockFirst_ = 0;
  int blockEnd_ = 0;
  std::vector<std::uint32_t> found_;  // [row - blockFirst][p][group]: predecessor node, or NONE
  std::vector<std::size_t> cursor_;
};

}  // namespace tessaline
