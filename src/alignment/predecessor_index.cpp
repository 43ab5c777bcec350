/*
 * Finds, for each pair of candidate and protein position, the node a path may come from without a
 * mass shift. When cut mass and prefix mass grow by the same amount their difference stays put, so
 * sorting by that difference brings such nodes together and a scan of the neighbours replaces a
 * search of all nodes. build must run before zeroShift, which only decodes the node numbers stored
 * there.
 */
#include "alignment/predecessor_index.h"

#include <algorithm>

#include "common/memory_budget.h"

namespace tessaline {

void PredecessorIndex::build(const std::vector<CutCandidate>& candidates, const std::vector<double>& prefixMasses,
                             const std::vector<PtmCombination>& combinations) {
  const std::size_t numCandidates = candidates.size();
  numPositions_ = prefixMasses.size();
  const std::size_t numNodes = numCandidates * numPositions_;
  cutMasses_.clear();
  tolerances_.clear();
  for (const CutCandidate& candidate : candidates) {
    cutMasses_.push_back(candidate.cutMass);
    tolerances_.push_back(candidate.tolerance);
  }
  combinationMasses_.clear();
  for (const PtmCombination& combination : combinations) combinationMasses_.push_back(combination.mass);

  nodes_.clear();
  nodes_.reserve(numNodes);
  for (std::size_t c = 0; c < numCandidates; ++c) {
    for (std::size_t p = 0; p < numPositions_; ++p) {
      nodes_.push_back({candidates[c].cutMass - prefixMasses[p], static_cast<std::int32_t>(c),
                        static_cast<std::int32_t>(p)});
    }
  }
  // Equal offsets keep their build order: candidate, then position.
  std::sort(nodes_.begin(), nodes_.end(), [](const OffsetNode& a, const OffsetNode& b) {
    if (a.offset != b.offset) return a.offset < b.offset;
    if (a.candidateIdx != b.candidateIdx) return a.candidateIdx < b.candidateIdx;
    return a.position < b.position;
  });

  // Zero shift: scan below the node (nearest first), then above it, within the
  // later node's tolerance.
  zeroShiftPred_.assign(numNodes, NO_NODE);
  for (std::size_t x = 0; x < numNodes; ++x) {
    const OffsetNode& node = nodes_[x];
    const double d = node.offset;
    const double t = tolerances_[node.candidateIdx];
    NodeRef best;
    // y stays one above the node looked at, so the unsigned index stops at 0 without wrapping.
    // With offset 20 and tolerance 0.02 the scan reaches down to 19.98.
    for (std::size_t y = x; y > 0 && nodes_[y - 1].offset >= d - t; --y) {
      considerPredecessor(nodes_[y - 1], node.candidateIdx, node.position, best, linkOnlyFillableNodes);
    }
    // A node from this side replaces one found below only if its candidate index is strictly
    // higher.
    for (std::size_t y = x + 1; y < numNodes && nodes_[y].offset <= d + t; ++y) {
      considerPredecessor(nodes_[y], node.candidateIdx, node.position, best, linkOnlyFillableNodes);
    }
    // Nodes at candidate 0 or position 0 have nothing earlier on both axes, so they keep NO_NODE.
    if (best.exists()) {
      zeroShiftPred_[node.candidateIdx * numPositions_ + node.position] =
          static_cast<std::uint32_t>(best.candidateIdx * numPositions_ + best.position);
    }
  }

  // Two entries are the sentinels alone: with no real combination to sweep, the sorted nodes are
  // released and sortedNodes() is empty from here on.
  if (combinations.size() < 3) {
    nodes_.clear();
    nodes_.shrink_to_fit();
  }
}

NodeRef PredecessorIndex::zeroShift(int c, int p) const {
  const std::uint32_t node = zeroShiftPred_[c * numPositions_ + p];
  if (node == NO_NODE) return {};
  // With 5 positions, candidate 2 at position 3 is stored as 13; 13 / 5 gives back 2 and 13 % 5
  // gives 3.
  return {static_cast<std::int32_t>(node / numPositions_), static_cast<std::int32_t>(node % numPositions_)};
}

bool PredecessorIndex::memoryBound(std::uint64_t numCandidates, std::uint64_t numPositions, std::uint64_t& bytes) {
  std::uint64_t numNodes = 0;
  // Node numbers are stored in 32 bits and NO_NODE is the largest such value, so the count has to
  // stay below it.
  if (!multiplyChecked(numCandidates, numPositions, numNodes) || numNodes >= NO_NODE) return false;
  // Sorted nodes while building (kept for the combination sweep) and one
  // zero-shift predecessor per node.
  const std::uint64_t perNode = sizeof(OffsetNode) + sizeof(std::uint32_t);
  return multiplyChecked(numNodes, perNode, bytes);
}

}  // namespace tessaline
