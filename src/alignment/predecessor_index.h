// For every (candidate, position) node: its nearest earlier node on its own
// mass diagonal, and on the diagonal shifted by each modification combination.
#pragma once

#include <cstdint>
#include <vector>

#include "alignment/ptm_combination.h"
#include "spectrum/cut_candidate.h"

namespace tessaline {

struct OffsetNode {
  std::int32_t candidateIdx = 0;
  std::int32_t position = 0;
  double offset = 0.0;  // cut mass minus prefix mass
};

struct NodeRef {
  std::int32_t candidateIdx = -1;  // -1: no predecessor
  std::int32_t position = -1;

  bool exists() const { return candidateIdx >= 0; }
  bool operator==(const NodeRef&) const = default;
};

struct PredecessorIndex {
  std::size_t numPositions = 0;     // n + 1
  std::size_t numCombinations = 0;  // H
  std::vector<NodeRef> zeroShiftPred;    // [c][p]
  std::vector<NodeRef> combinationPred;  // [c][p][h]

  void build(const std::vector<CutCandidate>& candidates, const std::vector<double>& prefixMasses,
             const std::vector<PtmCombination>& combinations);

  NodeRef zeroShift(int c, int p) const { return zeroShiftPred[c * numPositions + p]; }
  NodeRef combination(int c, int p, int h) const {
    return combinationPred[(c * numPositions + p) * numCombinations + h];
  }
};

// Bytes the index needs while it is built; false when that cannot be counted.
bool predecessorMemoryBound(std::uint64_t numCandidates, std::uint64_t numPositions, std::uint64_t numCombinations,
                            std::uint64_t& bytes);

}  // namespace tessaline
