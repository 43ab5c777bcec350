/*
 * Turns a sequence, its cleavages and its modification spans into rows and columns for drawing.
 * layOutFragmentMap cuts the residues into rows, places each distinct cleavage after its residue,
 * clips the spans to the sequence, has assignLanes keep overlapping spans apart, and last splits
 * each span into one segment per row it touches. Spans are 0-based offsets into residues, both
 * ends included; firstNumber affects only the number given to each row.
 */
#include "output/report/fragment_map.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tessaline::report {
namespace {

bool overlaps(const ModificationSpan& a, const ModificationSpan& b) { return a.first <= b.last && b.first <= a.last; }

// Each span takes the lowest lane where it overlaps no span already placed;
// spans are placed from the leftmost on, so a lane fills left to right.
std::vector<int> assignLanes(const std::vector<ModificationSpan>& spans, int& lanes) {
  std::vector<std::size_t> order(spans.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(spans[a].first, spans[a].last) < std::pair(spans[b].first, spans[b].last);
  });
  std::vector<int> lane(spans.size(), -1);
  lanes = 0;
  for (const std::size_t i : order) {
    // Spans not yet placed, this one included, still have lane -1 and so match no candidate.
    auto taken = [&](int candidate) {
      for (std::size_t j = 0; j < spans.size(); ++j) {
        if (lane[j] == candidate && overlaps(spans[i], spans[j])) return true;
      }
      return false;
    };
    int candidate = 0;
    while (taken(candidate)) ++candidate;
    lane[i] = candidate;
    lanes = std::max(lanes, candidate + 1);
  }
  return lane;
}

}  // namespace

FragmentMap layOutFragmentMap(const std::string& residues, int firstNumber, const std::vector<Cleavage>& cleavages,
                              const std::vector<ModificationSpan>& spans, int rowLength) {
  FragmentMap map;
  // A row length of at least 1 keeps the loop below advancing and the divisions defined.
  map.rowLength = std::max(1, rowLength);
  const int length = static_cast<int>(residues.size());
  for (int start = 0; start < length; start += map.rowLength) {
    map.rows.push_back({firstNumber + start,
                        residues.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(map.rowLength))});
  }

  // A cut after `position` residues follows residue position - 1 (0-based).
  std::vector<Cleavage> kept;
  for (const Cleavage& cleavage : cleavages) {
    if (cleavage.position >= 1 && cleavage.position < length) kept.push_back(cleavage);
  }
  std::sort(kept.begin(), kept.end(), [](const Cleavage& a, const Cleavage& b) {
    return std::pair(a.position, a.ion) < std::pair(b.position, b.ion);
  });
  // std::unique drops only neighbours, hence the sort by the same two keys first.
  kept.erase(
      std::unique(kept.begin(), kept.end(),
                  [](const Cleavage& a, const Cleavage& b) { return a.position == b.position && a.ion == b.ion; }),
      kept.end());
  for (const Cleavage& cleavage : kept) {
    // With 50 residues in rows of 20, position 41 follows residue 40, at row 2, column 0; a suffix
    // ion there is numbered 9, any other 41.
    const int residue = cleavage.position - 1;
    map.cleavages.push_back({residue / map.rowLength, residue % map.rowLength, cleavage.ion,
                             search::ionType(cleavage.ion).suffix ? length - cleavage.position : cleavage.position});
  }

  for (ModificationSpan span : spans) {
    if (span.first > span.last) std::swap(span.first, span.last);
    if (span.last < 0 || span.first >= length) continue;
    // Clipping keeps the rows computed from a span within map.rows.
    span.first = std::max(span.first, 0);
    span.last = std::min(span.last, length - 1);
    map.spans.push_back(std::move(span));
  }
  // Lanes are assigned after spans are dropped and clipped, so they share their index with
  // map.spans.
  const std::vector<int> lanes = assignLanes(map.spans, map.lanes);
  for (std::size_t i = 0; i < map.spans.size(); ++i) {
    const ModificationSpan& span = map.spans[i];
    // With rows of 20, a span from 18 to 42 gives columns 18 to 19, 0 to 19 and 0 to 2 on rows 0
    // to 2; only the first segment has the last field true.
    for (int row = span.first / map.rowLength; row <= span.last / map.rowLength; ++row) {
      const int rowStart = row * map.rowLength;
      map.segments.push_back({static_cast<int>(i), row, std::max(span.first, rowStart) - rowStart,
                              std::min(span.last, rowStart + map.rowLength - 1) - rowStart, lanes[i],
                              row == span.first / map.rowLength});
    }
  }
  return map;
}

}  // namespace tessaline::report
