/*
 * Interrupts a real FileSet commit with a signal and looks at what is left on disk. The commit
 * runs in a forked child, because the signal is meant to end the process and would otherwise take
 * the test program with it. The parent waits for the child before it reads the folder, so it sees
 * the final state: the old set if the signal took effect, the new one if it was ignored.
 */
#include "cli/signal_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/file_set.h"
#include "support/capture.h"

namespace tessaline::search {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Lists folders and hidden files as well, so a temporary file or an empty folder left behind makes
// the comparison fail.
std::set<std::string> entriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process with the front end's handlers writes a set over an old one
// and is sent `signal` halfway through its second file. Returns its wait status.
int interruptedWrite(const fs::path& root, int signal, bool ignored) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Must come before the handlers are installed, so that they find the signal already ignored,
    // as under nohup.
    if (ignored) ::signal(signal, SIG_IGN);
    undoUnfinishedWritesOnSignal();
    FileSet set;
    set.makeMissingFolders();
    set.add((root / "prsms.tsv").string(), [](std::ostream& out) { out << "new prsms\n"; });
    set.add((root / "run" / "report.html").string(), [signal](std::ostream& out) {
      out << "<html>";
      // Pushes the partial text out of the stream's buffer, so that the signal arrives with the
      // file truly half written.
      out.flush();
      ::raise(signal);
      // Reached when the signal is ignored; the file then holds "<html></html>".
      out << "</html>\n";
    });
    // The child leaves by _exit, which skips the exit handlers and static destructors it inherited
    // from the test program. Status 1 stands for a failed commit.
    set.drop((root / "candidates.tsv").string());
    ::_exit(set.commit() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(SignalCleanup, ASignalWhileWritingLeavesTheOldSetAndEndsTheProcess) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir scratch;
    const fs::path root(scratch.path());
    scratch.write("prsms.tsv", "old prsms\n");
    scratch.write("candidates.tsv", "old candidates\n");
    const int status = interruptedWrite(root, signal, false);
    // The child has to die of the signal itself and not exit with a code, so that whoever started
    // it can tell it was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    // The folder "run", made for the new report, must be gone too, and candidates.tsv, which the
    // set was to drop, must still be there.
    EXPECT_EQ(entriesOf(root), (std::set<std::string>{"candidates.tsv", "prsms.tsv"})) << strsignal(signal);
    EXPECT_EQ(contentOf(root / "prsms.tsv"), "old prsms\n");
  }
}

// A job started with nohup keeps SIGHUP ignored: the set is written.
TEST(SignalCleanup, AnIgnoredSignalStaysIgnored) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  scratch.write("prsms.tsv", "old prsms\n");
  scratch.write("candidates.tsv", "old candidates\n");
  const int status = interruptedWrite(root, SIGHUP, true);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(entriesOf(root), (std::set<std::string>{"prsms.tsv", "run", "run/report.html"}));
  EXPECT_EQ(contentOf(root / "run" / "report.html"), "<html></html>\n");
}

}  // namespace
}  // namespace tessaline::search
