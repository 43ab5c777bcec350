/*
 * Turns msalign blocks into search spectra in one pass over the file. Every block the reader
 * delivers is counted, has its unknown keys noted and is tested for use; those inside the
 * requested range then end up either as a spectrum or as a skipped entry with its reason. The
 * index lists grow together with the spectra and the skipped entries, so equal positions belong
 * together.
 */
#include "input/input_loading.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "input/msalign_checks.h"
#include "input/msalign_reader.h"

namespace tessaline::search {
namespace {

// The activation the search reads a block as, or why it cannot: none given
// (and none set for the run), or one it does not know.
std::optional<msalign::BlockFault> activationOf(const msalign::Spectrum& block, std::optional<Activation> setting,
                                                Activation& activation) {
  // A setting for the run wins outright: the block's own ACTIVATION is not looked at, even if it
  // is missing or unknown.
  if (setting) {
    activation = *setting;
    return std::nullopt;
  }
  const msalign::HeaderField* field = block.field("ACTIVATION");
  // Without the field there is no line to point at, so the start of the block is named.
  const long line = field != nullptr ? field->line : block.beginLine;
  if (block.activation.empty()) {
    return msalign::BlockFault{line, "without activation", "no ACTIVATION (--activation sets one for the run)"};
  }
  const std::optional<Activation> read = parseActivation(block.activation);
  if (!read) {
    return msalign::BlockFault{line, "of an unknown activation",
                               "activation " + quotedForMessage(block.activation) +
                                   ", not CID, HCD, ETD, ECD, EThcD, UVPD or MPD"};
  }
  activation = *read;
  return std::nullopt;
}

// The reason the search cannot use a block, as a fault; none when it can.
std::optional<msalign::BlockFault> skipReason(const msalign::Spectrum& block, std::optional<Activation> setting,
                                              Activation& activation) {
  // Faults in the data come first, so a block that also lacks an activation is reported for its
  // data. `activation` is set only when no fault is returned.
  if (auto fault = searchFaultOf(block)) return fault;
  return activationOf(block, setting, activation);
}

void countUnknownKeys(const msalign::Spectrum& block, std::vector<UnknownKey>& unknown) {
  std::vector<std::string_view> seen;  // this block's, so that a block counts once per key
  for (const msalign::HeaderField& field : block.header) {
    if (isKnownMsalignKey(field.key) || std::find(seen.begin(), seen.end(), field.key) != seen.end()) continue;
    seen.push_back(field.key);
    auto it = std::find_if(unknown.begin(), unknown.end(), [&](const UnknownKey& k) { return k.key == field.key; });
    // A new key starts at 0 blocks because the increment below counts this one. The iterator is
    // taken from insert, since growing the vector invalidates the old one.
    if (it == unknown.end()) it = unknown.insert(unknown.end(), UnknownKey{field.key, field.line, 0});
    ++it->blocks;
  }
}

SearchSpectrum searchSpectrumOf(const msalign::Spectrum& block, std::size_t order, const std::string& fileName,
                                Activation activation) {
  SearchSpectrum spectrum;
  spectrum.activation = activation;
  spectrum.order = order;
  spectrum.id = block.id;
  spectrum.scans = block.scans;
  const msalign::HeaderField* file = block.field("FILE_NAME");
  // An absent or empty FILE_NAME falls back to the name of the file being read.
  spectrum.file = file != nullptr && !file->value.empty() ? file->value : fileName;
  if (const msalign::HeaderField* time = block.field("RETENTION_TIME")) spectrum.retentionTime = time->value;
  spectrum.precursorMasses = block.precursorMasses;
  spectrum.precursorDetails = precursorDetailsOf(block);
  spectrum.peaks = searchPeaksOf(block);
  return spectrum;
}

}  // namespace

LoadedSpectra loadSpectra(const std::string& path, std::optional<Activation> activation, std::size_t firstBlock,
                          std::size_t endBlock) {
  LoadedSpectra loaded;
  std::ifstream in = openInputFile(path);
  msalign::MsalignReader reader(in, path, nullptr, MAX_PEAKS);
  const std::string fileName = std::filesystem::path(path).filename().string();
  for (msalign::Spectrum block; reader.next(block);) {
    const std::size_t index = loaded.blocks++;
    countUnknownKeys(block, loaded.unknownKeys);
    // Just a starting value: skipReason overwrites it whenever it finds no fault, and a block with
    // a fault never uses it.
    Activation read = Activation::ETD;
    const std::optional<msalign::BlockFault> fault = skipReason(block, activation, read);
    if (!fault) ++loaded.usableBlocks;
    // This must not become a break at endBlock: the later blocks still have to be read and
    // counted.
    if (index < firstBlock || index >= endBlock) continue;
    if (fault) {
      loaded.skipped.push_back({block.id, fault->line, fault->message, fault->kind});
      loaded.skippedBlocks.push_back(index);
      continue;
    }
    // The order is the position among the kept spectra, not the block's index. With firstBlock 10
    // and block 10 skipped, block 11 gets order 0 and spectrumBlocks starts with 11.
    loaded.spectra.push_back(searchSpectrumOf(block, loaded.spectra.size(), fileName, read));
    loaded.spectrumBlocks.push_back(index);
  }
  return loaded;
}

}  // namespace tessaline::search
