/*
 * Reads a TopFD feature table and attaches its features to the precursors of the spectra. The
 * header settles where the needed columns stand, and each further line becomes either a row or a
 * skipped entry with its reason, so one bad line does not stop the reading, while an empty file or
 * a missing column does. linkFeatures then joins rows and spectra by id and gives each precursor
 * the row nearest in mass.
 */
#include "input/feature_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "common/input_error.h"
#include "common/number_scan.h"
#include "common/tab_fields.h"
#include "input/msalign_checks.h"

namespace tessaline::search {
namespace {

// The columns read, by their names in the header.
struct Columns {
  std::size_t spectrum = 0;
  std::size_t mass = 0;
  std::size_t feature = 0;
  std::size_t intensity = 0;
  std::size_t apex = 0;
  std::size_t needed = 0;  // fields a line must hold
};

Columns columnsOf(const std::string& header, const std::string& name) {
  std::vector<std::string_view> fields;
  splitTabFields(header, fields);
  // Columns are found by exact name, so their order is free and extra ones do no harm; if a name
  // occurs twice, the first counts.
  const auto find = [&](std::string_view column) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] == column) return i;
    }
    throw InputError(name, 1,
                     "no column " + std::string(column) + " in the header: not a TopFD _ms2.feature file");
  };
  Columns columns;
  columns.spectrum = find("Spec_ID");
  columns.mass = find("Precursor_mass");
  columns.feature = find("Fraction_feature_ID");
  columns.intensity = find("Fraction_feature_intensity");
  columns.apex = find("Fraction_feature_time_apex");
  // The highest position plus one: if the last column read stands at position 9, a line needs 10
  // fields. A line may lack fields after that.
  for (const std::size_t at : {columns.spectrum, columns.mass, columns.feature, columns.intensity, columns.apex})
    columns.needed = std::max(columns.needed, at + 1);
  return columns;
}

bool wholeNumber(std::string_view text) {
  int value = 0;
  return readWholeInt(text, value) && value >= 0;
}

// The fault of a line, or "" when it reads.
std::string lineFault(const std::vector<std::string_view>& fields, const Columns& columns, SpectrumFeature& row) {
  if (fields.size() < columns.needed) return std::to_string(fields.size()) + " fields where the header names more";
  // Set before the checks so that a skipped line can still be listed under its spectrum; with too
  // few fields it stays empty and the list shows "?".
  row.spectrumId = std::string(fields[columns.spectrum]);
  if (!wholeNumber(fields[columns.spectrum])) return "Spec_ID is not a whole number";
  // NaN and infinity are refused because linkFeatures compares distances: a NaN in a spectrum's
  // first row would be chosen and never replaced, as no distance is less than NaN.
  if (!readWholeDouble(fields[columns.mass], row.precursorMass) || !std::isfinite(row.precursorMass))
    return "Precursor_mass is not a number";
  if (!wholeNumber(fields[columns.feature])) return "Fraction_feature_ID is not a whole number";
  if (std::string fault = detailFault("FEATURE_INTENSITY", fields[columns.intensity]); !fault.empty()) return fault;
  if (std::string fault = detailFault("FEATURE_APEX_TIME", fields[columns.apex]); !fault.empty()) return fault;
  // Kept as the file's own text after the checks, so no digits are lost by converting and printing
  // again.
  row.featureId = std::string(fields[columns.feature]);
  row.intensity = std::string(fields[columns.intensity]);
  row.apexTime = std::string(fields[columns.apex]);
  return "";
}

}  // namespace

FeatureFile readFeatureFile(std::istream& in, const std::string& name) {
  InputLines lines(in, name);
  if (!lines.next()) throw InputError(name, 0, "empty: not a TopFD _ms2.feature file");
  const Columns columns = columnsOf(lines.text(), name);
  FeatureFile file;
  std::vector<std::string_view> fields;
  while (lines.next()) {
    // Lines of nothing but spaces and tabs are passed over without being listed as skipped.
    if (lines.text().find_first_not_of(" \t") == std::string::npos) continue;
    SpectrumFeature row;
    row.line = lines.number();
    splitTabFields(lines.text(), fields);
    const std::string fault = lineFault(fields, columns, row);
    if (fault.empty()) {
      file.rows.push_back(std::move(row));
    } else {
      file.skipped.push_back({row.spectrumId.empty() ? "?" : row.spectrumId, row.line, fault, "with a broken line"});
    }
  }
  return file;
}

FeatureFile readFeatureFile(const std::string& path) {
  std::ifstream in = openInputFile(path);
  return readFeatureFile(in, path);
}

// "run_ms2.msalign" gives "run_ms2.feature"; a name without that exact lower-case ending has
// ".feature" added, so "run.txt" gives "run.txt.feature". The size test comes first because the
// subtraction would wrap for a shorter name.
std::string featurePathBeside(const std::string& msalignPath) {
  constexpr std::string_view ending = ".msalign";
  if (msalignPath.size() >= ending.size() &&
      msalignPath.compare(msalignPath.size() - ending.size(), ending.size(), ending) == 0)
    return msalignPath.substr(0, msalignPath.size() - ending.size()) + ".feature";
  return msalignPath + ".feature";
}

FeatureLinks linkFeatures(std::vector<SearchSpectrum>& spectra, const FeatureFile& file) {
  // Keys and pointers refer into file.rows, which must stay unchanged while the map is in use. Ids
  // are matched as text, so "07" does not meet "7".
  std::unordered_map<std::string_view, std::vector<const SpectrumFeature*>> byId;
  for (const SpectrumFeature& row : file.rows) byId[row.spectrumId].push_back(&row);
  FeatureLinks links;
  std::size_t linesUsed = 0;
  for (SearchSpectrum& spectrum : spectra) {
    const auto found = byId.find(spectrum.id);
    if (found == byId.end()) {
      ++links.spectraWithout;
      continue;
    }
    // All rows with this id count as used, including those that no precursor picks.
    linesUsed += found->second.size();
    ++links.spectraLinked;
    // Keeps the details parallel to precursorMasses, one for each mass at the same index.
    spectrum.precursorDetails.resize(spectrum.precursorMasses.size());
    for (std::size_t p = 0; p < spectrum.precursorMasses.size(); ++p) {
      const SpectrumFeature* closest = nullptr;
      double distance = std::numeric_limits<double>::infinity();
      for (const SpectrumFeature* row : found->second) {
        const double d = std::abs(row->precursorMass - spectrum.precursorMasses[p]);
        // On equal distance the earlier row stays: for a precursor of 10000, rows of 9999 and
        // 10001 give the first in the file. There is no limit on the distance, and several
        // precursors may take the same row. An id in the map has at least one row, so closest is
        // set after the loop.
        if (closest == nullptr || d < distance) {
          closest = row;
          distance = d;
        }
      }
      PrecursorDetails& details = spectrum.precursorDetails[p];
      details.featureId = closest->featureId;
      details.featureIntensity = closest->intensity;
      details.featureApexTime = closest->apexTime;
    }
  }
  links.linesWithoutSpectrum = file.rows.size() - linesUsed;
  return links;
}

}  // namespace tessaline::search
