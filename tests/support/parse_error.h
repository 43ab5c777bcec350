// The message a peptide string that cannot be parsed stops the run with.
#pragma once

#include <cstddef>
#include <string>

namespace tessaline::testing {

// The four lines of a parse error: the header, the text, a caret under the
// offending column, the reason.
inline std::string parseError(const std::string& text, std::size_t column, const std::string& reason) {
  return "Error parsing peptide string!\n" + text + "\n" + std::string(column, ' ') + "^\n" + reason + "\n";
}

}  // namespace tessaline::testing
