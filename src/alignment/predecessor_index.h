// For every (candidate, position) node: its nearest earlier node on its own
// mass diagonal, and on the diagonal shifted by each modification combination.
//
// Nodes are sorted by offset (cut mass minus prefix mass). The zero-shift
// predecessors are stored for every node; the combination predecessors are
// found by a sweep over blocks of candidate rows (CombinationSweep).
#pragma once

#include <cstdint>
#include <vector>

#include "alignment/ptm_combination.h"
#include "spectrum/cut_candidate.h"

namespace tessaline {

struct OffsetNode {
  double offset = 0.0;  // cut mass minus prefix mass
  std::int32_t candidateIdx = 0;
  std::int32_t position = 0;
};

struct NodeRef {
  std::int32_t candidateIdx = -1;  // -1: no predecessor
  std::int32_t position = -1;

  bool exists() const { return candidateIdx >= 0; }
  bool operator==(const NodeRef&) const = default;
};

class PredecessorIndex {
 public:
  // Off (tessaline's rule): any earlier node on the diagonal may be chosen,
  // also one that no path reaches (a node at candidate 0 or at position 0
  // other than the origin), which then ends the chain. On: such nodes are
  // passed over, so the nearest node a path can reach is chosen.
  bool linkOnlyFillableNodes = false;

  void build(const std::vector<CutCandidate>& candidates, const std::vector<double>& prefixMasses,
             const std::vector<PtmCombination>& combinations);

  NodeRef zeroShift(int c, int p) const;
  std::size_t numCombinations() const { return combinationMasses_.size(); }

  // What the combination sweep reads.
  const std::vector<OffsetNode>& sortedNodes() const { return nodes_; }
  double cutMass(int c) const { return cutMasses_[c]; }
  double tolerance(int c) const { return tolerances_[c]; }
  double combinationMass(int h) const { return combinationMasses_[h]; }
  std::size_t numPositions() const { return numPositions_; }

  // Bytes the index holds (sorted nodes, zero-shift predecessors).
  static bool memoryBound(std::uint64_t numCandidates, std::uint64_t numPositions, std::uint64_t& bytes);

 private:
  static constexpr std::uint32_t NO_NODE = UINT32_MAX;

  std::size_t numPositions_ = 0;
  std::vector<double> cutMasses_;
  std::vector<double> tolerances_;
  std::vector<double> combinationMasses_;
  std::vector<OffsetNode> nodes_;             // sorted by offset, then build order
  std::vector<std::uint32_t> zeroShiftPred_;  // node index c * (n + 1) + p, or NO_NODE
};

// The qualifying node with the highest candidate index wins; among nodes of one
// candidate, the first met in ascending offset order. Qualifying means an
// earlier candidate and an earlier position than node (c, p).
inline void considerPredecessor(const OffsetNode& node, int c, int p, NodeRef& best, bool onlyFillable = false) {
  if (onlyFillable && (node.candidateIdx == 0) != (node.position == 0)) return;
  if (node.candidateIdx < c && node.position < p && node.candidateIdx > best.candidateIdx) {
    best = {node.candidateIdx, node.position};
  }
}

}  // namespace tessaline
