// The files of a finished run, in its results folder: prsms.tsv,
// proteoforms.tsv, candidates.tsv when asked for, report.html and
// settings.txt, written as one set, whole or not at all.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/file_set.h"
#include "core/spectrum_result.h"
#include "output/report/report_data.h"
#include "output/result_tables.h"

namespace tessaline::report {

// Every file a run may write in its folder.
inline constexpr std::array<const char*, 5> RUN_FILE_NAMES = {"prsms.tsv", "proteoforms.tsv", "candidates.tsv",
                                                              "report.html", "settings.txt"};

struct RunFileOptions {
  bool candidates = false;
  // The text of settings.txt, asked for once the report is built (its times
  // then cover that too).
  std::function<std::string()> settings;
};

// The names of the files a run writes, with candidates.tsv or without, in
// the order they are written.
std::vector<std::string> runFileNames(bool candidates);

// Adds the run's files in `folder` to `files`, which is to make the folder
// when it is missing. They are made when the set is committed, so context,
// results and options.settings must live until then. A report that cannot
// be built throws std::runtime_error ("cannot build report.html: ...") out
// of the commit, which leaves nothing written.
void addRunFiles(FileSet& files, const std::string& folder, const search::ResultContext& context,
                 const std::vector<search::SpectrumResult>& results, const ReportRun& run,
                 const RunFileOptions& options);

}  // namespace tessaline::report
