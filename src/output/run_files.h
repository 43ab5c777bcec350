// The files of a finished run, in its results folder: prsms.tsv,
// proteoforms.tsv, candidates.tsv when asked for, report.html and
// settings.txt, each written whole or not at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/spectrum_result.h"
#include "output/report/report_data.h"
#include "output/result_tables.h"

namespace tessaline::report {

struct RunFileOptions {
  bool candidates = false;
  // The text of settings.txt, asked for once the report is built (its times
  // then cover that too).
  std::function<std::string()> settings;
};

// Makes the folder when missing. Returns what went wrong ("cannot create
// out: ...", "cannot build report.html: ...", "cannot write ..."), or an
// empty string. Nothing is written when the report cannot be built.
std::string writeRunFiles(const std::string& folder, const search::ResultContext& context,
                          const std::vector<search::SpectrumResult>& results, const ReportRun& run,
                          const RunFileOptions& options);

}  // namespace tessaline::report
