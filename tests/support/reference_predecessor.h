// The predecessor of a node on the diagonal of one combination, found by
// bisection into the index's sorted nodes: the plain search that the
// combination sweep of the fill must agree with.
#pragma once

#include <algorithm>
#include <vector>

#include "alignment/predecessor_index.h"

namespace tessaline::testing {

// The predecessor of node (c, p) on the diagonal of combination h (1 .. H-2),
// or none. The index must have been built with at least one real combination
// (it keeps its sorted nodes only then).
inline NodeRef combinationPredecessor(const PredecessorIndex& index, const std::vector<double>& prefixMasses, int c,
                                      int p, int h) {
  if (h <= 0 || h + 1 >= static_cast<int>(index.numCombinations())) return {};
  const double d = index.cutMass(c) - prefixMasses[p];
  const double t = index.tolerance(c);
  const double target = d - index.combinationMass(h);
  const double low = target - t;
  const double high = target + t;
  const std::vector<OffsetNode>& nodes = index.sortedNodes();
  auto first = std::partition_point(nodes.begin(), nodes.end(),
                                    [low](const OffsetNode& node) { return node.offset < low; });
  NodeRef best;
  for (auto it = first; it != nodes.end() && it->offset <= high; ++it) considerPredecessor(*it, c, p, best, index.linkOnlyFillableNodes);
  return best;
}

}  // namespace tessaline::testing
