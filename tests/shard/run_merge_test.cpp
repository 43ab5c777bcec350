/*
 * Checks how search results computed on separate block ranges of a run are put back together. The
 * shards are built in memory, with half-open ranges of block numbers, and handed to mergeShards in
 * various orders. The accepted sets must come back as one result per run, in block order and
 * renumbered from 0. The refused sets differ from a fitting set in one respect and must raise an
 * InputError that starts with the name of the shard at fault.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "shard/run_merge.h"
#include "support/capture.h"
#include "support/search_fixtures.h"

namespace tessaline::shard {
namespace {

using testing::thrownBy;

// A shard of `run` holding blocks [first, end) of `blocks`; every block is a
// spectrum with a hit, except those in `skipped`. Spectra are numbered from 0
// within the shard, as a shard's search numbers them.
NamedHits shard(const std::string& path, const std::string& run, std::size_t first, std::size_t end,
                std::size_t blocks = 7, std::vector<std::size_t> skipped = {}) {
  // The path is just a label here, since no file is written; the expected messages use it to name
  // a shard.
  NamedHits named{path, {}};
  HitsFile& hits = named.hits;
  hits.toolVersion = "1.0";
  hits.settings = search::testing::shardSettings(2, 1, 10.0, "NONE,NME", "", 10);
  // The database and PTM entries are the same in all shards, so two shards disagree about them
  // only when a case changes one on purpose.
  hits.inputs = {{run, 100, 1}, {"db.fasta", 50, 2}, {"ptms.txt", 10, 3}};
  hits.firstBlock = first;
  hits.endBlock = end;
  hits.runBlocks = blocks;
  for (std::size_t block = first; block < end; ++block) {
    if (std::find(skipped.begin(), skipped.end(), block) != skipped.end()) {
      // A skipped block takes no spectrum number, but it still counts as covered by the shard's
      // range.
      hits.skipped.push_back({block, {"s" + std::to_string(block), 0, "no peaks", "without peaks"}});
      continue;
    }
    ShardSpectrum entry;
    entry.block = block;
    // The size before push_back is the index this entry will get. For blocks 2 to 4 with 3
    // skipped, blocks 2 and 4 get orders 0 and 1.
    entry.spectrum.order = hits.spectra.size();
    entry.spectrum.id = run + "#" + std::to_string(block);
    search::Identification best;
    best.spectrum = entry.spectrum.order;
    // The score repeats the block number, so a hit can still be traced to its block after the
    // merge has renumbered everything.
    best.score = static_cast<int>(block);
    entry.result.best = best;
    hits.spectra.push_back(entry);
  }
  return named;
}

TEST(RunMerge, ShardsInAnyOrderGiveTheRunInFileOrderNumberedAsOneSearch) {
  // The ranges 5-6, 0-1 and 2-4 are given out of order, and each shard numbers its spectra from 0,
  // so both sorting and renumbering are needed to pass.
  const MergedShards merged = mergeShards({shard("c.hits", "run.msalign", 5, 7), shard("a.hits", "run.msalign", 0, 2),
                                           shard("b.hits", "run.msalign", 2, 5, 7, {3})});
  ASSERT_EQ(merged.runs.size(), 1u);
  const MergedRun& run = merged.runs[0];
  EXPECT_EQ(run.shards, 3u);
  EXPECT_EQ(run.blocks, 7u);
  ASSERT_EQ(run.skipped.size(), 1u);
  EXPECT_EQ(run.skipped[0].name, "s3");
  ASSERT_EQ(run.spectra.size(), 6u);
  ASSERT_EQ(run.results.size(), 6u);
  // Block 3 is skipped, so from there on position and block number differ: position 3 holds block
  // 4.
  const std::size_t blocks[] = {0, 1, 2, 4, 5, 6};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(run.spectra[i].id, "run.msalign#" + std::to_string(blocks[i]));
    EXPECT_EQ(run.spectra[i].order, i);
    ASSERT_TRUE(run.results[i].best);
    EXPECT_EQ(run.results[i].best->spectrum, i) << "the hit must name its spectrum's place in the run";
    EXPECT_EQ(run.results[i].best->score, static_cast<int>(blocks[i]));
  }
}

TEST(RunMerge, ShardsOfSeveralRunsAreGroupedByRunInTheOrderFirstGiven) {
  // The shard b2 comes first but holds the last block of its run. Its run must still lead the
  // output, while its spectra go after those of b1. The range of b3 is 4 to 4 and thus empty.
  const MergedShards merged =
      mergeShards({shard("b2.hits", "b.msalign", 3, 4, 4), shard("a1.hits", "a.msalign", 0, 7),
                   shard("b1.hits", "b.msalign", 0, 3, 4), shard("b3.hits", "b.msalign", 4, 4, 4)});
  ASSERT_EQ(merged.runs.size(), 2u);
  EXPECT_EQ(merged.runs[0].spectraFile.name, "b.msalign");
  EXPECT_EQ(merged.runs[0].shards, 3u) << "an empty shard past the last block is allowed";
  EXPECT_EQ(merged.runs[0].spectra.size(), 4u);
  EXPECT_EQ(merged.runs[1].spectraFile.name, "a.msalign");
  EXPECT_EQ(merged.runs[1].spectra.size(), 7u);
}

TEST(RunMerge, ShardsThatDoNotFitTogetherAreRefusedNamingTheShard) {
  // The shard is taken by value, so the change applies to a copy that is then returned.
  auto other = [](NamedHits hits, const std::function<void(HitsFile&)>& change) {
    change(hits.hits);
    return hits;
  };
  struct Case {
    const char* what;
    std::vector<NamedHits> shards;
    std::string message;
  };
  // Ranges in the calls count blocks from 0 with the end excluded, while the messages count from 1
  // with the end included. A lone shard of 2 to 7 therefore lacks indexes 0 and 1, reported as
  // blocks 1-2.
  const std::vector<Case> cases = {
      {"first blocks missing", {shard("b.hits", "r", 2, 7)}, "b.hits: blocks 1-2 of r are in no shard"},
      {"a gap", {shard("a.hits", "r", 0, 2), shard("c.hits", "r", 3, 7)}, "c.hits: block 3 of r is in no shard"},
      {"last blocks missing",
       {shard("a.hits", "r", 0, 2), shard("b.hits", "r", 2, 4)},
       "b.hits: blocks 5-7 of r are in no shard"},
      {"overlap", {shard("a.hits", "r", 0, 4), shard("b.hits", "r", 3, 7)}, "b.hits: block 4 of r is also in a.hits"},
      {"one shard twice",
       {shard("a.hits", "r", 0, 7), shard("a.hits", "r", 0, 7)},
       "a.hits: blocks 1-7 of r are also in a.hits"},
      {"block counts disagree",
       {shard("a.hits", "r", 0, 3), shard("b.hits", "r", 3, 8, 8)},
       "b.hits: counts 8 blocks in r, a.hits 7"},
      {"another version",
       {shard("a.hits", "r", 0, 3), other(shard("b.hits", "r", 3, 7), [](HitsFile& h) { h.toolVersion = "0.9"; })},
       "b.hits: the tool version (0.9) differs from that of a.hits"},
      {"other settings",
       {shard("a.hits", "r", 0, 3), other(shard("b.hits", "r", 3, 7), [](HitsFile& h) { h.settings.ppm = 15.0; })},
       "b.hits: the search settings differ from those of a.hits"},
      {"another database",
       {shard("a.hits", "r", 0, 3),
        other(shard("b.hits", "r", 3, 7), [](HitsFile& h) { h.inputs.database.hash = 99; })},
       "b.hits: the database (db.fasta) differs from that of a.hits"},
      {"another PTM file",
       {shard("a.hits", "r", 0, 3), other(shard("b.hits", "r", 3, 7), [](HitsFile& h) { h.inputs.ptms.bytes = 11; })},
       "b.hits: the PTM file (ptms.txt) differs from that of a.hits"},
  };
  for (const Case& c : cases) {
    const auto error = thrownBy<InputError>([&] { mergeShards(c.shards); });
    ASSERT_TRUE(error) << c.what;
    // Just the start of the message is compared, so text may follow it without failing the test.
    EXPECT_EQ(std::string(error->what()).substr(0, c.message.size()), c.message) << c.what;
  }
}

}  // namespace
}  // namespace tessaline::shard
