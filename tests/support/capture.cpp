/*
 * Runs test code under changed process state and reports what happened. capture() points std::cout
 * at a buffer and installs a stop handler that throws, so a fatal stop unwinds out of
 * stopOnProblem and becomes fields of the result. ScratchDir supplies files on disk, and
 * inDirectory lets code that opens relative paths find them. std::cout and the working directory
 * belong to the whole process, so these helpers cannot run in parallel threads.
 */
#include "support/capture.h"

#include <sys/fsuid.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "driver/fatal_stop.h"
#include "driver/problem_report.h"

namespace tessaline::testing {
namespace {

// Not derived from std::exception, so a handler for that type lets it pass.
struct FatalStopSignal {
  int status;
  bool pauses;
};

void throwingStop(int status, bool pauses) { throw FatalStopSignal{status, pauses}; }

// Standard output into a buffer and the throwing stop handler, both put back
// however the body ends, an exception that passes through included.
class Redirection {
 public:
  explicit Redirection(std::ostringstream& buffer)
      : saved_(std::cout.rdbuf(buffer.rdbuf())), previous_(setStopHandler(throwingStop)) {}
  ~Redirection() {
    setStopHandler(previous_);
    std::cout.rdbuf(saved_);
    // Copies default formatting, so a precision or fill that the body set does not leak into later
    // output.
    std::cout.copyfmt(std::ios(nullptr));
  }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;

 private:
  std::streambuf* saved_;
  StopHandler previous_;
};

}  // namespace

Captured capture(const std::function<void()>& body) {
  Captured result;
  std::ostringstream buffer;
  {
    const Redirection redirection(buffer);
    try {
      stopOnProblem(body);
    } catch (const FatalStopSignal& stop) {
      result.stopped = true;
      result.status = stop.status;
      result.pauses = stop.pauses;
    }
  }
  result.output = buffer.str();
  return result;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-test-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  const std::string file = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the caller gets the path.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::vector<std::string> ScratchDir::unreadablePaths() const {
  const std::string folder = path_ + "/folder";
  std::filesystem::create_directory(folder);
  return {path_ + "/absent.txt", folder};
}

void inDirectory(const std::string& dir, const std::function<void()>& body) {
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  try {
    body();
  } catch (...) {
    std::filesystem::current_path(saved);
    throw;
  }
  std::filesystem::current_path(saved);
}

bool asOrdinaryUser(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return true;
  }
  const uid_t nobody = 65534;
  ::setfsuid(nobody);
  // setfsuid returns the previous id whether or not it succeeds; this second call passes an
  // invalid id, which changes nothing, to read back the current one. On a mismatch body is not
  // run.
  const bool changed = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == nobody;
  if (changed) body();
  ::setfsuid(0);
  return changed;
}

}  // namespace tessaline::testing
