/*
 * Builds the short texts that summaries and warnings are put together from. Skipped inputs are
 * first grouped by kind, and both the bracketed counts and the warning lines are made from those
 * groups. The cut-off text likewise serves on its own and as the end of the small-run sentence.
 */
#include "output/summary_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/input_error.h"

namespace tessaline::search {

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The groups point into `skipped`, so they hold only while that vector lives unchanged. Kinds A,
// B, A give A with 2 and B with 1.
std::vector<SkippedKind> skippedByKind(const std::vector<SkippedInput>& skipped) {
  std::vector<SkippedKind> kinds;
  for (const SkippedInput& item : skipped) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const SkippedKind& kind) { return kind.first->kind == item.kind; });
    // A new kind starts at 0 because the line below counts this item too. insert returns a fresh
    // iterator, as growing the vector may invalidate the old one.
    if (it == kinds.end()) it = kinds.insert(kinds.end(), SkippedKind{&item, 0});
    ++it->count;
  }
  return kinds;
}

// " (2 without peaks, 1 not ETD or ECD)", or nothing.
std::string skippedKinds(const std::vector<SkippedInput>& skipped) {
  std::string text;
  for (const SkippedKind& kind : skippedByKind(skipped))
    text += (text.empty() ? " (" : ", ") + std::to_string(kind.count) + " " + kind.first->kind;
  return text.empty() ? text : text + ")";
}

std::vector<std::string> skippedWarnings(const std::string& file, const std::vector<SkippedInput>& skipped,
                                         const char* what, const char* whats) {
  std::vector<std::string> lines;
  for (const SkippedKind& kind : skippedByKind(skipped)) {
    const SkippedInput& first = *kind.first;
    std::string text = std::string(what) + " " + first.name + " skipped: " + first.reason;
    // The first item is already named in the line, so only the others are counted: a count of 2
    // gives "1 more" with the singular `what`.
    if (kind.count > 1) {
      const std::size_t more = kind.count - 1;
      text += "; " + std::to_string(more) + " more " + (more == 1 ? what : whats) + " " + first.kind;
    }
    lines.push_back(locatedMessage(file, first.line, text));
  }
  return lines;
}

std::string ptmNames(const std::vector<PtmDefinition>& ptms, std::size_t maxNames) {
  std::string text;
  for (std::size_t i = 0; i < ptms.size(); ++i) {
    // Tested before a name is added, so a list of exactly maxNames is written whole, without "and
    // 0 more".
    if (i == maxNames) return text + " and " + std::to_string(ptms.size() - i) + " more";
    if (i > 0) text += ", ";
    text += ptms[i].name;
  }
  return text;
}

namespace {

// As a stream writes a double by default: "0.01", "1e-05".
std::string shortNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

std::string cutOffText(const CutOff& cutOff) {
  return std::string(cutOff.byEValue ? "E-value <= " : "q-value <= ") + shortNumber(cutOff.value);
}

std::string smallRunSentence(const CutOff& cutOff) {
  if (!cutOff.smallRun) return "";
  return "The run is too small for an FDR of " + shortNumber(cutOff.fdr) + " (" +
         counted(cutOff.spectraWithTargetHit, "spectrum", "spectra") + " with a target hit, fewer than " +
         std::to_string(fewestSpectraFor(cutOff.fdr)) + "): identified means " + cutOffText(cutOff) + ".";
}

std::string lineText(std::string sentence) {
  // Only an ASCII capital is changed, whatever the locale; an empty sentence or one starting with
  // a digit comes back as it was.
  if (!sentence.empty() && sentence[0] >= 'A' && sentence[0] <= 'Z') sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
  return sentence;
}

std::string commandLineText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace tessaline::search
