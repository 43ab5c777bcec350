/*
 * Chooses a run's feature file, reads it and links its features to the loaded spectra. An
 * InputError while reading is turned into text: it ends the run for a path the user gave, and is a
 * warning for a file found beside the spectra.
 */
#include "cli/run_features.h"

#include <filesystem>
#include <system_error>

#include "common/input_error.h"
#include "output/summary_text.h"

namespace tessaline::search {

RunFeatures attachFeatures(const std::string& given, bool none, const std::string& spectraPath,
                           std::vector<SearchSpectrum>& spectra) {
  RunFeatures features;
  if (none) return features;
  const std::string path = given.empty() ? featurePathBeside(spectraPath) : given;
  std::error_code error;
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing. A given path skips this test, so a missing one is left to readFeatureFile.
  if (given.empty() && !std::filesystem::is_regular_file(path, error)) return features;
  FeatureFile file;
  try {
    file = readFeatureFile(path);
  } catch (const InputError& fault) {
    if (!given.empty()) {
      features.error = fault.what();
      return features;
    }
    features.warnings.push_back(std::string(fault.what()) + "; the spectra are searched without features");
    return features;
  }
  // Set after the read has succeeded: printSummary takes a non-empty path as the sign that there
  // are links to report.
  features.path = path;
  if (!file.skipped.empty()) {
    const SkippedInput& first = file.skipped.front();
    std::string text = "line read past: " + first.reason;
    // One warning covers the skipped lines: with three of them it gives the first one's place and
    // reason, then "2 more lines read past".
    if (file.skipped.size() > 1) text += "; " + counted(file.skipped.size() - 1, "more line", "more lines") + " read past";
    features.warnings.push_back(locatedMessage(path, first.line, text));
  }
  features.links = linkFeatures(spectra, file);
  return features;
}

std::string featureSummary(const RunFeatures& features, std::size_t spectra) {
  return std::to_string(features.links.spectraLinked) + " of " + counted(spectra, "spectrum", "spectra") +
         " linked to an MS1 feature (" + std::filesystem::path(features.path).filename().string() + ")";
}

}  // namespace tessaline::search
