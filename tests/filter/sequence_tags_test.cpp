/*
 * Checks how sequence tags are built and used: the residues of the proteins get codes and masses,
 * cuts one residue apart are chained into tags, an index finds the places of a tag in the
 * proteins, and the hits are grouped by protein and offset. A tag holds a bit mask per residue
 * rather than a letter, so masks are made with the alphabet of the proteins under test. Cut masses
 * and expected offsets come mostly from the proteins' prefix masses, not from sums worked out by
 * hand. Counts are asserted before elements are read, because a short result would otherwise be
 * indexed past its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "filter/sequence_tags.h"
#include "input/search_inputs.h"
#include "support/fixtures.h"

namespace tessaline::search {
namespace {

using tessaline::testing::boundary;
using tessaline::testing::peakCandidate;

// prefixMasses[k] is the mass of the first k residues, so two neighbouring entries differ by the
// mass of one residue. The tests place cuts and work out offsets from this. `order` has to equal
// the protein's position in the list it goes into, as hits name proteins by number.
SearchProtein proteinOf(const std::string& sequence, std::size_t order, const Config& config) {
  SearchProtein protein;
  protein.order = order;
  protein.sequence = sequence;
  protein.prefixMasses = prefixMassesOf(sequence, config);
  return protein;
}

std::uint32_t residuesOf(const ResidueAlphabet& alphabet, const std::string& letters) {
  std::uint32_t bits = 0;
  for (const char letter : letters) bits |= std::uint32_t{1} << alphabet.codeOf(letter);
  return bits;
}

TEST(SequenceTags, AlphabetFoldsIIntoLAndWeighsResiduesAsTheDatabaseDoes) {
  // The modification counts as part of the residue: C weighs 103.00919 + 57.021464 = 160.03065
  // here, still less than W, which stays the heaviest. No protein holds a G, so A is the lightest
  // and G has no code.
  const Config config = searchConfig({{'C', 57.021464, "Carbamidomethyl"}});
  const ResidueAlphabet alphabet({proteinOf("MKILQ", 0, config), proteinOf("ACW", 1, config)});
  EXPECT_EQ(alphabet.size(), 7);  // M K I/L Q A C W
  EXPECT_EQ(alphabet.codeOf('I'), alphabet.codeOf('L'));
  EXPECT_EQ(alphabet.codeOf('G'), -1);
  EXPECT_EQ(alphabet.codeOf('*'), -1);
  EXPECT_NEAR(alphabet.mass(alphabet.codeOf('C')), 103.00919 + 57.021464, 1e-4);
  EXPECT_NEAR(alphabet.mass(alphabet.codeOf('L')), 113.08406, 1e-4);
  EXPECT_NEAR(alphabet.lightest(), 71.03711, 1e-4);
  EXPECT_NEAR(alphabet.heaviest(), 186.07931, 1e-4);
}

TEST(SequenceTags, ChainsOfOneResidueStepsAreTags) {
  const Config config = searchConfig({});
  const SearchProtein protein = proteinOf("SAQWEPTVKFRDHMYLNIGC", 0, config);
  const ResidueAlphabet alphabet({protein});
  const std::vector<double>& P = protein.prefixMasses;
  struct Case {
    const char* name;
    std::vector<CutCandidate> cuts;  // ascending
    int length;
    // Runs parallel to firstResidues: entry i of both describes tag i, so a new case must list
    // them in the order in which extractTags returns the tags.
    std::vector<double> starts;  // of the tags expected, in order
    // The cases below use P[k], the cut after k residues. Five cuts P[0] to P[4] make four steps
    // S, A, Q, W, hence two tags of three (SAQ from 0 and AQW from P[1]) but one of four. Without
    // P[6] the step from P[5] to P[7] is P + T, about 198.1 Da, which is no single residue, and
    // the runs left over have one and two steps.
    std::vector<std::string> firstResidues;
  } cases[] = {
      {"a ladder from the N-terminal boundary",
       {boundary(0.0, 0.01), peakCandidate(P[1], 0.01), peakCandidate(P[2], 0.01), peakCandidate(P[3], 0.01),
        peakCandidate(P[4], 0.01)},
       3,
       {0.0, P[1]},
       {"S", "A"}},
      {"one longer tag",
       {boundary(0.0, 0.01), peakCandidate(P[1], 0.01), peakCandidate(P[2], 0.01), peakCandidate(P[3], 0.01),
        peakCandidate(P[4], 0.01)},
       4,
       {0.0},
       {"S"}},
      {"a missing cut breaks the chain",
       {peakCandidate(P[4], 0.01), peakCandidate(P[5], 0.01), peakCandidate(P[7], 0.01), peakCandidate(P[8], 0.01),
        peakCandidate(P[9], 0.01)},
       3,
       {},
       {}},
      {"noise between the cuts is passed over",
       {peakCandidate(P[4], 0.01), peakCandidate(P[4] + 50.0, 0.01), peakCandidate(P[5], 0.01),
        peakCandidate(P[6], 0.01), peakCandidate(P[6] + 3.0, 0.01), peakCandidate(P[7], 0.01)},
       3,
       {P[4]},
       {"E"}},
      {"a cut too far off its residue",
       {peakCandidate(P[4], 0.01), peakCandidate(P[5] + 0.05, 0.01), peakCandidate(P[6], 0.01),
        peakCandidate(P[7], 0.01)},
       3,
       {},
       {}},
      {"two readings of one cut give two tags",
       {peakCandidate(P[9], 0.01), peakCandidate(P[10], 0.01), peakCandidate(P[10] + 0.001, 0.01),
        peakCandidate(P[11], 0.01), peakCandidate(P[12], 0.01)},
       3,
       {P[9], P[9]},
       {"F", "F"}},
  };
  for (const Case& c : cases) {
    // The cap of 100 lies far above what these cases yield, so it cannot hide a surplus tag.
    const std::vector<SequenceTag> tags = extractTags(c.cuts, alphabet, c.length, 100);
    ASSERT_EQ(tags.size(), c.starts.size()) << c.name;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_DOUBLE_EQ(tags[i].startMass, c.starts[i]) << c.name;
      EXPECT_EQ(tags[i].length, c.length) << c.name;
      // The whole mask is compared, so a second residue let in by mistake fails too. K and Q,
      // 0.036 Da apart, stay distinct here since two cuts of 0.01 Da allow 0.02 at most.
      EXPECT_EQ(tags[i].residues[0], residuesOf(alphabet, c.firstResidues[i])) << c.name;
    }
  }
  // The residues of the longer tag, and the cap on the number of tags.
  const std::vector<SequenceTag> tags = extractTags(cases[0].cuts, alphabet, 4, 100);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].residues[1], residuesOf(alphabet, "A"));
  EXPECT_EQ(tags[0].residues[2], residuesOf(alphabet, "Q"));
  EXPECT_EQ(tags[0].residues[3], residuesOf(alphabet, "W"));
  // The same cuts gave two tags of three residues above, so a single one here is the work of the
  // cap.
  EXPECT_EQ(extractTags(cases[0].cuts, alphabet, 3, 1).size(), 1u);
  // The ladder does contain chains of two steps, yet a length of 2 yields no tags. A length of 5
  // fails for another reason: five cuts make just four steps.
  EXPECT_TRUE(extractTags(cases[0].cuts, alphabet, 2, 100).empty());
  EXPECT_TRUE(extractTags(cases[0].cuts, alphabet, 5, 100).empty());
}

TEST(SequenceTags, NearEqualResiduesAreBothKeptWhenTheToleranceCannotTellThem) {
  // K and Q differ by 0.036 Da.
  const Config config = searchConfig({});
  const SearchProtein protein = proteinOf("GQKWG", 0, config);
  const ResidueAlphabet alphabet({protein});
  // The mass of Q, taken as the second residue of GQKWG. All three steps below are this wide, so Q
  // fits exactly and K is off by 0.036 Da.
  const double q = protein.prefixMasses[2] - protein.prefixMasses[1];
  // A step is uncertain by the tolerances of both its cuts. At 0.005 they add up to 0.01, too
  // little for K; at 0.03 one cut alone would still fall short of 0.036, but the two together
  // reach it.
  for (const auto& [tolerance, expected] : {std::pair{0.005, std::string("Q")}, std::pair{0.03, std::string("KQ")}}) {
    const std::vector<CutCandidate> cuts = {peakCandidate(1000.0, tolerance), peakCandidate(1000.0 + q, tolerance),
                                            peakCandidate(1000.0 + 2 * q, tolerance),
                                            peakCandidate(1000.0 + 3 * q, tolerance)};
    const std::vector<SequenceTag> tags = extractTags(cuts, alphabet, 3, 10);
    // An ambiguous step widens the mask of one tag; it does not split the chain into a tag per
    // reading.
    ASSERT_EQ(tags.size(), 1u) << tolerance;
    EXPECT_EQ(tags[0].residues[1], residuesOf(alphabet, expected)) << tolerance;
  }
}

TEST(SequenceTags, TheIndexFindsEveryPlaceOfATagWithItsOffset) {
  const Config config = searchConfig({});
  const std::vector<SearchProtein> proteins = {proteinOf("MSTAWLKEGR", 0, config), proteinOf("MGGAWIRYE", 1, config),
                                               proteinOf("MAWLAWLKP", 2, config), proteinOf("MPPP", 3, config)};
  const TagIndex index(proteins);
  const ResidueAlphabet& alphabet = index.alphabet();
  SequenceTag tag;
  tag.startMass = 500.0;
  tag.tolerance = 0.01;
  tag.length = 3;
  // With length 3 the fourth mask is not part of the tag; it is filled in further down, when the
  // tag grows to four residues.
  tag.residues = {residuesOf(alphabet, "A"), residuesOf(alphabet, "W"), residuesOf(alphabet, "L"), 0};
  std::vector<TagHit> hits;
  index.lookup(tag, proteins, hits);
  // AWL in protein 0 after 3 residues, AWI in protein 1 after 3 (I reads as
  // L), AWL twice in protein 2, after 1 and 4 residues.
  struct Expected {
    std::uint32_t protein;
    std::size_t position;
  };
  const std::vector<Expected> expected = {{0, 3}, {1, 3}, {2, 1}, {2, 4}};
  ASSERT_EQ(hits.size(), expected.size());
  // The hits may come in any order, so each expected place is searched for. As the four places
  // differ in protein or offset and the count is four, finding them all also rules out extra or
  // doubled hits.
  for (const Expected& e : expected) {
    // The offset is what lies between the protein's own mass before the tag and the mass where the
    // tag starts. For protein 0, M + S + T weigh about 319.12, so the offset is 500 - 319.12 =
    // 180.88.
    const double offset = 500.0 - proteins[e.protein].prefixMasses[e.position];
    const bool found = std::any_of(hits.begin(), hits.end(), [&](const TagHit& hit) {
      return hit.protein == e.protein && std::fabs(hit.offset - offset) < 1e-9 && hit.tolerance == 0.01f;
    });
    EXPECT_TRUE(found) << e.protein << " after " << e.position;
  }
  // One residue more: AWLK only in proteins 0 and 2 (after 4 residues).
  tag.length = 4;
  tag.residues[3] = residuesOf(alphabet, "K");
  // Emptied so that the count below covers this lookup alone.
  hits.clear();
  index.lookup(tag, proteins, hits);
  ASSERT_EQ(hits.size(), 2u);
  // Proteins 0 and 2 have one hit each, as the first AWL of protein 2 is followed by A, so sorting
  // by protein alone gives a fixed order.
  std::sort(hits.begin(), hits.end(), [](const TagHit& a, const TagHit& b) { return a.protein < b.protein; });
  EXPECT_EQ(hits[0].protein, 0u);
  EXPECT_EQ(hits[1].protein, 2u);
  EXPECT_NEAR(hits[1].offset, 500.0 - proteins[2].prefixMasses[4], 1e-9);
  // A tag that reaches past the end of a sequence: none.
  tag.residues = {residuesOf(alphabet, "P"), residuesOf(alphabet, "P"), residuesOf(alphabet, "P"),
                  residuesOf(alphabet, "P")};
  hits.clear();
  // The length is still 4. PPP does occur in MPPP after one residue, so the first three masks
  // match and the fourth would have to read beyond the last residue.
  index.lookup(tag, proteins, hits);
  EXPECT_TRUE(hits.empty());
}

TEST(SequenceTags, LargeDatabasesStartTagsAtFourResidues) {
  // Three residues give 20^3 codes: past 2,000 chance hits a tag (16 million
  // residues over 20 letters), tags start at four.
  struct Case {
    double residues;
    int letters;
    int expected;
  };
  // The bound itself still gives three: 16.0e6 / 8,000 is 2,000 exactly, while 16.1e6 / 8,000 is
  // 2,012.5 and gives four. With 21 letters there are 9,261 codes and 16.1e6 residues make about
  // 1,738 hits, so three again. An empty database, with no letters, must give three as well.
  const Case cases[] = {{2.8e6, 20, 3}, {16.0e6, 20, 3}, {16.1e6, 20, 4}, {61.5e6, 20, 4}, {16.1e6, 21, 3}, {0.0, 0, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(tagIndexResidues(c.residues, c.letters), c.expected) << c.residues << " residues, " << c.letters;
  }
}

TEST(SequenceTags, TagsFindTheSamePlacesWhateverTheIndexedLength) {
  const Config config = searchConfig({});
  const std::vector<SearchProtein> proteins = {proteinOf("MSTAWLKEGRAWLKEG", 0, config),
                                               proteinOf("MGGAWIRYE", 1, config), proteinOf("MAWLAWLKP", 2, config),
                                               proteinOf("AWLKE", 3, config)};
  const TagIndex three(proteins, 3);
  const TagIndex four(proteins, 4);
  ASSERT_EQ(three.indexedResidues(), 3);
  ASSERT_EQ(four.indexedResidues(), 4);
  // One alphabet makes the masks for both indexes. That holds because both are built from the same
  // proteins, so a letter has the same code in either.
  const ResidueAlphabet& alphabet = three.alphabet();
  // AWLK has four places (two in protein 0, one each in proteins 2 and 3), AWLKE three and AWLKP
  // one. Protein 3 is AWLKE itself, so a match ending on the last residue is covered as well.
  for (const std::string letters : {"AWLK", "AWLKE", "AWLKP"}) {
    SequenceTag tag;
    tag.startMass = 800.0;
    tag.tolerance = 0.01;
    tag.length = static_cast<int>(letters.size());
    for (std::size_t k = 0; k < letters.size(); ++k) tag.residues[k] = residuesOf(alphabet, letters.substr(k, 1));
    std::vector<TagHit> byThree;
    std::vector<TagHit> byFour;
    three.lookup(tag, proteins, byThree);
    four.lookup(tag, proteins, byFour);
    // Places in one protein differ in offset, so this key orders the hits without ties and the two
    // lists can be compared entry by entry. The offsets are compared exactly, so both indexes must
    // compute them alike.
    const auto key = [](const TagHit& hit) { return std::make_pair(hit.protein, hit.offset); };
    const auto before = [&](const TagHit& a, const TagHit& b) { return key(a) < key(b); };
    std::sort(byThree.begin(), byThree.end(), before);
    std::sort(byFour.begin(), byFour.end(), before);
    ASSERT_EQ(byThree.size(), byFour.size()) << letters;
    // Two empty lists would agree too and prove nothing.
    EXPECT_FALSE(byThree.empty()) << letters;
    for (std::size_t i = 0; i < byThree.size(); ++i) EXPECT_EQ(key(byThree[i]), key(byFour[i])) << letters;
  }
}

TEST(SequenceTags, ClustersGatherHitsOfOneProteinOnOneDiagonal) {
  // Fields are offset, tolerance and protein. The hits are out of order on purpose, and protein 1
  // shares the offset 10.0 with protein 3 to show that proteins are never mixed.
  std::vector<TagHit> hits = {{50.0, 0.01f, 3},  {10.0, 0.01f, 3}, {10.015, 0.01f, 3}, {10.0, 0.01f, 1},
                              {10.03, 0.01f, 3}, {10.5, 0.01f, 3}, {-7.0, 0.01f, 0}};
  std::vector<std::uint32_t> counts;
  std::vector<TagHit> sorted;
  std::vector<TagCluster> clusters;
  clusterTagHits(hits, 5, counts, sorted, clusters);
  struct Expected {
    std::uint32_t protein;
    std::uint32_t size;
    double offset;
  };
  // 10.0, 10.015 and 10.03 chain within their tolerances; 10.5 does not.
  const std::vector<Expected> expected = {{0, 1, -7.0}, {1, 1, 10.0}, {3, 3, 10.015}, {3, 1, 10.5}, {3, 1, 50.0}};
  ASSERT_EQ(clusters.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(clusters[i].protein, expected[i].protein) << i;
    EXPECT_EQ(clusters[i].size, expected[i].size) << i;
    EXPECT_DOUBLE_EQ(clusters[i].offset, expected[i].offset) << i;
  }
  hits.clear();
  // The buffers still hold the first call's results, so this also shows that old clusters are
  // dropped when there are no hits.
  clusterTagHits(hits, 5, counts, sorted, clusters);
  EXPECT_TRUE(clusters.empty());
}

}  // namespace
}  // namespace tessaline::search
