/*
 * Checks the reader of tab-separated feature tables and the step that hands their features to the
 * spectra. Columns are found through the header, so a header that lacks one makes the whole file
 * fail with an InputError, whereas a faulty row is set aside with its line and reason and reading
 * goes on. The rows read are then matched to spectra by ID, and within a spectrum to its
 * precursors by mass. Most inputs are built from one header and a row helper, so that a case
 * differs from a sound file in a single field.
 */
#include "input/feature_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/input_error.h"

namespace tessaline::search {
namespace {

// TopFD 1.5.3's header, as it writes it.
const std::string HEADER =
    "Spec_ID\tFraction_ID\tFile_name\tScans\tMS_one_ID\tMS_one_scans\tPrecursor_mass\tPrecursor_intensity\t"
    "Fraction_feature_ID\tFraction_feature_intensity\tFraction_feature_score\tFraction_feature_time_apex\t"
    "Sample_feature_ID\tSample_feature_intensity\n";

// Fills the fourteen columns of HEADER in order and ends the line itself. Feature ID and intensity
// are written twice, once for the fraction and once for the sample.
std::string row(const std::string& spectrumId, const std::string& mass, const std::string& feature,
                const std::string& intensity, const std::string& apex) {
  return spectrumId + "\t0\twt1.mzML\t33\t31\t32\t" + mass + "\t128404.99\t" + feature + '\t' + intensity + "\t56.6\t" +
         apex + '\t' + feature + '\t' + intensity + '\n';
}

// The name is no path to open: the text comes from the stream, and the name turns up again in the
// errors.
FeatureFile read(const std::string& text) {
  std::istringstream in(text);
  return readFeatureFile(in, "wt1_ms2.feature");
}

TEST(FeatureFile, ReadsTheColumnsByNameWhateverTheirOrder) {
  const FeatureFile topfd = read(HEADER + row("0", "10968.42169", "7", "439939816.6499999", "94") +
                                 row("2", "10968.40335", "7", "439939816.6499999", "94"));
  ASSERT_EQ(topfd.rows.size(), 2u);
  EXPECT_TRUE(topfd.skipped.empty());
  const SpectrumFeature& first = topfd.rows[0];
  EXPECT_EQ(first.spectrumId, "0");
  EXPECT_DOUBLE_EQ(first.precursorMass, 10968.42169);
  EXPECT_EQ(first.featureId, "7");
  EXPECT_EQ(first.intensity, "439939816.6499999");  // as written: the tables copy it
  EXPECT_EQ(first.apexTime, "94");
  EXPECT_EQ(topfd.rows[1].line, 3);
  // Another tool's order, an extra column, CR LF line ends.
  const FeatureFile other = read(
      "Fraction_feature_time_apex\tExtra\tFraction_feature_intensity\tFraction_feature_ID\tPrecursor_mass\tSpec_ID\r\n"
      "61.5\tx\t1e9\t3\t5000.25\t12\r\n");
  ASSERT_EQ(other.rows.size(), 1u);
  // Spec_ID is the last column here, so a CR left in place would spoil both its name in the header
  // and this value.
  EXPECT_EQ(other.rows[0].spectrumId, "12");
  EXPECT_EQ(other.rows[0].featureId, "3");
  EXPECT_EQ(other.rows[0].intensity, "1e9");
  EXPECT_EQ(other.rows[0].apexTime, "61.5");
}

TEST(FeatureFile, AFileWithoutTheColumnsIsNotAFeatureFile) {
  struct Case {
    const char* name;
    std::string text;
    // 0 where there is no line to point at, as in an empty file; 1 for a fault in the header.
    long line;
    std::string message;
  } cases[] = {
      {"empty", "", 0, "empty: not a TopFD _ms2.feature file"},
      {"the ms1 feature file instead",
       "Sample_ID\tID\tMass\tIntensity\tTime_begin\tTime_end\tTime_apex\tMinimum_charge_state\n0\t0\t17074.3\t1.8e9\t87\t"
       "164\t113.5\t11\n",
       1, "no column Spec_ID in the header"},
      {"no apex time", "Spec_ID\tPrecursor_mass\tFraction_feature_ID\tFraction_feature_intensity\n", 1,
       "no column Fraction_feature_time_apex"},
  };
  for (const Case& c : cases) {
    try {
      read(c.text);
      // Reached when the read did not throw; without it such a case would pass unnoticed.
      ADD_FAILURE() << c.name << ": read";
    } catch (const InputError& error) {
      EXPECT_EQ(error.file(), "wt1_ms2.feature") << c.name;
      EXPECT_EQ(error.line(), c.line) << c.name;
      EXPECT_NE(error.message().find(c.message), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

TEST(FeatureFile, ABrokenLineIsReadPastWithItsFault) {
  struct Case {
    const char* name;
    std::string line;
    // The ID and mass columns are named as in the header, but the intensity and the apex time
    // appear as FEATURE_INTENSITY and FEATURE_APEX_TIME.
    std::string fault;  // part of it
  } cases[] = {
      {"fields missing", "5\t0\twt1.mzML\t33\n", "4 fields where the header names more"},
      {"a spectrum ID that is not a number", row("scan5", "1000", "7", "1e9", "94"), "Spec_ID"},
      {"a precursor mass that is not a number", row("5", "heavy", "7", "1e9", "94"), "Precursor_mass"},
      {"a negative feature ID", row("5", "1000", "-7", "1e9", "94"), "Fraction_feature_ID"},
      {"an intensity that is not a number", row("5", "1000", "7", "lots", "94"), "FEATURE_INTENSITY"},
      {"a negative apex time", row("5", "1000", "7", "1e9", "-3"), "FEATURE_APEX_TIME"},
  };
  for (const Case& c : cases) {
    const FeatureFile file = read(HEADER + row("0", "1000", "1", "2e9", "60") + c.line + "\n" +
                                  row("9", "2000", "2", "3e9", "70"));
    ASSERT_EQ(file.rows.size(), 2u) << c.name;  // the lines around it stay
    EXPECT_EQ(file.rows[1].spectrumId, "9") << c.name;
    ASSERT_EQ(file.skipped.size(), 1u) << c.name;
    EXPECT_EQ(file.skipped[0].line, 3) << c.name;
    EXPECT_NE(file.skipped[0].reason.find(c.fault), std::string::npos) << c.name << ": " << file.skipped[0].reason;
  }
}

TEST(FeatureFile, TheFileBesideTheSpectraIsTopFDsName) {
  // The ending .msalign is replaced and the folder kept; any other ending stays and .feature is
  // added after it, as the last case shows.
  EXPECT_EQ(featurePathBeside("runs/wt1_ms2.msalign"), "runs/wt1_ms2.feature");
  EXPECT_EQ(featurePathBeside("wt1.msalign"), "wt1.feature");
  EXPECT_EQ(featurePathBeside("wt1.txt"), "wt1.txt.feature");
}

SearchSpectrum spectrum(const std::string& id, std::vector<double> precursors) {
  SearchSpectrum s;
  s.id = id;
  s.precursorMasses = std::move(precursors);
  return s;
}

TEST(FeatureFile, EachPrecursorGetsTheFeatureOfItsMass) {
  std::vector<SearchSpectrum> spectra = {spectrum("0", {10968.4}), spectrum("1", {5000.0, 12000.0}),
                                         spectrum("2", {7000.0})};
  spectra[0].precursorDetails = {{"13", "844.7", "1.2e5", "f-old", "", ""}};  // the msalign's own details stay
  // The two rows of spectrum 1 come in the opposite order to its precursors, so pairing by
  // position would swap features 8 and 9. Spectrum 2 has no row, and the row for 40 has no
  // spectrum.
  const FeatureFile file = read(HEADER + row("0", "10968.42169", "7", "4.4e8", "94") +
                                row("1", "12000.01", "9", "2e9", "120") + row("1", "5000.02", "8", "1e9", "110") +
                                row("40", "3000", "1", "1e6", "10"));
  // Writes the features into the spectra passed in; what it returns are the counts. Spectra and
  // lines are counted apart: spectrum 1 uses two rows but adds one to spectraLinked.
  const FeatureLinks links = linkFeatures(spectra, file);
  EXPECT_EQ(links.spectraLinked, 2u);
  EXPECT_EQ(links.spectraWithout, 1u);
  EXPECT_EQ(links.linesWithoutSpectrum, 1u);
  // The first three fields remain as they were, while the feature fields are overwritten: f-old
  // gives way to 7.
  EXPECT_EQ(spectra[0].precursorDetails[0], (PrecursorDetails{"13", "844.7", "1.2e5", "7", "4.4e8", "94"}));
  // This spectrum started without details, so the list had to grow to one entry per precursor, in
  // the order of the precursor masses.
  ASSERT_EQ(spectra[1].precursorDetails.size(), 2u);
  EXPECT_EQ(spectra[1].precursorDetails[0].featureId, "8");
  EXPECT_EQ(spectra[1].precursorDetails[0].featureApexTime, "110");
  EXPECT_EQ(spectra[1].precursorDetails[1].featureId, "9");
  EXPECT_EQ(spectra[1].precursorDetails[1].featureIntensity, "2e9");
  EXPECT_TRUE(spectra[2].precursorDetails.empty());
}

}  // namespace
}  // namespace tessaline::search
