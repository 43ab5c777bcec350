#include "match/proteoform_match.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "alignment/mono_alignment.h"
#include "alignment/path_extraction.h"
#include "filter/spectrum_cuts.h"
#include "input/search_inputs.h"
#include "match/identification_build.h"
#include "match/proteoform_start.h"
#include "match/search_bounds.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

// One choice of shift counts for the aligned start: its best end and score,
// and the E-value of that score.
struct ShiftCounts {
  double log10E = 0.0;
  // A score of -1 marks a choice that no table entry reached; 0 is a valid score.
  int score = -1;
  int unexplained = 0;
  int known = 0;
  int end = 0;  // residues of the proteoform
};

// The smaller E-value, then the longer proteoform, then fewer shifts.
bool moreSignificant(const ShiftCounts& a, const ShiftCounts& b) {
  // These are logarithms, so -8 beats -5.
  if (a.log10E != b.log10E) return a.log10E < b.log10E;
  if (a.end != b.end) return a.end > b.end;
  if (a.unexplained != b.unexplained) return a.unexplained < b.unexplained;
  return a.known < b.known;
}

// How many residues after the start a proteoform of this precursor can span:
// it ends where its residues can still weigh the precursor with every
// unexplained shift at its largest.
std::size_t spanAfter(const SearchProtein& protein, const ProteoformStart& start, double precursorMass,
                      int maxUnexplained, double maxShiftMass) {
  const std::vector<double>& prefix = protein.prefixMasses;
  // Working back from the precursor: water and the start's added mass are not residues, while
  // negative unexplained shifts could hide residues of up to maxShiftMass each. The removed
  // residues are added because prefix masses count from the protein's first residue.
  const double heaviest = prefix[static_cast<std::size_t>(start.removed)] + precursorMass - WATER_MASS -
                          start.addedMass + maxUnexplained * maxShiftMass + 1.0;
  const auto endLimit = std::upper_bound(prefix.begin(), prefix.end(), heaviest) - prefix.begin();
  // The prefix masses must ascend for the search. With 2 residues removed and 12 the last index
  // that fits, endLimit is 13 and the span is 13 - 1 - 2 = 10. The floor of 0 covers a limit below
  // the start itself.
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, endLimit - 1 - start.removed));
}

// The best end of the fill with exactly these counts, or a score of -1.
ShiftCounts bestEnd(const MonoAlignment& aligner, int unexplained, int known, int lastCut, int residues) {
  ShiftCounts counts;
  for (int end = 1; end <= residues; ++end) {
    const PathPointer entry = aligner.tableD.entryAt({unexplained, known, lastCut, end, 0});
    // The >= lets a later end replace an equal score, so ties go to the longer proteoform.
    if (entry.isValid() && static_cast<int>(entry.score) >= counts.score) {
      counts.score = static_cast<int>(entry.score);
      counts.end = end;
    }
  }
  // Only the known count is final here; match sets the unexplained count from the traced path.
  counts.known = known;
  return counts;
}

// The cut masses of the peaks an alignment of `limit` peaks reads
// (match/search_bounds.h), each naming its peak in `peaks`, and the peaks
// read when they are fewer than the spectrum's.
struct AlignedCuts {
  std::vector<CutCandidate> cuts;
  std::optional<SearchedPeaks> fewer;
};

AlignedCuts alignedCuts(const std::vector<Peak>& peaks, const CutFrame& frame, std::size_t limit) {
  AlignedCuts aligned{{}, strongestPeaks(peaks, frame.ppm, limit)};
  if (!aligned.fewer) {
    aligned.cuts = cutCandidates(peaks, frame);
    return aligned;
  }
  aligned.cuts = cutCandidates(aligned.fewer->peaks, frame);
  for (CutCandidate& cut : aligned.cuts) {
    if (cut.peakIdx >= 0) cut.peakIdx = aligned.fewer->indices[static_cast<std::size_t>(cut.peakIdx)];
  }
  return aligned;
}

}  // namespace

// known_ and ptmMasses_ are built from ptms_, so ptms_ must stay declared before them in the
// class. config and model are held by reference and must outlive the matcher.
ProteoformMatcher::ProteoformMatcher(const Config& config, std::vector<PtmDefinition> ptms, SearchSettings settings,
                                     const confidence::RandomMatchModel& model, AlignmentLimits limits)
    : config_(config),
      ptms_(std::move(ptms)),
      known_(ptms_),
      ptmMasses_(distinctMasses(ptms_)),
      settings_(std::move(settings)),
      limits_(limits),
      model_(model) {}

