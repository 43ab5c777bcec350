/*
 * Drives the program in-process through a table of runs. For each row, the input files the row
 * supplies are written to a fresh scratch directory, runTessaline is called there under capture,
 * and the text, the stop, the pause and the exit status are compared. The relative file names on
 * the command line work only because the call is made inside that directory.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/usage.h"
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

const std::vector<const char*> FILES = {"-peak_list", "peaks.txt", "-sequence", "seq.txt"};

// Whole runs in the process, from the command line to what reaches standard
// output: the order of the messages, the warnings among them and how the run
// ends (a bad command line stops without the pause, a problem with the inputs
// pauses on a terminal).
TEST(Run, MessagesAndStopsOfWholeRuns) {
  // The usage text is captured, not copied, so the command-line row follows changes to it.
  const std::string banner = capture(printUsage).output;
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    // nullopt leaves the file out, while an empty string still creates one with no content; the
    // first two failing rows differ in just that way.
    std::optional<std::string> ptms, peaks, sequence;  // no file when empty
    std::string output;
    bool stopped, pauses;
  } cases[] = {
      {"a complete run", FILES, PTMS, PEAKS, SEQUENCE, "\t\t#General PTMs (any mass)\n#Specific\t0\n  PTMs\t\n0\t\t2\n",
       false, false},
      {"an empty sequence file warns, then the alignment stops", FILES, PTMS, PEAKS, "",
       "Warning: no sequence was read from :\nseq.txt\nError: no sequence set for MonoAlignment!\n", true, true},
      {"the PTM file comes before the peak list", FILES, std::nullopt, std::nullopt, std::nullopt,
       "Error: couldn't open PTM file: TopDownPTMs.txt\n", true, true},
      {"the peak list comes before the sequence", FILES, PTMS, "0\n", "acd\n",
       "Error bad value parsed for precursor mass: 0\nIn line: 0\n", true, true},
      {"a sequence line after the peak list", FILES, PTMS, PEAKS, "GA*\n",
       "Error parsing peptide string!\nGA*\n ^\nBad AA label: 'A*'\n", true, true},
      {"the command line before any file", {"-peak_list", "peaks.txt"}, std::nullopt, std::nullopt, std::nullopt,
       "Error: Must supply path to sequence file!\n\n" + banner, true, false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.ptms) dir.write("TopDownPTMs.txt", *c.ptms);
    if (c.peaks) dir.write("peaks.txt", *c.peaks);
    if (c.sequence) dir.write("seq.txt", *c.sequence);
    std::vector<const char*> argv = {"tessaline"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The closing null pointer is not counted: with two arguments the vector holds four entries
    // and the count passed is 3.
    argv.push_back(nullptr);
    // Neither expected status is -1, so a run that sets no status cannot pass as a finished one.
    int status = -1;
    const Captured run = capture([&] {
      inDirectory(dir.path(), [&] { status = runTessaline(static_cast<int>(argv.size()) - 1, argv.data()); });
    });
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_EQ(run.stopped, c.stopped) << c.name;
    EXPECT_EQ(run.pauses, c.pauses) << c.name;
    // A stopped run is judged by the status capture recorded, a finished one by the value
    // runTessaline returned.
    EXPECT_EQ(c.stopped ? run.status : status, c.stopped ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace tessaline
