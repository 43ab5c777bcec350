/*
 * Splits a block range at its first dash and accepts plain decimal digits on both sides, so "3-7"
 * gives 3 and 7 while "-7" and "3-7-9" give nothing.
 */
#include "cli/block_range.h"

#include <string>

namespace tessaline::search {

std::optional<std::pair<std::size_t, std::size_t>> parseBlockRange(const std::string& text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  auto number = [](const std::string& digits) -> std::optional<std::size_t> {
    // Fifteen digits fit an unsigned long long, so stoull cannot throw.
    if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoull(digits));
  };
  const auto first = number(text.substr(0, dash));
  const auto last = number(text.substr(dash + 1));
  if (!first || !last || *first < 1 || *last < *first) return std::nullopt;
  return std::make_pair(*first, *last);
}

}  // namespace tessaline::search
