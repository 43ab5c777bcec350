// How the fill scores a path, in one place.
//
// The invariant: the first and the last candidate (the two boundaries) weigh 0,
// every other candidate (each made from a peak) weighs 1, and a path scores the
// summed weights of the candidates it visits. The fill's shortcuts all rest on
// it, and all of them are written here:
//  - a weight fits one byte, and a slot's score grows by its candidate's weight
//    as a whole number (addWeight);
//  - a slot stores its score plus one, so that an all-zero slot is empty
//    (storedScoreOf, scoreOf);
//  - a path visits positions in increasing order and scores at most one point
//    per position, so an n-residue protein needs scores up to n only
//    (scoreWidthFits);
//  - walking back along a path, every step leaves a candidate that weighs 1
//    (the walk starts at a back pointer, and the last candidate is never one),
//    so the score falls by exactly one per step (stepBack), and a walk looking
//    for a slot of a known score stops once it reaches that score
//    (walkMayStillReach);
//  - scores never rise from a path's end back to its start, so a slot that
//    ranks below an entry cannot hold the entry's back pointer on its path
//    (mayHoldOnPath);
//  - slots rank by score, then by the back pointer's slot within its cell, the
//    smaller first (orderKeyOf).
// Scoring with other weights (intensities, mass errors) breaks every one of
// these together: change them here, and checkWeights first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "alignment/table_slot.h"
#include "spectrum/cut_candidate.h"

namespace tessaline {

using Weight = std::uint8_t;

// The candidates' weights as the fill takes them; throws std::invalid_argument
// naming the first candidate that breaks the invariant.
inline std::vector<Weight> checkWeights(const std::vector<CutCandidate>& candidates) {
  std::vector<Weight> weights;
  weights.reserve(candidates.size());
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const bool boundary = c == 0 || c + 1 == candidates.size();
    const float expected = boundary ? 0.0f : 1.0f;
    if (candidates[c].weight != expected) {
      throw std::invalid_argument("alignment fill: candidate " + std::to_string(c) + " weighs " +
                                  std::to_string(candidates[c].weight) +
                                  "; the fill counts whole peaks: the two boundaries must weigh 0 and every "
                                  "other candidate 1");
    }
    weights.push_back(boundary ? 0 : 1);
  }
  return weights;
}

template <typename Score>
constexpr Score storedScoreOf(int score) {
  return static_cast<Score>(score + 1);
}
template <typename Score>
constexpr float scoreOf(Score stored) {
  return static_cast<float>(stored - 1);
}
template <typename Score>
constexpr void addWeight(Score& stored, Weight weight) {
  stored = static_cast<Score>(stored + weight);
}

// Whether a slot type's score holds every path through a protein of
// numPositions - 1 residues.
template <typename Slot>
constexpr bool scoreWidthFits(std::uint64_t numPositions) {
  return numPositions <= Slot::MAX_SCORE - 1;
}

// One step back along a path, from a slot to its back pointer.
template <typename Score>
constexpr Score stepBack(Score stored) {
  return static_cast<Score>(stored - 1);
}
// Whether a walk now at a slot of this stored score can still meet a slot of
// the target's stored score further back.
template <typename Score>
constexpr bool walkMayStillReach(Score stored, Score target) {
  return stored > target;
}

// Whether the path behind a held slot of this rank can hold the back pointer
// of an offered entry of that rank.
template <typename Rank>
constexpr bool mayHoldOnPath(Rank held, Rank offered) {
  return !(held < offered);
}

template <typename Index, typename Score, typename Combination>
Score rankOf(const TableSlot<Index, Score, Combination>& slot) {
  return slot.storedScore;
}

// The rank, then the back pointer's slot within its cell reversed, as one
// number: a slot ranks below another exactly when its key is smaller. (Only
// keys of valid slots are compared with each other; any empty slot keys below
// every valid one.)
template <typename Index, typename Score, typename Combination>
std::uint64_t orderKeyOf(const TableSlot<Index, Score, Combination>& slot) {
  if constexpr (sizeof(Combination) == 1 && sizeof(Score) == 2 && sizeof(Index) == 4) {
    // The last four bytes hold combination, formRank and the score, lowest
    // byte first: one load and a shift.
    std::uint32_t tail;
    std::memcpy(&tail, reinterpret_cast<const unsigned char*>(&slot) + sizeof(Index), sizeof tail);
    if constexpr (std::endian::native == std::endian::little) return tail >> 8;
  }
  return (static_cast<std::uint64_t>(slot.storedScore) << 8) | slot.formRank;
}

}  // namespace tessaline
