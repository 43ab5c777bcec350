// A plain fill of the alignment tables, written straight from their definition
// and kept free of every shortcut of the product's fill, to compare it with:
// whole tables D and M of PathPointer lists, filled level by level; the list
// operations as defined (insert, a bubble sortByScore, offer with a walk over
// `from` pointers); table M's borders, the origin slot of M[0][0][0][0]
// included; combination predecessors by bisection.
#pragma once

#include <utility>
#include <vector>

#include "alignment/mono_alignment.h"
#include "alignment/path_pointer.h"
#include "spectrum/cut_candidate.h"
#include "support/reference_predecessor.h"

namespace tessaline::testing {

class ReferenceFill {
 public:
  // Uses the combinations, residue counts and zero-shift predecessors that
  // `aligner` built in its own fill of the same inputs.
  ReferenceFill(const MonoAlignment& aligner, const std::vector<CutCandidate>& candidates,
                const std::vector<double>& prefixMasses, int maxGeneral, int maxSpecific, int numForms)
      : aligner_(aligner),
        candidates_(candidates),
        prefix_(prefixMasses),
        G_(maxGeneral),
        S_(maxSpecific),
        C_(static_cast<int>(candidates.size())),
        n_(static_cast<int>(prefixMasses.size()) - 1),
        K_(numForms),
        d_(cellCount() * K_),
        m_(cellCount() * K_) {
    fill();
  }

  const PathPointer& entryAt(const CellLocation& where) const { return d_[indexOf(where)]; }

  // The locations of a form from the C-terminal end back to the origin (empty
  // when the slot is).
  std::vector<CellLocation> formPath(int g, int s, int formIdx) const {
    std::vector<CellLocation> path;
    CellLocation at{g, s, C_ - 1, n_, formIdx};
    if (!entryAt(at).isValid()) return path;
    while (at.candidate >= 0) {
      path.push_back(at);
      at = entryAt(at).from;
    }
    return path;
  }

  // Whether the path that ends at pointer holds target.
  bool passesThrough(const CellLocation& pointer, const CellLocation& target) const {
    if (pointer == target) return true;
    CellLocation walk = entryAt(pointer).from;
    while (walk.candidate > target.candidate) walk = entryAt(walk).from;
    return walk == target;
  }

 private:
  std::size_t cellCount() const {
    return static_cast<std::size_t>(G_ + 1) * (S_ + 1) * C_ * (n_ + 1);
  }
  std::size_t indexOf(const CellLocation& where) const {
    return ((((static_cast<std::size_t>(where.general) * (S_ + 1) + where.specific) * C_ + where.candidate) *
                 (n_ + 1) +
             where.position) *
            K_) +
           where.formIdx;
  }
  PathPointer* cell(std::vector<PathPointer>& table, int g, int s, int c, int p) {
    return &table[indexOf({g, s, c, p, 0})];
  }

  // A slot ranks below another with a lower score, or the same score and a
  // larger back-pointer slot index.
  static bool ranksBelow(const PathPointer& a, const PathPointer& b) {
    return a.score < b.score || (a.score == b.score && a.from.formIdx > b.from.formIdx);
  }

  void insert(PathPointer* list, const PathPointer& entry) const {
    for (int i = 0; i < K_; ++i) {
      if (list[i].from == entry.from) return;
    }
    int worst = 0;
    for (int i = 1; i < K_; ++i) {
      if (ranksBelow(list[i], list[worst])) worst = i;
    }
    if (ranksBelow(list[worst], entry)) list[worst] = entry;
  }

  void offer(PathPointer* list, const PathPointer& entry) const {
    for (int i = 0; i < K_; ++i) {
      if (list[i].isValid() && passesThrough(list[i].from, entry.from)) return;
    }
    insert(list, entry);
  }

  void sortByScore(PathPointer* list) const {
    for (int pass = 0; pass + 1 < K_; ++pass) {
      for (int i = 0; i + 1 < K_; ++i) {
        if (ranksBelow(list[i], list[i + 1])) std::swap(list[i], list[i + 1]);
      }
    }
  }

