// What the search asks of an msalign block beyond a sound frame: a precursor,
// peaks, masses and intensities that real spectra can have, and readable
// details. Each rule's fault names the line it was found at and a kind, the
// fault without its details, under which the tools count and warn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search_spectrum.h"
#include "input/msalign_spectrum.h"

namespace tessaline::search {

// The first rule the block breaks, in this order: a fault the reader noted; no
// precursor mass (PRECURSOR_MASS absent or empty: the scan's precursor was not
// found); a precursor mass of 0; more than MAX_PRECURSORS precursors; no peaks;
// a precursor or peak mass outside (0, MAX_MASS]; a peak intensity below 0 or
// beyond what a float holds; details that are not numbers of their kind
// (PRECURSOR_CHARGE whole numbers > 0, PRECURSOR_MZ numbers > 0,
// PRECURSOR_INTENSITY numbers >= 0, RETENTION_TIME a number >= 0). Activation
// is the caller's rule.
std::optional<msalign::BlockFault> searchFaultOf(const msalign::Spectrum& block);

// The details of each precursor of a block that passes searchFaultOf. A
// detail whose ':'-separated list does not hold one item per precursor mass
// is left empty for all of them: which item is whose cannot be told.
std::vector<PrecursorDetails> precursorDetailsOf(const msalign::Spectrum& block);

// The fault of one detail's text, empty when it is fine: `key` names the
// detail as the msalign file does (PRECURSOR_CHARGE, PRECURSOR_MZ,
// PRECURSOR_INTENSITY, PRECURSOR_FEATURE_ID, RETENTION_TIME), or the feature
// file's values (FEATURE_INTENSITY, FEATURE_APEX_TIME: numbers, 0 or more). The
// hits-file reader checks what it reads back with the same rule.
std::string detailFault(std::string_view key, std::string_view text);

// Whether TopFD or FLASHDeconv write this key; others are read past with a
// warning.
bool isKnownMsalignKey(std::string_view key);

// The block's peaks as the search uses them: by ascending mass, a mass met
// more than once kept once with the sum of its intensities (TopFD writes a
// mass once per charge state it was seen at).
std::vector<Peak> searchPeaksOf(const msalign::Spectrum& block);

}  // namespace tessaline::search
