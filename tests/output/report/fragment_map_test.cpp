/*
 * Checks how a proteoform's residues are laid out in rows, with cleavage marks and modification
 * spans placed on them. Two helpers flatten the map's marks and segments into tuples, so a table
 * case holds the whole expected list and one comparison covers content and order. The cleavage and
 * span tables use ten residues in rows of four, so rows 0 and 1 are full and row 2 holds two
 * residues. Rows are numbered as in the protein, while columns and span ends count from zero along
 * the proteoform.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "output/report/fragment_map.h"

namespace tessaline::report {
namespace {

using Mark = std::tuple<int, int, char, int>;               // row, column, ion, ion number
using Segment = std::tuple<int, int, int, int, int, bool>;  // span, row, first and last column, lane, labelled

// An ion other than C comes out as z, so the tuples tell apart just the two kinds the cases use.
std::vector<Mark> marks(const FragmentMap& map) {
  std::vector<Mark> out;
  for (const CleavageMark& mark : map.cleavages) {
    out.emplace_back(mark.row, mark.column, mark.ion == Ion::C ? 'c' : 'z', mark.ionNumber);
  }
  return out;
}

std::vector<Segment> segments(const FragmentMap& map) {
  std::vector<Segment> out;
  for (const SpanSegment& s : map.segments) {
    out.emplace_back(s.span, s.row, s.firstColumn, s.lastColumn, s.lane, s.labelled);
  }
  return out;
}

// With 5 as the first number and rows of four, the rows start at 5, 9 and 13, and the last one is
// short: 11 - 8 = 3 residues. An empty sequence gives no row rather than one empty row.
TEST(FragmentMap, ResiduesGoIntoRowsNumberedByTheirPlaceInTheProtein) {
  const FragmentMap map = layOutFragmentMap("ABCDEFGHIJK", 5, {}, {}, 4);
  ASSERT_EQ(map.rows.size(), 3u);
  EXPECT_EQ(map.rows[0].firstNumber, 5);
  EXPECT_EQ(map.rows[0].residues, "ABCD");
  EXPECT_EQ(map.rows[1].firstNumber, 9);
  EXPECT_EQ(map.rows[1].residues, "EFGH");
  EXPECT_EQ(map.rows[2].firstNumber, 13);
  EXPECT_EQ(map.rows[2].residues, "IJK");
  EXPECT_EQ(map.lanes, 0);
  EXPECT_TRUE(layOutFragmentMap("", 1, {}, {}, 4).rows.empty());
}

TEST(FragmentMap, EachMatchedCleavageIsMarkedAfterTheResidueItFollows) {
  struct Case {
    const char* name;
    // A cleavage position p counts the residues before the cut, so its mark sits on residue p - 1,
    // at row (p - 1) / 4 and column (p - 1) % 4. A c ion is numbered p and a z ion 10 - p: a z cut
    // at 3 lands in row 0, column 2, as z7. Input order and repeats do not matter.
    std::vector<Cleavage> cleavages;
    std::vector<Mark> expected;
  } cases[] = {
      {"c ion after the first residue", {{Ion::C, 1}}, {{0, 0, 'c', 1}}},
      {"z ion named from the C-terminus", {{Ion::Z_DOT, 3}}, {{0, 2, 'z', 7}}},
      {"cut at a row's end stays on that row", {{Ion::C, 4}}, {{0, 3, 'c', 4}}},
      {"cut after a row's first residue", {{Ion::Z_DOT, 5}}, {{1, 0, 'z', 5}}},
      {"c and z at one cut: c first", {{Ion::Z_DOT, 6}, {Ion::C, 6}}, {{1, 1, 'c', 6}, {1, 1, 'z', 4}}},
      {"ordered by position", {{Ion::C, 9}, {Ion::Z_DOT, 2}}, {{0, 1, 'z', 8}, {2, 0, 'c', 9}}},
      {"one ion at one cut marked once", {{Ion::C, 2}, {Ion::C, 2}}, {{0, 1, 'c', 2}}},
      {"no cut before the first or after the last residue", {{Ion::C, 0}, {Ion::Z_DOT, 10}, {Ion::C, 11}}, {}},
      {"last possible cut", {{Ion::Z_DOT, 9}}, {{2, 0, 'z', 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marks(layOutFragmentMap("ABCDEFGHIJ", 1, c.cleavages, {}, 4)), c.expected) << c.name;
  }
}

TEST(FragmentMap, SpansAreSplitAtRowEndsAndStackedWhereTheyOverlap) {
  struct Case {
    const char* name;
    std::vector<ModificationSpan> spans;
    // Segments are listed by span in the order given, then by row, even when lanes were handed out
    // differently. Span 2-9 becomes columns 2-3, 0-3 and 0-1 of three rows, with the label on the
    // first piece.
    std::vector<Segment> expected;
    // The number of lanes in use, not of spans. Going from the left, a span takes the lowest lane
    // free at its start: 0-3 gets lane 0, 2-5 overlaps it and gets lane 1, and 4-4 starts after 3
    // and takes lane 0 again, so three spans need 2.
    int lanes;
  } cases[] = {
      {"one residue", {{SpanKind::KNOWN, 2, 2, "Phospho"}}, {{0, 0, 2, 2, 0, true}}, 1},
      {"a range within a row", {{SpanKind::UNEXPLAINED, 4, 6, "+94.934"}}, {{0, 1, 0, 2, 0, true}}, 1},
      {"a range over three rows, labelled once",
       {{SpanKind::UNEXPLAINED, 2, 9, "+1.000"}},
       {{0, 0, 2, 3, 0, true}, {0, 1, 0, 3, 0, false}, {0, 2, 0, 1, 0, false}},
       1},
      {"disjoint spans share a lane",
       {{SpanKind::N_TERMINAL, 0, 0, "Acetyl"}, {SpanKind::KNOWN, 1, 1, "Methyl"}},
       {{0, 0, 0, 0, 0, true}, {1, 0, 1, 1, 0, true}},
       1},
      {"overlapping spans take the next lane",
       {{SpanKind::UNEXPLAINED, 3, 7, "+10.000"}, {SpanKind::KNOWN, 5, 5, "Oxidation"}},
       {{0, 0, 3, 3, 0, true}, {0, 1, 0, 3, 0, false}, {1, 1, 1, 1, 1, true}},
       2},
      {"lanes follow the leftmost span, not the order given",
       {{SpanKind::KNOWN, 6, 6, "Phospho"}, {SpanKind::UNEXPLAINED, 1, 7, "-3.000"}},
       {{0, 1, 2, 2, 1, true}, {1, 0, 1, 3, 0, true}, {1, 1, 0, 3, 0, false}},
       2},
      {"a freed lane is taken again",
       {{SpanKind::KNOWN, 0, 3, "A"}, {SpanKind::KNOWN, 2, 5, "B"}, {SpanKind::KNOWN, 4, 4, "C"}},
       {{0, 0, 0, 3, 0, true}, {1, 0, 2, 3, 1, true}, {1, 1, 0, 1, 1, false}, {2, 1, 0, 0, 0, true}},
       2},
      {"ends given in reverse and beyond the proteoform are put in order and clipped",
       {{SpanKind::UNEXPLAINED, 12, 8, "+5.000"}, {SpanKind::KNOWN, -2, 0, "Acetyl"}},
       {{0, 2, 0, 1, 0, true}, {1, 0, 0, 0, 0, true}},
       1},
      {"spans wholly outside are left out", {{SpanKind::KNOWN, 10, 12, "X"}, {SpanKind::KNOWN, -3, -1, "Y"}}, {}, 0},
  };
  for (const Case& c : cases) {
    const FragmentMap map = layOutFragmentMap("ABCDEFGHIJ", 1, {}, c.spans, 4);
    EXPECT_EQ(segments(map), c.expected) << c.name;
    EXPECT_EQ(map.lanes, c.lanes) << c.name;
  }
}

}  // namespace
}  // namespace tessaline::report
