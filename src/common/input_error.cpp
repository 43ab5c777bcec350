#include "common/input_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tessaline {

InputError::InputError(const std::string& file, long line, const std::string& message)
    : std::runtime_error(locatedMessage(file, line, message)), file_(file), line_(line), message_(message) {}

std::string locatedMessage(const std::string& file, long line, const std::string& message) {
  if (line <= 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

// What one read of the stream takes at most; a longer line takes several.
constexpr std::size_t CHUNK_BYTES = std::size_t{1} << 16;
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// The bytes a line may hold beyond the bound before they are taken off: the
// carriage return of its line end, and on the first line a byte order mark.
constexpr std::size_t LINE_END_AND_MARK_BYTES = 1 + UTF8_BOM.size();

}  // namespace

InputLines::InputLines(std::istream& in, const std::string& name) : in_(in), name_(name), chunk_(CHUNK_BYTES, '\0') {}

bool InputLines::next() {
  if (!readLine()) return false;
  ++number_;
  if (number_ == 1 && text_.starts_with(UTF8_BOM)) text_.erase(0, UTF8_BOM.size());
  if (!text_.empty() && text_.back() == '\r') text_.pop_back();
  checkLine(text_);
  return true;
}

// Reads up to the next line feed, a chunk at a time, so that a line past the
// bound is refused once the bound is passed rather than read to its end.
// False when the input holds nothing more.
bool InputLines::readLine() {
  text_.clear();
  bool readAny = false;
  for (;;) {
    in_.getline(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    if (in_.bad()) throw InputError(name_, 0, "read error");
    const auto count = static_cast<std::size_t>(in_.gcount());
    readAny = readAny || count > 0;
    // getline takes the line feed and stops before the end of the input, or
    // fails with a full chunk, or stops at the end of the input.
    const bool lineFeed = !in_.fail() && !in_.eof();
    text_.append(chunk_.data(), lineFeed ? count - 1 : count);
    if (text_.size() > MAX_INPUT_LINE_BYTES + LINE_END_AND_MARK_BYTES) {
      // Too long whatever follows; its last byte may yet be the CR of a CR LF.
      ++number_;
      checkLine(std::string_view(text_).substr(0, text_.size() - 1));
    }
    if (lineFeed || in_.eof()) return readAny;
    in_.clear();
  }
}

// A carriage return left inside a line is told first: the line of a file
// with CR line ends is the whole file, and too long only for that.
void InputLines::checkLine(std::string_view line) const {
  if (line.find('\r') != std::string_view::npos)
    throw InputError(name_, number_, "lines end with CR only; convert the file to LF line ends");
  if (line.size() > MAX_INPUT_LINE_BYTES)
    throw InputError(name_, number_, "line longer than " + std::to_string(MAX_INPUT_LINE_BYTES) + " bytes");
}

std::ifstream openInputFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError(path, 0, "cannot open: Is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, 0, std::string("cannot open: ") + std::strerror(errno));
  return in;
}

namespace {

void appendEscaped(std::string& text, unsigned char byte) {
  static const char hex[] = "0123456789abcdef";
  text += "\\x";
  text += hex[byte >> 4];
  text += hex[byte & 0xf];
}

}  // namespace

std::string quotedForMessage(std::string_view text) {
  std::string_view shown = text;
  if (text.size() > MAX_QUOTED_BYTES) {
    // Back to the first byte of a UTF-8 character (at most three bytes), so
    // that no character is shown in part.
    std::size_t cut = MAX_QUOTED_BYTES;
    for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80; ++step) --cut;
    shown = text.substr(0, cut);
  }
  std::string quoted(1, '\'');
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      appendEscaped(quoted, byte);
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  if (shown.size() < text.size()) quoted.append("... (").append(std::to_string(text.size())).append(" bytes)");
  return quoted;
}

std::string quotedByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  std::string quoted(1, '\'');
  if (byte < 0x20 || byte >= 0x7f) {
    appendEscaped(quoted, byte);
  } else {
    quoted += c;
  }
  quoted += '\'';
  return quoted;
}

}  // namespace tessaline
