/*
 * Loads a file into one string, then cuts that string into lines at its line feeds. Both steps run
 * under one handler, so running out of memory in either surfaces as the same exception.
 */
#include "common/text_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <new>

namespace tessaline {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

ReadStatus readWholeFile(const std::string& path, std::string& content) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return ReadStatus::CannotOpen;
  struct stat info{};
  if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return ReadStatus::CannotOpen;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    content.append(buffer, got);
    // A short read means end of file or an error, which ferror tells apart; a file of exactly
    // 65536 bytes needs a second read, yielding 0.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return ReadStatus::CannotOpen;
  return ReadStatus::Ok;
}

void splitLines(const std::string& content, std::vector<TextLine>& lines) {
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t feed = content.find('\n', start);
    if (feed == std::string::npos) {
      lines.push_back({content.substr(start), ""});
      break;
    }
    std::size_t end = feed;
    std::string_view ending = "\n";
    // In "a\r\n\nb" the first feed is at 2 and end drops to 1, leaving "a"; the second line is
    // empty, so end > start skips the test.
    if (end > start && content[end - 1] == '\r') {
      --end;
      ending = "\r\n";
    }
    lines.push_back({content.substr(start, end - start), ending});
    start = feed + 1;
  }
}

}  // namespace

ReadStatus readTextLines(const std::string& path, std::vector<TextLine>& lines) {
  lines.clear();
  try {
    std::string content;
    const ReadStatus status = readWholeFile(path, content);
    if (status != ReadStatus::Ok) return status;
    splitLines(content, lines);
  } catch (const std::bad_alloc&) {
    // Lines already split are dropped, so the caller never sees part of a file.
    lines.clear();
    lines.shrink_to_fit();
    throw FileTooLarge(path);
  }
  return ReadStatus::Ok;
}

}  // namespace tessaline
