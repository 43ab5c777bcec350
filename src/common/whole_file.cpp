#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <streambuf>
#include <vector>

namespace tessaline {
namespace {

namespace fs = std::filesystem;

// A stream buffer that writes to a file descriptor and keeps the first error.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    if (error_ != 0) return false;
    for (const char* next = pbase(); next < pptr();) {
      const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        return false;
      }
      next += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Makes a new file next to target, only if no file has its name yet; its
// descriptor, or -1 with errno set. `temporary` is the last name tried.
int createTemporary(const std::string& target, std::string& temporary) {
  const fs::path path(target);
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char number[8];
    std::snprintf(number, sizeof number, "%06u", static_cast<unsigned>(random() % 1000000));
    std::string name(1, '.');
    name.append(path.filename().string()).append(".tmp").append(number);
    temporary = fs::path(path).replace_filename(name).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Closes and removes the temporary file unless it became the target.
class Temporary {
 public:
  Temporary(int fd, const std::string& path) : fd_(fd), path_(path) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  // The error of closing it, or 0.
  int close() {
    const int closed = ::close(fd_);
    fd_ = -1;
    return closed == 0 ? 0 : errno;
  }
  void keep() { kept_ = true; }

 private:
  int fd_;
  const std::string path_;
  bool kept_ = false;
};

}  // namespace

std::string WholeFileFault::describe() const {
  switch (step) {
    case Step::None:
      return "";
    case Step::Create:
      return "cannot create " + temporary + ": " + error.message();
    case Step::Write:
      return "cannot write " + temporary;
    case Step::Replace:
      if (temporary.empty()) return "cannot write " + target + ": " + error.message();
      return "cannot rename " + temporary + " to " + target + ": " + error.message();
  }
  return "";
}

WholeFileFault writeWholeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  WholeFileFault fault;
  fault.target = path;
  const auto failed = [&fault](WholeFileFault::Step step, int code) {
    fault.step = step;
    fault.error = std::error_code(code, std::generic_category());
    return fault;
  };

  // rename() would refuse a folder too, but only after the whole text is written.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return failed(WholeFileFault::Step::Replace, EISDIR);

  const int fd = createTemporary(path, fault.temporary);
  if (fd < 0) return failed(WholeFileFault::Step::Create, errno);
  Temporary temporary(fd, fault.temporary);

  int error = 0;
  {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    error = buffer.error();
    if (error == 0 && !out) error = EIO;  // the stream failed, though no write did
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  const int closeError = temporary.close();
  if (error == 0) error = closeError;
  if (error != 0) return failed(WholeFileFault::Step::Write, error);

  if (::rename(fault.temporary.c_str(), path.c_str()) != 0) return failed(WholeFileFault::Step::Replace, errno);
  temporary.keep();
  return fault;
}

}  // namespace tessaline
