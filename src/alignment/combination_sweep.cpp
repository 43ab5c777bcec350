#include "alignment/combination_sweep.h"

#include <algorithm>

#include "common/sorted_search.h"

namespace tessaline {
namespace {

// A cursor walks every node once per block and mass: one step at a time it
// passes about as many nodes between two of a block's nodes as there are
// blocks, by doubling steps and a binary search about twice their logarithm,
// each dearer (a branch not foreseen). Past this many blocks, doubling wins.
constexpr std::size_t MAX_BLOCKS_STEPPED = 48;

}  // namespace

CombinationSweep::CombinationSweep(const PredecessorIndex& index,
                                   const std::vector<std::vector<std::int32_t>>& startLimit,
                                   std::uint64_t blockBytes)
    : index_(index), startLimit_(startLimit) {
  numPositions_ = index.numPositions();
  const int H = static_cast<int>(index.numCombinations());
  for (int h = 1; h + 1 < H; ++h) {
    if (groups_.empty() || index.combinationMass(h) != groups_.back().mass) {
      groups_.push_back({index.combinationMass(h), h, h + 1});
    } else {
      groups_.back().endCombination = h + 1;
    }
  }
  groupLimit_.assign(groups_.size() * numPositions_, -1);
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    for (int h = groups_[g].firstCombination; h < groups_[g].endCombination; ++h) {
      for (std::size_t p = 0; p < numPositions_; ++p) {
        groupLimit_[g * numPositions_ + p] = std::max(groupLimit_[g * numPositions_ + p], startLimit[h][p]);
      }
    }
  }
  offsets_.reserve(index.sortedNodes().size());
  std::size_t rows = 0;
  for (const OffsetNode& node : index.sortedNodes()) {
    maxTolerance_ = std::max(maxTolerance_, index.tolerance(node.candidateIdx));
    offsets_.push_back(node.offset);
    rows = std::max(rows, static_cast<std::size_t>(node.candidateIdx) + 1);
  }
  const std::uint64_t rowBytes = std::max<std::uint64_t>(1, numPositions_ * groups_.size() * sizeof(std::uint32_t));
  rowsPerBlock_ = static_cast<int>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(blockBytes / rowBytes, 1u << 30)));
  const std::size_t blocks = (rows + static_cast<std::size_t>(rowsPerBlock_) - 1) / static_cast<std::size_t>(rowsPerBlock_);
  doubling_ = blocks > MAX_BLOCKS_STEPPED;
}

void CombinationSweep::computeBlock(int firstRow) {
  const std::vector<OffsetNode>& nodes = index_.sortedNodes();
  const std::size_t numGroups = groups_.size();
  blockFirst_ = firstRow;
  blockEnd_ = firstRow + rowsPerBlock_;
  found_.assign(static_cast<std::size_t>(rowsPerBlock_) * numPositions_ * numGroups, NONE);
  cursor_.assign(numGroups, 0);
  for (const OffsetNode& node : nodes) {
    const int c = node.candidateIdx;
    const int p = node.position;
    if (c < blockFirst_ || c >= blockEnd_ || p == 0) continue;
    const double d = node.offset;
    const double t = index_.tolerance(c);
    // data() + offset: with no group at all the block is empty and nothing is read.
    std::uint32_t* results = found_.data() + ((c - blockFirst_) * numPositions_ + p) * numGroups;
    for (std::size_t g = 0; g < numGroups; ++g) {
      if (groupLimit_[g * numPositions_ + p] < 0) continue;
      const double target = d - groups_[g].mass;
      const double low = target - t;
      const double high = target + t;
      // The cursor stays at the window of the widest tolerance, which only
      // moves forward; the exact window starts at most a little after it.
      const double earliest = target - maxTolerance_;
      std::size_t& cursor = cursor_[g];
      if (doubling_) {
        cursor = firstAtLeast(offsets_, cursor, earliest);
      } else {
        while (cursor < offsets_.size() && offsets_[cursor] < earliest) ++cursor;
      }
      std::size_t x = cursor;
      while (x < offsets_.size() && offsets_[x] < low) ++x;
      NodeRef best;
      for (; x < offsets_.size() && offsets_[x] <= high; ++x) considerPredecessor(nodes[x], c, p, best, index_.linkOnlyFillableNodes);
      if (best.exists()) {
        results[g] = static_cast<std::uint32_t>(best.candidateIdx * numPositions_ + best.position);
      }
    }
  }
}

void CombinationSweep::row(int c, std::vector<std::vector<RowPredecessor>>& out) {
  if (c < blockFirst_ || c >= blockEnd_) computeBlock(c);
  const std::size_t numGroups = groups_.size();
  for (std::size_t p = 0; p < numPositions_; ++p) {
    out[p].clear();
    if (p == 0) continue;
    const std::uint32_t* results = found_.data() + ((c - blockFirst_) * numPositions_ + p) * numGroups;
    for (std::size_t g = 0; g < numGroups; ++g) {
      if (results[g] == NONE) continue;
      const NodeRef node{static_cast<std::int32_t>(results[g] / numPositions_),
                         static_cast<std::int32_t>(results[g] % numPositions_)};
      for (int h = groups_[g].firstCombination; h < groups_[g].endCombination; ++h) {
        if (node.position <= startLimit_[h][p]) out[p].push_back({h, node});
      }
    }
  }
}

}  // namespace tessaline
