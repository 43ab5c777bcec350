#include "confidence/random_match_model.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <utility>
#include <cmath>
#include <limits>

#include "confidence/ladder_excess.h"

namespace tessaline::confidence {
namespace {

// Ladders laid over each spectrum to measure lambda.
constexpr std::size_t LADDERS = 1024;

double logSumExp(double a, double b) {
  if (a < b) std::swap(a, b);
  if (b == -std::numeric_limits<double>::infinity()) return a;
  return a + std::log1p(std::exp(b - a));
}

}  // namespace

double logPoissonTail(double lambda, int k) {
  if (k <= 0) return 0.0;
  if (lambda <= 0.0) return -std::numeric_limits<double>::infinity();
  // Sum the terms from k up until they stop counting; far above the mean the
  // first term dominates, near it many terms add up.
  // ln k! as a sum: std::lgamma sets the global signgam, a race between
  // threads.
  double logFactorial = 0.0;
  for (int i = 2; i <= k; ++i) logFactorial += std::log(static_cast<double>(i));
  double logTerm = k * std::log(lambda) - lambda - logFactorial;
  double total = logTerm;
  for (int i = k + 1; i < k + 100000; ++i) {
    logTerm += std::log(lambda) - std::log(static_cast<double>(i));
    const double before = total;
    total = logSumExp(total, logTerm);
    if (i > lambda && total - before < 1e-12) break;
  }
  return std::min(0.0, total);
}

RandomMatchModel::RandomMatchModel(ResidueCodes residues, std::size_t proteins, ModelConstants constants,
                                   std::size_t shiftCountsTried)
    : residues_(std::move(residues)),
      logProteins_(std::log(static_cast<double>(std::max<std::size_t>(1, proteins)))),
      logShiftCounts_(std::log(static_cast<double>(std::max<std::size_t>(1, shiftCountsTried)))),
      constants_(constants) {
  std::vector<bool> used(residues_.masses.size(), false);
  for (const std::uint8_t code : residues_.codes) {
    if (code >= residues_.masses.size()) throw std::invalid_argument("a residue with no mass");
    used[code] = true;
  }
  for (std::size_t i = 0; i < residues_.masses.size(); ++i) {
    if (used[i]) distinctResidues_.push_back(residues_.masses[i]);
  }
  std::sort(distinctResidues_.begin(), distinctResidues_.end());
  // I and L, and a residue with a fixed modification that weighs another's,
  // are one mass.
  distinctResidues_.erase(std::unique(distinctResidues_.begin(), distinctResidues_.end(),
                                      [](double a, double b) { return b - a < 1e-6; }),
                          distinctResidues_.end());
}

namespace {

// Each mass as the index of its first occurrence among the distinct ones.
ResidueCodes indexed(const std::vector<double>& residueMasses) {
  ResidueCodes residues;
  residues.codes.reserve(residueMasses.size());
  for (const double mass : residueMasses) {
    const auto same = std::find_if(residues.masses.begin(), residues.masses.end(), [&](double known) {
      return std::bit_cast<std::uint64_t>(known) == std::bit_cast<std::uint64_t>(mass);
    });
    if (same == residues.masses.end() && residues.masses.size() > UINT8_MAX)
      throw std::invalid_argument("more than 256 residue masses");
    residues.codes.push_back(static_cast<std::uint8_t>(same - residues.masses.begin()));
    if (same == residues.masses.end()) residues.masses.push_back(mass);
  }
  return residues;
}

}  // namespace

RandomMatchModel::RandomMatchModel(const std::vector<double>& residueMasses, std::size_t proteins,
                                   ModelConstants constants, std::size_t shiftCountsTried)
    : RandomMatchModel(indexed(residueMasses), proteins, constants, shiftCountsTried) {}

double RandomMatchModel::ladderExcessOf(const std::vector<CutMass>& cuts) const {
  return ladderExcess(cuts, distinctResidues_);
}

double RandomMatchModel::expectedMatches(const std::vector<CutMass>& cuts, double residueMass) const {
  const std::size_t total = residues_.codes.size();
  if (total == 0 || cuts.empty()) return 0.0;
  std::size_t matched = 0;
  for (std::size_t ladder = 0; ladder < LADDERS; ++ladder) {
    // Ladders start at evenly spaced residues of the decoys, so they are the
    // same for every spectrum.
    std::size_t at = ladder * (total / LADDERS + 1) % total;
    double prefix = 0.0;
    std::size_t cut = 0;
    while (cut < cuts.size()) {
      prefix += residues_.masses[residues_.codes[at]];
      at = at + 1 == total ? 0 : at + 1;
      // Written so that a mass that is not a number also ends the ladder.
      if (!(prefix < residueMass)) break;
      // Cuts below this prefix that it cannot reach are passed; those within
      // tolerance of it count once.
      while (cut < cuts.size() && cuts[cut].mass + cuts[cut].tolerance < prefix) ++cut;
      std::size_t c = cut;
      while (c < cuts.size() && cuts[c].mass - cuts[c].tolerance <= prefix) {
        ++matched;
        ++c;
      }
      cut = c;
    }
  }
  return static_cast<double>(matched) / LADDERS;
}

double RandomMatchModel::log10EValue(int score, int unexplained, int known, double lambda, std::size_t cuts,
                                     double ladders) const {
  const double logCuts = std::log(static_cast<double>(std::max<std::size_t>(1, cuts)));
  // A spectrum no ladder met still meets one ladder in more than a thousand.
  lambda = std::max(lambda, 1.0 / LADDERS);
  const double logE = constants_.perLogProtein * logProteins_ + logShiftCounts_ + constants_.base + constants_.perLogCut * logCuts +
                      constants_.perUnexplainedShift * unexplained + constants_.perKnownUnit * known + constants_.perLadderExcess * ladders +
                      constants_.tailWeight * logPoissonTail(lambda, score);
  return logE / std::log(10.0);
}

}  // namespace tessaline::confidence
