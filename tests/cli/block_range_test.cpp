/*
 * Checks the choice of a part of a spectrum file by block numbers. parseBlockRange reads text such
 * as "501-1000", counted from 1 with both ends included, while loadSpectra takes a start and an
 * end counted from 0 with the end left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/block_range.h"
#include "input/input_loading.h"
#include "support/capture.h"

namespace tessaline::search {
namespace {

// Both numbers must be bare digits, start at 1 or more and not run backwards. The long row of
// nines would still fit a 64-bit size_t, so it is refused by a tighter limit.
TEST(BlockRange, ReadsFirstDashLastCountedFromOne) {
  struct Case {
    const char* text;
    std::size_t first, last;  // 0, 0: refused
  } cases[] = {
      {"1-500", 1, 500}, {"501-1000", 501, 1000},
      {"7-7", 7, 7},     {"0-5", 0, 0},
      {"5-4", 0, 0},     {"5", 0, 0},
      {"-5", 0, 0},      {"5-", 0, 0},
      {"1-2-3", 0, 0},   {" 1-2", 0, 0},
      {"1-+2", 0, 0},    {"1-99999999999999999", 0, 0},
  };
  for (const Case& c : cases) {
    const auto range = parseBlockRange(c.text);
    // 0 can mark a refused text because no valid range starts there.
    if (c.first == 0) {
      EXPECT_FALSE(range) << c.text;
    } else {
      ASSERT_TRUE(range) << c.text;
      EXPECT_EQ(range->first, c.first) << c.text;
      EXPECT_EQ(range->second, c.last) << c.text;
    }
  }
}

// Five blocks: a spectrum, one without peaks, three spectra.
const char* const RUN =
    "BEGIN IONS\nID=10\nSCANS=1\nACTIVATION=ETD\nPRECURSOR_MASS=1000.0\n100.0\t5.0\t1\nEND IONS\n"
    "BEGIN IONS\nID=11\nSCANS=2\nACTIVATION=ETD\nPRECURSOR_MASS=1000.0\nEND IONS\n"
    "BEGIN IONS\nID=12\nSCANS=3\nACTIVATION=ETD\nPRECURSOR_MASS=1000.0\n200.0\t5.0\t1\nEND IONS\n"
    "BEGIN IONS\nID=13\nSCANS=4\nACTIVATION=ETD\nPRECURSOR_MASS=1000.0\n300.0\t5.0\t1\nEND IONS\n"
    "BEGIN IONS\nID=14\nSCANS=5\nACTIVATION=ETD\nPRECURSOR_MASS=1000.0\n400.0\t5.0\t1\nEND IONS\n";

// Slice 1 to 3 covers blocks 1 and 2. Block 1 has no peaks and is skipped, leaving ID 12 with
// block number 2, counted from the start of the file.
TEST(BlockRange, ASliceOfTheFileKeepsItsBlocksNumberedWithinIt) {
  const testing::ScratchDir dir;
  const std::string path = dir.write("run.msalign", RUN);
  struct Case {
    // An end past the last block is accepted, and a start past it gives empty lists.
    std::size_t first, end;
    std::vector<std::string> ids;
    std::vector<std::size_t> blocks;
    std::vector<std::size_t> skippedBlocks;
  } cases[] = {
      {0, static_cast<std::size_t>(-1), {"10", "12", "13", "14"}, {0, 2, 3, 4}, {1}},
      {1, 3, {"12"}, {2}, {1}},
      {3, 99, {"13", "14"}, {3, 4}, {}},
      {5, 9, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const LoadedSpectra loaded = loadSpectra(path, std::nullopt, c.first, c.end);
    EXPECT_EQ(loaded.blocks, 5u) << "every block of the file is counted";
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < loaded.spectra.size(); ++i) {
      ids.push_back(loaded.spectra[i].id);
      // Unlike the block number, order restarts at 0 in each slice and leaves no hole for skipped
      // blocks.
      EXPECT_EQ(loaded.spectra[i].order, i);
    }
    EXPECT_EQ(ids, c.ids) << c.first;
    EXPECT_EQ(loaded.spectrumBlocks, c.blocks) << c.first;
    EXPECT_EQ(loaded.skippedBlocks, c.skippedBlocks) << c.first;
    EXPECT_EQ(loaded.skipped.size(), c.skippedBlocks.size()) << c.first;
  }
}

}  // namespace
}  // namespace tessaline::search
