/*
 * Aligns the three residues GAS with a handful of cut candidates, plus one oversized input, and
 * checks the scores, paths and refusals that result. fill() sets sequence and candidates before it
 * fills tableD, which entryAt and getPath then read, so a test calls it first. Refusals that end a
 * run are exercised twice: through thrownBy as a typed exception, and through capture as a stopped
 * run with status 1 and its printed text. The BestScores tests do no alignment: withFinalScores
 * writes the last cells by hand and printBestScores turns them into text.
 */
#include "alignment/mono_alignment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "alignment/alignment_error.h"
#include "alignment/alignment_path.h"
#include "alignment/best_scores.h"
#include "alignment/path_extraction.h"
#include "support/capture.h"
#include "support/fixtures.h"

namespace tessaline {
namespace {

using testing::boundary;
using testing::capture;
using testing::peakCandidate;
using testing::thrownBy;

constexpr double G_MASS = 57.02146;
constexpr double A_MASS = 71.03711;
constexpr double S_MASS = 87.03203;

// Shared state for the GAS tests. The aligner keeps its table between calls, while the candidates
// live beside it because getPath needs the same list that filled the table.
class SmallAlignment : public ::testing::Test {
 protected:
  Config config = testing::tablesOnly();
  MonoAlignment aligner;
  std::vector<CutCandidate> candidates;

