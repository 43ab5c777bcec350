#include "output/run_files.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "common/whole_file.h"
#include "output/report/report_page.h"

namespace tessaline::report {

namespace fs = std::filesystem;

std::string writeRunFiles(const std::string& folder, const search::ResultContext& context,
                          const std::vector<search::SpectrumResult>& results, const ReportRun& run,
                          const RunFileOptions& options) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot create " + folder + ": " + error.message();
  std::string page;
  try {
    page = reportPage(context, results, run);
  } catch (const std::exception& fault) {
    return std::string("cannot build report.html: ") + fault.what();
  }
  struct Output {
    const char* name;
    std::function<void(std::ostream&)> write;
  };
  std::vector<Output> outputs = {
      {"prsms.tsv", [&](std::ostream& out) { search::writePrsmTable(context, results, out); }},
      {"proteoforms.tsv", [&](std::ostream& out) { search::writeProteoformTable(context, results, out); }},
  };
  if (options.candidates) {
    outputs.push_back(
        {"candidates.tsv", [&](std::ostream& out) { search::writeCandidateTable(context, results, out); }});
  }
  outputs.push_back({"report.html", [&](std::ostream& out) { out << page; }});
  // Asked for after the report is built, and kept until it is written.
  const std::string settings = options.settings ? options.settings() : "";
  if (options.settings) outputs.push_back({"settings.txt", [&](std::ostream& out) { out << settings; }});
  for (const Output& output : outputs) {
    const std::string fault = writeWholeFile((fs::path(folder) / output.name).string(), output.write).describe();
    if (!fault.empty()) return fault;
  }
  return "";
}

}  // namespace tessaline::report
