/*
 * Checks what is decided about a results folder before a search starts. checkOutputFolder takes
 * the folder, the paths about to be written, whether it is a study and whether --force was given,
 * and answers with a status, a message and the old files to remove. Status 0 lets the run go on, 2
 * means that earlier results need --force, and 1 means that the files cannot be written there. The
 * tests build real folders in a scratch folder, and the last one asks unwritableTarget directly as
 * an ordinary user, because permission bits do not hold back the superuser.
 */
#include "cli/output_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tessaline::search {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// What a run in these tests is about to write. candidates.tsv and study.tsv are not in the list,
// so a forced run has to remove them, while an old prsms.tsv is replaced by the new one and needs
// no removal.
const std::vector<std::string> RUN_FILES = {"prsms.tsv", "proteoforms.tsv", "report.html", "settings.txt"};

std::vector<std::string> runTargets(const fs::path& folder) {
  std::vector<std::string> targets;
  for (const std::string& name : RUN_FILES) targets.push_back((folder / name).string());
  return targets;
}

// Makes the missing parent folders first, so a test can name a file several levels down.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// What the folder of a run holds before the search, and what the check says.
TEST(OutputFolder, EarlierResultsNeedForce) {
  const struct {
    const char* name;
    std::vector<std::string> files;  // in the folder "out" of the scratch folder
    bool force;
    int status;
    std::string message;  // "out" for the folder's path
    // Earlier results that the new set would not overwrite. The list is empty when the check
    // refuses, even though old results were found.
    std::vector<std::string> oldResults;
  } cases[] = {
      {"a missing folder", {}, false, 0, "", {}},
      {"a folder of other files", {"notes.txt", "mini.msalign"}, false, 0, "", {}},
      {"a table of an earlier run",
       {"notes.txt", "prsms.tsv"},
       false,
       2,
       "out holds the results of an earlier run (prsms.tsv); give --force to replace them",
       {}},
      {"candidates alone",
       {"candidates.tsv"},
       false,
       2,
       "out holds the results of an earlier run (candidates.tsv); give --force to replace them",
       {}},
      {"a study's summary",
       {"study.tsv"},
       false,
       2,
       "out holds the results of an earlier run (study.tsv); give --force to replace them",
       {}},
      {"a hits file, whatever its name",
       {"shard-1.txt"},
       false,
       2,
       "out holds the results of an earlier run (shard-1.txt); give --force to replace them",
       {}},
      {"many results, the first three named",
       {"candidates.tsv", "prsms.tsv", "proteoforms.tsv", "report.html", "settings.txt"},
       false,
       2,
       "out holds the results of an earlier run (candidates.tsv, proteoforms.tsv, prsms.tsv, ...); give --force to "
       "replace them",
       {}},
      {"--force: the old files the new set does not write go, hits files stay",
       {"candidates.tsv", "prsms.tsv", "study.tsv", "shard-1.txt", "notes.txt"},
       true,
       0,
       "",
       {"candidates.tsv", "study.tsv"}},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    const fs::path root(scratch.path());
    // With no files the loop does nothing and "out" is never made, as the missing-folder case
    // needs. shard-1.txt gets the first line of a hits file, because its name says nothing about
    // what it holds.
    for (const std::string& file : c.files)
      write(root / "out" / file, file == "shard-1.txt" ? "#tessaline-hits\t1\n" : "old\n");
    OutputFolderCheck check;
    // Run from inside the scratch folder, so that the messages say plain "out" and not a path that
    // changes with each run.
    testing::inDirectory(scratch.path(), [&] { check = checkOutputFolder("out", runTargets("out"), false, c.force); });
    EXPECT_EQ(check.status, c.status) << c.name;
    EXPECT_EQ(check.message, c.message) << c.name;
    std::vector<std::string> expected;
    // The paths come back in the form in which the folder was given, here relative.
    for (const std::string& file : c.oldResults) expected.push_back((fs::path("out") / file).string());
    EXPECT_EQ(check.oldResults, expected) << c.name;
  }
}

