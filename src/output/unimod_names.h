// The Unimod names of common modifications, for ProForma: a known PTM is
// written by name when its display name is one of these and its mass agrees.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaline::search {

struct UnimodEntry {
  std::string_view name;
  double mass;  // monoisotopic, daltons
};

// The entry of this name (exact, case-sensitive), or nothing.
std::optional<UnimodEntry> unimodEntry(std::string_view name);

// The name to write for a PTM of this display name and mass, or nothing when
// it has to be written by mass.
std::optional<std::string> unimodNameFor(std::string_view displayName, double mass);

}  // namespace tessaline::search
