#include "confidence/search_confidence.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "confidence/q_values.h"

namespace tessaline::search {
namespace {

// Fitted once on simulated spectra of proteins absent from the database
// (doc/confidence-model.md): a1 and the costs of a shift on human proteins'
// spectra against the E. coli proteome; a0, b, c and d then on human
// proteins' spectra and on pure noise against 30, 300 and 4,401 E. coli
// proteins together. The costs of an unexplained shift and of a known PTM
// unit stay in proportion to the tail weight, as they were fitted (4.665 and
// 3.611 at 0.483): the choice of shift counts compares them with the tail
// alone, so it is the same whatever the tail weight.
confidence::ModelConstants fittedConstants() {
  constexpr double TAIL = 0.70;
  return {-0.22, -0.714, TAIL * 4.665 / 0.483, TAIL * 3.611 / 0.483, TAIL, 0.08, 2.45};
}

}  // namespace

confidence::RandomMatchModel randomMatchModelFor(const std::vector<SearchProtein>& proteins,
                                                 const SearchSettings& settings) {
  // The residues of the decoys, or, without decoys (a database of one
  // protein whose decoy is itself), of the targets: each letter weighs one
  // mass, as the prefix masses give it.
  const bool anyDecoy = std::any_of(proteins.begin(), proteins.end(), [](const SearchProtein& p) { return p.decoy; });
  std::array<int, 256> codeOfLetter;
  codeOfLetter.fill(-1);
  confidence::ResidueCodes residues;
  for (const SearchProtein& protein : proteins) {
    if (protein.decoy != anyDecoy) continue;
    for (std::size_t k = 1; k < protein.prefixMasses.size(); ++k) {
      int& code = codeOfLetter[static_cast<unsigned char>(protein.sequence[k - 1])];
      if (code < 0) {
        code = static_cast<int>(residues.masses.size());
        residues.masses.push_back(protein.prefixMasses[k] - protein.prefixMasses[k - 1]);
      }
      residues.codes.push_back(static_cast<std::uint8_t>(code));
    }
  }
  const auto targets = static_cast<std::size_t>(
      std::count_if(proteins.begin(), proteins.end(), [](const SearchProtein& p) { return !p.decoy; }));
  const auto shiftCounts = static_cast<std::size_t>((settings.maxUnexplained + 1) * (settings.maxKnown + 1));
  return confidence::RandomMatchModel(std::move(residues), targets, fittedConstants(), shiftCounts);
}

void assignQValues(std::vector<SpectrumResult>& results, const std::vector<SearchProtein>& proteins) {
  std::vector<confidence::RankedHit> hits;
  std::vector<std::size_t> owners;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i].best) continue;
    hits.push_back({results[i].best->log10EValue, proteins[results[i].best->protein].decoy});
    owners.push_back(i);
  }
  const std::vector<double> q = confidence::qValues(hits, hits.size());
  for (std::size_t h = 0; h < owners.size(); ++h) results[owners[h]].qValue = q[h];
}

}  // namespace tessaline::search
