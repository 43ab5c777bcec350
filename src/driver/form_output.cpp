/*
 * Asks the source for one form after another, reusing a single path object, and passes those that
 * score at least 0 to the printer.
 */
#include "driver/form_output.h"

#include <iomanip>
#include <string>

namespace tessaline {

void writeForms(const RunOptions& options, const FormSource& source, const FormPrinter& printer, std::ostream& out) {
  AlignmentPath path;
  bool printedAny = false;
  for (int formIdx = 0; formIdx < options.numForms; ++formIdx) {
    path.clear();
    source(formIdx, path);
    // Read from the path, not from the source's return value. A skipped form keeps its number, so
    // Form 3 can follow Form 1.
    if (path.score < 0.0f) continue;
    printedAny = true;
    if (formIdx > 0) {
      out << std::endl << std::string(66, '~') << std::endl << std::endl;
    }
    // Leaves fixed notation with one digit on the stream for what follows.
    out << "Form " << formIdx + 1 << "  (score " << std::fixed << std::setprecision(0) << path.score
        << ")  approx PPM: " << std::setprecision(1) << options.ppm << std::endl
        << std::endl;
    printer(path, out);
    out << std::endl;
  }
  if (!printedAny) out << "No paths with positive scores were found!" << std::endl;
}

}  // namespace tessaline
