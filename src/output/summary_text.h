// Pieces of the summaries the tools write on standard error and into
// settings.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "confidence/identified.h"
#include "input/search_inputs.h"

namespace tessaline::search {

// "1 spectrum", "2 spectra".
std::string counted(std::uint64_t count, const char* one, const char* many);

// " (2 without peaks, 1 not ETD or ECD)": how many were left out for each
// reason, in the order first met; nothing when none was.
std::string skippedKinds(const std::vector<SkippedInput>& skipped);

// Skipped inputs grouped by kind, in the order first met: the first of each
// kind, and how many were skipped for it.
struct SkippedKind {
  const SkippedInput* first = nullptr;
  std::size_t count = 0;
};
std::vector<SkippedKind> skippedByKind(const std::vector<SkippedInput>& skipped);

// One warning line per kind: "FILE:LINE: spectrum 17 skipped: REASON", then,
// when others of its kind follow, "; 41 more spectra without precursor mass".
// `what` and `whats` name one item and several ("spectrum", "spectra").
std::vector<std::string> skippedWarnings(const std::string& file, const std::vector<SkippedInput>& skipped,
                                         const char* what, const char* whats);

// "Acetyl_K, Methyl, Phospho": the names of the PTMs, in their order; "" for
// none. Past maxNames of them, the rest are counted: "A, B and 298 more".
std::string ptmNames(const std::vector<PtmDefinition>& ptms, std::size_t maxNames = SIZE_MAX);

// The most PTM names a line of the summary shows.
inline constexpr std::size_t SUMMARY_PTM_NAMES = 12;

// What the identifications of a run pass: "q-value <= 0.01", "E-value <= 1e-05".
std::string cutOffText(const CutOff& cutOff);

// For a run too small for its FDR, the sentence that says so and what is
// identified instead ("The run is too small for an FDR of 0.01 (3 spectra
// with a target hit, fewer than 100): identified means E-value <= 0.01."); ""
// for any other run.
std::string smallRunSentence(const CutOff& cutOff);

// A sentence as a line of a summary goes on after "tool: ": its first letter
// in lower case.
std::string lineText(std::string sentence);

// The command line as given, its words joined by spaces.
std::string commandLineText(int argc, const char* const* argv);

}  // namespace tessaline::search
