/*
 * Checks the fingerprint that identifies an input file: its base name, its byte count and a 64-bit
 * FNV-1a hash. Files written to a scratch directory go through fingerprintOf, and the result is
 * compared with known or separately computed values.
 */
#include "shard/input_fingerprint.h"

#include <gtest/gtest.h>

#include <string>

#include "common/input_error.h"
#include "support/capture.h"

namespace tessaline::shard {
namespace {

using testing::ScratchDir;
using testing::thrownBy;

TEST(InputFingerprint, NameSizeAndFnv1aOfTheBytes) {
  ScratchDir dir;
  struct Case {
    std::string content;
    std::uint64_t hash;  // the published FNV-1a 64 test values
  } cases[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("run.msalign", c.content);
    const InputFingerprint fingerprint = fingerprintOf(path);
    EXPECT_EQ(fingerprint.name, "run.msalign");
    EXPECT_EQ(fingerprint.bytes, c.content.size());
    EXPECT_EQ(fingerprint.hash, c.hash) << c.content;
  }
}

TEST(InputFingerprint, EveryByteOfALargeFileCounts) {
  // Larger than any read buffer, and not a multiple of one.
  std::string content;
  for (int i = 0; content.size() < 200'003; ++i) content += std::to_string(i * 7919) + (i % 13 ? '\t' : '\n');
  // The loop above may overshoot by part of a number, so this trims to the exact size.
  content.resize(200'003);
  std::uint64_t expected = 14695981039346656037ull;
  // The cast keeps a char from being sign-extended before the 64-bit xor.
  for (const char c : content) expected = (expected ^ static_cast<unsigned char>(c)) * 1099511628211ull;

  ScratchDir dir;
  const InputFingerprint whole = fingerprintOf(dir.write("db.fasta", content));
  EXPECT_EQ(whole.bytes, 200'003u);
  EXPECT_EQ(whole.hash, expected);
  // Flipping one bit of the last byte leaves name and size alike, so the hash alone must show the
  // change.
  content.back() ^= 1;
  EXPECT_NE(fingerprintOf(dir.write("db.fasta", content)).hash, whole.hash);
}

TEST(InputFingerprint, AFileThatCannotBeReadIsAnInputError) {
  ScratchDir dir;
  for (const std::string& path : dir.unreadablePaths()) {
    const auto error = thrownBy<InputError>([&] { fingerprintOf(path); });
    ASSERT_TRUE(error.has_value()) << path;
    // The error holds the path as given, unlike the fingerprint, which keeps just the file name.
    EXPECT_EQ(error->file(), path);
  }
}

}  // namespace
}  // namespace tessaline::shard
