// Test helpers: run code that may hit a fatal stop and capture what it printed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::testing {

struct Captured {
  std::string output;  // everything written to standard output
  bool stopped = false;
  int status = 0;      // exit status of the fatal stop, when stopped
  bool pauses = false; // whether that stop waits for a key when run from a terminal
};

// Runs body as the tool runs its libraries, with standard output captured and
// fatal stops turned into a return: a problem a library throws is written and
// stops the run as the tool's front end does (driver/problem_report.h).
Captured capture(const std::function<void()>& body);

// The error of type Error that body throws, or nothing when it throws none;
// any other exception passes through.
template <typename Error>
std::optional<Error> thrownBy(const std::function<void()>& body) {
  try {
    body();
  } catch (const Error& error) {
    return error;
  }
  return std::nullopt;
}

// A scratch directory for files; removed when the object goes away.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // Writes a file (bytes exactly as given) and returns its path.
  std::string write(const std::string& name, const std::string& content) const;
  // Two paths no reader can read: a file that does not exist and a directory.
  std::vector<std::string> unreadablePaths() const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs body inside dir as the working directory.
void inDirectory(const std::string& dir, const std::function<void()>& body);

// Runs body with file permissions checked as for an ordinary user, also when
// the test runs as root (who may write anywhere). False when that cannot be done.
bool asOrdinaryUser(const std::function<void()>& body);

}  // namespace tessaline::testing
