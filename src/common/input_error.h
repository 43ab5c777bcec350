// The one failure of the input readers: a file that cannot be read, or whose
// text is broken, named with the line of the fault. Readers throw it; the front
// end that called them decides what to print and how to end.
#pragma once

#include <cstddef>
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

// The longest line an input may hold, its line end not counted. No msalign,
// FASTA or hits line comes near it (a whole protein on one FASTA line is some
// 40,000 letters), and it keeps an input without line feeds, such as
// /dev/zero, from being read whole into memory.
inline constexpr std::size_t MAX_INPUT_LINE_BYTES = std::size_t{1} << 20;

// The lines of an input, one at a time, each without its line end: a line feed,
// and a carriage return right before it. A UTF-8 byte order mark at the start
// of the input is dropped.
class InputLines {
 public:
  // `name` names the input in errors.
  InputLines(std::istream& in, const std::string& name);

  // Moves to the next line; false at the end of the input. Throws
  // "NAME: read error" for a failing read, "NAME:LINE: line longer than
  // 1048576 bytes" for a line past MAX_INPUT_LINE_BYTES, and "NAME:LINE:
  // lines end with CR only; ..." for a carriage return inside a line, as
  // files with the old Mac line ends hold.
  bool next();

  const std::string& text() const { return text_; }
  long number() const { return number_; }  // from 1
  const std::string& name() const { return name_; }

 private:
  bool readLine();
  void checkLine(std::string_view line) const;

  std::istream& in_;
  std::string name_;
  std::string text_;
  std::string chunk_;  // what one read of the stream holds
  long number_ = 0;
};

// The most bytes of a text that quotedForMessage shows.
inline constexpr std::size_t MAX_QUOTED_BYTES = 60;

// Text from a file put between single quotes for a message, with control bytes
// (a NUL, a carriage return) written as \xNN so that the message stays one
// printable line. A text longer than MAX_QUOTED_BYTES is cut there (at the
// start of a UTF-8 character) and followed by "..." and its length:
// 'MKVLAAGIV...' (250000 bytes).
std::string quotedForMessage(std::string_view text);

// One byte between single quotes, written as \xNN unless it is printable ASCII.
std::string quotedByte(char c);

}  // namespace tessaline
