/*
 * Carries a run from the arguments to the printed result. The peak list becomes cut candidates
 * under the ECD model, and the aligner fills its table from these and the protein; the output is
 * then a report per form or the table's best scores. The steps build on each other: the config is
 * initialised before the sequence is read with it, and the table is filled before a path is taken
 * from it.
 */
#include "driver/run.h"

#include <iostream>
#include <vector>

#include "alignment/alignment_path.h"
#include "alignment/best_scores.h"
#include "alignment/form_report.h"
#include "alignment/mono_alignment.h"
#include "alignment/path_extraction.h"
#include "chem/config.h"
#include "driver/form_output.h"
#include "driver/problem_report.h"
#include "driver/run_options.h"
#include "sequence/protein_sequence.h"
#include "spectrum/fragmentation_model.h"
#include "spectrum/peak_list.h"

namespace tessaline {
namespace {

int runAlignment(int argc, const char* const* argv) {
  const RunOptions options = parseCommandLine(argc, argv);

  Config config;
  config.init();
  FragmentationModel model;
  model.buildECD();
  PeakList peakList;
  peakList.read(options.peakListPath, options.ppm, options.ppm);
  ProteinSequence protein;
  if (!protein.read(options.sequencePath, config)) {
    // An empty file is no error yet: the alignment stops on the protein without residues.
    std::cout << "Warning: no sequence was read from :" << std::endl << options.sequencePath << std::endl;
  }
  std::vector<CutCandidate> candidates;
  peakList.makeCutCandidates(model, candidates);

  MonoAlignment aligner;
  aligner.sequence = protein;
  aligner.fillTable(options.maxGeneralShifts, options.maxSpecificShifts, options.numForms, protein, candidates,
                    config.ptms);

  if (options.printForms) {
    // Both lambdas capture locals by reference; they are called only while writeForms runs, so the
    // aligner and the candidates outlive them.
    writeForms(
        options,
        [&](int formIdx, AlignmentPath& path) {
          return getPath(aligner, candidates, path, options.maxGeneralShifts, options.maxSpecificShifts, formIdx,
                         -1, -1);
        },
        [&](const AlignmentPath& path, std::ostream& out) {
          printForm(path, candidates, protein, peakList, model, aligner.ptmSet, out);
        },
        std::cout);
  } else {
    printBestScores(aligner.tableD, std::cout);
  }
  return 0;
}

}  // namespace

int runTessaline(int argc, const char* const* argv) {
  int status = 0;
  // The body returns nothing, so the status comes out through the capture. A library error does
  // not come back here: its handling ends the process or leaves by an exception.
  stopOnProblem([&] { status = runAlignment(argc, argv); });
  return status;
}

}  // namespace tessaline
