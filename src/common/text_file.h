// Text input shared by every reader: whole files split into lines of any length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/input_error.h"

namespace tessaline {

// A file that could be opened but is too large to hold in memory; file() is
// its path.
class FileTooLarge : public InputError {
 public:
  explicit FileTooLarge(const std::string& path) : InputError(path, 0, "not enough memory to read it") {}
};

struct TextLine {
  std::string text;         // the line without its line end; may hold any byte, NUL included
  std::string_view ending;  // "\n", "\r\n", or "" for a last line without a line feed
};

enum class ReadStatus { Ok, CannotOpen };

// Reads the file at path and splits it into lines. A line feed ends a line and a
// carriage return directly before it belongs to the line end; any other carriage
// return is an ordinary character. When the file ends with a line feed no empty
// line is added after it. A directory or a read error counts as a file that
// cannot be opened. Running out of memory throws FileTooLarge.
ReadStatus readTextLines(const std::string& path, std::vector<TextLine>& lines);

// The characters C's isspace() accepts in the "C" locale.
inline bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace tessaline
