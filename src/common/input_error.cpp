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

bool InputLines::next() {
  if (!std::getline(in_, text_)) {
    if (in_.bad()) throw InputError(name_, 0, "read error");
    return false;
  }
  ++number_;
  if (!text_.empty() && text_.back() == '\r') text_.pop_back();
  return true;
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
  std::string quoted(1, '\'');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      appendEscaped(quoted, byte);
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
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
