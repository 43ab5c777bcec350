/*
 * Lets one process run the tool on input after input. The stop handler throws where the tool would
 * end, runGuarded catches that, and std::cout writes to a discarding buffer in between. The
 * handler and std::cout are global to the process, so guarded runs must not overlap. A failed
 * check or file operation aborts instead.
 */
#include "harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iostream>
#include <streambuf>

#include "driver/fatal_stop.h"
#include "driver/problem_report.h"

namespace tessaline::fuzz {
namespace {

// Thrown by the stop handler; private so that nothing in the tool can catch it.
struct FatalStop {
  int status;
};

void throwFatalStop(int status, bool) { throw FatalStop{status}; }

class NullBuffer : public std::streambuf {
 protected:
  // not_eof turns even an end-of-file argument into another value, so the stream never sees a
  // failed write.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void removeScratchDir();

std::string makeScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-fuzz-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

// Never destroyed, so that the exit handler that removes it can still read it.
const std::string& scratchPath() {
  static const std::string* const path = [] {
    const std::string* made = new std::string(makeScratchDir());
    // Handlers do not run on abort, so a failed check leaves the input files on disk.
    std::atexit(removeScratchDir);
    return made;
  }();
  return *path;
}

void removeScratchDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which would end the process in an
  // exit handler.
  std::filesystem::remove_all(scratchPath(), ignored);
}

}  // namespace

bool runGuarded(const std::function<void()>& body) {
  static NullBuffer discard;
  // The comma expression makes the installation part of a static's initialization, so it happens
  // once.
  static const bool installed = (setStopHandler(throwFatalStop), true);
  (void)installed;
  std::streambuf* const saved = std::cout.rdbuf(&discard);
  bool finished = true;
  try {
    stopOnProblem(body);
  } catch (const FatalStop&) {
    finished = false;
  } catch (...) {
    std::cout.rdbuf(saved);
    throw;
  }
  std::cout.rdbuf(saved);
  // Form output leaves fixed notation and a precision set; start every input afresh.
  std::cout.copyfmt(std::ios(nullptr));
  std::cout.clear();
  return finished;
}

const std::string& scratchDir() { return scratchPath(); }

std::string writeScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = scratchDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, so that an error in flushing the last bytes is seen too.
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
  return path;
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant failed: %s\n", what);
  std::abort();
}

}  // namespace tessaline::fuzz
