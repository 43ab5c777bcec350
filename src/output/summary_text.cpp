#include "output/summary_text.h"

#include <algorithm>
#include <utility>

namespace tessaline::search {

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// " (2 without peaks, 1 not ETD or ECD)", or nothing.
std::string skippedKinds(const std::vector<SkippedInput>& skipped) {
  std::vector<std::pair<std::string, std::size_t>> kinds;
  for (const SkippedInput& item : skipped) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.first == item.kind; });
    if (it == kinds.end()) {
      kinds.emplace_back(item.kind, 1);
    } else {
      ++it->second;
    }
  }
  std::string text;
  for (const auto& [kind, count] : kinds) text += (text.empty() ? " (" : ", ") + std::to_string(count) + " " + kind;
  return text.empty() ? text : text + ")";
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
