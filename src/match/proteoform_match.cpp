
#include "match/proteoform_match.h"

#include <algorithm>
#include <cmath>

#include "alignment/mono_alignment.h"
#include "alignment/path_extraction.h"
#include "filter/diagonal_score.h"
#include "filter/spectrum_cuts.h"
#include "input/search_inputs.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

// A start after an N-terminal truncation needs this many cuts on its diagonal.
constexpr int MIN_TRUNCATION_VOTES = 3;

// How many of the cut masses lie on the diagonal of a start: some cut after
// it weighs the residues between start and cut, within the cut's tolerance.
int votesFor(const std::vector<double>& prefix, std::size_t start, const std::vector<CutCandidate>& cuts,
             double shift) {
  int votes = 0;
  for (const CutCandidate& cut : cuts) {
    if (cut.weight == 0.0f) continue;
    const double target = prefix[start] + cut.cutMass - shift;
    const auto it =
        std::lower_bound(prefix.begin() + static_cast<std::ptrdiff_t>(start) + 1, prefix.end(), target - cut.tolerance);
    if (it != prefix.end() && *it <= target + cut.tolerance) ++votes;
  }
  return votes;
}

// An unexplained shift no larger than the tolerances of the two cuts it joins
// is no evidence of a modification: it is a zero shift whose link the
// predecessor index did not keep (it links each node to one node of its
// diagonal only). It is neither counted nor reported.
bool withinTolerance(const PathStep& step, const std::vector<CutCandidate>& cuts) {
  return std::fabs(step.shift) <= cuts[static_cast<std::size_t>(step.fromCandidate)].tolerance +
                                      cuts[static_cast<std::size_t>(step.toCandidate)].tolerance;
}

struct Option {
  double log10E = 0.0;
  int score = -1;
  int general = 0;
  int specific = 0;
  int end = 0;  // residues of the proteoform
};

// The smaller E-value, then the longer proteoform, then fewer shifts.
bool better(const Option& a, const Option& b) {
  if (a.log10E != b.log10E) return a.log10E < b.log10E;
  if (a.end != b.end) return a.end > b.end;
  if (a.general != b.general) return a.general < b.general;
  return a.specific < b.specific;
}

}  // namespace

int isotopeShiftOf(const std::vector<Peak>& peaks, double precursorMass, double ppm) {
  std::vector<double> prefixes;
  prefixes.reserve(peaks.size());
  for (const Peak& peak : peaks) prefixes.push_back(peak.mass - C_ION_OFFSET);
  std::sort(prefixes.begin(), prefixes.end());
  const double tolerance = ppm * precursorMass * 1e-6;
  int bestShift = 0;
  int bestPairs = 0;
  for (const int shift : {0, 1, -1}) {
    const double M = precursorMass - shift * ISOTOPE_SPACING;
    int pairs = 0;
    for (const Peak& peak : peaks) {
      const double cut = (M - peak.mass) + Z_ION_OFFSET;
      const auto it = std::lower_bound(prefixes.begin(), prefixes.end(), cut - tolerance);
      if (it != prefixes.end() && *it <= cut + tolerance) ++pairs;
    }
    // Another reading must beat the reported mass by two pairs.
    if (shift == 0 ? true : pairs >= bestPairs + 2) {
      if (shift == 0 || pairs > bestPairs) {
        bestShift = shift;
        bestPairs = pairs;
      }
    }
  }
  return bestShift;
}

ChanceLevel chanceLevelOf(const std::vector<Peak>& peaks, double precursorMass, double ppm,
                          const confidence::RandomMatchModel& model) {
  std::vector<confidence::CutMass> masses;
  for (const CutCandidate& cut : cutCandidates(peaks, {precursorMass, 0.0, ppm})) {
    if (cut.weight != 0.0f) masses.push_back({cut.cutMass, cut.tolerance});
  }
  return {model.expectedMatches(masses, precursorMass - WATER_MASS), masses.size()};
}

ProteoformMatcher::ProteoformMatcher(const Config& config, std::vector<PtmDefinition> ptms, MatchSettings settings,
                                     const confidence::RandomMatchModel& model)
    : config_(config),
      ptms_(std::move(ptms)),
      ptmMasses_(distinctMasses(ptms_)),
      settings_(std::move(settings)),
      model_(model) {}

