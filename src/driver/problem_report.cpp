#include "driver/problem_report.h"

#include <iostream>

#include "common/fatal_stop.h"
#include "common/memory_budget.h"
#include "common/text_file.h"

namespace tessaline {
namespace {

// Running out of memory is told in the words of the library ("Error: " and its
// description); every other message is built here from the error's fields,
// since those may hold any byte of an input file.

// The advice after every memory message.
constexpr const char* LOWER_THE_LIMITS = "; lower -general, -specific or -num_forms, or use a smaller input.";

void writeProblem(std::ostream& out, const MemoryShortage& error) {
  out << "Error: " << error.what() << LOWER_THE_LIMITS << std::endl;
}

void writeProblem(std::ostream& out, const FileTooLarge& error) { out << "Error: " << error.what() << std::endl; }

// Every message ends with a line end that flushes; the stop then pauses when
// the tool was started from a terminal.
template <typename Error>
[[noreturn]] void stopWith(const Error& error) {
  writeProblem(std::cout, error);
  pauseAndExit(1);
}

}  // namespace

void stopOnProblem(const std::function<void()>& body) {
  try {
    body();
  } catch (const MemoryShortage& error) {
    stopWith(error);
  } catch (const FileTooLarge& error) {
    stopWith(error);
  }
}

}  // namespace tessaline
