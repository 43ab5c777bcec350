// The fill against an independent search over every path built from the same
// links: zero-shift links to the zero-shift predecessor, specific links to the
// combination predecessors that fit, and general links to any earlier node.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "alignment/alignment_path.h"
#include "alignment/mono_alignment.h"
#include "alignment/path_extraction.h"
#include "support/fixtures.h"
#include "support/form_cells.h"
#include "support/random_alignment_case.h"
#include "support/reference_predecessor.h"

namespace tessaline {
namespace {

// Marks a cell that no path reaches. It loses to every real score in std::max, so links from such
// cells need no separate test.
constexpr double NONE = -std::numeric_limits<double>::infinity();

using testing::makeRandomCase;
using RandomCase = testing::RandomAlignmentCase;

// best[g][s][c][p] over every path from the origin, by the same links.
std::vector<double> bruteForce(const MonoAlignment& aligner, const RandomCase& c, int G, int S) {
  // The table is flat, with position running fastest. For S = 1, C = 3 and P = 4, at(1, 0, 2, 3)
  // is ((1 * 2 + 0) * 3 + 2) * 4 + 3 = 35.
  const int C = static_cast<int>(c.candidates.size());
  const int P = static_cast<int>(c.prefix.size());
  auto at = [&](int g, int s, int cand, int p) { return ((g * (S + 1) + s) * C + cand) * P + p; };
  std::vector<double> best(static_cast<std::size_t>((G + 1) * (S + 1) * C * P), NONE);
  // Only the origin at level (0, 0) is a start. The origin stays unreached on the other levels, so
  // g and s count exactly what a path has used, not an upper limit.
  best[at(0, 0, 0, 0)] = 0.0;
  const auto& combinations = aligner.ptmSet.combinations;
  // Levels rise so that level g - 1, which the general links read, is complete before level g
  // begins.
  for (int g = 0; g <= G; ++g) {
    for (int s = 0; s <= S; ++s) {
      for (int cand = 1; cand < C; ++cand) {
        for (int p = 1; p < P; ++p) {
          double value = NONE;
          const NodeRef zero = aligner.predecessors.zeroShift(cand, p);
          if (zero.exists()) value = std::max(value, best[at(g, s, zero.candidateIdx, zero.position)]);
          // The first and the last combination are left out: with five combinations, h runs from 1
          // to 3. On level s = 0 the loop does not run at all.
          for (int h = 1; s >= 1 && h + 1 < static_cast<int>(combinations.size()); ++h) {
            const int units = combinations[h].numPtms;
            const NodeRef pred = testing::combinationPredecessor(aligner.predecessors, c.prefix, cand, p, h);
            // A combination uses up as many specific levels as it has PTMs: on level 2, one of a
            // single PTM continues from level 1. units <= s keeps the level index from going below
            // 0.
            if (units <= s && pred.exists() && aligner.combinationFits(h, pred.position, p)) {
              value = std::max(value, best[at(g, s - units, pred.candidateIdx, pred.position)]);
            }
          }
          // A general link costs one general level whatever its shift, and both candidate and
          // position must be strictly smaller.
          for (int earlier = 0; g >= 1 && earlier < cand; ++earlier) {
            for (int q = 0; q < p; ++q) value = std::max(value, best[at(g - 1, s, earlier, q)]);
          }
          // The weight belongs to the cell and not to the link, so it is added once, after the
          // best link is chosen.
          if (value != NONE) best[at(g, s, cand, p)] = value + c.candidates[cand].weight;
        }
      }
    }
  }
  std::vector<double> finals;
  for (int g = 0; g <= G; ++g) {
    // Pushed in the order the test reads them back, as g * (S + 1) + s.
    for (int s = 0; s <= S; ++s) finals.push_back(best[at(g, s, C - 1, P - 1)]);
  }
  return finals;
}

// On each level, the first slot of the last cell must hold the exhaustive best score, or be
// invalid where no path exists. The fixed seed repeats the same cases on each run.
TEST(FillTable, BestScoresMatchAnExhaustiveSearch) {
  const Config config = testing::tablesOnly();
  std::mt19937 random(20261217);
  int casesWithForms = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const RandomCase c = makeRandomCase(config, random);
    const int G = std::uniform_int_distribution<int>(0, 2)(random);
    const int S = std::uniform_int_distribution<int>(0, 2)(random);
    const int K = std::uniform_int_distribution<int>(1, 3)(random);
    MonoAlignment aligner;
    aligner.sequence = c.protein;
    // Even trials ask for packed slots and odd ones for wide slots, so both layouts meet the
    // exhaustive search.
    aligner.usePackedSlots = trial % 2 == 0;
    aligner.fillTable(G, S, K, c.protein, c.candidates, c.ptms);
    // Must follow fillTable, because the search reads the aligner's combinations and predecessors.
    // Both sides thus use the same links, and the comparison is about the scores found over them.
    const std::vector<double> expected = bruteForce(aligner, c, G, S);
    const int last = static_cast<int>(c.candidates.size()) - 1;
    const int n = static_cast<int>(c.protein.residues.size());
    for (int g = 0; g <= G; ++g) {
      for (int s = 0; s <= S; ++s) {
        std::vector<PathPointer> slots;
        for (int r = 0; r < K; ++r) slots.push_back(aligner.tableD.entryAt({g, s, last, n, r}));
        const double want = expected[g * (S + 1) + s];
        if (want == NONE) {
          EXPECT_FALSE(slots[0].isValid()) << "trial " << trial << " g " << g << " s " << s;
        } else {
          // Counts levels and not trials: one trial with G = 2 and S = 2 can add up to 9.
          ++casesWithForms;
          EXPECT_EQ(slots[0].score, want) << "trial " << trial << " g " << g << " s " << s << " " << c.protein.text;
        }
        // Slots of a cell are ranked from best to worst, with equal scores allowed.
        for (int r = 1; r < K; ++r) {
          EXPECT_LE(slots[r].score, slots[r - 1].score) << "trial " << trial;
        }
      }
    }
  }
  EXPECT_GT(casesWithForms, 300);  // the random cases exercise real alignments
}

}  // namespace
}  // namespace tessaline

