#include "common/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <streambuf>

namespace tessaline {
namespace {

namespace fs = std::filesystem;

// A stream buffer that writes to a file descriptor and keeps the first error.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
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

// How far one target has gone. Each stage is recorded before its step is
// taken, and undoing a stage is harmless when its step was not taken: the
// undo of a signal handler cannot know whether the step it interrupted ran.
enum Stage : int {
  UNTOUCHED = 0,
  TEMPORARY = 1,  // the temporary file is (being) made: undo removes it
  ASIDE = 2,      // the old file is (being) moved aside: undo moves it back
  REPLACED = 3,   // the new file is (being) renamed to the target: undo removes a target that had no old file
};

struct Target {
  std::string path;
  std::string temporary;  // empty for a dropped file
  std::string aside;      // where the old file is moved
  bool wayBack = false;   // the old file is moved aside and a new target removed on undo
  bool hadOld = false;
  std::atomic<int> stage{UNTOUCHED};
};

// The set being committed, as an undo sees it. Its strings are in place
// before the stage that names them is recorded.
struct Commit {
  std::unique_ptr<Target[]> targets;
  std::size_t count = 0;
  std::vector<std::string> folders;  // to make, the outermost first
  std::atomic<std::size_t> foldersMade{0};
  std::atomic<bool> complete{false};  // every new file in place
};

std::atomic<Commit*> inProgress{nullptr};

// Async-signal-safe: unlink, rename and rmdir only.
void undo(Commit& commit) noexcept {
  for (std::size_t i = commit.count; i-- > 0;) {
    const Target& target = commit.targets[i];
    const int stage = target.stage;
    const bool aside = stage >= ASIDE && target.wayBack && target.hadOld;
    if (commit.complete) {
      if (aside) ::unlink(target.aside.c_str());
      continue;
    }
    if (stage >= REPLACED && target.wayBack && !target.hadOld) ::unlink(target.path.c_str());
    if (aside) ::rename(target.aside.c_str(), target.path.c_str());
    if (stage >= TEMPORARY && !target.temporary.empty()) ::unlink(target.temporary.c_str());
  }
  if (commit.complete) return;
  for (std::size_t i = commit.foldersMade; i-- > 0;) ::rmdir(commit.folders[i].c_str());
}

// A name beside `path`, ".NAME" + kind + six digits, that no file has yet.
std::string freeNameBeside(const std::string& path, const char* kind, std::mt19937_64& random) {
  const fs::path target(path);
  for (;;) {
    char number[8];
    std::snprintf(number, sizeof number, "%06u", static_cast<unsigned>(random() % 1000000));
    std::string name(1, '.');
    name.append(target.filename().string()).append(kind).append(number);
    std::string candidate = fs::path(target).replace_filename(name).string();
    struct stat status;
    if (::lstat(candidate.c_str(), &status) != 0) return candidate;
  }
}

bool isFolder(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A device, a pipe or a socket (or a link to one).
bool isSpecial(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
}

// The folders missing above the targets, the outermost first.
std::vector<std::string> missingFolders(const Commit& commit) {
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < commit.count; ++i) {
    std::vector<std::string> chain;
    for (fs::path folder = fs::path(commit.targets[i].path).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
      struct stat status;
      if (::lstat(folder.c_str(), &status) == 0) break;
      chain.push_back(folder.string());
      if (folder == folder.parent_path()) break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      bool known = false;
      for (const std::string& folder : missing) known = known || folder == *it;
      if (!known) missing.push_back(*it);
    }
  }
  return missing;
}

// Makes the temporary file of `target` and writes it; 0 or the error.
int writeTemporary(Target& target, const std::function<void(std::ostream&)>& write, std::mt19937_64& random) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    target.stage = UNTOUCHED;
    target.temporary = freeNameBeside(target.path, ".tmp", random);
    target.stage = TEMPORARY;
    fd = ::open(target.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    target.stage = UNTOUCHED;  // nothing of ours to remove
    return error;
  }
  int error = 0;
  try {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    error = buffer.error();
    if (error == 0 && !out) error = EIO;  // the stream failed, though no write did
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Puts the target's new file (or, for a dropped file, nothing) in place of
// the old one; 0 or the error.
int replace(Target& target, std::mt19937_64& random, bool keepWayBack) {
  struct stat status;
  target.hadOld = ::lstat(target.path.c_str(), &status) == 0;
  if (target.hadOld && S_ISDIR(status.st_mode)) return EISDIR;
  // A dropped file is taken away by moving it aside too.
  if (keepWayBack || target.temporary.empty()) {
    if (target.hadOld) target.aside = freeNameBeside(target.path, ".old", random);
    target.wayBack = true;
    target.stage = ASIDE;
    if (target.hadOld && ::rename(target.path.c_str(), target.aside.c_str()) != 0) return errno;
  }
  if (target.temporary.empty()) return 0;
  target.stage = REPLACED;
  return ::rename(target.temporary.c_str(), target.path.c_str()) == 0 ? 0 : errno;
}

// Publishes a commit for undoFileSetInProgress() while it lives.
class Published {
 public:
  explicit Published(Commit& commit) {
    Commit* none = nullptr;
    if (!inProgress.compare_exchange_strong(none, &commit))
      throw std::logic_error("a file set is committed while another one is");
  }
  ~Published() { inProgress = nullptr; }
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;
};

}  // namespace

void FileSet::add(const std::string& path, std::function<void(std::ostream&)> write) {
  files_.push_back({path, std::move(write)});
}

void FileSet::drop(const std::string& path) { dropped_.push_back(path); }

WholeFileFault FileSet::commit() {
  WholeFileFault fault;
  const auto failed = [&fault](WholeFileFault::Step step, int code, const Target& target) {
    fault.step = step;
    fault.error = std::error_code(code, std::generic_category());
    fault.target = target.path;
    fault.temporary = target.temporary;
    return fault;
  };

  Commit commit;
  commit.count = files_.size() + dropped_.size();
  commit.targets = std::make_unique<Target[]>(commit.count);
  for (std::size_t i = 0; i < commit.count; ++i)
    commit.targets[i].path = i < files_.size() ? files_[i].path : dropped_[i - files_.size()];
  // rename() would refuse a folder too, but only after every text is written.
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (isFolder(commit.targets[i].path)) return failed(WholeFileFault::Step::Replace, EISDIR, commit.targets[i]);
    if (isSpecial(commit.targets[i].path)) return failed(WholeFileFault::Step::Special, EINVAL, commit.targets[i]);
  }
  if (makeFolders_) commit.folders = missingFolders(commit);

