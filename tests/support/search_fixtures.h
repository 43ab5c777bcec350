// A database of random proteins and synthetic proteoforms of its members, as
// the filter and matcher tests use them.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/search_protein.h"
#include "core/search_settings.h"
#include "input/search_inputs.h"
#include "support/fixtures.h"
#include "support/synthetic_proteoform.h"

namespace tessaline::search::testing {

// Settings as a shard's hits file holds them: the lists as given, unparsed.
inline SearchSettings shardSettings(int maxKnown, int maxUnexplained, double ppm, const std::string& nTermForms,
                                    const std::string& fixedMods, std::size_t candidates) {
  SearchSettings settings;
  settings.maxKnown = maxKnown;
  settings.maxUnexplained = maxUnexplained;
  settings.ppm = ppm;
  settings.nTermForms.clear();
  settings.nTermFormsText = nTermForms;
  settings.fixedModsText = fixedMods;
  settings.candidates = candidates;
  return settings;
}

inline std::vector<SearchProtein> randomDatabase(const Config& config, std::mt19937& random, int count) {
  std::vector<SearchProtein> proteins;
  std::uniform_int_distribution<int> length(60, 250);
  for (int i = 0; i < count; ++i) {
    SearchProtein protein;
    protein.order = static_cast<std::size_t>(i);
    protein.accession = std::to_string(i);
    protein.accession.insert(0, 1, 'R');
    protein.sequence = tessaline::testing::randomProtein(random, length(random));
    protein.prefixMasses = prefixMassesOf(protein.sequence, config);
    proteins.push_back(protein);
  }
  return proteins;
}

// The known PTMs whose masses the hard kinds below carry.
inline std::vector<PtmDefinition> commonPtms(const Config& config) {
  auto on = [&config](const std::string& residues) {
    std::vector<int> indices;
    for (const char residue : residues) indices.push_back(config.indexOfChar(residue));
    return indices;
  };
  return {tessaline::testing::ptm(on("STY"), 79.966331, "Phospho"),
          tessaline::testing::ptm(on("M"), 15.994915, "Oxidation"),
          tessaline::testing::ptm(on("KR"), 14.01565, "Methyl"),
          tessaline::testing::ptm(on("KR"), 28.0313, "Dimethyl")};
}

// Kinds of proteoform the search must find.
struct ProteoformKind {
  const char* name;
  bool removeMet;
  double nTermMass;
  int truncateStart;           // residues lost at the N-terminus beyond the Met
  int truncateEnd;             // residues lost at the C-terminus
  std::vector<double> shifts;  // placed at random residues
  // Where each shift sits, as a fraction of the proteoform's length from its
  // first residue; empty: one shift per equal stretch.
  std::vector<double> at;
};

inline const std::vector<ProteoformKind>& proteoformKinds() {
  static const std::vector<ProteoformKind> kinds = {
      {"as is", false, 0.0, 0, 0, {}, {}},
      {"Met removed and acetylated", true, 42.010565, 0, 0, {}, {}},
      {"one unexplained shift", true, 0.0, 0, 0, {93.9}, {}},
      {"signal peptide lost", false, 0.0, 20, 0, {}, {}},
      {"C-terminus lost", true, 0.0, 0, 15, {}, {}},
      {"two shifts and acetyl", true, 42.010565, 0, 0, {-37.5, 151.1}, {}},
  };
  return kinds;
}

// Kinds that leave neither end's ladder intact: a change near the N-terminus
// with the C-terminus lost or changed, a lost signal peptide with a change
// near the C-terminus, several changes. Known PTM masses (phospho, oxidation,
// methyl, dimethyl) among them; kinds search the filter with those PTMs.
inline const std::vector<ProteoformKind>& hardProteoformKinds() {
  static const std::vector<ProteoformKind> kinds = {
      {"phospho near the N-terminus, C-terminus lost", true, 0.0, 0, 15, {79.966331}, {0.03}},
      {"acetyl and oxidation near the N-terminus, C-terminus lost", true, 42.010565, 0, 10, {15.994915}, {0.02}},
      {"signal peptide lost, methyl near the C-terminus", false, 0.0, 22, 0, {14.01565}, {0.93}},
      {"changes at both ends and a shift between", false, 0.0, 0, 0, {28.0313, 131.7, 79.966331}, {0.02, 0.5, 0.97}},
      {"shift near the N-terminus, C-terminus lost, PTM between", true, 0.0, 0, 12, {-52.3, 15.994915}, {0.04, 0.6}},
  };
  return kinds;
}

inline tessaline::testing::SyntheticProteoform proteoformOf(const SearchProtein& protein, const ProteoformKind& kind,
                                                            std::mt19937& random) {
  tessaline::testing::SyntheticProteoform form;
  form.protein = protein.sequence;
  form.first = (kind.removeMet ? 2 : 1) + kind.truncateStart;
  form.last = static_cast<int>(protein.sequence.size()) - kind.truncateEnd;
  form.nTermMass = kind.nTermMass;
  const int length = form.last - form.first + 1;
  if (!kind.at.empty()) {
    for (std::size_t i = 0; i < kind.shifts.size(); ++i) {
      const int offset = std::clamp(static_cast<int>(kind.at[i] * length), 1, length - 1);
      form.shifts.push_back({form.first + offset, kind.shifts[i]});
    }
    return form;
  }
  // One shift per equal stretch of the proteoform, away from the stretch's
  // ends, so that fragments between them tell them apart.
  const int stretch = length / static_cast<int>(std::max<std::size_t>(1, kind.shifts.size()));
  for (std::size_t i = 0; i < kind.shifts.size(); ++i) {
    const int begin = form.first + static_cast<int>(i) * stretch;
    std::uniform_int_distribution<int> residue(begin + stretch / 4, begin + stretch * 3 / 4);
    form.shifts.push_back({residue(random), kind.shifts[i]});
  }
  return form;
}

}  // namespace tessaline::search::testing
