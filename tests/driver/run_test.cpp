#include "driver/run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tessaline {
namespace {

using testing::capture;
using testing::Captured;
using testing::inDirectory;
using testing::ScratchDir;

constexpr const char* PTMS = "S:T 79.96633 OPTIONAL ALL Phospho ph\n";
constexpr const char* PEAKS = "418.217583\n145.08492\n187.108263\n";
constexpr const char* SEQUENCE = "GASGK\n";

// Whole runs in the process, from the command line to what reaches standard
// output: the order of the messages, the warnings among them and how the run ends.
TEST(Run, MessagesAndStopsOfWholeRuns) {
  struct Case {
    const char* name;
    std::optional<std::string> ptms, peaks, sequence;  // no file when empty
    std::string output;
    bool stopped;
  } cases[] = {
      {"a complete run", PTMS, PEAKS, SEQUENCE, "\t\t#General PTMs (any mass)\n#Specific\t0\n  PTMs\t\n0\t\t2\n", false},
      {"an empty sequence file warns, then the alignment stops", PTMS, PEAKS, "",
       "Warning: no sequence was read from :\nseq.txt\nError: no sequence set for MonoAlignment!\n", true},
      {"the PTM file comes before the peak list", std::nullopt, std::nullopt, std::nullopt,
       "Error: couldn't open PTM file: TopDownPTMs.txt\n", true},
      {"the peak list comes before the sequence", PTMS, "0\n", "acd\n",
       "Error bad value parsed for precursor mass: 0\nIn line: 0\n", true},
      {"a sequence line after the peak list", PTMS, PEAKS, "GA*\n",
       "Error parsing peptide string!\nGA*\n ^\nBad AA label: 'A*'\n", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.ptms) dir.write("TopDownPTMs.txt", *c.ptms);
    if (c.peaks) dir.write("peaks.txt", *c.peaks);
    if (c.sequence) dir.write("seq.txt", *c.sequence);
    const char* const argv[] = {"tessaline", "-peak_list", "peaks.txt", "-sequence", "seq.txt", nullptr};
    int status = -1;
    const Captured run = capture([&] { inDirectory(dir.path(), [&] { status = runTessaline(5, argv); }); });
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_EQ(run.stopped, c.stopped) << c.name;
    EXPECT_EQ(c.stopped ? run.status : status, c.stopped ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace tessaline
