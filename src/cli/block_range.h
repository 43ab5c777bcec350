// Which blocks (BEGIN IONS .. END IONS) of an msalign file a shard searches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace tessaline::search {

// "FIRST-LAST", 1 <= FIRST <= LAST, both counted from 1: the pair, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> parseBlockRange(const std::string& text);

}  // namespace tessaline::search
