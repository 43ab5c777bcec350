// One spectrum's answer: the proteoform that explains it best, where its
// shifts sit and how many of its peaks it explains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ion_types.h"
#include "core/n_term_form.h"

namespace tessaline::search {

// The mass between neighbouring isotopes of a protein.
inline constexpr double ISOTOPE_SPACING = 1.00335;

struct PlacedShift {
  int first = 0;  // 1-based positions in the database sequence of the residues it may sit on
  int last = 0;
  double mass = 0.0;             // the combination's mass, or the observed difference
  bool known = false;            // a combination of known PTMs, or an unexplained shift
  std::vector<int> ptmIndices;   // for a known one: the PTMs of the combination (search PTM list)
};

struct MatchedFragment {
  int peak = 0;          // index into the spectrum's peaks
  Ion ion = Ion::C;      // the type the peak was read as
  int position = 0;      // the cut after this many residues of the proteoform
  double theoretical = 0.0;  // the fragment mass the proteoform predicts

  bool isSuffix() const { return ionType(ion).suffix; }
};

// A residue a modification may sit on, and the probability that it does.
struct SiteProbability {
  int residue = 0;  // 1-based position in the database sequence
  double probability = 0.0;
};

// Where the modifications of one kind that compete for the same residues sit:
// `units` of them (known PTMs of one kind, or one unexplained shift), placed
// jointly over their candidate residues.
struct SiteGroup {
  int shift = 0;             // index into Identification::shifts of the first shift it comes from
  int shifts = 1;            // the shifts it comes from: shift, shift + 1, ...
  int ptm = -1;              // the known PTM (search PTM list), or -1 for an unexplained shift
  double mass = 0.0;         // of one unit
  int units = 1;
  // The residues weighed, 1-based in the database sequence: an unexplained
  // shift's range; for known PTMs the stretch between the shifts before and
  // after theirs; for a group not weighed, its shift's range.
  int first = 0;
  int last = 0;
  // Every candidate residue, ascending, with the probability that it carries
  // one of the units (they sum to `units`); empty when the placements were too
  // many to weigh.
  std::vector<SiteProbability> sites;
  std::size_t placements = 0;  // the joint placements weighed (or counted, when too many)
  // The matched fragments that tell the most probable placement from another
  // one: cut position within the proteoform, ion type and peak.
  std::vector<MatchedFragment> evidence;

  bool localized() const { return !sites.empty(); }
  bool covers(std::size_t s) const {
    return static_cast<std::size_t>(shift) <= s && s < static_cast<std::size_t>(shift + shifts);
  }
};

struct Identification {
  std::size_t spectrum = 0;   // SearchSpectrum::order
  std::size_t precursor = 0;  // which precursor of the block
  std::uint32_t protein = 0;  // SearchProtein::order
  NTermForm nTermForm = NTermForm::NONE;
  int firstResidue = 0;  // 1-based, initiator Met counted
  int lastResidue = 0;
  int score = 0;           // matched peaks
  double log10EValue = 0.0;  // of the score, for this spectrum against the database
  double randomMatches = 0.0;  // the cut masses one random ladder explains, on average
  int cutMasses = 0;           // the spectrum's cut masses (a reading of each peak per ion type)
  int knownUnits = 0;   // known PTMs
  int unexplainedShifts = 0;   // unexplained shifts
  int isotopeShift = 0;    // (reported - true precursor mass) / 1.00335 Da: -1, 0, 1 or 2
  double precursorMass = 0.0;   // as reported
  double proteoformMass = 0.0;  // neutral monoisotopic mass of the proteoform
  std::vector<PlacedShift> shifts;
  std::vector<MatchedFragment> fragments;
  std::vector<SiteGroup> sites;  // where its modifications sit; none when not localized
};

}  // namespace tessaline::search
