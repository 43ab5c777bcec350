// For every (candidate, position) node: its nearest earlier node on its own
// mass diagonal, and on the diagonal shifted by each modification combination.
//
// Nodes are sorted by offset (cut mass minus prefix mass). The zero-shift
// predecessors are stored for every node; the combination predecessors are
// found one candidate row at a time, when the fill reaches that row, through a
// bucket index over the sorted offsets.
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

// One combination predecessor of a row: the node that precedes (row, position)
// on the diagonal of combination combinationIdx.
struct RowPredecessor {
  std::int32_t combinationIdx = 0;
  NodeRef node;
};

class PredecessorIndex {
 public:
  void build(const std::vector<CutCandidate>& candidates, const std::vector<double>& prefixMasses,
             const std::vector<PtmCombination>& combinations);

  NodeRef zeroShift(int c, int p) const;
  // The predecessor of node (c, p) on the diagonal of combination h.
  NodeRef combination(int c, int p, int h) const;
  std::size_t numCombinations() const { return combinationMasses_.size(); }

  // For every position p of row c, in order of combination index, the
  // combinations h (1 .. H-2) whose predecessor exists and lies at or before
  // startLimit[h][p]; out[p] receives them. Positions whose limit is below 0
  // for every combination cost nothing.
  void combinationRow(int c, const std::vector<std::vector<std::int32_t>>& startLimit,
                      std::vector<std::vector<RowPredecessor>>& out) const;

  // Bytes the index holds (sorted nodes, zero-shift predecessors, buckets).
  static bool memoryBound(std::uint64_t numCandidates, std::uint64_t numPositions, bool keepNodes,
                          std::uint64_t& bytes);

 private:
  static constexpr std::uint32_t NO_NODE = UINT32_MAX;

  std::size_t bucketOf(double offset) const;
  std::size_t lowerBound(double low) const;
  std::size_t lowerBoundFrom(std::size_t start, double low) const;
  NodeRef bestFrom(std::size_t start, double high, int c, int p) const;

  std::size_t numPositions_ = 0;
  std::vector<double> cutMasses_;
  std::vector<double> tolerances_;
  std::vector<double> prefixMasses_;
  std::vector<double> combinationMasses_;
  std::vector<OffsetNode> nodes_;             // sorted by offset, then build order
  std::vector<std::uint32_t> zeroShiftPred_;  // node index c * (n + 1) + p, or NO_NODE
  std::vector<std::uint32_t> bucketStart_;    // first sorted node of each offset bucket
  double bucketOrigin_ = 0.0;
  double bucketScale_ = 1.0;  // buckets per dalton

  // Windows of one row, searched in two passes so that the memory of all
  // windows is requested before the first is read.
  struct Window {
    double low = 0.0;
    double high = 0.0;
    std::size_t start = 0;
  };
  mutable std::vector<Window> windows_;
  mutable std::vector<std::int32_t> windowOf_;
};

}  // namespace tessaline
