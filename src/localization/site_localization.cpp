#include "localization/site_localization.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "localization/fragment_evidence.h"
#include "localization/placements.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

// Shifts weighed together, and the residues they are weighed over: an
// unexplained shift alone, on its range; the known PTMs of consecutive
// steps together (several of one kind compete for the same residues),
// anywhere between the unexplained shifts before and after them, as the
// matched cuts that bound their ranges may be chance matches (placing one
// outside its range then costs the fragments those cuts explain).
struct Cluster {
  std::size_t from = 0;  // the shifts from..end-1
  std::size_t end = 0;
  int first = 0;  // the residues weighed
  int last = 0;
};

std::vector<Cluster> clustersOf(const Identification& id) {
  std::vector<Cluster> clusters;
  const std::vector<PlacedShift>& shifts = id.shifts;
  for (std::size_t s = 0; s < shifts.size();) {
    std::size_t end = s + 1;
    if (shifts[s].known) {
      while (end < shifts.size() && shifts[end].known) ++end;
      clusters.push_back({s, end, s == 0 ? id.firstResidue : shifts[s - 1].last + 1,
                          end == shifts.size() ? id.lastResidue : shifts[end].first - 1});
    } else {
      clusters.push_back({s, end, shifts[s].first, shifts[s].last});
    }
    s = end;
  }
  return clusters;
}

// The cluster's shifts one at a time, each between its neighbours.
std::vector<Cluster> apart(const Cluster& cluster, const Identification& id) {
  std::vector<Cluster> single;
  for (std::size_t s = cluster.from; s < cluster.end; ++s) {
    single.push_back({s, s + 1, s == cluster.from ? cluster.first : id.shifts[s - 1].last + 1,
                      s + 1 == cluster.end ? cluster.last : id.shifts[s + 1].first - 1});
  }
  return single;
}

struct Kind {
  int ptm = -1;
  double mass = 0.0;
  UnitKind unit;
};

// Whether the PTM may sit on database residue `residue` of the proteoform.
bool allows(const PtmDefinition& ptm, const Identification& id, const SearchProtein& protein, int residue,
            const Config& config) {
  const bool nTerm = residue == id.firstResidue;
  const bool cTerm = residue == id.lastResidue;
  if ((ptm.region == PtmRegion::N_TERM && !nTerm) || (ptm.region == PtmRegion::C_TERM && !cTerm)) return false;
  if (ptm.residues.empty()) return true;
  const int index = config.indexOfChar(protein.sequence[static_cast<std::size_t>(residue - 1)]);
  return std::any_of(ptm.residues.begin(), ptm.residues.end(), [&](int r) {
    return r == index || (r == N_TERM_INDEX && nTerm) || (r == C_TERM_INDEX && cTerm);
  });
}

// The kinds of modification a cluster carries: each known PTM of its shifts
// with its count, or the unexplained shift.
std::vector<Kind> kindsOf(const Cluster& cluster, const Identification& id, const SearchProtein& protein,
                          const LocalizationInputs& inputs) {
  std::vector<Kind> kinds;
  const PlacedShift& first = id.shifts[cluster.from];
  if (!first.known) {
    Kind kind{-1, first.mass, {}};
    for (int r = cluster.first; r <= cluster.last; ++r) kind.unit.allowed.push_back(r);
    return {kind};
  }
  for (std::size_t s = cluster.from; s < cluster.end; ++s) {
    for (const int ptm : id.shifts[s].ptmIndices) {
      auto same = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.ptm == ptm; });
      if (same != kinds.end()) {
        ++same->unit.units;
        continue;
      }
      const PtmDefinition& definition = inputs.ptms[static_cast<std::size_t>(ptm)];
      Kind kind{ptm, definition.delta, {}};
      for (int r = cluster.first; r <= cluster.last; ++r) {
        if (allows(definition, id, protein, r, inputs.config)) kind.unit.allowed.push_back(r);
      }
      kinds.push_back(kind);
    }
  }
  return kinds;
}

std::vector<UnitKind> unitsOf(const std::vector<Kind>& kinds) {
  std::vector<UnitKind> units;
  for (const Kind& kind : kinds) units.push_back(kind.unit);
  return units;
}

// The mass a placement puts on the residues up to `residue`.
double placedBefore(const Placement& placement, const std::vector<Kind>& kinds, int residue) {
  double mass = 0.0;
  std::size_t at = 0;
  for (const Kind& kind : kinds) {
    for (int u = 0; u < kind.unit.units; ++u, ++at) {
      if (placement[at] <= residue) mass += kind.mass;
    }
  }
  return mass;
}

// The placements of one cluster, weighed.
class RangeWeighing {
 public:
  RangeWeighing(const Identification& id, const Cluster& cluster, std::vector<Kind> kinds, const ProteoformCuts& cuts,
                const PeakMatcher& peaks, double observed)
      : id_(id), cluster_(cluster), kinds_(std::move(kinds)), cuts_(cuts), peaks_(peaks), observed_(observed) {
    // The cuts weighed, less the cluster's own shifts: the same for every placement.
    for (int residue = cluster_.first; residue < cluster_.last; ++residue)
      baseMasses_.push_back(cuts_.baseMass(residue, cluster_.from, cluster_.end));
  }

