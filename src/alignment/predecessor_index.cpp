#include "alignment/predecessor_index.h"

#include <algorithm>
#include <cmath>

#include "common/memory_budget.h"

namespace tessaline {
namespace {

constexpr std::size_t NODES_PER_BUCKET = 8;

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
  numPositions_ = prefixMasses.size();
  const std::size_t numNodes = numCandidates * numPositions_;
  cutMasses_.clear();
  tolerances_.clear();
  for (const CutCandidate& candidate : candidates) {
    cutMasses_.push_back(candidate.cutMass);
    tolerances_.push_back(candidate.tolerance);
  }
  prefixMasses_ = prefixMasses;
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
    for (std::size_t y = x; y > 0 && nodes_[y - 1].offset >= d - t; --y) {
      consider(nodes_[y - 1], node.candidateIdx, node.position, best);
    }
    for (std::size_t y = x + 1; y < numNodes && nodes_[y].offset <= d + t; ++y) {
      consider(nodes_[y], node.candidateIdx, node.position, best);
    }
    if (best.exists()) {
      zeroShiftPred_[node.candidateIdx * numPositions_ + node.position] =
          static_cast<std::uint32_t>(best.candidateIdx * numPositions_ + best.position);
    }
  }

  bucketStart_.clear();
  if (combinations.size() < 3) {
    nodes_.clear();
    nodes_.shrink_to_fit();
    return;
  }
  // Buckets of equal width over the offsets. The bucket of a value never
  // decreases as the value grows, so every node before the start of a value's
  // bucket has a smaller offset and a search may start there.
  const std::size_t numBuckets = std::max<std::size_t>(1, numNodes / NODES_PER_BUCKET);
  bucketOrigin_ = nodes_.front().offset;
  const double span = nodes_.back().offset - bucketOrigin_;
  bucketScale_ = span > 0.0 ? static_cast<double>(numBuckets) / span : 0.0;
  bucketStart_.assign(numBuckets + 1, static_cast<std::uint32_t>(numNodes));
  std::size_t bucket = 0;
  for (std::size_t x = 0; x < numNodes; ++x) {
    const std::size_t own = bucketOf(nodes_[x].offset);
    while (bucket <= own) bucketStart_[bucket++] = static_cast<std::uint32_t>(x);
  }
}

NodeRef PredecessorIndex::zeroShift(int c, int p) const {
  const std::uint32_t node = zeroShiftPred_[c * numPositions_ + p];
  if (node == NO_NODE) return {};
  return {static_cast<std::int32_t>(node / numPositions_), static_cast<std::int32_t>(node % numPositions_)};
}

std::size_t PredecessorIndex::bucketOf(double offset) const {
  const double scaled = (offset - bucketOrigin_) * bucketScale_;
  const std::size_t last = bucketStart_.size() - 1;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= static_cast<double>(last)) return last;
  return static_cast<std::size_t>(scaled);
}

std::size_t PredecessorIndex::lowerBoundFrom(std::size_t start, double low) const {
  while (start < nodes_.size() && nodes_[start].offset < low) ++start;
  return start;
}

std::size_t PredecessorIndex::lowerBound(double low) const { return lowerBoundFrom(bucketStart_[bucketOf(low)], low); }

NodeRef PredecessorIndex::bestFrom(std::size_t start, double high, int c, int p) const {
  NodeRef best;
  for (std::size_t x = start; x < nodes_.size() && nodes_[x].offset <= high; ++x) consider(nodes_[x], c, p, best);
  return best;
}

NodeRef PredecessorIndex::combination(int c, int p, int h) const {
  if (h <= 0 || h + 1 >= static_cast<int>(combinationMasses_.size())) return {};
  const double d = cutMasses_[c] - prefixMasses_[p];
  const double t = tolerances_[c];
  const double target = d - combinationMasses_[h];
  return bestFrom(lowerBound(target - t), target + t, c, p);
}

void PredecessorIndex::combinationRow(int c, const std::vector<std::vector<std::int32_t>>& startLimit,
                                      std::vector<std::vector<RowPredecessor>>& out) const {
  const int H = static_cast<int>(combinationMasses_.size());
  const double t = tolerances_[c];
  windowOf_.assign(static_cast<std::size_t>(H) * numPositions_, -1);
  windows_.clear();
  // First pass: the window of every needed (position, combination), one per
  // distinct mass, with its first bucket requested from memory.
  for (std::size_t p = 0; p < numPositions_; ++p) {
    const double d = cutMasses_[c] - prefixMasses_[p];
    std::int32_t shared = -1;
    for (int h = 1; h + 1 < H; ++h) {
      if (startLimit[h][p] < 0) continue;
      if (shared < 0 || combinationMasses_[h] != combinationMasses_[h - 1] || windowOf_[p * H + h - 1] != shared) {
        const double target = d - combinationMasses_[h];
        Window window{target - t, target + t, bucketStart_[bucketOf(target - t)]};
        if (window.start < nodes_.size()) __builtin_prefetch(&nodes_[window.start]);
        shared = static_cast<std::int32_t>(windows_.size());
        windows_.push_back(window);
      }
      windowOf_[p * H + h] = shared;
    }
  }
  // Second pass: search each window once; combinations of equal mass share it.
  std::vector<NodeRef> best(windows_.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < numPositions_; ++p) {
    out[p].clear();
    for (int h = 1; h + 1 < H; ++h) {
      const std::int32_t w = windowOf_[p * H + h];
      if (w < 0) continue;
      if (static_cast<std::size_t>(w) == next) {
        const Window& window = windows_[w];
        best[w] = bestFrom(lowerBoundFrom(window.start, window.low), window.high, c, static_cast<int>(p));
        ++next;
      }
      const NodeRef& node = best[w];
      if (node.exists() && node.position <= startLimit[h][p]) out[p].push_back({h, node});
    }
  }
}

bool PredecessorIndex::memoryBound(std::uint64_t numCandidates, std::uint64_t numPositions, bool keepNodes,
                                   std::uint64_t& bytes) {
  std::uint64_t numNodes = 0;
  if (!multiplyChecked(numCandidates, numPositions, numNodes) || numNodes >= NO_NODE) return false;
  // Sorted nodes while building (and kept for the combination rows), buckets,
  // and one predecessor per node.
  const std::uint64_t perNode = sizeof(OffsetNode) + sizeof(std::uint32_t) + (keepNodes ? 1 : 0);
  return multiplyChecked(numNodes, perNode, bytes);
}

}  // namespace tessaline
