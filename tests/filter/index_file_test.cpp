/*
 * Checks that a protein index survives the trip through its binary file. writtenDatabase makes
 * random proteins and writes them, readBack reads the bytes in two steps, first the origin text
 * and then the rest, and the tests compare the proteins, the counts and the rankings that filters
 * built from each side give. Input that is no index must yield no origin, and an index cut short
 * after its origin or with a byte added must end in a BinaryFormatError.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "filter/candidate_filter.h"
#include "filter/index_file.h"
#include "input/search_inputs.h"
#include "support/search_fixtures.h"

namespace tessaline::search {
namespace {

const std::vector<NTermForm> ALL_FORMS = {NTermForm::NONE, NTermForm::NME, NTermForm::NME_ACETYLATION,
                                          NTermForm::M_ACETYLATION};

// Keeps the proteins beside their bytes, so that a test can hold what was read against what was
// written.
struct Written {
  std::vector<SearchProtein> proteins;
  std::string bytes;
};

Written writtenDatabase(std::mt19937& random) {
  Written written;
  written.proteins = testing::randomDatabase(searchConfig({}), random, 120);
  written.proteins[3].sameSequence = {"LATER1", "LATER2"};
  const std::vector<SkippedInput> skipped = {{"P1", 12, "ambiguous residue 'X'", "with an ambiguous residue"}};
  std::ostringstream out;
  // The counts add up: 120 proteins, 2 accessions listed under protein 3 and 1 skipped entry make
  // the 123 entries read. The line break in the origin shows that it is not cut off at the end of
  // a line.
  writeIndexFile(out, "origin\ntext", written.proteins, skipped, {123, 120, 2});
  written.bytes = out.str();
  return written;
}

IndexedProteins readBack(const std::string& bytes, std::string& origin) {
  std::istringstream in(bytes);
  // The origin has to be read first, as this leaves the stream just after it; tellg then tells how
  // many bytes remain for readIndexFile.
  origin = indexFileOrigin(in, bytes.size()).value_or("");
  return readIndexFile(in, bytes.size() - static_cast<std::uint64_t>(in.tellg()));
}

TEST(IndexFile, ReadsBackTheProteinsThatRankAsTheWrittenOnes) {
  std::mt19937 random(31);
  const Written written = writtenDatabase(random);
  std::string origin;
  IndexedProteins read = readBack(written.bytes, origin);
  EXPECT_EQ(origin, "origin\ntext");
  EXPECT_EQ(read.counts.entriesRead, 123u);
  EXPECT_EQ(read.counts.targets, 120u);
  EXPECT_EQ(read.counts.sameSequence, 2u);
  ASSERT_EQ(read.skipped.size(), 1u);
  EXPECT_EQ(read.skipped[0].line, 12);
  EXPECT_EQ(read.skipped[0].kind, "with an ambiguous residue");
  ASSERT_EQ(read.proteins.size(), written.proteins.size());
  for (std::size_t i = 0; i < written.proteins.size(); ++i) {
    const SearchProtein& a = written.proteins[i];
    SearchProtein& b = read.proteins[i];
    EXPECT_EQ(a.accession, b.accession);
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.decoy, b.decoy);
    EXPECT_EQ(a.sameSequence, b.sameSequence);
    // The reader makes the prefix masses from its residue masses.
    EXPECT_TRUE(b.prefixMasses.empty());
    // The masses are compared without a tolerance, and they must be filled in before the index and
    // filter below are built from these proteins.
    b.prefixMasses = prefixMassesOf(b.sequence, searchConfig({}));
    EXPECT_EQ(a.prefixMasses, b.prefixMasses);
  }
  // The same rankings, ladders and tags both, for spectra of every kind.
  const FragmentIndex built(written.proteins, ALL_FORMS);
  const FragmentIndex rebuilt(read.proteins, ALL_FORMS);
  const CandidateFilter fromBuilt(written.proteins, built, ALL_FORMS, testing::commonPtms(searchConfig({})), 10.0);
  const CandidateFilter fromFile(read.proteins, rebuilt, ALL_FORMS, testing::commonPtms(searchConfig({})), 10.0);
  FilterScratch scratch;
  for (const testing::ProteoformKind& kind : testing::proteoformKinds()) {
    const SearchProtein& truth = written.proteins[random() % written.proteins.size()];
    const SearchSpectrum spectrum =
        tessaline::testing::syntheticSpectrum(testing::proteoformOf(truth, kind, random), random, 0.25, 60);
    const auto ions = ionsOf(Activation::ETD);
    const double mass = spectrum.precursorMasses[0];
    // Both filters get the same peaks, ions and mass, so a difference in protein, score or order
    // would point to the proteins read back.
    const auto expected = fromBuilt.rank(spectrum.peaks, ions, mass, 10, scratch).candidates;
    const auto actual = fromFile.rank(spectrum.peaks, ions, mass, 10, scratch).candidates;
    ASSERT_EQ(actual.size(), expected.size()) << kind.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i].protein, expected[i].protein) << kind.name;
      EXPECT_EQ(actual[i].score, expected[i].score) << kind.name;
    }
  }
}

TEST(IndexFile, AFileThatIsNotAnIndexHasNoOrigin) {
  // An empty file, protein text and a lone title line: even words that name an index do not make
  // one.
  for (const std::string& bytes : {std::string(), std::string(">sp|P1|X\nMKV\n"), std::string("tessaline prepared index\n")}) {
    std::istringstream in(bytes);
    EXPECT_FALSE(indexFileOrigin(in, bytes.size())) << bytes;
  }
}

TEST(IndexFile, ACutOrDamagedFileIsAnErrorNotACrash) {
  std::mt19937 random(32);
  const Written written = writtenDatabase(random);
  std::string origin;
  // Cut anywhere past the origin: the reader finds it out.
  for (const double fraction : {0.01, 0.3, 0.6, 0.99}) {
    const std::string cut = written.bytes.substr(0, static_cast<std::size_t>(fraction * written.bytes.size()));
    std::istringstream in(cut);
    // A cut so early that no origin can be read already shows as no index, so there is nothing
    // further to read.
    if (!indexFileOrigin(in, cut.size())) continue;
    EXPECT_THROW(readIndexFile(in, cut.size() - static_cast<std::uint64_t>(in.tellg())), BinaryFormatError)
        << fraction;
  }
  // Bytes past the last protein: not a file this version wrote (an index
  // of an older one, or two files run together).
  EXPECT_THROW(readBack(written.bytes + "x", origin), BinaryFormatError);
}

}  // namespace
}  // namespace tessaline::search
