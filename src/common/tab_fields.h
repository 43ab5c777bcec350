// The fields of a tab-separated line.
#pragma once

#include <string_view>
#include <vector>

namespace tessaline {

// The line's fields, as views into it: one more than it has tabs, empty ones
// included.
inline void splitTabFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace tessaline
