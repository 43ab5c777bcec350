/*
 * Prints a grid with one row per number of specific units and one column per number of general
 * shifts. Scores come from the cells of the last candidate at the last position, where complete
 * paths end.
 */
#include "alignment/best_scores.h"

#include "alignment/alignment_error.h"

namespace tessaline {

void printBestScores(const AlignmentTable& tableD, std::ostream& out) {
  if (tableD.numGeneral == 0) throw UnfilledTableError();
  const int last = tableD.numCandidates - 1;
  const int n = tableD.numPositions - 1;
  const int K = tableD.numSlots;
  auto writeScores = [&](int s, int slot) {
    for (int g = 0; g < tableD.numGeneral; ++g) {
      const PathPointer entry = tableD.entryAt({g, s, last, n, slot});
      out << '\t';
      if (entry.isValid()) {
        out << entry.score;
      } else {
        out << " -";
      }
    }
    out << std::endl;
  };

  out << "\t\t#General PTMs (any mass)" << std::endl;
  out << "#Specific";
  for (int g = 0; g < tableD.numGeneral; ++g) out << '\t' << g;
  out << std::endl;
  out << "  PTMs\t";
  if (K > 1) out << " form";
  for (int s = 0; s < tableD.numSpecific; ++s) {
    out << std::endl;
    out << s << '\t';
    if (K > 1) out << "   1";
    writeScores(s, 0);
    // Forms are numbered from 1 but slots from 0. writeScores ends its line, so these rows open
    // with a tab that leaves the first column blank.
    for (int k = 2; k <= K; ++k) {
      out << "\t   " << k;
      writeScores(s, k - 1);
    }
  }
}

}  // namespace tessaline
