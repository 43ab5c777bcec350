// Synthetic proteoforms and their spectra for the search tests: a random
// protein, a proteoform of it (an N-terminal form, truncations, shifts at
// chosen residues) and the ions of its cuts (c and z for ETD, b and y for HCD,
// ...), some of them, plus noise.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/search_spectrum.h"

namespace tessaline::testing {

inline constexpr double SYNTHETIC_WATER = 18.010563;
inline constexpr double SYNTHETIC_C_OFFSET = 17.02635;
inline constexpr double SYNTHETIC_Z_OFFSET = 1.991843;  // a z ion weighs the residues after the cut plus this

// The ions of an activation as this file writes them, each the residues on
// its side of the cut plus an offset (worked out by hand, not taken from the
// search: b = 0, a = b - 27.99491, a-dot = a + 1.00783, c = b + 17.02635,
// y = 18.010563, y-H = y - 1.00783, x = y + 25.97926, z-dot = y - 16.01872).
struct SyntheticIon {
  bool suffix = false;
  double offset = 0.0;
};

inline std::vector<SyntheticIon> syntheticIons(search::Activation activation) {
  const SyntheticIon b{false, 0.0}, a{false, -27.99491}, aDot{false, -26.98708}, c{false, SYNTHETIC_C_OFFSET};
  const SyntheticIon y{true, 18.010563}, yH{true, 17.002733}, x{true, 43.989823}, z{true, SYNTHETIC_Z_OFFSET};
  switch (activation) {
    case search::Activation::ETD:
    case search::Activation::ECD:
      return {c, z};
    case search::Activation::ETHCD:
      return {b, y, c, z};
    case search::Activation::UVPD:
      return {a, aDot, b, c, x, y, yH, z};
    default:
      return {b, y};
  }
}

inline double residueMass(char residue) {
  switch (residue) {
    case 'G': return 57.02146;
    case 'A': return 71.03711;
    case 'S': return 87.03203;
    case 'P': return 97.05276;
    case 'V': return 99.06841;
    case 'T': return 101.04768;
    case 'C': return 103.00919;
    case 'L': return 113.08406;
    case 'I': return 113.08406;
    case 'N': return 114.04293;
    case 'D': return 115.02694;
    case 'Q': return 128.05858;
    case 'K': return 128.09496;
    case 'E': return 129.04259;
    case 'M': return 131.04049;
    case 'H': return 137.05891;
    case 'F': return 147.06841;
    case 'R': return 156.10111;
    case 'Y': return 163.06333;
    case 'W': return 186.07931;
    case 'U': return 150.95364;  // selenocysteine
    case 'O': return 237.14773;  // pyrrolysine
    default: return 0.0;
  }
}

inline std::string randomProtein(std::mt19937& random, int length) {
  static const std::string residues = "ACDEFGHIKLMNPQRSTVWY";
  std::string sequence = "M";
  std::uniform_int_distribution<int> pick(0, 19);
  while (static_cast<int>(sequence.size()) < length) sequence += residues[pick(random)];
  return sequence;
}

struct SyntheticShift {
  int residue = 1;  // 1-based, in the whole protein
  double mass = 0.0;
};

struct SyntheticProteoform {
  std::string protein;
  int first = 1;  // 1-based residues kept
  int last = 0;   // 0: to the end
  double nTermMass = 0.0;
  std::vector<SyntheticShift> shifts;
};

inline double proteoformMass(const SyntheticProteoform& form) {
  const int last = form.last > 0 ? form.last : static_cast<int>(form.protein.size());
  double mass = SYNTHETIC_WATER + form.nTermMass;
  for (int r = form.first; r <= last; ++r) mass += residueMass(form.protein[r - 1]);
  for (const SyntheticShift& shift : form.shifts) mass += shift.mass;
  return mass;
}

// The spectrum of a proteoform: each ion of the activation seen with
// probability `coverage`, masses a few ppm off, and `noise` random peaks.
inline search::SearchSpectrum syntheticSpectrum(const SyntheticProteoform& form, std::mt19937& random,
                                                double coverage, int noise,
                                                search::Activation activation = search::Activation::ETD) {
  const int last = form.last > 0 ? form.last : static_cast<int>(form.protein.size());
  const double M = proteoformMass(form);
  std::bernoulli_distribution seen(coverage);
  std::normal_distribution<double> ppm(0.0, 2.0);
  search::SearchSpectrum spectrum;
  spectrum.id.assign(1, '0');  // not = "0": g++ 12 warns falsely (-Wrestrict) where this is inlined
  spectrum.precursorMasses = {M};
  spectrum.activation = activation;
  const std::vector<SyntheticIon> ions = syntheticIons(activation);
  double prefix = form.nTermMass;
  for (int r = form.first; r < last; ++r) {
    prefix += residueMass(form.protein[r - 1]);
    for (const SyntheticShift& shift : form.shifts) {
      if (shift.residue == r) prefix += shift.mass;
    }
    for (const SyntheticIon& ion : ions) {
      const double mass = (ion.suffix ? M - SYNTHETIC_WATER - prefix : prefix) + ion.offset;
      if (seen(random)) spectrum.peaks.push_back({mass * (1 + ppm(random) * 1e-6), 1000.0f});
    }
  }
  std::uniform_real_distribution<double> anywhere(200.0, M);
  for (int i = 0; i < noise; ++i) spectrum.peaks.push_back({anywhere(random), 100.0f});
  std::sort(spectrum.peaks.begin(), spectrum.peaks.end(),
            [](const Peak& a, const Peak& b) { return a.mass < b.mass; });
  return spectrum;
}

}  // namespace tessaline::testing
