// The data of a run's report: one JSON document with the run's summary, the
// proteins, every spectrum's best hit (target or decoy) and the proteoforms;
// and, for the hits in the same order, the binary records of their peaks,
// fragment-map layouts and matched fragments (identification_detail.h), in
// chunks the page unpacks only when one of their hits is opened. Nothing in it
// depends on the number of threads, the time or where the files are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/spectrum_result.h"
#include "output/result_tables.h"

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
};

// Hits per chunk of detail records.
inline constexpr std::size_t DETAIL_CHUNK = 100;

struct ReportData {
  std::string overview;              // JSON
  std::vector<std::string> details;  // the records of hits 0-99, 100-199, ...
};

ReportData reportData(const search::ResultContext& context, const std::vector<search::SpectrumResult>& results,
                      const ReportRun& run);

}  // namespace tessaline::report
