#include "cli/study_proteoforms.h"

namespace tessaline::search {

void writeStudyProteoformTable(const std::vector<shard::MergedRun>& runs, const std::vector<std::string>& folders,
                               const ResultContext& context, std::ostream& out) {
  // One run of every run's spectra, each ID prefixed with its run's folder
  // (the table reads nothing else of them), and their results pointing at
  // them.
  std::vector<SearchSpectrum> spectra;
  std::vector<SpectrumResult> results;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::size_t offset = spectra.size();
    for (const SearchSpectrum& spectrum : runs[r].spectra) {
      spectra.emplace_back();
      spectra.back().id = folders[r] + ':' + spectrum.id;
    }
    for (const SpectrumResult& result : runs[r].results) {
      results.push_back(result);
      if (results.back().best) results.back().best->spectrum += offset;
    }
  }
  const ResultContext study{spectra, context.proteins, context.ptms, context.settings, context.cutOff};
  writeProteoformTable(study, results, out);
}

}  // namespace tessaline::search
