/*
 * Fills and closes a hidden sibling of the target before renaming it into place. openTemporary
 * signals failure with a null pointer and leaves the cause in errno for writeFileAtomically to
 * report. Reported failures leave through fail, which throws, so the temporary file has to be
 * removed before that call.
 */
#include "atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "tool_error.h"

namespace msalign {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw ToolError(BAD_INPUT, located(path, 0, what));
}

// Opens a new file next to `target` ("x": it must not exist yet).
std::FILE* openTemporary(const fs::path& target, fs::path& temporary) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    std::string name(1, '.');
    name.append(target.filename().string()).append(".tmp").append(std::to_string(random() % 1000000));
    temporary.replace_filename(name);
    errno = 0;
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
    // Only a name collision is worth another draw; errno was cleared above, so EEXIST can come
    // only from this fopen.
    if (errno != EEXIST) break;
  }
  return nullptr;
}

}  // namespace

void writeFileAtomically(const std::string& path, const std::string& text) {
  const fs::path target(path);
  std::error_code ec;
  if (fs::is_directory(target, ec)) fail(path, "cannot write: Is a directory");
  fs::path temporary;
  std::FILE* file = openTemporary(target, temporary);
  if (file == nullptr) fail(path, std::string("cannot write: ") + std::strerror(errno));

  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Saved now because fclose, which flushes buffered bytes and can itself fail, may overwrite
  // errno.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int code = written ? errno : writeErrno;
    fs::remove(temporary, ec);
    fail(path, std::string("cannot write: ") + std::strerror(code));
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    // Copied first because remove reuses ec.
    const std::string reason = ec.message();
    fs::remove(temporary, ec);
    fail(path, "cannot write: " + reason);
  }
}

}  // namespace msalign