std::vector<ProteoformMatcher::Start> ProteoformMatcher::startsOf(const SearchProtein& protein,
                                                                  const std::vector<Peak>& peaks,
                                                                  double precursorMass) const {
  // Every start the forms allow and every start after a truncation is scored
  // by the cuts on its diagonal and, after a step of one known PTM, on that
  // diagonal moved by the PTM: a modification near the N-terminus leaves few
  // cuts on the start's own diagonal. The best start is aligned (ties: the
  // forms in the order asked, then truncations from the N-terminus on).
  const std::vector<double>& prefix = protein.prefixMasses;
  const std::size_t n = protein.sequence.size();
  const std::vector<CutCandidate> cuts = cutCandidates(peaks, {precursorMass, 0.0, settings_.ppm});
  // The step costs one cut, so that a start does not borrow the cuts of
  // another one (a NONE start with an acetyl on its first residue is the
  // M_ACETYLATION start).
  const StaircaseSettings oneStep{1, 1, true};
  DiagonalScratch scratch;
  std::vector<double> offsets;
  auto votesWithStep = [&](std::size_t removed, double addedMass) {
    offsets.assign(1, addedMass - prefix[removed]);
    for (const double ptm : ptmMasses_) offsets.push_back(addedMass - prefix[removed] + ptm);
    return staircaseScore(prefix, cuts, offsets, oneStep, scratch);
  };
  std::optional<Start> best;
  int bestVotes = -1;
  auto consider = [&](const Start& start, int votes) {
    if (votes > bestVotes) {
      best = start;
      bestVotes = votes;
    }
  };
  for (const NTermForm form : settings_.forms) {
    const std::optional<NTermFormEffect> effect = effectOn(form, protein.sequence);
    if (!effect) continue;
    const Start start{form, effect->removedResidues, effect->addedMass};
    consider(start, votesWithStep(static_cast<std::size_t>(start.removed), start.addedMass));
  }
  for (std::size_t k = 2; k + 2 <= n; ++k) {
    if (votesFor(prefix, k, cuts, 0.0) < MIN_TRUNCATION_VOTES) continue;
    consider(Start{NTermForm::NONE, static_cast<int>(k), 0.0}, votesWithStep(k, 0.0));
  }
  std::vector<Start> starts;
  if (best) starts.push_back(*best);
  return starts;
}

