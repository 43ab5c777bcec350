/*
 * Checks that writing a file is all or nothing. writeWholeFile() lets a callback fill a stream
 * that goes to a temporary file beside the target, which then takes the target's place by a
 * rename. The returned WholeFileFault is true in a condition when something failed, and names the
 * step, the system error and the paths. After a failure the tests compare both the old content and
 * the folder's entries, so a leftover temporary file fails them as surely as a damaged target.
 */
#include "common/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/capture.h"

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using testing::asOrdinaryUser;
using testing::ScratchDir;
using Step = WholeFileFault::Step;

// Opened in binary mode so that the bytes are compared as stored. A file that cannot be opened
// also yields an empty string, so an expected "" does not prove that the file exists.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the entries of a folder, "name/" for a folder.
std::set<std::string> entriesOf(const fs::path& folder) {
  // is_directory() follows symbolic links, so a link to a folder is listed with a slash too.
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  return names;
}

std::function<void(std::ostream&)> text(const std::string& bytes) {
  // The bytes are captured by copy because the argument may be a temporary string that is gone by
  // the time the writer runs.
  return [bytes](std::ostream& out) { out << bytes; };
}

// The temporary file of `target`: ".NAME.tmp" and six digits, in its folder.
bool isTemporaryOf(const std::string& temporary, const fs::path& target) {
  const fs::path path(temporary);
  return path.parent_path() == target.parent_path() &&
         std::regex_match(path.filename().string(), std::regex("\\." + target.filename().string() + "\\.tmp[0-9]{6}"));
}

TEST(WholeFile, WritesANewFileWithTheUsualPermissions) {
  ScratchDir scratch;
  const fs::path target = fs::path(scratch.path()) / "out.tsv";
  // The umask belongs to the whole process, so it is put back right after the write, before a
  // check can leave the test.
  const mode_t saved = ::umask(027);
  const WholeFileFault fault = writeWholeFile(target.string(), text("a\tb\n"));
  ::umask(saved);
  EXPECT_FALSE(fault) << fault.describe();
  EXPECT_EQ(fault.describe(), "");
  EXPECT_EQ(contentOf(target), "a\tb\n");
  EXPECT_EQ(entriesOf(scratch.path()), (std::set<std::string>{"out.tsv"}));
  struct stat status;
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  // A new file's usual mode 0666 without the bits of the umask 027 is 0640. The 0600 that private
  // temporary files commonly get must not show on the finished file.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(WholeFile, ReplacesAnOldFileAndKeepsBytesAsGiven) {
  ScratchDir scratch;
  const std::string target = scratch.write("out.txt", "old text, longer than the new one\n");
  // The length 7 keeps the NUL and the x after it, which a plain literal would lose. The carriage
  // return and line feed must come through untranslated.
  const std::string bytes = std::string("new\r\n\0x", 7) + std::string(200'000, 'z');  // more than one buffer
  EXPECT_FALSE(writeWholeFile(target, [&bytes](std::ostream& out) { out.write(bytes.data(), bytes.size()); }));
  EXPECT_EQ(contentOf(target), bytes);
  EXPECT_EQ(entriesOf(scratch.path()), (std::set<std::string>{"out.txt"}));
}

TEST(WholeFile, AnEmptyTextMakesAnEmptyFile) {
  ScratchDir scratch;
  const std::string target = scratch.write("out.txt", "old");
  EXPECT_FALSE(writeWholeFile(target, [](std::ostream&) {}));
  // Checked apart from the content, because contentOf() gives "" for a missing file as well.
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(contentOf(target), "");
}

// Where the file cannot go at all: nothing is made or left anywhere.
TEST(WholeFile, RefusedTargets) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  fs::create_directory(root / "folder");
  scratch.write("file", "keep");
  // The link's text is relative and is resolved from the folder that holds the link, so it points
  // to root / "folder".
  fs::create_directory_symlink("folder", root / "link");
  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0666), 0);
  const struct {
    const char* name;
    fs::path target;
    Step step;
    int error;
    std::string message;
  } cases[] = {
      {"folder missing", root / "absent" / "out.txt", Step::Create, ENOENT,
       "cannot write " + (root / "absent" / "out.txt").string() + ": No such file or directory"},
      {"folder is a file", root / "file" / "out.txt", Step::Create, ENOTDIR,
       "cannot write " + (root / "file" / "out.txt").string() + ": Not a directory"},
      {"target is a folder", root / "folder", Step::Replace, EISDIR,
       "cannot write " + (root / "folder").string() + ": Is a directory"},
      {"target links to a folder", root / "link", Step::Replace, EISDIR,
       "cannot write " + (root / "link").string() + ": Is a directory"},
      // The rename would put a regular file in the place of a pipe or a device (/dev/null).
      {"target is a pipe", root / "pipe", Step::Special, EINVAL,
       "cannot write " + (root / "pipe").string() + ": not a regular file"},
  };
  for (const auto& c : cases) {
    const WholeFileFault fault = writeWholeFile(c.target.string(), text("text"));
    EXPECT_TRUE(fault) << c.name;
    EXPECT_EQ(fault.step, c.step) << c.name;
    EXPECT_EQ(fault.error, std::error_code(c.error, std::generic_category())) << c.name;
    EXPECT_EQ(fault.target, c.target.string()) << c.name;
    // Of these cases, those failing at Create report the temporary file they could not make; the
    // targets refused for what they are report none.
    if (c.step == Step::Create) {
      EXPECT_TRUE(isTemporaryOf(fault.temporary, c.target)) << c.name << ": " << fault.temporary;
    } else {
      EXPECT_EQ(fault.temporary, "") << c.name;
    }
    EXPECT_EQ(fault.describe(), c.message) << c.name;
    // The cases share one folder, so its entries are compared after each of them: the link and the
    // pipe must still be there, not replaced by a regular file.
    EXPECT_EQ(entriesOf(root), (std::set<std::string>{"file", "folder/", "link/", "pipe"})) << c.name;
    EXPECT_TRUE(fs::is_empty(root / "folder")) << c.name;
    EXPECT_EQ(contentOf(root / "file"), "keep") << c.name;
  }
}

