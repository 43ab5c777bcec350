#include "input/input_loading.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "input/msalign_checks.h"
#include "input/msalign_reader.h"

namespace tessaline::search {
namespace {

bool isElectronActivation(const std::string& activation) {
  std::string upper = activation;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper == "ETD" || upper == "ECD" || upper.empty();
}

// The reason the search cannot use a block, as a fault; none when it can.
std::optional<msalign::BlockFault> skipReason(const msalign::Spectrum& block) {
  if (auto fault = searchFaultOf(block)) return fault;
  if (!isElectronActivation(block.activation)) {
    const msalign::HeaderField* field = block.field("ACTIVATION");
    return msalign::BlockFault{field != nullptr ? field->line : block.beginLine, "not ETD or ECD",
                               "activation " + quotedForMessage(block.activation) + ", not ETD or ECD"};
  }
  return std::nullopt;
}

void countUnknownKeys(const msalign::Spectrum& block, std::vector<UnknownKey>& unknown) {
  std::vector<std::string_view> seen;  // this block's, so that a block counts once per key
  for (const msalign::HeaderField& field : block.header) {
    if (isKnownMsalignKey(field.key) || std::find(seen.begin(), seen.end(), field.key) != seen.end()) continue;
    seen.push_back(field.key);
    auto it = std::find_if(unknown.begin(), unknown.end(), [&](const UnknownKey& k) { return k.key == field.key; });
    if (it == unknown.end()) it = unknown.insert(unknown.end(), UnknownKey{field.key, field.line, 0});
    ++it->blocks;
  }
}

SearchSpectrum searchSpectrumOf(const msalign::Spectrum& block, std::size_t order, const std::string& fileName) {
  SearchSpectrum spectrum;
  spectrum.order = order;
  spectrum.id = block.id;
  spectrum.scans = block.scans;
  const msalign::HeaderField* file = block.field("FILE_NAME");
  spectrum.file = file != nullptr && !file->value.empty() ? file->value : fileName;
  if (const msalign::HeaderField* time = block.field("RETENTION_TIME")) spectrum.retentionTime = time->value;
  spectrum.precursorMasses = block.precursorMasses;
  spectrum.precursorDetails = precursorDetailsOf(block);
  spectrum.peaks = searchPeaksOf(block);
  return spectrum;
}

}  // namespace

LoadedSpectra loadSpectra(const std::string& path, std::size_t firstBlock, std::size_t endBlock) {
  LoadedSpectra loaded;
  std::ifstream in = openInputFile(path);
  msalign::MsalignReader reader(in, path, nullptr, MAX_PEAKS);
  const std::string fileName = std::filesystem::path(path).filename().string();
  for (msalign::Spectrum block; reader.next(block);) {
    const std::size_t index = loaded.blocks++;
    countUnknownKeys(block, loaded.unknownKeys);
    const std::optional<msalign::BlockFault> fault = skipReason(block);
    if (!fault) ++loaded.usableBlocks;
    if (index < firstBlock || index >= endBlock) continue;
    if (fault) {
      loaded.skipped.push_back({block.id, fault->line, fault->message, fault->kind});
      loaded.skippedBlocks.push_back(index);
      continue;
    }
    loaded.spectra.push_back(searchSpectrumOf(block, loaded.spectra.size(), fileName));
    loaded.spectrumBlocks.push_back(index);
  }
  return loaded;
}

}  // namespace tessaline::search
