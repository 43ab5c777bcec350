// The shards of one or more runs put back together: every shard must come
// from the same tool version, settings, database and PTM file, and the shards
// of each run must cover its blocks exactly once. Each run's spectra and
// results are then in file order, numbered as one process would number them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "input/search_inputs.h"
#include "shard/hits_file.h"

namespace tessaline::shard {

struct NamedHits {
  std::string path;  // names the shard in errors
  HitsFile hits;
};

struct MergedRun {
  InputFingerprint spectraFile;
  std::size_t shards = 0;
  std::size_t blocks = 0;  // in the msalign file
  std::vector<search::SearchSpectrum> spectra;
  std::vector<search::SpectrumResult> results;  // one per spectrum; q-values not yet set
  std::vector<search::SkippedInput> skipped;
  std::vector<std::string> hitSources;  // one per result: "part.hits:57", where its best line was read
};

struct MergedShards {
  std::string toolVersion;
  search::SearchSettings settings;
  InputFingerprint database;
  InputFingerprint ptms;
  std::vector<MergedRun> runs;  // in the order their first shard was given
};

// Throws InputError naming the shard at fault. Empty `shards` is an error.
MergedShards mergeShards(std::vector<NamedHits> shards);

}  // namespace tessaline::shard
