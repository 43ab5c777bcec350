// The most significant proteoform of one protein for one spectrum: of the
// N-terminal forms and the starts after a truncation, the one the spectrum
// supports best is aligned with one table-mode fill that scores every number
// of known PTMs and unexplained shifts and every end of the protein at once;
// the numbers of shifts with the smallest E-value are chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "confidence/random_match_model.h"
#include "core/identification.h"
#include "core/n_term_form.h"
#include "core/search_protein.h"
#include "core/search_settings.h"
#include "core/search_spectrum.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

// How many isotopes (1.00335 Da) heavier than the true mass the reported
// precursor is: -1, 0 or 1, from the c and z readings of one cut that agree
// only at the right mass. 0 unless another shift is clearly better.
int isotopeShiftOf(const std::vector<Peak>& peaks, double precursorMass, double ppm);

// What chance reaches against one spectrum and precursor: the mean number of
// its cut masses a random ladder explains, and how many cut masses it has.
struct ChanceLevel {
  double lambda = 0.0;
  std::size_t cuts = 0;
};

// The chance level of a spectrum read at this precursor mass.
ChanceLevel chanceLevelOf(const std::vector<Peak>& peaks, double precursorMass, double ppm,
                          const confidence::RandomMatchModel& model);

class ProteoformMatcher {
 public:
  // ptms: the known PTMs to place (N-terminal acetyls left to the forms).
  ProteoformMatcher(const Config& config, std::vector<PtmDefinition> ptms, MatchSettings settings,
                    const confidence::RandomMatchModel& model);

  std::optional<Identification> match(const SearchSpectrum& spectrum, std::size_t precursor, int isotopeShift,
                                      const SearchProtein& protein, const ChanceLevel& chance,
                                      MatchStats& stats) const;

  const std::vector<PtmDefinition>& ptms() const { return ptms_; }
  const MatchSettings& settings() const { return settings_; }

 private:
  struct Start {
    NTermForm form = NTermForm::NONE;
    int removed = 0;
    double addedMass = 0.0;
  };
  std::vector<Start> startsOf(const SearchProtein& protein, const std::vector<Peak>& peaks, double precursorMass) const;

  const Config& config_;
  std::vector<PtmDefinition> ptms_;
  std::vector<double> ptmMasses_;  // their distinct masses
  MatchSettings settings_;
  const confidence::RandomMatchModel& model_;
};

}  // namespace tessaline::search
