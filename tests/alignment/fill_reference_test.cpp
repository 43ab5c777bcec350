// The fill against a plain fill written straight from the table's definition:
// every slot of every cell of table D, and every form extracted, on small
// random inputs where ties of masses and of scores are likely.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "alignment/mono_alignment.h"
#include "alignment/path_extraction.h"
#include "support/fixtures.h"
#include "support/form_cells.h"
#include "support/random_alignment_case.h"
#include "support/reference_fill.h"

namespace tessaline {
namespace {

// Prints the fields that sameEntry compares, so a failure message shows which of them differs.
std::string describe(const PathPointer& entry) {
  std::ostringstream text;
  text << "score " << entry.score << " from (" << entry.from.general << ", " << entry.from.specific << ", "
       << entry.from.candidate << ", " << entry.from.position << ", " << entry.from.formIdx << ") shift "
       << entry.shift << " combination " << entry.combinationIdx;
  return text.str();
}

// Scores alone are not enough: with ties, two entries of equal score can come from different
// cells, and the forms traced back from them would differ.
bool sameEntry(const PathPointer& a, const PathPointer& b) {
  return a.score == b.score && a.from == b.from && a.shift == b.shift && a.combinationIdx == b.combinationIdx;
}

// One random input with its table size. G and S are the highest levels, both included, so G = 2
// means three general levels, while K is the number of slots in each cell.
struct Trial {
  testing::RandomAlignmentCase input;
  int G = 0;
  int S = 0;
  int K = 1;
};

// Compares every slot of table D; returns how many valid slots it saw.
int compareTables(const MonoAlignment& aligner, const testing::ReferenceFill& reference, const Trial& t,
                  const std::string& label) {
  const int C = static_cast<int>(t.input.candidates.size());
  // prefix has one entry for each position from 0 to n, so the position loop includes n.
  const int n = static_cast<int>(t.input.prefix.size()) - 1;
  int valid = 0;
  for (int g = 0; g <= t.G; ++g) {
    for (int s = 0; s <= t.S; ++s) {
      for (int c = 0; c < C; ++c) {
        for (int p = 0; p <= n; ++p) {
          for (int r = 0; r < t.K; ++r) {
            const CellLocation at{g, s, c, p, r};
            const PathPointer want = reference.entryAt(at);
            const PathPointer got = aligner.tableD.entryAt(at);
            // Counted from the reference and before the comparison, so the total tells how much
            // content the inputs really had.
            if (want.isValid()) ++valid;
            if (!sameEntry(want, got)) {
              ADD_FAILURE() << label << " D[" << g << "][" << s << "][" << c << "][" << p << "] slot " << r
                            << ":\n  reference " << describe(want) << "\n  fill      " << describe(got);
              // Cells build on earlier ones, so one wrong slot can spread to many others; the
              // first mismatch is the useful one.
              return valid;
            }
          }
        }
      }
    }
  }
  return valid;
}

// Extracts every form of every level with getPath and follows it next to the reference's list of
// cells, so that the extraction is checked as well as the table.
void compareForms(const MonoAlignment& aligner, const testing::ReferenceFill& reference, const Trial& t,
                  const std::string& label) {
  for (int g = 0; g <= t.G; ++g) {
    for (int s = 0; s <= t.S; ++s) {
      for (int form = 0; form < t.K; ++form) {
        AlignmentPath path;
        const float score = getPath(aligner, t.input.candidates, path, g, s, form, -1, -1);
        const std::vector<CellLocation> want = reference.formPath(g, s, form);
        // An empty reference path means the level has no such form, which getPath must report with
        // a negative score. There are then no steps to compare.
        if (want.empty()) {
          EXPECT_LT(score, 0.0f) << label << " form " << form;
          continue;
        }
        EXPECT_EQ(score, reference.entryAt(want.front()).score) << label;
        // The levels and slots the back pointers lead through.
        EXPECT_TRUE(testing::formCells(aligner, g, s, form) == want) << label << " form " << form;
        // A path through m cells has m - 1 steps. A mismatch leaves this function, which keeps the
        // indexes below within both lists.
        ASSERT_EQ(path.steps.size() + 1, want.size()) << label << " form " << form;
        // want runs from the C-terminal end back; steps from the N-terminus.
        for (std::size_t i = 0; i < path.steps.size(); ++i) {
          // The two lists run in opposite directions: with 3 steps and 4 cells, i = 0 pairs step 2
          // with the link from want[1] to want[0].
          const PathStep& step = path.steps[path.steps.size() - 1 - i];
          const CellLocation& to = want[i];
          const CellLocation& from = want[i + 1];
          // A link is stored in the cell where it ends, so its shift, combination and score are
          // looked up at `to`.
          const PathPointer& entry = reference.entryAt(to);
          const bool same = step.toCandidate == to.candidate && step.toPosition == to.position &&
                            step.fromCandidate == from.candidate && step.fromPosition == from.position &&
                            step.shift == entry.shift && step.combinationIdx == entry.combinationIdx &&
                            step.score == entry.score;
          EXPECT_TRUE(same) << label << " form " << form << " step " << i << " from the end";
        }
      }
    }
  }
}

TEST(FillTable, EveryCellAndFormMatchesThePlainFill) {
  const Config config = testing::tablesOnly();
  std::mt19937 random(1217);
  testing::RandomCaseShape shape;
  shape.alphabet = "GASKTLI";
  shape.maxResidues = 8;
  shape.ties = true;
  int validSlots = 0;
  int laterForms = 0;
  for (int trial = 0; trial < 400; ++trial) {
    Trial t;
    t.input = testing::makeRandomCase(config, random, shape);
    t.G = testing::uniform(random, 0, 3);
    t.S = testing::uniform(random, 0, 3);
    // K and the two settings below change with different periods, so they meet in varied
    // combinations. Trial 13, for example, has K = 4, packed slots and linkOnlyFillableNodes set.
    t.K = 1 + trial % 10;
    MonoAlignment aligner;
    aligner.sequence = t.input.protein;
    aligner.usePackedSlots = trial % 3 != 0;
    aligner.predecessors.linkOnlyFillableNodes = trial % 4 == 1;
    aligner.fillTable(t.G, t.S, t.K, t.input.protein, t.input.candidates, t.input.ptms);
    const testing::ReferenceFill reference(aligner, t.input.candidates, t.input.prefix, t.G, t.S, t.K);
    // Goes into the failure messages, so that a failing case can be identified by its trial
    // number, protein and table size.
    const std::string label = "trial " + std::to_string(trial) + " (" + t.input.protein.text + ", G " +
                              std::to_string(t.G) + ", S " + std::to_string(t.S) + ", K " + std::to_string(t.K) + ")";
    validSlots += compareTables(aligner, reference, t, label);
    compareForms(aligner, reference, t, label);
    const int n = static_cast<int>(t.input.prefix.size()) - 1;
    const int last = static_cast<int>(t.input.candidates.size()) - 1;
    // Starts at slot 1 to count only forms after the best one, at the end cell of the highest
    // levels.
    for (int r = 1; r < t.K; ++r) {
      if (reference.entryAt({t.G, t.S, last, n, r}).isValid()) ++laterForms;
    }
    // A failed assertion in compareForms leaves only that function, so the loop has to stop here
    // itself. Further trials would bury the first failure.
    if (HasFailure()) break;
  }
  // The random cases exercise real alignments, later forms among them.
  EXPECT_GT(validSlots, 10000);
  EXPECT_GT(laterForms, 100);
}

}  // namespace
}  // namespace tessaline