TEST(WholeFile, FolderNotWritable) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  // Others need read and execute permission here, or the ordinary user could not reach the locked
  // folder and the test would fail for the wrong reason.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path locked = root / "locked";
  fs::create_directory(locked);
  std::ofstream(locked / "out.txt") << "old";
  // Write permission is taken away only after the old file is in place. Making a temporary file
  // needs write permission on the folder, whatever the mode of out.txt.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  WholeFileFault fault;
  // Root passes over permission bits, so the write has to run as an ordinary user; false means
  // that this could not be arranged.
  const bool ran = asOrdinaryUser([&] { fault = writeWholeFile((locked / "out.txt").string(), text("new")); });
  // Restored before the skip below can return, since files cannot be deleted from a folder without
  // write permission.
  fs::permissions(locked, fs::perms::owner_all);
  if (!ran) GTEST_SKIP() << "cannot check permissions as an ordinary user";
  EXPECT_EQ(fault.step, Step::Create);
  EXPECT_EQ(fault.error, std::error_code(EACCES, std::generic_category()));
  EXPECT_EQ(fault.describe(), "cannot write " + (locked / "out.txt").string() + ": Permission denied");
  EXPECT_EQ(contentOf(locked / "out.txt"), "old");
  EXPECT_EQ(entriesOf(locked), (std::set<std::string>{"out.txt"}));
}

// A disk that fills up halfway, as the file size limit makes it: write()
// fails with EFBIG once the temporary file reaches the limit.
TEST(WholeFile, AWriteFailingMidwayLeavesTheOldFile) {
  ScratchDir scratch;
  const std::string target = scratch.write("out.txt", "old");
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it again
  // without privileges.
  small.rlim_cur = 100'000;
  // Exceeding the limit raises SIGXFSZ, whose default action ends the process. It must be ignored
  // before the limit applies, so that write() returns EFBIG instead.
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const WholeFileFault fault = writeWholeFile(target, text(std::string(1'000'000, 'x')));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and signal both act on the whole process, so they are restored before the checks.
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_EQ(fault.step, Step::Write);
  EXPECT_EQ(fault.error, std::error_code(EFBIG, std::generic_category()));
  EXPECT_TRUE(isTemporaryOf(fault.temporary, target)) << fault.temporary;
  EXPECT_EQ(fault.describe(), "cannot write " + target + ": File too large");
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(entriesOf(scratch.path()), (std::set<std::string>{"out.txt"}));
}

TEST(WholeFile, AStreamTheWriterLeavesFailedIsAWriteFault) {
  ScratchDir scratch;
  const std::string target = scratch.write("out.txt", "old");
  const WholeFileFault fault = writeWholeFile(target, [](std::ostream& out) {
    out << "half";
    out.setstate(std::ios::failbit);
  });
  EXPECT_EQ(fault.step, Step::Write);
  // The writer only set the stream's state and no system call failed, so there is no errno to pass
  // on and EIO stands in for it.
  EXPECT_EQ(fault.error, std::error_code(EIO, std::generic_category()));
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(entriesOf(scratch.path()), (std::set<std::string>{"out.txt"}));
}

TEST(WholeFile, AnExceptionFromTheWriterPassesAndLeavesTheOldFile) {
  ScratchDir scratch;
  const std::string target = scratch.write("out.txt", "old");
  EXPECT_THROW(writeWholeFile(target,
                              [](std::ostream& out) {
                                // Text is written before the throw, so a temporary file must be
                                // cleaned up while the exception passes through; it is not turned
                                // into a fault.
                                out << std::string(100'000, 'x');
                                throw std::runtime_error("stopped");
                              }),
               std::runtime_error);
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(entriesOf(scratch.path()), (std::set<std::string>{"out.txt"}));
}

}  // namespace
}  // namespace tessaline