  // GAS with cuts after G and after A, the precursor matching exactly.
  void fill(int G, int S, int K, double extraMass = 0.0) {
    aligner.sequence = testing::proteinOf(config, "GAS");
    // The cuts lie at 0, 57.02146, 128.05857 and 215.0906, in ascending order. Candidates 0 and 3
    // are the boundaries, 1 and 2 the peaks. extraMass moves only the closing boundary, so both
    // peaks keep matching whatever its value.
    candidates = {boundary(0.0, 0.01), peakCandidate(G_MASS, 0.01, 0), peakCandidate(G_MASS + A_MASS, 0.01, 1),
                  boundary(G_MASS + A_MASS + S_MASS + extraMass, 0.01)};
    aligner.fillTable(G, S, K, aligner.sequence, candidates, {});
  }
};

TEST_F(SmallAlignment, OneDistinctPathLeavesTheOtherSlotsEmpty) {
  fill(0, 0, 3);
  // Both peaks count 1 and the boundaries 0, hence 2. The cell asked for is candidate 3 at
  // position 3, the end of GAS.
  EXPECT_EQ(aligner.tableD.entryAt({0, 0, 3, 3, 0}).score, 2.0f);
  // K = 3 is only room for three forms: slots without a distinct path of their own stay invalid
  // and do not repeat the first.
  EXPECT_FALSE(aligner.tableD.entryAt({0, 0, 3, 3, 1}).isValid());
  EXPECT_FALSE(aligner.tableD.entryAt({0, 0, 3, 3, 2}).isValid());
}

TEST_F(SmallAlignment, UnexplainedDifferenceNeedsAGeneralShift) {
  // The closing boundary now lies at 240.0906, 25 above the mass of GAS, so no path without a
  // shift can reach the final cell.
  fill(1, 0, 1, 25.0);
  EXPECT_FALSE(aligner.tableD.entryAt({0, 0, 3, 3, 0}).isValid());
  AlignmentPath path;
  // One general shift absorbs the 25 and both peaks still score.
  EXPECT_EQ(getPath(aligner, candidates, path, 1, 0, 0, -1, -1), 2.0f);
  ASSERT_EQ(path.steps.size(), 3u);
  EXPECT_EQ(path.steps[0].shift, 0.0);
  EXPECT_EQ(path.steps[1].shift, 0.0);
  // Both peaks match unshifted, so the shift has to fall on the step after them, from candidate 2
  // to candidate 3.
  EXPECT_NEAR(path.steps[2].shift, 25.0, 1e-9);
  EXPECT_EQ(path.steps[2].combinationIdx, NO_COMBINATION);
  EXPECT_EQ(path.steps[2].fromCandidate, 2);
  EXPECT_EQ(path.steps[2].toCandidate, 3);
  EXPECT_EQ(path.mass, candidates[3].cutMass);
}

TEST_F(SmallAlignment, CombinationsHoldAsManyDefinitionsAsAskedAndTwoByDefault) {
  // Two definitions: two singles, three pairs and the two sentinels, or the
  // singles and sentinels alone.
  aligner.sequence = testing::proteinOf(config, "GAS");
  candidates = {boundary(0.0, 0.01), peakCandidate(G_MASS, 0.01, 0), boundary(G_MASS + A_MASS + S_MASS, 0.01)};
  // Index 3 is the unspecified residue X, which GAS does not contain, and index 4 is A. The counts
  // below include both definitions, so a combination is kept even when the protein has no place
  // for it.
  const std::vector<PtmDefinition> ptms = {testing::ptm({3}, 14.0, "One"), testing::ptm({4}, 16.0, "Two")};
  aligner.fillTable(1, 2, 1, aligner.sequence, candidates, ptms);
  // One, Two, One + One, One + Two and Two + Two, with a sentinel at either end.
  EXPECT_EQ(aligner.ptmSet.combinations.size(), 7u);
  aligner.maxDefinitionsPerCombination = 1;
  // The second fill replaces the set of the first; were it added to, the size would exceed 4.
  aligner.fillTable(1, 2, 1, aligner.sequence, candidates, ptms);
  EXPECT_EQ(aligner.ptmSet.combinations.size(), 4u);
}

TEST_F(SmallAlignment, ExtractingTwiceGivesTheSamePathAndEmptySlotsScoreBelowZero) {
  fill(0, 0, 2);
  AlignmentPath first;
  AlignmentPath second;
  getPath(aligner, candidates, first, 0, 0, 0, -1, -1);
  getPath(aligner, candidates, second, 0, 0, 0, -1, -1);
  // One step for each candidate after the first: 0 to 1, 1 to 2 and 2 to 3.
  ASSERT_EQ(first.steps.size(), 3u);
  for (std::size_t i = 0; i < first.steps.size(); ++i) {
    EXPECT_EQ(first.steps[i].toCandidate, second.steps[i].toCandidate);
    EXPECT_EQ(first.steps[i].toPosition, second.steps[i].toPosition);
  }
  // Steps are stored from the start of the protein onwards, although they are found by following
  // back pointers.
  EXPECT_EQ(first.steps.front().fromCandidate, 0);
  EXPECT_EQ(first.steps.front().fromPosition, 0);
  AlignmentPath missing;
  // Form 1 lies within the table (K = 2) but holds no path. That is no error: the score is
  // EMPTY_SCORE and the path has a single step whose fromCandidate is -1.
  EXPECT_EQ(getPath(aligner, candidates, missing, 0, 0, 1, -1, -1), EMPTY_SCORE);
  ASSERT_EQ(missing.steps.size(), 1u);
  EXPECT_EQ(missing.steps[0].fromCandidate, -1);
}

TEST_F(SmallAlignment, ExtractionChecksItsArguments) {
  // Gives every one of the three dimensions the size 2, so index 1 is the last valid one and 2 the
  // first to be refused.
  fill(1, 1, 2);
  using Kind = PathRequestError::Kind;
  struct Case {
    int general, specific, formIdx;
    Kind kind;
    // available is the size of the dimension, not its highest index: 2 here, where the messages
    // say 0 to 1. The case asking for 2 and 2 shows that general shifts are checked before
    // specific units.
    int requested, available;
    const char* what;
    const char* output;
  } cases[] = {
      {2, 0, 0, Kind::General, 2, 2, "a path with 2 general shifts was asked; the table holds 0 to 1",
       "Error: too many arbitrary jumps: 2\n"},
      {0, 2, 0, Kind::Specific, 2, 2, "a path with 2 specific units was asked; the table holds 0 to 1",
       "Error: too many PTM jumps: 2\n"},
      {2, 2, 0, Kind::General, 2, 2, "a path with 2 general shifts was asked; the table holds 0 to 1",
       "Error: too many arbitrary jumps: 2\n"},
      {0, 0, 2, Kind::Form, 2, 2, "form 2 was asked; the table holds forms 0 to 1",
       "Error: requesting formIdx that exceeds table dimensions!\n# path pointers in table: 2\n"
       "Path level requested : 2\n"},
  };
  for (const Case& c : cases) {
    AlignmentPath path;
    // Kept as a lambda because the same request runs twice, once for the exception and once for
    // the printed text, which are worded differently.
    auto extract = [&] { getPath(aligner, candidates, path, c.general, c.specific, c.formIdx, -1, -1); };
    const auto error = thrownBy<PathRequestError>(extract);
    ASSERT_TRUE(error) << c.output;
    EXPECT_EQ(error->kind(), c.kind) << c.output;
    EXPECT_EQ(error->requested(), c.requested) << c.output;
    EXPECT_EQ(error->available(), c.available) << c.output;
    EXPECT_STREQ(error->what(), c.what);

    const testing::Captured run = capture(extract);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.output);
  }
}

TEST_F(SmallAlignment, AProteinWithoutResiduesIsRefused) {
  // Leaves valid candidates behind, so that the missing residues are the only reason to refuse.
  fill(0, 0, 1);
  aligner.sequence.residues.clear();
  auto align = [&] { aligner.fillTable(0, 0, 1, aligner.sequence, candidates, {}); };
  EXPECT_TRUE(thrownBy<EmptyProteinError>(align));
  const testing::Captured run = capture(align);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Error: no sequence set for MonoAlignment!\n");
}

// 65536 candidates on 65536 positions: one node more than the index can address.
TEST(MonoAlignment, MoreNodesThanTheIndexAddressesAreRefused) {
  const Config config = testing::tablesOnly();
  // Held in 64 bits because positions * positions is 2^32 = 4294967296, which would wrap to 0 in
  // 32 bits.
  const std::uint64_t positions = std::uint64_t{1} << 16;
  MonoAlignment aligner;
  // A protein of n residues has n + 1 positions, hence 65535 residues.
  aligner.sequence = testing::proteinOf(config, std::string(positions - 1, 'G'));
  std::vector<CutCandidate> candidates = {boundary(0.0, 0.01)};
  while (candidates.size() + 1 < positions) candidates.push_back(peakCandidate(57.0 * candidates.size(), 0.01));
  // Candidate number 65536. At about 3736901 it lies above the last peak, 57.0 * 65534 = 3735438,
  // so the masses stay ascending.
  candidates.push_back(boundary(57.02146 * (positions - 1), 0.01));
  auto align = [&] { aligner.fillTable(0, 0, 1, aligner.sequence, candidates, {}); };
  const auto error = thrownBy<IndexLimitError>(align);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->candidates(), positions);
  EXPECT_EQ(error->positions(), positions);
  EXPECT_EQ(positions * positions, IndexLimitError::MAX_NODES + 2);
  const testing::Captured run = capture(align);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Error: the predecessor index would hold 65536 x 65536 nodes, more than the 4294967294 it can address; "
            "use a smaller input.\n");
}

