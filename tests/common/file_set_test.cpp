#include "common/file_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/capture.h"

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using Step = WholeFileFault::Step;
using Tree = std::map<std::string, std::string>;

// Every entry under root, hidden ones included: a file's path with its text,
// a folder's path ending in "/" with nothing, anything else with "(special)".
Tree treeOf(const fs::path& root) {
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else if (!entry.is_regular_file()) {
      tree[name] = "(special)";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      tree[name] = text.str();
    }
  }
  return tree;
}

std::function<void(std::ostream&)> text(const std::string& bytes) {
  return [bytes](std::ostream& out) { out << bytes; };
}

// An old set of three files, as an earlier run left it.
struct OldSet {
  ScratchDir scratch;
  fs::path root{scratch.path()};
  OldSet() {
    scratch.write("a.tsv", "old a\n");
    scratch.write("b.tsv", "old b\n");
    scratch.write("c.tsv", "old c\n");
    scratch.write("notes.txt", "not ours\n");
  }
  std::string at(const std::string& name) const { return (root / name).string(); }
};

TEST(FileSet, WritesANewSetAndMakesItsFolders) {
  ScratchDir scratch;
  const fs::path root(scratch.path());
  FileSet set;
  set.makeMissingFolders();
  set.add((root / "run" / "a.tsv").string(), text("new a\n"));
  set.add((root / "run" / "deep" / "b.tsv").string(), text("new b\n"));
  set.drop((root / "run" / "absent.tsv").string());
  const WholeFileFault fault = set.commit();
  EXPECT_FALSE(fault) << fault.describe();
  EXPECT_EQ(treeOf(root),
            (Tree{{"run/", ""}, {"run/a.tsv", "new a\n"}, {"run/deep/", ""}, {"run/deep/b.tsv", "new b\n"}}));
}

TEST(FileSet, ReplacesTheOldSetAndDropsWhatTheNewOneLeavesOut) {
  OldSet old;
  FileSet set;
  set.add(old.at("a.tsv"), text("new a\n"));
  set.add(old.at("d.tsv"), text("new d\n"));
  set.add(old.at("b.tsv"), text("new b\n"));
  set.drop(old.at("c.tsv"));
  const WholeFileFault fault = set.commit();
  EXPECT_FALSE(fault) << fault.describe();
  EXPECT_EQ(treeOf(old.root),
            (Tree{{"a.tsv", "new a\n"}, {"b.tsv", "new b\n"}, {"d.tsv", "new d\n"}, {"notes.txt", "not ours\n"}}));
}

// However the set fails, the old set is back as it was: no new file, no
// temporary file, no file moved aside, no folder the set made.
TEST(FileSet, AFailureLeavesTheOldSet) {
  const struct {
    const char* name;
    // Adds the part that fails to a set that replaces a.tsv, adds new/n.tsv
    // and d.tsv, and drops c.tsv.
    std::function<void(FileSet&, const OldSet&)> failing;
    Step step;
    int error;
    std::string target;  // its name under the old set's folder
  } cases[] = {
      {"a target is a folder",
       [](FileSet& set, const OldSet& old) {
         fs::create_directory(old.root / "e.tsv");
         set.add(old.at("e.tsv"), text("new e\n"));
       },
       Step::Replace, EISDIR, "e.tsv"},
      {"a target is a pipe",
       [](FileSet& set, const OldSet& old) {
         ::mkfifo(old.at("e.tsv").c_str(), 0666);
         set.add(old.at("e.tsv"), text("new e\n"));
       },
       Step::Special, EINVAL, "e.tsv"},
      {"a later file's writer leaves its stream failed",
       [](FileSet& set, const OldSet& old) {
         set.add(old.at("b.tsv"), [](std::ostream& out) {
           out << "half";
           out.setstate(std::ios::failbit);
         });
       },
       Step::Write, EIO, "b.tsv"},
      {"a folder to make is a file",
       [](FileSet& set, const OldSet& old) { set.add(old.at("notes.txt/e.tsv"), text("new e\n")); }, Step::Create,
       ENOTDIR, "notes.txt/e.tsv"},
      // Found only when the files are renamed, after the first ones are in place.
      {"a target turns into a folder while the set is written",
       [](FileSet& set, const OldSet& old) {
         set.add(old.at("b.tsv"), [&old](std::ostream& out) {
           fs::create_directory(old.root / "e.tsv");
           out << "new b\n";
         });
         set.add(old.at("e.tsv"), text("new e\n"));
       },
       Step::Replace, EISDIR, "e.tsv"},
  };
  for (const auto& c : cases) {
    OldSet old;
    FileSet set;
    set.makeMissingFolders();
    set.add(old.at("a.tsv"), text("new a\n"));
    set.add(old.at("new/n.tsv"), text("new n\n"));
    set.add(old.at("d.tsv"), text("new d\n"));
    set.drop(old.at("c.tsv"));
    c.failing(set, old);
    Tree before = treeOf(old.root);
    before.erase("e.tsv/");  // a folder a writer makes stays
    const WholeFileFault fault = set.commit();
    EXPECT_EQ(fault.step, c.step) << c.name;
    EXPECT_EQ(fault.error, std::error_code(c.error, std::generic_category())) << c.name;
    EXPECT_EQ(fault.target, old.at(c.target)) << c.name;
    Tree after = treeOf(old.root);
    after.erase("e.tsv/");
    EXPECT_EQ(after, before) << c.name;
  }
}

TEST(FileSet, AnExceptionFromAWriterPassesAndLeavesTheOldSet) {
  OldSet old;
  const Tree before = treeOf(old.root);
  FileSet set;
  set.makeMissingFolders();
  set.add(old.at("new/a.tsv"), text("new a\n"));
  set.add(old.at("b.tsv"), text("new b\n"));
  set.add(old.at("c.tsv"), [](std::ostream& out) {
    out << std::string(100'000, 'x');
    throw std::runtime_error("stopped");
  });
  EXPECT_THROW(set.commit(), std::runtime_error);
  EXPECT_EQ(treeOf(old.root), before);
}

// What a signal handler does in the middle of a commit; the process then ends.
TEST(FileSet, UndoingTheSetInProgressLeavesTheOldSet) {
  OldSet old;
  const Tree before = treeOf(old.root);
  Tree whenUndone;
  FileSet set;
  set.makeMissingFolders();
  set.add(old.at("new/a.tsv"), text("new a\n"));
  set.add(old.at("b.tsv"), text("new b\n"));
  set.add(old.at("c.tsv"), [&](std::ostream& out) {
    out << "new c, half wr";
    out.flush();
    undoFileSetInProgress();
    whenUndone = treeOf(old.root);
    throw std::runtime_error("the process ends here");
  });
  set.drop(old.at("notes.txt"));
  EXPECT_THROW(set.commit(), std::runtime_error);
  EXPECT_EQ(whenUndone, before);
  EXPECT_EQ(treeOf(old.root), before);
}

TEST(FileSet, NothingToUndoOutsideACommit) {
  OldSet old;
  const Tree before = treeOf(old.root);
  undoFileSetInProgress();
  FileSet set;
  set.add(old.at("a.tsv"), text("new a\n"));
  EXPECT_FALSE(set.commit());
  undoFileSetInProgress();
  Tree expected = before;
  expected["a.tsv"] = "new a\n";
  EXPECT_EQ(treeOf(old.root), expected);
}

}  // namespace
}  // namespace tessaline