// A study's old set: its summary and every run folder in it, also of runs
// the new study does not have.
TEST(OutputFolder, AStudysRunFoldersHoldItsResults) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  write(root / "out" / "study.tsv", "old\n");
  write(root / "out" / "mini" / "prsms.tsv", "old\n");
  write(root / "out" / "mini" / "candidates.tsv", "old\n");
  // The run "gone" has no file among the targets below, yet its old report must still be found.
  write(root / "out" / "gone" / "report.html", "old\n");
  std::vector<std::string> targets = runTargets(root / "out" / "mini");
  targets.push_back((root / "out" / "study.tsv").string());
  const std::string out = (root / "out").string();

  // With the study argument true, the check also looks into the run folders. The summary is named
  // first, then the files of gone and mini; the fourth, mini/prsms.tsv, is covered by the dots.
  const OutputFolderCheck refused = checkOutputFolder(out, targets, true, false);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.message, out +
                                 " holds the results of an earlier run (study.tsv, gone/report.html, "
                                 "mini/candidates.tsv, ...); give --force to replace them");

  // Of the four old files, study.tsv and mini/prsms.tsv are targets and will be overwritten, which
  // leaves two to remove.
  const OutputFolderCheck forced = checkOutputFolder(out, targets, true, true);
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.oldResults, (std::vector<std::string>{(root / "out" / "gone" / "report.html").string(),
                                                         (root / "out" / "mini" / "candidates.tsv").string()}));
}

// Where the files cannot go, said before the search, --force or not.
TEST(OutputFolder, FoldersTheFilesCannotGoTo) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  write(root / "blocker", "a file\n");
  // Writing index.html turns report.html into a folder, which then stands where a target should
  // go.
  write(root / "holder" / "report.html" / "index.html", "a folder in the way\n");
  // Opening a pipe for writing normally waits for a reader, so a check that simply tried to open
  // its targets would hang on this one.
  fs::create_directory(root / "piped");
  ::mkfifo((root / "piped" / "prsms.tsv").c_str(), 0666);
  const struct {
    const char* name;
    std::string folder;
    std::string message;
  } cases[] = {
      {"a file where the folder would be made", "blocker/out", "cannot create blocker/out: Not a directory"},
      {"a file as the folder", "blocker", "cannot write into blocker: Not a directory"},
      {"a folder where a file goes", "holder", "cannot write holder/report.html: Is a directory"},
      {"a pipe where a file goes", "piped", "cannot write piped/prsms.tsv: not a regular file"},
  };
  for (const auto& c : cases) {
    // --force is about replacing old results and cannot clear these obstacles, so both runs expect
    // the same status 1 and the same message.
    for (const bool force : {false, true}) {
      OutputFolderCheck check;
      testing::inDirectory(scratch.path(),
                           [&] { check = checkOutputFolder(c.folder, runTargets(c.folder), false, force); });
      EXPECT_EQ(check.status, 1) << c.name;
      EXPECT_EQ(check.message, c.message) << c.name;
    }
  }
}

TEST(OutputFolder, AFolderNotWritable) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  // The ordinary user may not be the owner of the scratch folder, so others must be able to pass
  // through it. Otherwise the refusal could come from this folder and not from the locked one.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const fs::path locked = root / "locked";
  fs::create_directory(locked);
  // No write bit for anyone, the owner included, so the refusal does not depend on which user
  // makes the check.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::string inside;
  std::string below;
  // Only the two answers are collected here; they are judged after the permissions are back. The
  // first asks about files directly in the locked folder, the second about a folder that would
  // have to be made in it.
  const bool ran = testing::asOrdinaryUser([&] {
    inside = unwritableTarget(runTargets(locked));
    below = unwritableTarget(runTargets(locked / "out"));
  });
  // Comes before the skip and the expectations, so that the folder is writable again whichever way
  // the test ends.
  fs::permissions(locked, fs::perms::owner_all);
  if (!ran) GTEST_SKIP() << "cannot check permissions as an ordinary user";
  EXPECT_EQ(inside, "cannot write into " + locked.string() + ": Permission denied");
  EXPECT_EQ(below, "cannot create " + (locked / "out").string() + ": Permission denied");
  // Asking must leave no trace: neither a trial file nor the folder "out".
  EXPECT_TRUE(fs::is_empty(locked));
}

}  // namespace
}  // namespace tessaline::search