  std::mt19937_64 random(std::random_device{}());
  const Published published(commit);
  const auto undone = [&commit](WholeFileFault result) {
    undo(commit);
    return result;
  };
  try {
    for (const std::string& folder : commit.folders) {
      ++commit.foldersMade;
      if (::mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && isFolder(folder))) {
        const int error = errno;
        --commit.foldersMade;
        Target& first = commit.targets[0];
        return undone(failed(WholeFileFault::Step::Create, error, first));
      }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
      Target& target = commit.targets[i];
      const int error = writeTemporary(target, files_[i].write, random);
      if (error != 0) {
        const bool made = target.stage == TEMPORARY;
        return undone(failed(made ? WholeFileFault::Step::Write : WholeFileFault::Step::Create, error, target));
      }
    }
  } catch (...) {
    undo(commit);
    throw;
  }
  const bool keepWayBack = commit.count > 1;
  for (std::size_t i = 0; i < commit.count; ++i) {
    const int error = replace(commit.targets[i], random, keepWayBack);
    if (error != 0) return undone(failed(WholeFileFault::Step::Replace, error, commit.targets[i]));
  }
  commit.complete = true;
  undo(commit);  // removes what was moved aside
  return fault;
}

void undoFileSetInProgress() noexcept {
  Commit* commit = inProgress.exchange(nullptr);
  if (commit != nullptr) undo(*commit);
}

}  // namespace tessaline
