/*
 * Registers a run's output files with a FileSet, each as a path and a function that writes its
 * content later. The list of names decides which files there are and in what order, and each name
 * picks its writer.
 */
#include "output/run_files.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "output/report/report_page.h"

namespace tessaline::report {

namespace fs = std::filesystem;

std::vector<std::string> runFileNames(bool candidates) {
  std::vector<std::string> names;
  for (const char* name : RUN_FILE_NAMES) {
    // Only candidates.tsv is optional; the order of RUN_FILE_NAMES is kept.
    if (candidates || std::string(name) != "candidates.tsv") names.emplace_back(name);
  }
  return names;
}

void addRunFiles(FileSet& files, const std::string& folder, const search::ResultContext& context,
                 const std::vector<search::SpectrumResult>& results, const ReportRun& run,
                 const RunFileOptions& options) {
  // Any name not matched below gets the settings writer, so a new file needs its own branch. Each
  // writer copies the context, but that copy still refers to the caller's vectors.
  const auto writerOf = [&](const std::string& name) -> std::function<void(std::ostream&)> {
    if (name == "prsms.tsv")
      return [context, &results](std::ostream& out) { search::writePrsmTable(context, results, out); };
    if (name == "proteoforms.tsv")
      return [context, &results](std::ostream& out) { search::writeProteoformTable(context, results, out); };
    if (name == "candidates.tsv")
      return [context, &results](std::ostream& out) { search::writeCandidateTable(context, results, out); };
    if (name == "report.html") {
      return [context, &results, run](std::ostream& out) {
        // The page is built in full before any of it goes to the stream.
        std::string page;
        try {
          page = reportPage(context, results, run);
        } catch (const std::exception& fault) {
          throw std::runtime_error(std::string("cannot build report.html: ") + fault.what());
        }
        out << page;
      };
    }
    // settings.txt, written after the report.
    return [settings = options.settings](std::ostream& out) { out << settings(); };
  };
  files.makeMissingFolders();
  for (const std::string& name : runFileNames(options.candidates))
    files.add((fs::path(folder) / name).string(), writerOf(name));
}

}  // namespace tessaline::report