TEST_F(SmallAlignment, CandidatesThatBreakTheScoreModelAreRefused) {
  // The fill counts whole peaks: boundaries weigh 0, every peak 1.
  struct Case {
    const char* name;
    int candidate;
    float weight;
  } cases[] = {{"a peak weighing 2", 1, 2.0f},
               {"a peak weighing 0.5", 2, 0.5f},
               {"a peak weighing 0", 1, 0.0f},
               {"a boundary weighing 1", 3, 1.0f}};
  for (const Case& c : cases) {
    // Restores the weights changed by the previous case, so each case breaks exactly one.
    fill(0, 0, 1);
    candidates[c.candidate].weight = c.weight;
    EXPECT_THROW(aligner.fillTable(0, 0, 1, aligner.sequence, candidates, {}), std::invalid_argument) << c.name;
  }
}

// A table whose final cells hold the given scores (EMPTY_SCORE for none).
MonoAlignment withFinalScores(int G, int S, int K, const std::vector<float>& scores) {
  MonoAlignment aligner;
  // Two candidates by two positions is the smallest table with a final cell apart from the origin;
  // that cell is (1, 1).
  aligner.tableD.allocate(G + 1, S + 1, 2, 2, K, true, {0.0, 0.0}, {0.0, 0.0});
  // Scores are taken in the order s, form, g, and the list must hold (S + 1) * K * (G + 1) of
  // them, as next is not checked. With G = S = K = 1, {12, 15, none, 16} puts 15 at s = 0, g = 1.
  std::size_t next = 0;
  for (int s = 0; s <= S; ++s) {
    for (int k = 0; k < K; ++k) {
      for (int g = 0; g <= G; ++g) {
        const float score = scores[next++];
        PackedSlot& slot = aligner.tableD.packed[aligner.tableD.cellStart(1, 1, g, s) + k];
        // Stored one higher, which leaves 0 to mean empty: 12 becomes 13, and a real score of 0
        // becomes 1 and stays distinct from EMPTY_SCORE.
        slot.storedScore = score < 0 ? 0 : static_cast<std::uint16_t>(score + 1);
      }
    }
  }
  return aligner;
}

// Rows run over s and columns over g, with a dash for an empty slot and a blank line between
// values of s. The form column appears only with more than one form; it counts from 1, and s is
// printed on the first form's line alone.
TEST(BestScores, TableLayouts) {
  const float none = EMPTY_SCORE;
  struct Case {
    const char* name;
    int G, S, K;
    std::vector<float> scores;  // by s, then form, then g
    const char* output;
  } cases[] = {
      {"one form", 1, 1, 1, {12, 15, none, 16},
       "\t\t#General PTMs (any mass)\n#Specific\t0\t1\n  PTMs\t\n0\t\t12\t15\n\n1\t\t -\t16\n"},
      {"two forms", 1, 1, 2, {12, 15, 11, none, none, 16, none, 14},
       "\t\t#General PTMs (any mass)\n#Specific\t0\t1\n  PTMs\t form\n0\t   1\t12\t15\n\t   2\t11\t -\n\n"
       "1\t   1\t -\t16\n\t   2\t -\t14\n"},
      {"no shifts, a zero score", 0, 0, 1, {0}, "\t\t#General PTMs (any mass)\n#Specific\t0\n  PTMs\t\n0\t\t0\n"},
  };
  for (const Case& c : cases) {
    const MonoAlignment aligner = withFinalScores(c.G, c.S, c.K, c.scores);
    std::ostringstream out;
    printBestScores(aligner.tableD, out);
    EXPECT_EQ(out.str(), c.output) << c.name;
  }
}

TEST(BestScores, RefusesATableThatWasNeverFilled) {
  const MonoAlignment aligner;
  std::ostringstream out;
  EXPECT_TRUE(thrownBy<UnfilledTableError>([&] { printBestScores(aligner.tableD, out); }));
  // The check comes before any output, so a refused table leaves no half-written header in the
  // stream.
  EXPECT_EQ(out.str(), "");
  const testing::Captured run = capture([&] { printBestScores(aligner.tableD, std::cout); });
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.pauses);
  EXPECT_EQ(run.output, "Error: Array was not initialized!\n");
}

}  // namespace
}  // namespace tessaline
