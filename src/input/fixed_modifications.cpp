/*
 * Turns the comma-separated list into modifications, one item at a time. Each item is first parsed
 * and then checked against the search's residues, the items accepted before it and the mass
 * limits. The first bad item ends the work with a message and no list, so a caller gets either the
 * complete list or nothing.
 */
#include "input/fixed_modifications.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "chem/config.h"
#include "core/search_protein.h"
#include "core/search_residues.h"

namespace tessaline::search {
namespace {

// One item of the list, or nothing when it is neither a name nor RESIDUE:MASS.
std::optional<FixedModification> modificationOf(const std::string& item) {
  if (item == "C57") return FixedModification{'C', 57.021464, "Carbamidomethyl"};
  if (item == "C58") return FixedModification{'C', 58.005479, "Carboxymethyl"};
  // The shortest form has a letter, a colon and one more character. The cast is needed because
  // isupper is undefined for negative char values.
  if (item.size() < 3 || item[1] != ':' || !std::isupper(static_cast<unsigned char>(item[0]))) return std::nullopt;
  char* end = nullptr;
  const double mass = std::strtod(item.c_str() + 2, &end);
  // The number must fill the rest of the item: "C:" fails on its length, "C:x" for having no
  // number and "C:57x" for the text after it.
  if (end == item.c_str() + 2 || *end != '\0') return std::nullopt;
  return FixedModification{item[0], mass, ""};
}

// Why the modification cannot be searched, or an empty string.
std::string faultOf(const FixedModification& mod, const std::vector<FixedModification>& earlier) {
  const std::string residue(1, mod.residue);
  if (firstUnscoredResidue(residue)) return residue + " is not a residue the search scores";
  for (const FixedModification& other : earlier)
    if (other.residue == mod.residue) return residue + " has a fixed modification already";
  std::ostringstream text;
  // strtod also reads "inf" and "nan"; a NaN would pass the comparison with the limit, hence the
  // separate test.
  if (!std::isfinite(mod.mass) || std::fabs(mod.mass) > MAX_FIXED_MODIFICATION_MASS) {
    text << "the mass must be from " << -MAX_FIXED_MODIFICATION_MASS << " to " << MAX_FIXED_MODIFICATION_MASS << " Da";
    return text.str();
  }
  Config config;
  config.buildAminoAcidTables();
  addSearchResidues(config);
  // The limit alone is not enough for light residues: G:-60 is within 500 Da but would leave
  // glycine, at about 57.02 Da, with about -2.98.
  const double modified = config.indexToMass[config.indexOfChar(mod.residue)] + mod.mass;
  if (modified > 0.0) return "";
  text << "it leaves " << residue << " with a mass of " << modified << " Da";
  return text.str();
}

}  // namespace

std::optional<std::vector<FixedModification>> parseFixedModifications(const std::string& text, std::string& fault) {
  std::vector<FixedModification> mods;
  std::size_t start = 0;
  while (start < text.size()) {
    // The last item has no comma after it, so the end of the text takes its place. An empty text
    // gives an empty list, while an empty item between two commas is a fault.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    const std::optional<FixedModification> mod = modificationOf(item);
    if (!mod) {
      fault = std::string("cannot read fixed modification '").append(item).append("'");
      return std::nullopt;
    }
    // Passing the items accepted so far is what finds a repeated residue, as in "C57,C:1".
    const std::string problem = faultOf(*mod, mods);
    if (!problem.empty()) {
      fault = std::string("'").append(item).append("': ").append(problem);
      return std::nullopt;
    }
    mods.push_back(*mod);
  }
  return mods;
}

}  // namespace tessaline::search
