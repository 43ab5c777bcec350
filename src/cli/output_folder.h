// The results folder, checked before the search or the merge starts: that
// its files can be written there, and whether it holds the results of an
// earlier run, which only --force replaces.
//
// A folder holds results when it has one of the files a run writes
// (prsms.tsv, proteoforms.tsv, candidates.tsv, report.html, settings.txt),
// a study's study.tsv, or a hits file (whatever its name). With --force the
// old set is replaced as a whole: the old result files the new run does not
// write go when the new set is in place. Hits files are left alone: they are
// what merges read.
#pragma once

#include <string>
#include <vector>

#include "common/file_set.h"

namespace tessaline::search {

// The summary of a study, beside its run folders.
inline constexpr const char* STUDY_FILE_NAME = "study.tsv";
// The proteoforms of the whole study, beside it.
inline constexpr const char* STUDY_PROTEOFORMS_FILE_NAME = "proteoforms.tsv";

struct OutputFolderCheck {
  int status = 0;       // 0: go on; 1: the files cannot be written there; 2: old results without --force
  std::string message;  // why not, when status is not 0
  std::vector<std::string> oldResults;  // with --force: the old result files the new set leaves out
};

// `targets`: every file the run will write, in `folder` (a study's, with
// `study`: in it and in its run folders). The old set is the result files of
// `folder` and, for a study, of each folder in it. `force`: whether old
// results may be replaced.
OutputFolderCheck checkOutputFolder(const std::string& folder, const std::vector<std::string>& targets, bool study,
                                    bool force);

// Only the first half: the folders of `targets` exist or can be made, can be
// written into, and no target is a folder or another file that is not a
// regular one. An empty message when they can.
std::string unwritableTarget(const std::vector<std::string>& targets);

// Commits the set of a run's files. Returns why it failed, or an empty
// string: the fault ("cannot write out/report.html: No space left on
// device") or what a writer threw ("cannot build report.html: ...").
std::string commitResults(FileSet& files);

}  // namespace tessaline::search
