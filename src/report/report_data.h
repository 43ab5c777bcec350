// The data of a run's report, as one JSON document: the run's summary, every
// spectrum's best hit (target or decoy) with its peaks, matched fragments and
// fragment-map layout, and the proteoforms. The page renders from it; nothing
// in it depends on the number of threads, the time or where the files are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "search/n_term_form.h"
#include "search/result_tables.h"
#include "search/spectrum_search.h"

namespace tessaline::report {

struct ReportRun {
  std::string version;
  std::string spectraFile;  // file names only, no folders
  std::string databaseFile;
  std::string ptmFile;
  std::size_t spectraRead = 0;  // searched or skipped
  std::size_t spectraSkipped = 0;
  std::size_t proteinsRead = 0;
  std::size_t proteinsSkipped = 0;
  std::size_t proteinsSearched = 0;  // distinct target sequences
  int maxSpecific = 0;
  int maxGeneral = 0;
  std::vector<search::NTermForm> nTermForms;
};

std::string reportData(const search::ResultContext& context, const std::vector<search::SpectrumResult>& results,
                       const ReportRun& run);

}  // namespace tessaline::report
