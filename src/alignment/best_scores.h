// Table mode: the best score of every number of specific units and general
// shifts, with every form's score when more than one is kept.
#pragma once

#include <ostream>

#include "alignment/alignment_table.h"

namespace tessaline {

// Throws UnfilledTableError (alignment_error.h), writing nothing, for a table
// that was never filled.
void printBestScores(const AlignmentTable& tableD, std::ostream& out);

}  // namespace tessaline
