/*
 * Checks the last step of a failing run: an exception thrown by one of the libraries becomes a
 * message on standard output and a stop with status 1. Each row of the table throws one problem
 * inside capture, which records the output, whether the run stopped, its status and whether it
 * paused, and these are compared with the row. Two further tests check that a run without problems
 * is left alone and that exceptions of other kinds come through to the caller.
 */
#include "driver/problem_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "alignment/alignment_error.h"
#include "chem/peptide.h"
#include "chem/ptm_file.h"
#include "common/memory_budget.h"
#include "common/text_file.h"
#include "sequence/protein_sequence.h"
#include "spectrum/peak_list.h"
#include "support/capture.h"

namespace tessaline {
namespace {

using namespace std::string_literals;
using testing::capture;
using testing::Captured;

// Sizes are passed in bytes and reported in MiB with one digit: 3 * MIB reads as 3.0 MiB and MIB /
// 2 as 0.5 MiB.
constexpr std::uint64_t MIB = 1024 * 1024;
// Shared ending of the messages for a memory estimate and a failed allocation. A file too large to
// read has its own wording without this advice.
const std::string LOWER_THE_LIMITS = "; lower -general, -specific or -num_forms, or use a smaller input.\n";

// Every problem the libraries throw reaches the user as the tool's message on
// standard output, after what the run wrote before, and the run stops with 1,
// pausing on a terminal except for a table that was never filled. The readers'
// own tests hold the many variants of each message.
TEST(ProblemReport, EachProblemIsWordedAsTheToolAlwaysDid) {
  using PtmKind = PtmFileError::Kind;
  using PeptideKind = PeptideError::Kind;
  using SequenceKind = SequenceFileError::Kind;
  using PeakKind = PeakListError::Kind;
  using PathKind = PathRequestError::Kind;
  struct Case {
    const char* name;
    // Kept as a function so that the throw happens inside capture and not while the table is being
    // built.
    std::function<void()> problem;
    // Compared byte for byte, so spelling, spaces and line ends are part of what is expected. A
    // std::string can hold the zero byte in the echoed PTM line; the s suffix on those literals
    // keeps the text after it, which a plain literal would lose. That line is echoed with its own
    // line end and one newline more, so "\r\n" gives "\r\n\n" and an empty line end gives "\n". In
    // the peptide messages the caret is indented by the position: 2 for "AC*" puts it under the
    // star.
    std::string output;
    // False only for the table that was never filled.
    bool pauses;
  } cases[] = {
      {"memory estimate",
       [] { throw MemoryShortage::estimated("the alignment table (12 slots)", 3 * MIB, MIB / 2); },
       "Error: the alignment table (12 slots) would need 3.0 MiB, but only 0.5 MiB are available" + LOWER_THE_LIMITS,
       true},
      {"memory estimate too large to count",
       [] { throw MemoryShortage::estimated("the predecessor index (3 candidates)", std::nullopt, 2 * MIB); },
       "Error: the predecessor index (3 candidates) would need more memory than can be counted, but only 2.0 MiB "
       "are available" +
           LOWER_THE_LIMITS,
       true},
      {"failed allocation", [] { throw MemoryShortage::allocationFailed("the alignment table"); },
       "Error: not enough memory for the alignment table" + LOWER_THE_LIMITS, true},
      {"file too large", [] { throw FileTooLarge("big.txt"); }, "Error: not enough memory to read the file big.txt\n",
       true},
      {"PTM file cannot be opened", [] { throw PtmFileError(PtmKind::CannotOpen, "TopDownPTMs.txt", 0, ""); },
       "Error: couldn't open PTM file: TopDownPTMs.txt\n", true},
      {"unknown residue, its line echoed with the line end as read",
       [] { throw PtmFileError(PtmKind::UnknownResidue, "p.txt", 4, "q", "S:q 1 OPTIONAL ALL a\0b c"s, "\r\n"); },
       "Unkown aa q  in PTM:\nS:q 1 OPTIONAL ALL a\0b c\r\n\n"s, true},
      {"unknown residue on a last line without line end",
       [] { throw PtmFileError(PtmKind::UnknownResidue, "p.txt", 4, "q", "q 1 OPTIONAL ALL a b", ""); },
       "Unkown aa q  in PTM:\nq 1 OPTIONAL ALL a b\n", true},
      {"bad region", [] { throw PtmFileError(PtmKind::BadRegion, "p.txt", 1, "12th"); },
       "Error: bad PTM region : 12th\n", true},
      {"repeated name", [] { throw PtmFileError(PtmKind::RepeatedName, "p.txt", 2, "Phospho"); },
       "Error: Phospho is already used!\n", true},
      {"peptide bad token", [] { throw PeptideError(PeptideKind::BadToken, "AC*", 2, "*"); },
       "Error parsing peptide string!\nAC*\n  ^\nBad token: *\n", true},
      {"peptide bad label", [] { throw PeptideError(PeptideKind::BadLabel, "AC5", 1, "C5"); },
       "Error parsing peptide string!\nAC5\n ^\nBad AA label: 'C5'\n", true},
      {"peptide bad gap", [] { throw PeptideError(PeptideKind::BadGap, "A[x]", 1, "x"); },
       "Error parsing peptide string!\nA[x]\n ^\nBad gap string:x\n", true},
      {"peptide without closing bracket", [] { throw PeptideError(PeptideKind::NoClosingBracket, "A[5", 1, ""); },
       "Error parsing peptide string!\nA[5\n ^\n(No terminating ']' found).\n", true},
      {"N-terminal mark inside", [] { throw PeptideError(PeptideKind::NTermNotFirst, "A^C", 1, "^"); },
       "Error: N-terminal should start peptide string: ^\n", true},
      {"sequence file cannot be opened", [] { throw SequenceFileError(SequenceKind::CannotOpen, "seq.txt", 0, ""); },
       "Error: couldn't open file for reading :\nseq.txt\n", true},
      {"unknown mod", [] { throw SequenceFileError(SequenceKind::UnknownMod, "seq.txt", 1, "Nope"); },
       "Error: unknown mod 'Nope' !\n", true},
      {"unknown mod residue", [] { throw SequenceFileError(SequenceKind::UnknownModResidue, "seq.txt", 2, "s"); },
       "Error: unknows mod AA 's' !\n", true},
      {"peak list cannot be opened", [] { throw PeakListError(PeakKind::CannotOpen, "peaks.txt", 0); },
       "Error: couldn't open mono isotopic mass list for reading:\npeaks.txt\n", true},
      {"bad precursor mass", [] { throw PeakListError(PeakKind::BadPrecursorMass, "peaks.txt", 1, 12345678.0, "x"); },
       "Error bad value parsed for precursor mass: 1.23457e+07\nIn line: x\n", true},
      {"protein without residues", [] { throw EmptyProteinError(); }, "Error: no sequence set for MonoAlignment!\n",
       true},
      {"index too large", [] { throw IndexLimitError(70000, 70001); },
       "Error: the predecessor index would hold 70000 x 70001 nodes, more than the 4294967294 it can address; use a "
       "smaller input.\n",
       true},
      {"combination too large", [] { throw CombinationSizeError(5); },
       "Error: must increase MAX_NUM_PTMS_IN_COMBO to at least 5\n", true},
      {"general level beyond the table", [] { throw PathRequestError(PathKind::General, 3, 2); },
       "Error: too many arbitrary jumps: 3\n", true},
      {"specific level beyond the table", [] { throw PathRequestError(PathKind::Specific, 4, 2); },
       "Error: too many PTM jumps: 4\n", true},
      {"form beyond the table", [] { throw PathRequestError(PathKind::Form, 5, 3); },
       "Error: requesting formIdx that exceeds table dimensions!\n# path pointers in table: 3\n"
       "Path level requested : 5\n",
       true},
      {"table never filled", [] { throw UnfilledTableError(); }, "Error: Array was not initialized!\n", false},
  };
  // Two rows depend on their numbers. 70000 x 70001 is 4900070000 nodes, over the limit of
  // 4294967294 that the message names. The precursor mass 12345678 is printed with six significant
  // digits, hence 1.23457e+07.
  for (const Case& c : cases) {
    const Captured run = capture([&] {
      // Written before the problem, to show that earlier output is kept and comes ahead of the
      // message.
      std::cout << "Form 1\n";
      c.problem();
      // Reached only if the problem did not throw; the text would then show up in the output and
      // fail the comparison below.
      std::cout << "never written\n";
    });
    // Checked apart from the text, since a message could be printed without the run being ended.
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.pauses, c.pauses) << c.name;
    EXPECT_EQ(run.output, "Form 1\n" + c.output) << c.name;
  }
}

TEST(ProblemReport, ARunWithoutProblemsIsLeftAlone) {
  const Captured run = capture([] { std::cout << "all done\n"; });
  EXPECT_FALSE(run.stopped);
  EXPECT_EQ(run.output, "all done\n");
}

// An exception that is not one of the tool's own problems must keep its type on the way out, here
// through capture as well. A bare bad_alloc belongs to this group: the memory messages come from
// MemoryShortage, which is told what the memory was for.
TEST(ProblemReport, OtherExceptionsPassThrough) {
  EXPECT_THROW(capture([] { throw std::invalid_argument("a broken score model"); }), std::invalid_argument);
  EXPECT_THROW(capture([] { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
}  // namespace tessaline
