// Files written whole or not at all: the text goes to a temporary file in the
// same folder, which is renamed over the final name once it is complete.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tessaline::search {

// Writes the file through `write`; returns an empty string on success,
// otherwise what went wrong (the final file is then untouched).
std::string writeFileWhole(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace tessaline::search
