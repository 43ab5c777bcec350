/*
 * Translates N-terminal forms to and from their names and works out what a form does to a given
 * sequence. Both directions search the one NAMES table, so a new form needs a row there and a case
 * in effectOn. parseNTermForms splits a list and passes each part to parseNTermForm, keeping the
 * order of first mention.
 */
#include "core/n_term_form.h"

#include <algorithm>
#include <array>

namespace tessaline::search {
namespace {

constexpr std::array<std::pair<NTermForm, std::string_view>, 4> NAMES = {{
    {NTermForm::NONE, "NONE"},
    {NTermForm::NME, "NME"},
    {NTermForm::NME_ACETYLATION, "NME_ACETYLATION"},
    {NTermForm::M_ACETYLATION, "M_ACETYLATION"},
}};

}  // namespace

std::string_view nameOf(NTermForm form) {
  for (const auto& [value, name] : NAMES) {
    if (value == form) return name;
  }
  return "?";
}

std::optional<NTermForm> parseNTermForm(std::string_view name) {
  for (const auto& [value, text] : NAMES) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::optional<std::vector<NTermForm>> parseNTermForms(std::string_view list, std::string& unknownName) {
  std::vector<NTermForm> forms;
  std::size_t start = 0;
  // The <= also looks up the empty part of an empty list or after a final comma; no form has that
  // name, so the list is refused with unknownName empty.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    const std::optional<NTermForm> form = parseNTermForm(name);
    if (!form) {
      unknownName = std::string(name);
      return std::nullopt;
    }
    if (std::find(forms.begin(), forms.end(), *form) == forms.end()) forms.push_back(*form);
    // For "NONE,NME" start goes 0, 5, 9; 9 is past the size of 8 and ends the loop.
    start = comma + 1;
  }
  return forms;
}

std::optional<NTermFormEffect> effectOn(NTermForm form, std::string_view sequence) {
  // A lone "M" does not count, since removing it would leave no residue.
  const bool startsWithMet = sequence.size() >= 2 && sequence.front() == 'M';
  switch (form) {
    case NTermForm::NONE:
      return NTermFormEffect{};
    case NTermForm::NME:
      if (!startsWithMet) return std::nullopt;
      return NTermFormEffect{1, 0.0, false};
    case NTermForm::NME_ACETYLATION:
      if (!startsWithMet) return std::nullopt;
      return NTermFormEffect{1, ACETYL_MASS, true};
    case NTermForm::M_ACETYLATION:
      if (!startsWithMet) return std::nullopt;
      return NTermFormEffect{0, ACETYL_MASS, true};
  }
  return std::nullopt;
}

}  // namespace tessaline::search
