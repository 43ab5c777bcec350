/*
 * Turns the argument array into RunOptions, one flag at a time, where each flag except -print
 * takes the next argument as its value. A value that fails its check goes to usageError, which
 * does not return, so the code after a check can rely on the value. The two paths are required and
 * tested after the loop, which lets the flags come in any order. When a flag is repeated, its last
 * value wins.
 */
#include "driver/run_options.h"

#include <iostream>
#include <string_view>

#include "common/number_scan.h"
#include "common/text_file.h"
#include "driver/usage.h"

namespace tessaline {
namespace {

constexpr int MAX_SHIFTS = 99;
constexpr int MAX_FORMS = 10;
constexpr double MAX_PPM = 1000.0;

// A path is the whole argument, blanks included; one of only white space is no path.
bool readPath(std::string_view argument, std::string& path) {
  // Stays true for an empty argument too, so that is refused like a blank one.
  bool onlySpace = true;
  for (const char c : argument) onlySpace = onlySpace && isCSpace(c);
  if (onlySpace) return false;
  path.assign(argument);
  return true;
}

// Returns a count within low to high or ends the run. A missing or unreadable value gets the first
// message, a number outside the range the second: for -num_forms, 11 is read and then refused by
// the range.
int readCount(const char* value, const char* unreadable, int low, int high, const char* outOfRange) {
  int count = 0;
  std::size_t pos = 0;
  const ScanResult read = value == nullptr ? ScanResult::NoNumber : scanInt(value, pos, count);
  if (read == ScanResult::NoNumber) usageError(unreadable);
  if (read == ScanResult::OutOfRange || count < low || count > high) usageError(outOfRange);
  return count;
}

}  // namespace

RunOptions parseCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) usageError("Must supply path to peak list file!");
  RunOptions options;
  bool peakListSeen = false;
  bool sequenceSeen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Null after the last argument, which each branch tests before reading. The next argument is
    // taken even if it looks like a flag: "-sequence -print" gives the path "-print".
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (flag == "-print") {
      options.printForms = true;
      // Skips the extra step at the end of the loop, since this flag has no value to pass over.
      continue;
    }
    if (flag == "-peak_list") {
      if (value == nullptr || !readPath(value, options.peakListPath)) usageError("-peak_list");
      peakListSeen = true;
    } else if (flag == "-sequence") {
      if (value == nullptr || !readPath(value, options.sequencePath)) usageError("-sequence_path");
      sequenceSeen = true;
    } else if (flag == "-general") {
      options.maxGeneralShifts =
          readCount(value, "-general", 0, MAX_SHIFTS, "-general should have a value between 0-99!");
    } else if (flag == "-specific") {
      options.maxSpecificShifts =
          readCount(value, "-specific", 0, MAX_SHIFTS, "-specific should have a value between 0-99!");
    } else if (flag == "-num_forms") {
      options.numForms = readCount(value, "-num_fomrs", 1, MAX_FORMS, "-num_forms should have a value between 1-10!");
    } else if (flag == "-model_type") {
      std::string model;
      std::size_t pos = 0;
      if (value == nullptr || !scanToken(value, pos, model)) usageError("-model_name");
      // The name is checked but not stored: the run builds the ECD model in every case.
      if (model != "ECD") usageError("Only available model names: ECD");
    } else if (flag == "-PPM") {
      double ppm = 0.0;
      std::size_t pos = 0;
      const ScanResult read = value == nullptr ? ScanResult::NoNumber : scanDouble(value, pos, ppm);
      if (read == ScanResult::NoNumber) usageError("-PPM");
      // Written as a negated comparison so that NaN is refused as well; 1000 itself is accepted.
      if (read == ScanResult::OutOfRange || !(ppm > 0.0) || ppm > MAX_PPM) {
        usageError("-PPM should take values in (0-1000)");
      }
      options.ppm = ppm;
    } else {
      std::cout << "command line flag: " << flag << std::endl;
      usageError("Unkown option!");
    }
    ++i;  // the value just read
  }
  if (!peakListSeen) usageError("Must supply path to peak list file!");
  if (!sequenceSeen) usageError("Must supply path to sequence file!");
  return options;
}

}  // namespace tessaline
