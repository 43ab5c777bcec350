/*
 * Checks the report from data to finished page on a small hand-made run. reportData turns the run
 * into an overview in JSON and into packed detail records, which the readers here decode to one
 * line of text for comparison. The records are read strictly in sequence, so one field read too
 * many or too few garbles whatever follows. The last test builds a page from dummy payloads and
 * checks that it is self-contained.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output/report/report_data.h"
#include "output/report/report_page.h"
#include "support/byte_reader.h"

namespace tessaline::report {
namespace {

using search::Identification;
using testing::ByteReader;
using search::SearchProtein;
using search::SearchSpectrum;
using search::SpectrumResult;

// Three spectra: a target hit under the cut-off, a decoy hit, none.
struct SmallRun {
  std::vector<SearchSpectrum> spectra;
  std::vector<SearchProtein> proteins;
  std::vector<PtmDefinition> ptms;
  search::SearchSettings settings;
  std::vector<SpectrumResult> results;
  ReportRun run;

  // Results run parallel to the spectra: result 0 is the target hit, result 1 the decoy hit, and
  // result 2 keeps no best hit. The expected texts below are worked out from these numbers, so a
  // change here has to be carried through to them.
  SmallRun() {
    spectra.resize(3);
    spectra[0] = {0, "7", "1164", {800.4}, {{200.1, 10.0f}, {301.12346, 2.5f}, {500.3, 100.0f}}, "run.mzML", "61.67",
                  {{"8", "101.06", "3e5", "67", "", ""}}};
    spectra[1] = {1, "8", "", {900.0}, {{100.0, 1.0f}}, "run.mzML", "", {}, search::Activation::HCD};
    spectra[2] = {2, "9", "1170", {1000.0}, {}, "run.mzML", "", {}};
    proteins.resize(2);
    proteins[0].accession = "P1";
    proteins[0].description = "Test </script> protein";
    proteins[0].sequence = "MKSTEP";
    proteins[0].sameSequence = {"P9"};
    proteins[1].accession = "DECOY_P1";
    proteins[1].sequence = "MPETSK";
    proteins[1].decoy = true;
    PtmDefinition phospho;
    phospho.delta = 79.966331;
    phospho.name = "Phospho_STY";
    phospho.displayName = "Phospho";
    ptms = {phospho};
    results.resize(3);
    Identification id;
    id.spectrum = 0;
    id.protein = 0;
    id.nTermForm = search::NTermForm::NME_ACETYLATION;
    // Residues 2-6 of MKSTEP make the proteoform KSTEP, so a protein residue r sits at 0-based
    // place r - 2 in the detail records.
    id.firstResidue = 2;
    id.lastResidue = 6;
    id.score = 2;
    id.log10EValue = -3.5;
    id.knownUnits = 1;
    // The two masses differ by 0.01 Da, which at 800.39 Da gives the 12.49 ppm of the overview.
    id.precursorMass = 800.4;
    id.proteoformMass = 800.39;
    id.shifts = {{2, 5, 79.966331, true, {0}}};
    // The third field is the cut, counted as residues before it. The C ion at cut 1 is therefore
    // c1, while the Z_DOT ion at cut 2 of five residues holds the other three and reads back as
    // z3.
    id.fragments = {{0, search::Ion::C, 1, 200.1005}, {1, search::Ion::Z_DOT, 2, 301.1230}};
    // The phosphate on K2-E5, weighed over the two residues it may sit on,
    // S3 and T4: T4 the likelier, told by c2 (the cut between them) at the
    // third peak.
    search::SiteGroup phosphoSites;
    phosphoSites.ptm = 0;
    phosphoSites.mass = phospho.delta;
    phosphoSites.first = 2;
    phosphoSites.last = 5;
    phosphoSites.sites = {{3, 0.1156}, {4, 0.8844}};
    phosphoSites.placements = 2;
    phosphoSites.evidence = {{2, search::Ion::C, 2, 500.3012}};
    id.sites = {phosphoSites};
    results[0].best = id;
    results[0].qValue = 0.005;
    results[0].bestTargetLog10EValue = -3.5;
    results[0].bestDecoyLog10EValue = -1.0;
    Identification decoy;
    decoy.spectrum = 1;
    decoy.protein = 1;
    decoy.firstResidue = 1;
    decoy.lastResidue = 6;
    decoy.score = 1;
    decoy.log10EValue = 0.25;
    decoy.unexplainedShifts = 1;
    decoy.precursorMass = 900.0;
    decoy.proteoformMass = 900.0;
    decoy.shifts = {{2, 3, -12.5, false, {}}};
    decoy.fragments = {{0, search::Ion::B, 5, 100.0}};
    // Too many placements to weigh: the shift stays on its range.
    decoy.sites = {{0, 1, -1, -12.5, 1, 2, 3, {}, 10'001, {}}};
    results[1].best = decoy;
    results[1].qValue = 0.5;
    // The best target E-value is left unset here, and the overview writes it as an empty string.
    results[1].bestDecoyLog10EValue = 0.25;
    run.version = "1.0";
    run.spectraFile = "run.msalign";
    run.databaseFile = "db.fasta";
    run.ptmFile = "ptms.txt";
    // Three spectra kept and one skipped make four read. The protein counts leave the decoy out:
    // one searched and one skipped make two read.
    run.spectraRead = 4;
    run.spectraSkipped = 1;
    run.proteinsRead = 2;
    run.proteinsSkipped = 1;
    run.proteinsSearched = 1;
    settings.nTermForms = {search::NTermForm::NONE, search::NTermForm::NME_ACETYLATION};
  }

  // At 0.01 the target hit with q-value 0.005 is identified and the decoy with 0.5 is not, which
  // gives the overview's identified 1 and decoys_above 0.
  search::ResultContext context() const { return {spectra, proteins, ptms, settings, search::CutOff::qValueAtMost(0.01)}; }
};

// The spectrum without a hit has no entry among the identifications. The proteoform's q-value is 1
// although its spectrum has 0.005, because proteoforms compete separately: one target ranked above
// the decoy gives (0 + 1) / 1.
TEST(ReportData, OverviewHoldsTheRunTheProteinsEveryBestHitAndTheProteoforms) {
  const SmallRun run;
  const std::string expected =
      R"({"run":{"version":"1.0","spectra_file":"run.msalign","database_file":"db.fasta","ptm_file":"ptms.txt",)"
      R"("searched_ptms":"Phospho_STY",)"
      R"("spectra_read":4,"spectra_skipped":1,"spectra_with_hit":2,"proteins_read":2,"proteins_skipped":1,)"
      R"("proteins_searched":1,"identified":1,"decoys_above":0,"fdr":"0.01","cut_off":"q-value \u003c= 0.01",)"
      R"("small_run":"","ppm":10.00,"max_specific":2,)"
      R"("max_general":1,"n_term_forms":"NONE,NME_ACETYLATION","fixed_modifications":""},"detail_chunk":100,)"
      R"("proteins":[{"accession":"P1","description":"Test \u003c/script\u003e protein","other_proteins":"P9",)"
      R"("decoy":false,"sequence":"MKSTEP"},)"
      R"({"accession":"DECOY_P1","description":"","other_proteins":"","decoy":true,"sequence":"MPETSK"}],)"
      R"("identifications":[)"
      R"({"spectrum":"7","scans":"1164","file":"run.mzML","retention_time":"61.67","activation":"ETD",)"
      R"("ions":[0,1],"precursor_charge":"8",)"
      R"("precursor_mz":"101.06","protein":0,"first":2,"last":6,)"
      R"("proteoform":"[Acetyl]-KS[#g1(0.116)]T[Phospho#g1(0.884)]EP","score":2,)"
      R"("e_value":"3.16e-04","log10_e":-3.5000,)"
      R"("q_value":"0.005","q":0.00500000,"best_target_e_value":"3.16e-04","best_decoy_e_value":"1.00e-01",)"
      R"("identified":true,"precursor_mass":800.4000,"proteoform_mass":800.3900,)"
      R"("error_ppm":12.49,"isotope_shift":0,"specific":1,"general":0,"n_term":"NME_ACETYLATION",)"
      R"("known_shifts":"Phospho@2-5","unexplained_shifts":""},)"
      R"({"spectrum":"8","scans":"","file":"run.mzML","retention_time":"","activation":"HCD","ions":[2,3],)"
      R"("precursor_charge":"",)"
      R"("precursor_mz":"","protein":1,"first":1,"last":6,)"
      R"("proteoform":"M(PE)[-12.500]TSK","score":1,"e_value":"1.78e+00","log10_e":0.2500,)"
      R"("q_value":"0.5","q":0.50000000,"best_target_e_value":"","best_decoy_e_value":"1.78e+00",)"
      R"("identified":false,"precursor_mass":900.0000,"proteoform_mass":900.0000,)"
      R"("error_ppm":null,"isotope_shift":0,"specific":0,"general":1,"n_term":"NONE",)"
      R"("known_shifts":"","unexplained_shifts":"-12.500@2-3"}],)"
      R"("proteoforms":[{"best":0,"q_value":"1","equivalent_proteins":"P9","members":[0]}]})";
  EXPECT_EQ(reportData(run.context(), run.results, run.run).overview, expected);
}

// One identification's record read back as text, the way the page reads it.
// The page's ion types, by the ids a record codes them with (number * 8 + id).
const std::vector<std::string> IONS = {"c", "z", "b", "y", "a", "a.", "x", "y-H"};

// Reads a count and then that many fragments. The ion code packs number and type together: c1 is 1
// * 8 + 0 = 8 and z3 is 3 * 8 + 1 = 25. The offset is in units of 0.0001 Da, and the ppm error is
// multiplied by 100. For z3 the offset is 5 units, but its error of 1.53 ppm comes from the
// unrounded 0.00046 Da; 0.0005 Da would give 1.66.
void readFragments(ByteReader& in, std::ostream& out) {
  for (std::uint64_t k = in.unsignedNumber(); k > 0; --k) {
    const std::uint64_t ion = in.unsignedNumber();
    out << ' ' << IONS[ion % IONS.size()] << ion / IONS.size() << " peak+" << in.signedNumber();
    out << " off " << in.signedNumber();
    out << " ppm100 " << in.signedNumber() << ';';
  }
}

// Each group as KIND NAME xUNITS FIRST-LAST of PLACEMENTS, then each candidate
// residue as its letter and 1-based number in the proteoform (`residues`),
// its probability and * when it is marked most probable, then its fragments.
void readSiteGroups(ByteReader& in, const std::string& residues, std::ostream& out) {
  for (std::uint64_t k = in.unsignedNumber(); k > 0; --k) {
    // Widened to int so that the byte prints as a number and not as a character.
    out << ' ' << int{in.byte()} << ' ' << in.text();
    out << " x" << in.unsignedNumber();
    const std::uint64_t first = in.unsignedNumber();
    out << ' ' << first << '-' << in.unsignedNumber();
    out << " of " << in.unsignedNumber() << ':';
    std::uint64_t place = first;
    for (std::uint64_t s = in.unsignedNumber(); s > 0; --s) {
      // Candidates are stored as steps from the one before, the first as a step from the group's
      // start. For the phosphate, start 0 and steps 1 and 1 give places 1 and 2, printed as S2 and
      // T3.
      place += in.unsignedNumber();
      // at() throws when a misread place lies beyond the proteoform, where plain indexing would
      // read out of bounds.
      out << ' ' << residues.at(place) << place + 1 << '=' << in.text();
      if (in.byte() == 1) out << '*';
    }
    out << " evidence";
    readFragments(in, out);
  }
}

// `residues`: the proteoform's, to name the candidate residues by.
std::string readBack(ByteReader& in, const std::string& residues) {
  std::ostringstream out;
  const std::uint64_t peaks = in.unsignedNumber();
  std::vector<std::int64_t> units;
  std::int64_t unit = 0;
  // Masses are stored as differences in units of 0.0001 Da, and the running sum restores them:
  // 2001000, then + 1010235 = 3011235, then + 1991765 = 5003000.
  for (std::uint64_t i = 0; i < peaks; ++i) units.push_back(unit += in.signedNumber());
  out << "peaks";
  // The heights follow as one byte per peak after the last mass, so the masses have to be
  // collected first and paired up here.
  for (const std::int64_t u : units) out << ' ' << u << ':' << int{in.byte()};
  // Chaining these reads is sound because C++17 evaluates the left side of << before the right;
  // the fields therefore come out in the order written.
  out << " | row length " << in.unsignedNumber() << ", lanes " << in.unsignedNumber() << ", rows "
      << in.unsignedNumber() << " | marks";
  std::uint64_t cell = 0;
  for (std::uint64_t k = in.unsignedNumber(); k > 0; --k) {
    const std::uint64_t value = in.unsignedNumber();
    // Marks use the same packing with a step in place of the number, and the steps add up to the
    // cell. The decoy's b mark is 4 * 8 + 2 = 34, cell 4, which is the cut after its fifth
    // residue.
    cell += value / IONS.size();
    out << ' ' << IONS[value % IONS.size()] << '@' << cell;
  }
  out << " | spans";
  for (std::uint64_t k = in.unsignedNumber(); k > 0; --k) {
    out << ' ' << int{in.byte()} << ' ' << in.text();
    out << ' ' << in.unsignedNumber();
    out << '-' << in.unsignedNumber();
    // The group is stored plus one so that -1, no group, fits an unsigned number as 0. The cast
    // comes before the subtraction, or 0 - 1 would wrap around to a huge value.
    out << " group " << static_cast<std::int64_t>(in.unsignedNumber()) - 1 << ';';
  }
  out << " segments";
  // A segment is five numbers and a byte. In the expected texts the first number matches the place
  // of its span in the list above, and the third and fourth match that span's range.
  for (std::uint64_t k = in.unsignedNumber(); k > 0; --k) {
    out << ' ' << in.unsignedNumber();
    for (int field = 0; field < 4; ++field) out << ',' << in.unsignedNumber();
    out << ',' << int{in.byte()};
  }
  out << " | fragments";
  readFragments(in, out);
  out << " | sites";
  readSiteGroups(in, residues, out);
  return out.str();
}

// Two hits fit in one chunk and are read with one reader, so the second record also proves that
// the first was consumed exactly. Acetyl at 0-0 and Phospho at 0-3 overlap at place 0, which is
// why the first map needs two lanes.
TEST(ReportData, DetailRecordsHoldPeaksMapFragmentsAndSitesInTheHitsOrder) {
  const SmallRun run;
  const ReportData data = reportData(run.context(), run.results, run.run);
  ASSERT_EQ(data.details.size(), 1u);
  ByteReader in(data.details[0]);
  // 301.12346 Da is kept to 0.0001 Da; heights 10 and 2.5 against 100 are
  // levels 255 - 64 and 255 - 64 * 1.602 (152.5, rounded down).
  // The weighed phosphate marks its group's residues; its most probable
  // site, T4 (the proteoform's third residue), is starred, and c2, the cut
  // between S3 and T4, tells them apart. The decoy's shift, too many ways to
  // place, is shaded whole.
  EXPECT_EQ(readBack(in, "KSTEP"),
            "peaks 2001000:191 3011235:152 5003000:255 | row length 25, lanes 2, rows 1 | marks c@0 z@1 | "
            "spans 2 Acetyl 0-0 group -1; 0 Phospho 0-3 group 0; segments 0,0,0,0,0,1 1,0,0,3,1,1 | "
            "fragments c1 peak+0 off -5 ppm100 -250; z3 peak+1 off 5 ppm100 153; | "
            "sites 0 Phospho x1 0-3 of 2: S2=0.116 T3=0.884* evidence c2 peak+2 off -12 ppm100 -240;");
  // The shift on residues 2-3 appears at places 1-2, since this proteoform starts at residue 1.
  // With no weighed sites, the list of candidates and the evidence are both empty.
  EXPECT_EQ(readBack(in, "MPETSK"),
            "peaks 1000000:255 | row length 25, lanes 1, rows 1 | marks b@4 | spans 1 -12.500 1-2 group -1; "
            "segments 0,0,1,2,0,1 | fragments b5 peak+0 off 0 ppm100 0; | "
            "sites 1 -12.500 x1 1-2 of 10001: evidence");
  // Nothing may follow the second record, so the spectrum without a hit has left no bytes.
  EXPECT_TRUE(in.atEnd());
}

TEST(ReportData, DetailRecordsComeInChunksOfAHundredHits) {
  SmallRun run;
  // The repeated hit refers to spectrum 0, so that one is enough.
  run.spectra.resize(1);
  run.results.assign(DETAIL_CHUNK * 2 + 1, run.results[0]);
  const ReportData data = reportData(run.context(), run.results, run.run);
  // 2 * 100 + 1 = 201 hits fill two chunks and leave one hit for a third.
  ASSERT_EQ(data.details.size(), 3u);
  for (const std::size_t chunk : {0u, 1u, 2u}) {
    // A new reader for each chunk shows that a chunk can be decoded on its own, with no record
    // running over into the next.
    ByteReader in(data.details[chunk]);
    std::size_t records = 0;
    // Records are counted by decoding them in full, as nothing read here tells how long a record
    // is.
    for (; !in.atEnd(); ++records) readBack(in, "KSTEP");
    EXPECT_EQ(records, chunk < 2 ? DETAIL_CHUNK : 1u) << "chunk " << chunk;
  }
}

TEST(ReportPage, IsOnePageWithStyleDataAndScriptInlineAndNothingFetched) {
  // The title holds the characters HTML treats specially, to be escaped, while the payloads are
  // plain markers that must arrive unchanged, line break included.
  const std::string page = pageWithData("Tessaline report: a<b>&\"c\".msalign", "AAAA\nBBBB", {"CCCC", "DDDD"});
  // Searching backwards from position 0 can match there alone, so this tests that the page starts
  // with the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<title>Tessaline report: a&lt;b&gt;&amp;&quot;c&quot;.msalign</title>"), std::string::npos);
  EXPECT_NE(page.find("data-encoding=\"deflate base64\">\nAAAA\nBBBB\n</script>"), std::string::npos);
  EXPECT_NE(
      page.find(
          "class=\"report-details\" data-chunk=\"0\">\nCCCC\n</script>\n"
          "<script type=\"application/octet-stream\" class=\"report-details\" data-chunk=\"1\">\nDDDD\n</script>"),
      std::string::npos);
  EXPECT_EQ(page.find("{{"), std::string::npos) << "a placeholder was left";
  // Each of these would let the page load something from elsewhere; the search covers the inline
  // style and script as well as the markup.
  for (const char* fetched : {"src=", "href=\"http", "@import", "url(http", "fetch("}) {
    EXPECT_EQ(page.find(fetched), std::string::npos) << fetched;
  }
  // The payloads are inlined compressed, so the page's script has to inflate them with the
  // browser's own decompressor.
  EXPECT_NE(page.find("DecompressionStream(\"deflate\")"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::report
