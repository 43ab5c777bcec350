// The index of a database for the candidate filter: its sequence tags
// (sequence_tags.h), and every prefix and suffix residue mass of the database
// in one sorted array each. Each peak, read as a c ion and as a z ion, gives
// a prefix mass (the c ion's own, or the precursor less the z ion) and a
// suffix mass (the z ion's own, or the precursor less the c ion); each looks
// up its window, and every protein counts its hits. The proteins with the
// most go on to the alignment.
//
// Prefix hits tell a protein whose N-terminus is intact up to the first shift,
// suffix hits one whose C-terminus is intact after the last shift, so a
// proteoform with unexplained shifts, or one end truncated, still scores from
// the other end; ladders moved by a known PTM mass score those with a
// modification near one end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/binary_io.h"
#include "core/ion_types.h"
#include "core/n_term_form.h"
#include "core/search_protein.h"
#include "core/spectrum_result.h"
#include "filter/diagonal_score.h"
#include "filter/sequence_tags.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// Per-thread counters, reused from spectrum to spectrum.
struct FilterScratch {
  std::vector<std::uint16_t> counts;
  // The candidate filter's (candidate_filter.h).
  std::vector<SequenceTag> tags;
  std::vector<TagHit> tagHits;
  std::vector<TagHit> sortedHits;
  std::vector<std::uint32_t> proteinCounts;
  std::vector<TagCluster> clusters;
  std::vector<double> offsets;
  DiagonalScratch diagonals;
};

class FragmentIndex {
 public:
  FragmentIndex(const std::vector<SearchProtein>& proteins, const std::vector<NTermForm>& forms);

  // The `keep` best proteins, best first (ties: database order), those with
  // no hit left out. With `shifts` (known PTM masses), a ladder may also
  // carry one of them: prefixes after a modified residue near the N-terminus,
  // suffixes before one near the C-terminus. A protein scores its best prefix
  // ladder plus its best suffix ladder. Each peak is read as each of `ions`.
  const TagIndex& tags() const { return tags_; }

  std::vector<FilterHit> topProteins(const std::vector<Peak>& peaks, std::span<const Ion> ions, double precursorMass,
                                     double ppm, std::size_t keep, FilterScratch& scratch,
                                     const std::vector<double>& shifts = {}) const;

 private:
  FragmentIndex() = default;
  struct Entry {
    float mass;
    std::uint32_t protein;  // SearchProtein::order
  };
  // Every protein's ladder entry at each cut p (1..length-1), massAt(prefix
  // masses, p) heavy, ascending by mass.
  // What the proteins and the forms tell of initiator Mets (the fields below).
  void noteInitiatorMets(const std::vector<SearchProtein>& proteins);
  template <typename MassAt>
  static std::vector<Entry> sortedLadder(const std::vector<SearchProtein>& proteins, const MassAt& massAt);
  template <typename Visit>
  static void visitWindow(const std::vector<Entry>& entries, double mass, double tolerance, const Visit& visit);

  std::size_t numProteins_ = 0;
  std::vector<NTermForm> forms_;
  bool afterMet_ = false;  // some N-terminal form removes the initiator Met
  double metMass_ = 0.0;   // what it weighs
  std::vector<std::uint8_t> startsWithMet_;
  std::vector<Entry> prefixes_;
  std::vector<Entry> suffixes_;
  TagIndex tags_;
};

}  // namespace tessaline::search
