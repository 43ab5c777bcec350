// What a spectrum says of a proteoform's fragments: which peak a fragment's
// mass matches, how likely such a match is by chance there, and what share of
// the proteoform's fragments shows up at all.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/identification.h"
#include "core/ion_types.h"
#include "core/n_term_form.h"
#include "core/search_protein.h"
#include "spectrum/fragmentation_model.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// Peaks within this many daltons of a mass set the chance that it matches one.
inline constexpr double DENSITY_WINDOW = 50.0;
// The most and least a fragment's chance of a match by accident may be: an
// empty stretch of the spectrum still leaves a little, a crowded one is no
// better than a coin.
inline constexpr double MIN_CHANCE = 1e-4;
inline constexpr double MAX_CHANCE = 0.5;

// The peaks: which a mass matches, and how likely a match by chance is there.
class PeakMatcher {
 public:
  PeakMatcher(const std::vector<Peak>& peaks, double ppm) : peaks_(peaks), ppm_(ppm) {}

  // The nearest peak within the tolerance of `mass`, or -1.
  int match(double mass) const {
    const double tolerance = ppm_ * mass * 1e-6;
    auto it = std::lower_bound(peaks_.begin(), peaks_.end(), mass - tolerance,
                               [](const Peak& peak, double value) { return peak.mass < value; });
    int best = -1;
    for (; it != peaks_.end() && it->mass <= mass + tolerance; ++it) {
      if (best < 0 || std::fabs(it->mass - mass) < std::fabs(peaks_[static_cast<std::size_t>(best)].mass - mass))
        best = static_cast<int>(it - peaks_.begin());
    }
    return best;
  }

  double chance(double mass) const {
    auto below = [](const Peak& peak, double value) { return peak.mass < value; };
    const auto from = std::lower_bound(peaks_.begin(), peaks_.end(), mass - DENSITY_WINDOW, below);
    const auto to = std::lower_bound(from, peaks_.end(), mass + DENSITY_WINDOW, below);
    const double density = static_cast<double>(to - from) / (2.0 * DENSITY_WINDOW);
    const double chance = 1.0 - std::exp(-density * 2.0 * ppm_ * mass * 1e-6);
    return std::clamp(chance, MIN_CHANCE, MAX_CHANCE);
  }

 private:
  const std::vector<Peak>& peaks_;
  double ppm_;
};

// The proteoform's cuts: the mass of the residues before each (its N-terminal
// form and every shift that ends before it included), and the ions each makes.
class ProteoformCuts {
 public:
  ProteoformCuts(const Identification& id, const SearchProtein& protein, std::span<const Ion> ions)
      : id_(id), protein_(protein), ions_(ions) {
    addedMass_ = effectOn(id.nTermForm, protein.sequence).value_or(NTermFormEffect{}).addedMass;
  }

  // The cut after database residue `residue`: its residues, the N-terminal
  // form and the shifts that end before it, but for the shifts from
  // `leftFrom` to before `leftEnd`.
  double baseMass(int residue, std::size_t leftFrom = 0, std::size_t leftEnd = 0) const {
    const std::vector<double>& prefix = protein_.prefixMasses;
    double mass = prefix[static_cast<std::size_t>(residue)] - prefix[static_cast<std::size_t>(id_.firstResidue - 1)] +
                  addedMass_;
    for (std::size_t s = 0; s < id_.shifts.size(); ++s) {
      if (id_.shifts[s].last <= residue && (s < leftFrom || s >= leftEnd)) mass += id_.shifts[s].mass;
    }
    return mass;
  }

  double ionMass(double cutMass, Ion ion) const {
    return fragmentMass(ion, cutMass, id_.proteoformMass);
  }

  std::span<const Ion> ions() const { return ions_; }
  int position(int residue) const { return residue - id_.firstResidue + 1; }

 private:
  const Identification& id_;
  const SearchProtein& protein_;
  std::span<const Ion> ions_;
  double addedMass_ = 0.0;
};

// q: the share of the fragments of cuts outside every shift's range that
// match a peak (with one match and one miss added, so that it is never 0 or 1).
double observedShare(const Identification& id, const ProteoformCuts& cuts, const PeakMatcher& peaks);

// What a matched fragment of this mass tells for the placement that makes
// it, given the share q of fragments observed (see site_localization.h).
double matchScore(double mass, double observed, const PeakMatcher& peaks);

}  // namespace tessaline::search
