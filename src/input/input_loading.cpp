#include "input/input_loading.h"

#include <algorithm>

#include "input/msalign_reader.h"

namespace tessaline::search {
namespace {

bool isElectronActivation(const std::string& activation) {
  std::string upper = activation;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper == "ETD" || upper == "ECD" || upper.empty();
}

}  // namespace

LoadedSpectra loadSpectra(const std::string& path, std::size_t firstBlock, std::size_t endBlock) {
  LoadedSpectra loaded;
  std::ifstream in = openInputFile(path);
  msalign::MsalignReader reader(in, path);
  for (msalign::Spectrum block; reader.next(block);) {
    const std::size_t index = loaded.blocks++;
    if (index < firstBlock || index >= endBlock) continue;
    std::string reason;
    std::string kind;
    if (block.peaks.empty()) {
      reason = "no peaks";
      kind = "without peaks";
    } else if (block.precursorMasses.empty()) {
      reason = "no precursor mass";
      kind = "without precursor mass";
    } else if (!isElectronActivation(block.activation)) {
      reason = "activation " + block.activation + ", not ETD or ECD";
      kind = "not ETD or ECD";
    }
    if (!reason.empty()) {
      loaded.skipped.push_back({block.id, block.beginLine, reason, kind});
      loaded.skippedBlocks.push_back(index);
      continue;
    }
    SearchSpectrum spectrum;
    spectrum.order = loaded.spectra.size();
    spectrum.id = block.id;
    spectrum.scans = block.scans;
    spectrum.precursorMasses = block.precursorMasses;
    for (const msalign::Peak& peak : block.peaks) {
      if (peak.mass > 0.0) spectrum.peaks.push_back({peak.mass, static_cast<float>(peak.intensity)});
    }
    std::stable_sort(spectrum.peaks.begin(), spectrum.peaks.end(),
                     [](const Peak& a, const Peak& b) { return a.mass < b.mass; });
    loaded.spectra.push_back(std::move(spectrum));
    loaded.spectrumBlocks.push_back(index);
  }
  return loaded;
}

std::vector<PtmDefinition> readSearchPtms(const std::string& path, const Config& config) {
  std::ifstream probe = openInputFile(path);  // a clear error for a file that cannot be read
  Config reader = config;
  reader.readPtmFile(path);
  return reader.ptms;
}

}  // namespace tessaline::search