  double shiftBetween(const CellLocation& from, int c, int p) const {
    return (candidates_[c].cutMass - candidates_[from.candidate].cutMass) - (prefix_[p] - prefix_[from.position]);
  }

  void fill() {
    const CellLocation origin{0, 0, 0, 0, 0};
    d_[indexOf(origin)].score = 0.0f;
    PathPointer border;
    border.score = 0.0f;
    border.from = origin;
    for (int c = 0; c < C_; ++c) cell(m_, 0, 0, c, 0)[0] = border;
    for (int p = 1; p <= n_; ++p) cell(m_, 0, 0, 0, p)[0] = border;

    const auto& combinations = aligner_.ptmSet.combinations;
    const int H = static_cast<int>(combinations.size());
    for (int g = 0; g <= G_; ++g) {
      for (int s = 0; s <= S_; ++s) {
        for (int c = 1; c < C_; ++c) {
          for (int p = 1; p <= n_; ++p) {
            PathPointer* v = cell(d_, g, s, c, p);
            const NodeRef zero = aligner_.predecessors.zeroShift(c, p);
            if (zero.exists()) {
              const PathPointer* source = cell(d_, g, s, zero.candidateIdx, zero.position);
              for (int r = 0; r < K_ && source[r].isValid(); ++r) {
                PathPointer entry;
                entry.score = source[r].score;
                entry.from = {g, s, zero.candidateIdx, zero.position, r};
                entry.shift = 0.0;
                offer(v, entry);
              }
            }
            for (int h = 1; s >= 1 && h + 1 < H; ++h) {
              const int units = combinations[h].numPtms;
              if (units > s) continue;
              const NodeRef pred = combinationPredecessor(aligner_.predecessors, prefix_, c, p, h);
              if (!pred.exists() || !aligner_.combinationFits(h, pred.position, p)) continue;
              const PathPointer* source = cell(d_, g, s - units, pred.candidateIdx, pred.position);
              for (int r = 0; r < K_ && source[r].isValid(); ++r) {
                PathPointer entry;
                entry.score = source[r].score;
                entry.from = {g, s - units, pred.candidateIdx, pred.position, r};
                entry.combinationIdx = h;
                entry.shift = shiftBetween(entry.from, c, p);
                offer(v, entry);
              }
            }
            if (g >= 1) {
              const PathPointer* sources = cell(m_, g - 1, s, c - 1, p - 1);
              for (int r = 0; r < K_ && sources[r].isValid(); ++r) {
                PathPointer entry;
                entry.score = sources[r].score;
                entry.from = sources[r].from;
                entry.shift = shiftBetween(entry.from, c, p);
                offer(v, entry);
              }
            }
            sortByScore(v);
            for (int r = 0; r < K_; ++r) {
              if (v[r].isValid()) v[r].score += candidates_[c].weight;
            }

            PathPointer* jump = cell(m_, g, s, c, p);
            for (int r = 0; r < K_; ++r) {
              if (!v[r].isValid()) continue;
              PathPointer source;
              source.score = v[r].score;
              source.from = {g, s, c, p, r};
              offer(jump, source);
            }
            for (const PathPointer* earlier : {cell(m_, g, s, c - 1, p), cell(m_, g, s, c, p - 1)}) {
              for (int r = 0; r < K_; ++r) {
                if (earlier[r].isValid()) offer(jump, earlier[r]);
              }
            }
            sortByScore(jump);
          }
        }
      }
    }
  }

  const MonoAlignment& aligner_;
  const std::vector<CutCandidate>& candidates_;
  const std::vector<double>& prefix_;
  int G_;
  int S_;
  int C_;
  int n_;
  int K_;
  std::vector<PathPointer> d_;
  std::vector<PathPointer> m_;
};

}  // namespace tessaline::testing
