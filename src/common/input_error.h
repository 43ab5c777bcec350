// The one failure of the input readers: a file that cannot be read, or whose
// text is broken, named with the line of the fault. Readers throw it; the front
// end that called them decides what to print and how to end.
#pragma once

#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessaline {

class InputError : public std::runtime_error {
 public:
  // line is 1-based; 0 when the fault belongs to the file as a whole.
  InputError(const std::string& file, long line, const std::string& message);

  const std::string& file() const { return file_; }
  long line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  long line_;
  std::string message_;
};

// "FILE:LINE: message", or "FILE: message" when line is 0.
std::string locatedMessage(const std::string& file, long line, const std::string& message);

// Opens path for reading, byte for byte. A path that cannot be opened, a
// directory included, throws "PATH: cannot open: REASON".
std::ifstream openInputFile(const std::string& path);

// The lines of an input, one at a time, each without its line end: a line feed,
// and a carriage return right before it.
class InputLines {
 public:
  // `name` names the input in errors.
  InputLines(std::istream& in, const std::string& name) : in_(in), name_(name) {}

  // Moves to the next line; false at the end of the input. A failing read
  // throws "NAME: read error".
  bool next();

  const std::string& text() const { return text_; }
  long number() const { return number_; }  // from 1
  const std::string& name() const { return name_; }

 private:
  std::istream& in_;
  std::string name_;
  std::string text_;
  long number_ = 0;
};

// Text from a file put between single quotes for a message, with control bytes
// (a NUL, a carriage return) written as \xNN so that the message stays one
// printable line.
std::string quotedForMessage(std::string_view text);

// One byte between single quotes, written as \xNN unless it is printable ASCII.
std::string quotedByte(char c);

}  // namespace tessaline