std::optional<Identification> ProteoformMatcher::match(const SearchSpectrum& spectrum, std::size_t precursor,
                                                       int isotopeShift, const SearchProtein& protein,
                                                       const ChanceLevel& spectrumChance, MatchStats& stats,
                                                       std::uint64_t cells) const {
  const double reported = spectrum.precursorMasses[precursor];
  const double precursorMass = reported - isotopeShift * ISOTOPE_SPACING;
  const int maxUnexplained = settings_.maxUnexplained;
  const int maxKnown = settings_.maxKnown;
  const std::span<const Ion> ions = ionsOf(spectrum.activation);
  const std::optional<ProteoformStart> start =
      bestStartOf(protein, spectrum.peaks, ions, precursorMass, settings_.ppm, settings_.nTermForms, ptmMasses_);
  if (!start) return std::nullopt;
  const std::size_t length = spanAfter(protein, *start, precursorMass, maxUnexplained, limits_.maxShiftMass);
  if (length == 0) return std::nullopt;
  const std::string residues = protein.sequence.substr(static_cast<std::size_t>(start->removed), length);
  const int residueCount = static_cast<int>(residues.size());
  const std::uint64_t levels =
      cellsPerNode(static_cast<std::uint64_t>(maxUnexplained + 1) * static_cast<std::uint64_t>(maxKnown + 1),
                   known_.combinations(), ions.size());
  const std::size_t peakLimit = alignedPeakLimit(length + 1, levels, ions.size(), cells);
  if (peakLimit == 0) return std::nullopt;
  const AlignedCuts aligned =
      alignedCuts(spectrum.peaks, {ions, precursorMass, start->addedMass, settings_.ppm}, peakLimit);
  const std::vector<CutCandidate>& cuts = aligned.cuts;
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(maxUnexplained + 1) * (maxKnown + 1) * cuts.size() * (residueCount + 1) * 8;
  if (bytes > limits_.maxTableBytes) {
    ++stats.tooLarge;
    return std::nullopt;
  }
  // Chance is measured on the cut masses the alignment reads: a random
  // protein can match only those, and a spectrum read as many ion types is
  // aligned with its strongest peaks alone.
  const ChanceLevel chance = aligned.fewer
                                 ? chanceLevelOf(aligned.fewer->peaks, ions, precursorMass, settings_.ppm, model_)
                                 : spectrumChance;
  MonoAlignment aligner;
  aligner.sequence.config = &config_;
  for (const char c : residues) aligner.sequence.residues.push_back(config_.indexOfChar(c));
  aligner.sequence.text = residues;
  aligner.predecessors.linkOnlyFillableNodes = true;
  aligner.maxDefinitionsPerCombination = known_.maxPerStep();
  aligner.fillTable(maxUnexplained, maxKnown, 1, aligner.sequence, cuts, known_.classes());
  ++stats.fills;
  stats.cells += levels * cuts.size() * static_cast<std::uint64_t>(residueCount + 1);

  // Every pair of shift counts is charged in the E-value; the most
  // significant pair is the answer.
  const int lastCut = static_cast<int>(cuts.size()) - 1;
  ShiftCounts chosen;
  AlignmentPath path;
  for (int unexplained = 0; unexplained <= maxUnexplained; ++unexplained) {
    for (int known = 0; known <= maxKnown; ++known) {
      ShiftCounts counts = bestEnd(aligner, unexplained, known, lastCut, residueCount);
      if (counts.score < 0) continue;
      AlignmentPath candidatePath;
      getPath(aligner, cuts, candidatePath, unexplained, known, 0, lastCut, counts.end);
      counts.unexplained = static_cast<int>(std::count_if(
          candidatePath.steps.begin(), candidatePath.steps.end(),
          [&](const PathStep& step) { return isUnexplainedShift(step, cuts); }));
      counts.log10E = model_.log10EValue(counts.score, counts.unexplained, known, chance.lambda, chance.cuts, chance.ladders);
      if (chosen.score < 0 || moreSignificant(counts, chosen)) {
        chosen = counts;
        path = std::move(candidatePath);
      }
    }
  }
  if (chosen.score < 0) return std::nullopt;

  Identification id;
  id.spectrum = spectrum.order;
  id.precursor = precursor;
  id.protein = static_cast<std::uint32_t>(protein.order);
  id.score = chosen.score;
  id.log10EValue = chosen.log10E;
  id.randomMatches = chance.lambda;
  id.cutMasses = static_cast<int>(chance.cuts);
  id.knownUnits = chosen.known;
  id.unexplainedShifts = chosen.unexplained;
  id.isotopeShift = isotopeShift;
  id.precursorMass = reported;
  describePath({protein, *start, cuts, aligner.ptmSet, known_, aligner.residueCounts, path, precursorMass}, chosen.end,
               id);
  return id;
}

}  // namespace tessaline::search
