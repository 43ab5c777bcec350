#include "match/proteoform_start.h"

#include <algorithm>
#include <cstddef>

#include "filter/diagonal_score.h"
#include "filter/spectrum_cuts.h"

namespace tessaline::search {
namespace {

// A start after an N-terminal truncation needs this many cuts on its diagonal.
constexpr int MIN_TRUNCATION_VOTES = 3;

// How many of the cut masses lie on the diagonal of a start: some cut after
// it weighs the residues between start and cut, within the cut's tolerance.
int votesFor(const std::vector<double>& prefix, std::size_t start, const std::vector<CutCandidate>& cuts) {
  int votes = 0;
  const std::size_t first = start + 1;
  std::size_t p = first;  // the first prefix mass after the start at or above the window
  for (const CutCandidate& cut : cuts) {
    if (cut.weight == 0.0f) continue;
    const double target = prefix[start] + cut.cutMass;
    const double low = target - cut.tolerance;
    // Cuts ascend, their windows nearly so: one walk along the prefix masses
    // serves them all, stepping back as far as a window needs.
    while (p > first && prefix[p - 1] >= low) --p;
    while (p < prefix.size() && prefix[p] < low) ++p;
    if (p < prefix.size() && prefix[p] <= target + cut.tolerance) ++votes;
  }
  return votes;
}

}  // namespace

std::optional<ProteoformStart> bestStartOf(const SearchProtein& protein, const std::vector<Peak>& peaks,
                                           std::span<const Ion> ions, double precursorMass, double ppm, const std::vector<NTermForm>& forms,
                                           const std::vector<double>& knownMasses) {
  const std::vector<double>& prefix = protein.prefixMasses;
  const std::size_t residues = protein.sequence.size();
  const std::vector<CutCandidate> cuts = cutCandidates(peaks, {ions, precursorMass, 0.0, ppm});
  const StaircaseCuts windows(cuts);
  // The step costs one cut, so that a start does not borrow the cuts of
  // another one (a NONE start with an acetyl on its first residue is the
  // M_ACETYLATION start).
  const StaircaseSettings oneStep{1, 1, true};
  DiagonalScratch scratch;
  std::vector<double> offsets;
  auto votesWithStep = [&](std::size_t removed, double addedMass) {
    offsets.assign(1, addedMass - prefix[removed]);
    for (const double known : knownMasses) offsets.push_back(addedMass - prefix[removed] + known);
    return staircaseScore(prefix, windows, offsets, oneStep, scratch);
  };
  std::optional<ProteoformStart> best;
  int bestVotes = -1;
  auto consider = [&](const ProteoformStart& start, int votes) {
    if (votes > bestVotes) {
      best = start;
      bestVotes = votes;
    }
  };
  for (const NTermForm form : forms) {
    const std::optional<NTermFormEffect> effect = effectOn(form, protein.sequence);
    if (!effect) continue;
    const ProteoformStart start{form, effect->removedResidues, effect->addedMass};
    consider(start, votesWithStep(static_cast<std::size_t>(start.removed), start.addedMass));
  }
  for (std::size_t removed = 2; removed + 2 <= residues; ++removed) {
    if (votesFor(prefix, removed, cuts) < MIN_TRUNCATION_VOTES) continue;
    consider(ProteoformStart{NTermForm::NONE, static_cast<int>(removed), 0.0}, votesWithStep(removed, 0.0));
  }
  return best;
}

}  // namespace tessaline::search
