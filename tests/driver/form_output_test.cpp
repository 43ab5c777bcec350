/*
 * Runs writeForms with two small callbacks, one that scores a form and one that prints its report,
 * and compares the whole text written to a string stream. A score of -1000 leaves a form out,
 * while a score of 0 is still printed.
 */
#include "driver/form_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tessaline {
namespace {

const std::string SEPARATOR = "\n" + std::string(66, '~') + "\n\n";

std::string writeWithScores(const std::vector<float>& scores, double ppm = 10.0) {
  RunOptions options;
  // One form per score keeps the callback's index inside the vector.
  options.numForms = static_cast<int>(scores.size());
  options.ppm = ppm;
  std::ostringstream out;
  writeForms(
      options,
      [&](int formIdx, AlignmentPath& path) {
        path.score = scores[formIdx];
        return path.score;
      },
      [](const AlignmentPath&, std::ostream& report) { report << "report\n"; }, out);
  return out.str();
}

TEST(FormOutput, HeadersSeparatorsAndSkippedForms) {
  struct Case {
    const char* name;
    std::vector<float> scores;
    double ppm;
    // Skipped forms keep their number, and a separator precedes a printed form unless it is Form
    // 1, even when nothing came before it. A ppm of 12.25 is exact in binary, so one digit is a
    // tie, expected as 12.2.
    std::string output;
  } cases[] = {
      {"one form", {37}, 10.0, "Form 1  (score 37)  approx PPM: 10.0\n\nreport\n\n"},
      {"separators before later forms only", {5, 0, 3}, 5.0,
       "Form 1  (score 5)  approx PPM: 5.0\n\nreport\n\n" + SEPARATOR +
           "Form 2  (score 0)  approx PPM: 5.0\n\nreport\n\n" + SEPARATOR +
           "Form 3  (score 3)  approx PPM: 5.0\n\nreport\n\n"},
      {"first form missing", {-1000, 4}, 10.0, SEPARATOR + "Form 2  (score 4)  approx PPM: 10.0\n\nreport\n\n"},
      {"a missing form in the middle", {6, -1000, 2}, 12.25,
       "Form 1  (score 6)  approx PPM: 12.2\n\nreport\n\n" + SEPARATOR +
           "Form 3  (score 2)  approx PPM: 12.2\n\nreport\n\n"},
      {"no form at all", {-1000, -1000}, 10.0, "No paths with positive scores were found!\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(writeWithScores(c.scores, c.ppm), c.output) << c.name;
}

TEST(FormOutput, LeavesFixedNotationWithOneDigit) {
  RunOptions options;
  std::ostringstream out;
  writeForms(
      options, [](int, AlignmentPath& path) { return path.score = 2; },
      [](const AlignmentPath&, std::ostream& report) { report << 3.14159 << "\n"; }, out);
  // The report callback sets no format of its own, so 3.1 comes from what the header left on the
  // stream.
  EXPECT_EQ(out.str(), "Form 1  (score 2)  approx PPM: 10.0\n\n3.1\n\n");
}

}  // namespace
}  // namespace tessaline