std::optional<Identification> ProteoformMatcher::match(const SearchSpectrum& spectrum, std::size_t precursor,
                                                       int isotopeShift, const SearchProtein& protein,
                                                       const ChanceLevel& chance, MatchStats& stats) const {
  const double reported = spectrum.precursorMasses[precursor];
  const double M = reported - isotopeShift * ISOTOPE_SPACING;
  const int G = settings_.maxGeneral;
  const int S = settings_.maxSpecific;
  std::optional<Identification> best;
  Option bestOption;
  for (const Start& start : startsOf(protein, spectrum.peaks, M)) {
    // The proteoform ends where its residues can still weigh the precursor
    // with every shift at its largest.
    const std::vector<double>& P = protein.prefixMasses;
    const double heaviest = P[static_cast<std::size_t>(start.removed)] + M - WATER_MASS - start.addedMass +
                            G * settings_.maxShiftMass + 1.0;
    const auto endLimit = std::upper_bound(P.begin(), P.end(), heaviest) - P.begin();
    const std::size_t length = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, endLimit - 1 - start.removed));
    if (length == 0) continue;
    const std::string residues = protein.sequence.substr(static_cast<std::size_t>(start.removed), length);
    const int n = static_cast<int>(residues.size());
    const std::vector<CutCandidate> cuts = cutCandidates(spectrum.peaks, {M, start.addedMass, settings_.ppm});
    const std::uint64_t bytes = static_cast<std::uint64_t>(G + 1) * (S + 1) * cuts.size() * (n + 1) * 8;
    if (bytes > settings_.maxTableBytes) {
      ++stats.tooLarge;
      continue;
    }
    MonoAlignment aligner;
    aligner.sequence.config = &config_;
    for (const char c : residues) aligner.sequence.residues.push_back(config_.indexOfChar(c));
    aligner.sequence.text = residues;
    aligner.predecessors.linkOnlyFillableNodes = true;
    aligner.fillTable(G, S, 1, aligner.sequence, cuts, ptms_);
    ++stats.fills;

    const int last = static_cast<int>(cuts.size()) - 1;
    Option chosen;
    AlignmentPath path;
    for (int g = 0; g <= G; ++g) {
      for (int s = 0; s <= S; ++s) {
        Option option;
        for (int end = 1; end <= n; ++end) {
          const PathPointer entry = aligner.tableD.entryAt({g, s, last, end, 0});
          if (entry.isValid() && static_cast<int>(entry.score) >= option.score) {
            option.score = static_cast<int>(entry.score);
            option.end = end;
          }
        }
        if (option.score < 0) continue;
        option.specific = s;
        AlignmentPath candidatePath;
        getPath(aligner, cuts, candidatePath, g, s, 0, last, option.end);
        option.general = 0;
        for (const PathStep& step : candidatePath.steps) {
          if (step.isShift() && !step.isSpecific() && !withinTolerance(step, cuts)) ++option.general;
        }
        option.log10E = model_.log10EValue(option.score, option.general, s, chance.lambda, chance.cuts);
        if (chosen.score < 0 || better(option, chosen)) {
          chosen = option;
          path = std::move(candidatePath);
        }
      }
    }
    if (chosen.score < 0) continue;
    if (best && !better(chosen, bestOption)) continue;
    // A longer proteoform wins ties within one start only; across starts the
    // earlier start (forms in the order asked, then truncations) wins ties.
    if (best && chosen.log10E == bestOption.log10E) continue;

    const std::vector<double>& prefix = protein.prefixMasses;
    Identification id;
    id.spectrum = spectrum.order;
    id.precursor = precursor;
    id.protein = static_cast<std::uint32_t>(protein.order);
    id.nTermForm = start.form;
    id.firstResidue = start.removed + 1;
    id.lastResidue = start.removed + chosen.end;
    id.score = chosen.score;
    id.log10EValue = chosen.log10E;
    id.randomMatches = chance.lambda;
    id.cutMasses = static_cast<int>(chance.cuts);
    id.specificUnits = chosen.specific;
    id.generalShifts = chosen.general;
    id.isotopeShift = isotopeShift;
    id.precursorMass = reported;
    double shiftTotal = 0.0;
    std::vector<double> shiftBefore;  // cumulative shift at each step's later end
    for (const PathStep& step : path.steps) {
      if (step.isShift() && (step.isSpecific() || !withinTolerance(step, cuts))) {
        PlacedShift placed;
        placed.first = start.removed + step.fromPosition + 1;
        placed.last = start.removed + step.toPosition;
        placed.known = step.isSpecific();
        if (placed.known) {
          const PtmCombination& combination = aligner.ptmSet.combinations[step.combinationIdx];
          placed.mass = combination.mass;
          placed.ptmIndices.assign(combination.ptmIdx.begin(), combination.ptmIdx.begin() + combination.numPtms);
        } else {
          placed.mass = step.shift;
        }
        shiftTotal += placed.mass;
        id.shifts.push_back(placed);
      }
      shiftBefore.push_back(shiftTotal);
    }
    const double residueMass =
        prefix[static_cast<std::size_t>(id.lastResidue)] - prefix[static_cast<std::size_t>(start.removed)];
    id.proteoformMass = residueMass + WATER_MASS + start.addedMass + shiftTotal;
    // The last unexplained shift takes what the precursor leaves for it: the
    // difference of two cuts carries both their errors, the precursor less.
    if (chosen.general > 0) {
      PlacedShift* last = nullptr;
      for (PlacedShift& shift : id.shifts) {
        if (!shift.known) last = &shift;
      }
      const double residual = M - id.proteoformMass;
      for (std::size_t i = 0; i < shiftBefore.size(); ++i) {
        if (path.steps[i].toPosition + start.removed >= last->first) shiftBefore[i] += residual;
      }
      last->mass += residual;
      id.proteoformMass = M;
    }
    for (std::size_t i = 0; i + 1 < path.steps.size(); ++i) {
      const PathStep& step = path.steps[i];
      const CutCandidate& cut = cuts[step.toCandidate];
      MatchedFragment fragment;
      fragment.peak = cut.peakIdx;
      fragment.suffix = cut.typeIdx == 1;
      fragment.position = step.toPosition;
      const double cutMass = prefix[static_cast<std::size_t>(start.removed + step.toPosition)] -
                             prefix[static_cast<std::size_t>(start.removed)] + start.addedMass + shiftBefore[i];
      fragment.theoretical = fragment.suffix ? id.proteoformMass - cutMass + Z_ION_OFFSET : cutMass + C_ION_OFFSET;
      id.fragments.push_back(fragment);
    }
    best = std::move(id);
    bestOption = chosen;
  }
  return best;
}

}  // namespace tessaline::search