  // One group per kind; nothing weighed when the placements are too many
  // (the group then gives its shifts' ranges).
  std::vector<SiteGroup> groups() {
    const std::vector<UnitKind> units = unitsOf(kinds_);
    std::vector<SiteGroup> out;
    for (const Kind& kind : kinds_) {
      SiteGroup group;
      group.shift = static_cast<int>(cluster_.from);
      group.shifts = static_cast<int>(cluster_.end - cluster_.from);
      group.ptm = kind.ptm;
      group.mass = kind.mass;
      group.units = kind.unit.units;
      group.first = id_.shifts[cluster_.from].first;
      group.last = id_.shifts[cluster_.end - 1].last;
      group.placements = placementBound(units);
      out.push_back(group);
    }
    const std::optional<std::vector<Placement>> placements = placementsOf(units);
    if (!placements || placements->empty()) return out;
    const std::vector<double> probability = probabilities(*placements);
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
      out[k].placements = placements->size();
      out[k].sites = marginals(*placements, probability, k);
      out[k].first = cluster_.first;
      out[k].last = cluster_.last;
    }
    const std::size_t best =
        static_cast<std::size_t>(std::max_element(probability.begin(), probability.end()) - probability.begin());
    const std::vector<MatchedFragment> evidence = evidenceOf(*placements, best);
    for (SiteGroup& group : out) group.evidence = evidence;
    return out;
  }

 private:
  double baseMass(int residue) const { return baseMasses_[static_cast<std::size_t>(residue - cluster_.first)]; }

  double score(const Placement& placement) const {
    double total = 0.0;
    for (int residue = cluster_.first; residue < cluster_.last; ++residue) {
      const double cut = baseMass(residue) + placedBefore(placement, kinds_, residue);
      for (const Ion ion : cuts_.ions()) {
        const double mass = cuts_.ionMass(cut, ion);
        if (peaks_.match(mass) >= 0) total += matchScore(mass, observed_, peaks_);
      }
    }
    return total;
  }

  std::vector<double> probabilities(const std::vector<Placement>& placements) const {
    std::vector<double> scores;
    for (const Placement& placement : placements) scores.push_back(score(placement));
    const double top = *std::max_element(scores.begin(), scores.end());
    double sum = 0.0;
    for (double& s : scores) sum += (s = std::exp(s - top));
    for (double& s : scores) s /= sum;
    return scores;
  }

  // Per candidate residue of kind k: the probability that one of its units sits there.
  std::vector<SiteProbability> marginals(const std::vector<Placement>& placements,
                                         const std::vector<double>& probability, std::size_t k) const {
    std::size_t from = 0;
    for (std::size_t j = 0; j < k; ++j) from += static_cast<std::size_t>(kinds_[j].unit.units);
    const std::size_t to = from + static_cast<std::size_t>(kinds_[k].unit.units);
    std::vector<SiteProbability> sites;
    for (const int residue : kinds_[k].unit.allowed) sites.push_back({residue, 0.0});
    for (std::size_t i = 0; i < placements.size(); ++i) {
      for (std::size_t at = from; at < to; ++at) {
        auto site = std::find_if(sites.begin(), sites.end(),
                                 [&](const SiteProbability& s) { return s.residue == placements[i][at]; });
        site->probability += probability[i];
      }
    }
    for (SiteProbability& site : sites) site.probability = std::min(1.0, site.probability);
    return sites;
  }

  // The matched fragments of the best placement at cuts where some other
  // placement predicts another mass.
  std::vector<MatchedFragment> evidenceOf(const std::vector<Placement>& placements, std::size_t best) const {
    std::vector<MatchedFragment> evidence;
    for (int residue = cluster_.first; residue < cluster_.last; ++residue) {
      const double own = placedBefore(placements[best], kinds_, residue);
      const bool determining = std::any_of(placements.begin(), placements.end(), [&](const Placement& other) {
        return placedBefore(other, kinds_, residue) != own;
      });
      if (!determining) continue;
      const double cut = baseMass(residue) + own;
      for (const Ion ion : cuts_.ions()) {
        const double mass = cuts_.ionMass(cut, ion);
        const int peak = peaks_.match(mass);
        if (peak >= 0) evidence.push_back({peak, ion, cuts_.position(residue), mass});
      }
    }
    return evidence;
  }

  const Identification& id_;
  Cluster cluster_;
  std::vector<Kind> kinds_;
  std::vector<double> baseMasses_;  // [residue - cluster_.first]
  const ProteoformCuts& cuts_;
  const PeakMatcher& peaks_;
  double observed_;
};

}  // namespace

void localize(Identification& id, const SearchProtein& protein, const LocalizationInputs& inputs) {
  id.sites.clear();
  if (id.shifts.empty()) return;
  const PeakMatcher peaks(inputs.peaks, inputs.ppm);
  const ProteoformCuts cuts(id, protein, inputs.ions);
  const double observed = observedShare(id, cuts, peaks);
  for (const Cluster& joint : clustersOf(id)) {
    // Placed jointly when that is within bounds, else each shift apart.
    const bool tooMany = joint.end - joint.from > 1 &&
                         placementBound(unitsOf(kindsOf(joint, id, protein, inputs))) > MAX_PLACEMENTS;
    for (const Cluster& cluster : tooMany ? apart(joint, id) : std::vector<Cluster>{joint}) {
      RangeWeighing weighing(id, cluster, kindsOf(cluster, id, protein, inputs), cuts, peaks, observed);
      for (SiteGroup& group : weighing.groups()) id.sites.push_back(std::move(group));
    }
  }
}

}  // namespace tessaline::search