namespace tessaline {
namespace {

// Every form of every level, extracted from a fill with eight-byte slots and
// from one with sixteen-byte slots, step by step.
TEST(FillTable, PackedAndWideSlotsGiveTheSameForms) {
  const Config config = testing::tablesOnly();
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const RandomCase c = makeRandomCase(config, random);
    const int G = std::uniform_int_distribution<int>(0, 2)(random);
    const int S = std::uniform_int_distribution<int>(0, 2)(random);
    const int K = std::uniform_int_distribution<int>(1, 4)(random);
    MonoAlignment packed;
    MonoAlignment wide;
    for (MonoAlignment* aligner : {&packed, &wide}) {
      aligner->sequence = c.protein;
      aligner->usePackedSlots = aligner == &packed;
      aligner->fillTable(G, S, K, c.protein, c.candidates, c.ptms);
    }
    // Confirms that the setting took effect; with the same layout on both sides the comparison
    // below would show nothing.
    ASSERT_TRUE(packed.tableD.usesPackedSlots());
    ASSERT_FALSE(wide.tableD.usesPackedSlots());
    for (int g = 0; g <= G; ++g) {
      for (int s = 0; s <= S; ++s) {
        for (int form = 0; form < K; ++form) {
          AlignmentPath a;
          AlignmentPath b;
          EXPECT_EQ(getPath(packed, c.candidates, a, g, s, form, -1, -1), getPath(wide, c.candidates, b, g, s, form, -1, -1));
          // The same cells, levels and slots included.
          EXPECT_TRUE(testing::formCells(packed, g, s, form) == testing::formCells(wide, g, s, form))
              << "trial " << trial;
          // Ends the test on a mismatch, since the loop indexes both lists by the length of the
          // first.
          ASSERT_EQ(a.steps.size(), b.steps.size()) << "trial " << trial;
          for (std::size_t i = 0; i < a.steps.size(); ++i) {
            const PathStep& x = a.steps[i];
            const PathStep& y = b.steps[i];
            EXPECT_TRUE(x.fromCandidate == y.fromCandidate && x.toCandidate == y.toCandidate &&
                        x.fromPosition == y.fromPosition && x.toPosition == y.toPosition && x.shift == y.shift &&
                        x.combinationIdx == y.combinationIdx && x.score == y.score)
                << "trial " << trial << " step " << i;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tessaline
