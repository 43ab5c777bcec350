// Sequence tags: chains of cut masses whose steps each weigh one residue. Cut
// masses come from both readings of every peak (c ions as they are, z ions
// against the precursor), so a chain may mix c and z ions and always reads the
// sequence from the N-terminus on. A tag holds wherever its residues sit, so
// its hits in the database find a protein whatever shifts and truncations the
// proteoform carries; the offset of each hit (the tag's first cut mass less
// the protein's prefix mass there) names the diagonal it lies on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/binary_io.h"
#include "core/search_protein.h"
#include "spectrum/cut_candidate.h"

namespace tessaline::search {

// Tags run from MIN_TAG_RESIDUES to MAX_TAG_RESIDUES residues. The index
// looks them up by their first indexedResidues() residues; longer tags check
// the rest against the sequence.
inline constexpr int MIN_TAG_RESIDUES = 3;
inline constexpr int MAX_TAG_RESIDUES = 5;
// A tag of three residues holds by chance about residues / 20^3 times in a
// database: in one of more than this many per tag (a database of more than
// about 25,000 proteins with their decoys), such hits would drown those of
// the true protein, and the index starts tags at four residues.
inline constexpr double MAX_CHANCE_HITS_PER_TAG = 2000.0;

// The residue letters of a database, I read as L (they weigh the same), each
// with its mass as the proteins' prefix masses give it (fixed modifications
// included).
class ResidueAlphabet {
 public:
  ResidueAlphabet() { codes_.fill(-1); }
  explicit ResidueAlphabet(const std::vector<SearchProtein>& proteins);

  // 0..size()-1, or -1 for a letter no protein has.
  int codeOf(char residue) const;
  int size() const { return static_cast<int>(masses_.size()); }
  double mass(int code) const { return masses_[static_cast<std::size_t>(code)]; }
  double lightest() const { return lightest_; }
  double heaviest() const { return heaviest_; }

 private:
  std::array<int, 26> codes_{};
  std::vector<double> masses_;
  double lightest_ = 0.0;
  double heaviest_ = 0.0;
};

// The residues of the shortest tag in a database of `residues` residues over
// an alphabet of `letters`: MIN_TAG_RESIDUES, or one more where chance hits
// of such tags would pass MAX_CHANCE_HITS_PER_TAG.
int tagIndexResidues(double residues, int letters);

struct SequenceTag {
  double startMass = 0.0;  // the cut mass before the first residue
  double tolerance = 0.0;  // of that cut
  int length = 0;          // residues, MIN_TAG_RESIDUES..MAX_TAG_RESIDUES
  // The residue codes each step may be (one bit per code): near-equal masses
  // such as K and Q give two.
  std::array<std::uint32_t, MAX_TAG_RESIDUES> residues{};
};

// Every chain of length + 1 cuts (ascending by mass, boundaries included)
// whose steps weigh a residue within the two cuts' tolerances, at most
// maxTags of them (the first found, by their first cut). length is
// MIN_TAG_RESIDUES..MAX_TAG_RESIDUES.
std::vector<SequenceTag> extractTags(const std::vector<CutCandidate>& cuts, const ResidueAlphabet& alphabet, int length,
                                     std::size_t maxTags);

struct TagHit {
  double offset = 0.0;  // tag start mass less the protein's prefix mass where the tag starts
  float tolerance = 0.0f;
  std::uint32_t protein = 0;  // SearchProtein::order
};

// Tag hits of one protein that lie on one diagonal: a run of hits whose
// neighbouring offsets agree within their tolerances.
struct TagCluster {
  std::uint32_t protein = 0;
  std::uint32_t size = 0;  // hits
  double offset = 0.0;     // the middle hit's
};

// The clusters of `hits`, ascending by protein, then by offset. `hits` is
// reordered; `counts` and `sorted` are working memory.
void clusterTagHits(std::vector<TagHit>& hits, std::size_t numProteins, std::vector<std::uint32_t>& counts,
                    std::vector<TagHit>& sorted, std::vector<TagCluster>& clusters);

// Where each run of indexedResidues() residues occurs in the database.
class TagIndex {
 public:
  TagIndex() = default;
  // Tags start at tagIndexResidues() residues of the database...
  explicit TagIndex(const std::vector<SearchProtein>& proteins);
  // ...or at `indexedResidues` (MIN_TAG_RESIDUES..MAX_TAG_RESIDUES).
  TagIndex(const std::vector<SearchProtein>& proteins, int indexedResidues);

  const ResidueAlphabet& alphabet() const { return alphabet_; }
  // The residues of the shortest tag it looks up.
  int indexedResidues() const { return indexed_; }
  // Appends the tag's hits to `hits`.
  void lookup(const SequenceTag& tag, const std::vector<SearchProtein>& proteins, std::vector<TagHit>& hits) const;

 private:
  struct Occurrence {
    std::uint32_t protein;
    std::uint32_t position;
  };
  // The buckets and occurrences of alphabet_ and indexed_.
  void build(const std::vector<SearchProtein>& proteins);
  void visitCodes(const SequenceTag& tag, int step, std::uint32_t code, const std::vector<SearchProtein>& proteins,
                  std::vector<TagHit>& hits) const;

  ResidueAlphabet alphabet_;
  int indexed_ = MIN_TAG_RESIDUES;
  std::vector<std::uint32_t> bucketStart_;  // per k-mer code; one past the last as well
  std::vector<Occurrence> occurrences_;
};

}  // namespace tessaline::search
