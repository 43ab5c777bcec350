/*
 * Decides whether one msalign block can be searched and turns an accepted block into the precursor
 * details and peaks the search works with. searchFaultOf runs the precursor, peak and detail
 * checks in turn and stops at the first fault. The two conversions, precursorDetailsOf and
 * searchPeaksOf, check no values themselves, so they belong after a block has passed. Nothing is
 * kept between calls: each result depends only on the block or text given.
 */
#include "input/msalign_checks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "common/input_error.h"
#include "common/number_scan.h"

namespace tessaline::search {
namespace {

using msalign::BlockFault;

constexpr const char* UNREADABLE = "with an unreadable value";
// Shared by the precursor and peak checks, so both are counted under one kind; the message tells
// them apart.
constexpr const char* OUT_OF_RANGE = "with a mass out of range";

// The precursor details, in the order the tables list them.
constexpr std::array<std::string_view, 4> PRECURSOR_KEYS = {"PRECURSOR_CHARGE", "PRECURSOR_MZ",
                                                            "PRECURSOR_INTENSITY", "PRECURSOR_FEATURE_ID"};

// Written as two conditions that must hold, so a NaN, which fails every comparison, counts as out
// of range.
bool inMassRange(double mass) { return mass > 0.0 && mass <= MAX_MASS; }

// Six significant digits, for messages only: 12345.678 reads as 12345.7.
std::string massText(double mass) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", mass);
  return buffer;
}

// The ':'-separated items of a value, trimmed of blanks.
std::vector<std::string_view> itemsOf(std::string_view text) {
  // The items are views into the caller's text and must not outlive it. Empty items are kept,
  // because position ties an item to its precursor: "10: 12:" gives "10", "12" and "", and an
  // empty text gives one empty item.
  std::vector<std::string_view> items;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    std::string_view item = text.substr(start, colon == std::string_view::npos ? colon : colon - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    items.push_back(item);
    if (colon == std::string_view::npos) return items;
    start = colon + 1;
  }
}

std::optional<BlockFault> precursorFault(const msalign::Spectrum& block) {
  const std::vector<double>& masses = block.precursorMasses;
  const msalign::HeaderField* field = block.field("PRECURSOR_MASS");
  // An absent key has no line of its own, so the fault then points at BEGIN IONS.
  const long line = field != nullptr ? field->line : block.beginLine;
  if (masses.empty()) {
    return BlockFault{line, "without precursor mass",
                      field == nullptr ? "no PRECURSOR_MASS" : "PRECURSOR_MASS is empty (no precursor found)"};
  }
  // Comes before the range check, which would also refuse 0 but under the less telling
  // out-of-range kind. One zero among several masses is enough to refuse the block.
  if (std::find(masses.begin(), masses.end(), 0.0) != masses.end())
    return BlockFault{line, "with precursor mass 0", "PRECURSOR_MASS is 0 (no precursor found)"};
  if (masses.size() > MAX_PRECURSORS) {
    return BlockFault{line, "with too many precursors",
                      std::to_string(masses.size()) + " precursors, more than the " + std::to_string(MAX_PRECURSORS) +
                          " a spectrum may hold"};
  }
  for (const double mass : masses) {
    if (!inMassRange(mass)) {
      return BlockFault{line, OUT_OF_RANGE,
                        "precursor mass " + massText(mass) + " Da is outside (0, " + massText(MAX_MASS) + "]"};
    }
  }
  return std::nullopt;
}

std::optional<BlockFault> peakFault(const msalign::Spectrum& block) {
  if (block.peaks.empty()) return BlockFault{block.beginLine, "without peaks", "no peaks"};
  for (const msalign::Peak& peak : block.peaks) {
    if (!inMassRange(peak.mass)) {
      // A peak does not record its line, so peak faults point at the start of the block.
      return BlockFault{block.beginLine, OUT_OF_RANGE,
                        "peak mass " + massText(peak.mass) + " Da is outside (0, " + massText(MAX_MASS) + "]"};
    }
    // The upper bound is float's because searchPeaksOf stores intensities as float. An intensity
    // of exactly 0 passes.
    if (peak.intensity < 0.0 || peak.intensity > std::numeric_limits<float>::max()) {
      return BlockFault{block.beginLine, "with an intensity out of range",
                        "peak intensity " + quotedForMessage(peak.intensityText) + " is negative or too large"};
    }
  }
  return std::nullopt;
}

std::optional<BlockFault> detailsFault(const msalign::Spectrum& block) {
  if (const msalign::HeaderField* time = block.field("RETENTION_TIME")) {
    if (std::string fault = detailFault(time->key, time->value); !fault.empty())
      return BlockFault{time->line, UNREADABLE, fault};
  }
  for (const std::string_view key : PRECURSOR_KEYS) {
    const msalign::HeaderField* field = block.field(key);
    if (field == nullptr || field->value.empty()) continue;
    // Only the items are checked here, not how many there are. An empty item passes, so "2::3" is
    // accepted as a charge list; a list of the wrong length is dealt with in precursorDetailsOf.
    const std::vector<std::string_view> items = itemsOf(field->value);
    for (const std::string_view item : items) {
      if (std::string fault = detailFault(key, item); !fault.empty()) return BlockFault{field->line, UNREADABLE, fault};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string detailFault(std::string_view key, std::string_view text) {
  if (text.empty()) return {};
  double number = 0.0;
  int whole = 0;
  bool ok = true;
  const char* rule = "";
  if (key == "PRECURSOR_CHARGE") {
    // The number is compared only once the read has succeeded.
    ok = readWholeInt(text, whole) && whole > 0;
    rule = "a whole number above 0";
  } else if (key == "PRECURSOR_MZ") {
    ok = readWholeDouble(text, number) && number > 0.0;
    rule = "a number above 0";
  } else if (key == "PRECURSOR_INTENSITY" || key == "RETENTION_TIME" || key == "FEATURE_INTENSITY" ||
             key == "FEATURE_APEX_TIME") {
    ok = readWholeDouble(text, number) && number >= 0.0;
    rule = "a number, 0 or more";
  } else {  // PRECURSOR_FEATURE_ID: an identifier, copied as it is
    // A colon would split the identifier in two when a list is read back by its separators.
    ok = text.find_first_of("\t\n\r:") == std::string_view::npos;
    rule = "one identifier";
  }
  return ok ? std::string() : std::string(key) + " is not " + rule + ": " + quotedForMessage(text);
}

std::optional<BlockFault> searchFaultOf(const msalign::Spectrum& block) {
  // The reader's fault goes first, since the values behind the later checks may be incomplete in
  // such a block, for instance when peaks beyond the limit were dropped.
  if (block.fault) return block.fault;
  if (auto fault = precursorFault(block)) return fault;
  if (auto fault = peakFault(block)) return fault;
  return detailsFault(block);
}

std::vector<PrecursorDetails> precursorDetailsOf(const msalign::Spectrum& block) {
  std::vector<PrecursorDetails> details(block.precursorMasses.size());
  for (std::size_t k = 0; k < PRECURSOR_KEYS.size(); ++k) {
    const msalign::HeaderField* field = block.field(PRECURSOR_KEYS[k]);
    if (field == nullptr || field->value.empty()) continue;
    const std::vector<std::string_view> items = itemsOf(field->value);
    // With two masses, a charge list "10:12" is shared out as 10 and 12, while a lone m/z "800.5"
    // leaves that detail empty for both.
    if (items.size() != details.size()) continue;  // which item is whose cannot be told
    for (std::size_t i = 0; i < details.size(); ++i) {
      // The slots must stand in the order of PRECURSOR_KEYS, as k indexes both; reordering one
      // alone would put values in the wrong fields.
      std::string* slots[] = {&details[i].charge, &details[i].mz, &details[i].intensity, &details[i].featureId};
      *slots[k] = items[i];
    }
  }
  return details;
}

bool isKnownMsalignKey(std::string_view key) {
  // The size must follow the list: one set too large would leave empty entries at the end, and an
  // empty key would then count as known.
  static constexpr std::array<std::string_view, 23> KNOWN = {
      "ID",           "SPECTRUM_ID",          "FRACTION_ID",           "FILE_NAME",          "TITLE",
      "SCANS",        "RETENTION_TIME",       "LEVEL",                 "ACTIVATION",         "MS_ONE_ID",
      "MS_ONE_SCAN",  "PRECURSOR_WINDOW_BEGIN", "PRECURSOR_WINDOW_END", "PRECURSOR_MZ",      "PRECURSOR_CHARGE",
      "PRECURSOR_MASS", "PRECURSOR_INTENSITY", "PRECURSOR_FEATURE_ID", "DECONVOLUTED_MASS_NUMBER",
      "NOISE_INTENSITY", "PRECURSOR_QSCORE",   "PRECURSOR_SNR",         "TARGET_DECOY"};
  return std::find(KNOWN.begin(), KNOWN.end(), key) != KNOWN.end();
}

std::vector<Peak> searchPeaksOf(const msalign::Spectrum& block) {
  std::vector<std::pair<double, double>> peaks;  // mass, intensity
  peaks.reserve(block.peaks.size());
  for (const msalign::Peak& peak : block.peaks) peaks.emplace_back(peak.mass, peak.intensity);
  // Brings equal masses together for the merge below and gives the ascending order that a binary
  // search such as PeakMatcher's needs. Being stable, it adds up equal masses in file order.
  std::stable_sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Peak> merged;
  merged.reserve(peaks.size());
  double intensity = 0.0;
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    intensity += peaks[i].second;
    // Holds the sum until the last peak of a run of equal masses: (500.1, 3), (200, 1), (500.1, 4)
    // become (200, 1), (500.1, 7). Equality is exact, so masses that differ in the last digit stay
    // apart.
    if (i + 1 < peaks.size() && peaks[i + 1].first == peaks[i].first) continue;
    const double largest = std::numeric_limits<float>::max();
    // Intensities that each fit a float can add up to more than one holds, so the sum, kept in
    // double, is capped before it is narrowed.
    merged.push_back({peaks[i].first, static_cast<float>(std::min(intensity, largest))});
    intensity = 0.0;
  }
  return merged;
}

}  // namespace tessaline::search
