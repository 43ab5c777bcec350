#include "input/fixed_modifications.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace tessaline::search {

std::optional<std::vector<FixedModification>> parseFixedModifications(const std::string& text, std::string& fault) {
  std::vector<FixedModification> mods;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    if (item == "C57") {
      mods.push_back({'C', 57.021464, "Carbamidomethyl"});
    } else if (item == "C58") {
      mods.push_back({'C', 58.005479, "Carboxymethyl"});
    } else if (item.size() >= 3 && item[1] == ':' && std::isupper(static_cast<unsigned char>(item[0]))) {
      char* end = nullptr;
      const double mass = std::strtod(item.c_str() + 2, &end);
      if (end == item.c_str() + 2 || *end != '\0' || !std::isfinite(mass)) {
        fault = item;
        return std::nullopt;
      }
      mods.push_back({item[0], mass, ""});
    } else {
      fault = item;
      return std::nullopt;
    }
  }
  return mods;
}

}  // namespace tessaline::search
