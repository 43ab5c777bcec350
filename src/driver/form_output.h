// Form mode: every existing form, best first, with its header line.
#pragma once

#include <functional>
#include <ostream>

#include "alignment/alignment_path.h"
#include "driver/run_options.h"

namespace tessaline {

// Fills the path with form formIdx (0 for the best) and returns its score.
using FormSource = std::function<float(int formIdx, AlignmentPath& path)>;
// Writes the report of one extracted form.
using FormPrinter = std::function<void(const AlignmentPath& path, std::ostream& out)>;

// Visits every form index below numForms; forms scoring below 0 are skipped.
// Writes "No paths with positive scores were found!" when none was printed.
void writeForms(const RunOptions& options, const FormSource& source, const FormPrinter& printer, std::ostream& out);

}  // namespace tessaline
