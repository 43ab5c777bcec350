#include "alignment/predecessor_index.h"

#include <algorithm>

#include "common/memory_budget.h"

namespace tessaline {
namespace {

// The qualifying node with the highest candidate index wins; among nodes of one
// candidate, the first met.
void consider(const OffsetNode& node, int c, int p, NodeRef& best) {
  if (node.candidateIdx < c && node.position < p && node.candidateIdx > best.candidateIdx) {
    best = {node.candidateIdx, node.position};
  }
}

}  // namespace

void PredecessorIndex::build(const std::vector<CutCandidate>& candidates, const std::vector<double>& prefixMasses,
                             const std::vector<PtmCombination>& combinations) {
  const std::size_t numCandidates = candidates.size();
  numPositions = prefixMasses.size();
  numCombinations = combinations.size();
  const std::size_t numNodes = numCandidates * numPositions;

  std::vector<OffsetNode> nodes;
  nodes.reserve(numNodes);
  for (std::size_t c = 0; c < numCandidates; ++c) {
    for (std::size_t p = 0; p < numPositions; ++p) {
      nodes.push_back({static_cast<std::int32_t>(c), static_cast<std::int32_t>(p),
                       candidates[c].cutMass - prefixMasses[p]});
    }
  }
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const OffsetNode& a, const OffsetNode& b) { return a.offset < b.offset; });

  zeroShiftPred.assign(numNodes, NodeRef{});
  for (std::size_t x = 0; x < numNodes; ++x) {
    const OffsetNode& node = nodes[x];
    const double d = node.offset;
    const double t = candidates[node.candidateIdx].tolerance;
    NodeRef best;
    for (std::size_t y = x; y > 0 && nodes[y - 1].offset >= d - t; --y) {
      consider(nodes[y - 1], node.candidateIdx, node.position, best);
    }
    for (std::size_t y = x + 1; y < numNodes && nodes[y].offset <= d + t; ++y) {
      consider(nodes[y], node.candidateIdx, node.position, best);
    }
    zeroShiftPred[node.candidateIdx * numPositions + node.position] = best;
  }

  combinationPred.assign(numNodes * numCombinations, NodeRef{});
  if (numCombinations < 3) return;
  for (const OffsetNode& node : nodes) {
    const double d = node.offset;
    const double t = candidates[node.candidateIdx].tolerance;
    NodeRef* slots = &combinationPred[(node.candidateIdx * numPositions + node.position) * numCombinations];
    for (std::size_t h = 1; h + 1 < numCombinations; ++h) {
      const double target = d - combinations[h].mass;
      const double low = target - t;
      const double high = target + t;
      auto first = std::partition_point(nodes.begin(), nodes.end(),
                                        [low](const OffsetNode& other) { return other.offset < low; });
      NodeRef best;
      for (auto it = first; it != nodes.end() && it->offset <= high; ++it) {
        consider(*it, node.candidateIdx, node.position, best);
      }
      slots[h] = best;
    }
  }
}

bool predecessorMemoryBound(std::uint64_t numCandidates, std::uint64_t numPositions, std::uint64_t numCombinations,
                            std::uint64_t& bytes) {
  std::uint64_t numNodes = 0;
  std::uint64_t combinationSlots = 0;
  std::uint64_t combinationBytes = 0;
  if (!multiplyChecked(numCandidates, numPositions, numNodes) ||
      !multiplyChecked(numNodes, numCombinations, combinationSlots) ||
      !multiplyChecked(combinationSlots, sizeof(NodeRef), combinationBytes)) {
    return false;
  }
  const std::uint64_t perNode = sizeof(OffsetNode) + sizeof(NodeRef);
  std::uint64_t nodeBytes = 0;
  if (!multiplyChecked(numNodes, perNode, nodeBytes)) return false;
  bytes = nodeBytes + combinationBytes;
  return bytes >= nodeBytes;
}

}  // namespace tessaline
