/*
 * Groups hit shards by the fingerprint of their spectra file and joins each group into one run,
 * with spectra and results renumbered in block order. Every shard is first held against the first
 * one given, and any difference in tool version, settings, database or PTM file ends the merge
 * with an InputError. The groups are pointers into the shard vector, which must not grow while
 * they are in use. Joining moves the spectra and results out of the shards, so a shard's block
 * range is checked before its contents are taken.
 */
#include "shard/run_merge.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/input_error.h"

namespace tessaline::shard {
namespace {

// "blocks 3-7 of run.msalign are" (1-based, both included), or "block 3 of
// run.msalign is".
std::string blocksText(std::size_t first, std::size_t end, const std::string& run) {
  // The range is zero-based with an exclusive end, which equals the last 1-based number: first 2
  // and end 7 give "blocks 3-7".
  if (end == first + 1) return "block " + std::to_string(first + 1) + " of " + run + " is";
  return "blocks " + std::to_string(first + 1) + "-" + std::to_string(end) + " of " + run + " are";
}

void checkSameSearch(const NamedHits& shard, const NamedHits& first) {
  const HitsFile& a = shard.hits;
  const HitsFile& b = first.hits;
  // Throws, so only the first difference in the order below is reported.
  auto differ = [&](const std::string& what) {
    throw InputError(shard.path, 0, what + " " + first.path + "; shards merge only when searched alike");
  };
  if (a.toolVersion != b.toolVersion) differ("the tool version (" + a.toolVersion + ") differs from that of");
  if (!(a.settings == b.settings)) differ("the search settings differ from those of");
  if (!(a.inputs.database == b.inputs.database))
    differ("the database (" + a.inputs.database.name + ") differs from that of");
  if (!(a.inputs.ptms == b.inputs.ptms)) differ("the PTM file (" + a.inputs.ptms.name + ") differs from that of");
}

MergedRun mergeRun(std::vector<NamedHits*> shards) {
  // In this order one pass finds gaps and overlaps. The end block breaks ties so that an empty
  // range such as 3 to 3 comes before 3 to 7 and is not taken for an overlap.
  std::stable_sort(shards.begin(), shards.end(), [](const NamedHits* a, const NamedHits* b) {
    return std::make_pair(a->hits.firstBlock, a->hits.endBlock) < std::make_pair(b->hits.firstBlock, b->hits.endBlock);
  });
  MergedRun run;
  run.spectraFile = shards.front()->hits.inputs.spectra;
  run.shards = shards.size();
  run.blocks = shards.front()->hits.runBlocks;
  const std::string& name = run.spectraFile.name;
  std::size_t covered = 0;
  const NamedHits* previous = nullptr;
  for (NamedHits* shard : shards) {
    HitsFile& hits = shard->hits;
    if (hits.runBlocks != run.blocks) {
      throw InputError(shard->path, 0,
                       "counts " + std::to_string(hits.runBlocks) + " blocks in " + name + ", " + shards.front()->path +
                           " " + std::to_string(run.blocks));
    }
    if (hits.firstBlock > covered) {
      throw InputError(shard->path, 0, blocksText(covered, hits.firstBlock, name) + " in no shard");
    }
    // The minimum keeps the message to the shared blocks: with 5 covered and a shard from 3 to 9,
    // it names blocks 4-5. covered is 0 until a shard has been taken, so previous is set here.
    if (hits.firstBlock < covered) {
      throw InputError(
          shard->path, 0,
          blocksText(hits.firstBlock, std::min(covered, hits.endBlock), name) + " also in " + previous->path);
    }
    covered = hits.endBlock;
    previous = shard;
    for (ShardSkipped& skipped : hits.skipped) run.skipped.push_back(std::move(skipped.skipped));
    for (ShardSpectrum& entry : hits.spectra) {
      // The spectrum, its result and its hit source share this index, so the three lists must grow
      // together.
      const std::size_t order = run.spectra.size();
      entry.spectrum.order = order;
      if (entry.result.best) entry.result.best->spectrum = order;
      run.spectra.push_back(std::move(entry.spectrum));
      run.results.push_back(std::move(entry.result));
      run.hitSources.push_back(shard->path + ":" + std::to_string(entry.bestLine));
    }
  }
  // A gap after the last shard shows only once the loop is done.
  if (covered < run.blocks) {
    throw InputError(previous->path, 0, blocksText(covered, run.blocks, name) + " in no shard");
  }
  return run;
}

}  // namespace

MergedShards mergeShards(std::vector<NamedHits> shards) {
  if (shards.empty()) throw InputError("tessaline-merge", 0, "no shard to merge");
  MergedShards merged;
  const NamedHits& first = shards.front();
  merged.toolVersion = first.hits.toolVersion;
  merged.settings = first.hits.settings;
  merged.database = first.hits.inputs.database;
  merged.ptms = first.hits.inputs.ptms;
  std::vector<std::pair<InputFingerprint, std::vector<NamedHits*>>> runs;
  for (NamedHits& shard : shards) {
    checkSameSearch(shard, first);
    auto it =
        std::find_if(runs.begin(), runs.end(), [&](const auto& run) { return run.first == shard.hits.inputs.spectra; });
    if (it == runs.end()) {
      runs.push_back({shard.hits.inputs.spectra, {}});
      // push_back may reallocate and invalidate the iterator, so it is taken anew.
      it = runs.end() - 1;
    }
    it->second.push_back(&shard);
  }
  for (auto& [file, runShards] : runs) merged.runs.push_back(mergeRun(runShards));
  return merged;
}

}  // namespace tessaline::shard
