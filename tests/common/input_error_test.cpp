/*
 * Feeds bytes to InputLines and checks the lines, their numbers and the error that ends the
 * reading, then checks how quotedForMessage prepares text for an error message. readAll calls
 * next() until it returns false or throws an InputError, and keeps the lines read up to then. The
 * cases cover line ends, the byte order mark and lengths on both sides of MAX_INPUT_LINE_BYTES,
 * and a stream without end shows that the bound also limits how much is read.
 */
#include "common/input_error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace tessaline {
namespace {

const std::string BOM = "\xEF\xBB\xBF";
const std::string CR_ONLY = "lines end with CR only; convert the file to LF line ends";
// Spells out the value of MAX_INPUT_LINE_BYTES, so the two have to change together.
const std::string TOO_LONG = "line longer than 1048576 bytes";

// Every line of `bytes`, or the message of the error that stops the reading.
struct Reading {
  std::vector<std::string> lines;
  // Empty when the input was read to its end.
  std::string error;
};

Reading readAll(std::istream& in) {
  Reading reading;
  InputLines lines(in, "in.txt");
  try {
    while (lines.next()) {
      reading.lines.push_back(lines.text());
      // Numbers start at 1 and count blank lines too, so after each next() the number equals the
      // count of lines so far.
      EXPECT_EQ(lines.number(), static_cast<long>(reading.lines.size()));
    }
  } catch (const InputError& error) {
    reading.error = error.what();
  }
  return reading;
}

Reading readAll(const std::string& bytes) {
  std::istringstream in(bytes);
  return readAll(in);
}

using Lines = std::vector<std::string>;

// Empty input has no line at all, but a byte order mark alone counts as one empty line. The mark
// is dropped only at the start of the input; later on it is ordinary text.
TEST(InputLines, LineEndsAndTheByteOrderMark) {
  const struct {
    const char* what;
    // A std::string because one case contains a NUL byte; that case also passes its length, as a
    // plain literal would end at the NUL.
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty input", "", {}},
      {"one empty line", "\n", {""}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"last line without its line feed", "a\nb", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR LF, the last without LF", "a\r\nb\r", {"a", "b"}},
      {"blank lines kept", "a\n\n\r\nb\n", {"a", "", "", "b"}},
      {"a byte order mark is dropped", BOM + "BEGIN IONS\nID=1\n", {"BEGIN IONS", "ID=1"}},
      {"a byte order mark with CR LF", BOM + ">P1\r\nMK\r\n", {">P1", "MK"}},
      {"a byte order mark alone", BOM, {""}},
      {"a byte order mark on a later line is text", "a\n" + BOM + "b\n", {"a", BOM + "b"}},
      {"NUL bytes are text", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    const Reading reading = readAll(c.bytes);
    EXPECT_EQ(reading.error, "") << c.what;
    EXPECT_EQ(reading.lines, c.lines) << c.what;
  }
}

TEST(InputLines, ACarriageReturnInsideALineNamesTheLineEnds) {
  // A CR is part of the line end just before an LF or at the end of the input; anywhere else it is
  // an error. In "a\r\r\n" the second CR goes with the LF and the first is left inside the line.
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"old Mac line ends", ">P1\rMKV\rLLA\r", "in.txt:1: " + CR_ONLY},
      {"old Mac line ends after a byte order mark", BOM + "BEGIN IONS\rID=1\rEND IONS\r", "in.txt:1: " + CR_ONLY},
      {"one line of CR line ends among LF lines", "a\nb\rc\nd\n", "in.txt:2: " + CR_ONLY},
      {"CR CR LF", "a\r\r\n", "in.txt:1: " + CR_ONLY},
      {"a long file of CR line ends is told by its line ends",
       [] {
         // Grows past twice the bound without a single LF, so it is also a line that is too long.
         // The error about the line ends must win, since it tells the user what to change.
         std::string text;
         while (text.size() <= 2 * MAX_INPUT_LINE_BYTES) text += "1000.5\t200.0\r";
         return text;
       }(),
       "in.txt:1: " + CR_ONLY},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes).error, c.error) << c.what;
}

// The bound applies to the text of a line alone: the byte order mark, the CR and the LF do not
// count, so each may come on top of a line of the full length.
TEST(InputLines, LinesUpToTheBoundAreReadWhole) {
  const std::string longest(MAX_INPUT_LINE_BYTES, 'A');
  const std::string titin(40'000, 'M');  // a whole protein on one FASTA line
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a line across several reads", ">P1\n" + titin + "\n", {">P1", titin}},
      {"the longest line", longest + "\nb\n", {longest, "b"}},
      {"the longest line with CR LF", longest + "\r\nb\n", {longest, "b"}},
      {"the longest line after a byte order mark", BOM + longest + "\r\n", {longest}},
      {"the longest line without its line feed", "a\n" + longest, {"a", longest}},
  };
  for (const auto& c : cases) {
    const Reading reading = readAll(c.bytes);
    EXPECT_EQ(reading.error, "") << c.what;
    // EXPECT_TRUE and not EXPECT_EQ, so that a failure does not print lines of a megabyte.
    EXPECT_TRUE(reading.lines == c.lines) << c.what;
  }
}

TEST(InputLines, ALineLongerThanTheBoundIsAnError) {
  const std::string tooLong(MAX_INPUT_LINE_BYTES + 1, 'A');
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"one byte too many", "a\n" + tooLong + "\nb\n", "in.txt:2: " + TOO_LONG},
      {"one byte too many with CR LF", tooLong + "\r\n", "in.txt:1: " + TOO_LONG},
      {"one byte too many after a byte order mark", BOM + tooLong + "\n", "in.txt:1: " + TOO_LONG},
      {"no line feed at all", "a\n" + std::string(3 * MAX_INPUT_LINE_BYTES, '0'), "in.txt:2: " + TOO_LONG},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes).error, c.error) << c.what;
}

// An input without end and without line feeds, as /dev/zero is; it counts
// what was read of it.
class EndlessZeros : public std::streambuf {
 public:
  std::size_t bytesRead = 0;

 protected:
  // Called whenever the block is used up. It never reports the end of the input, so the reader has
  // to stop by itself.
  int_type underflow() override {
    bytesRead += sizeof block_;
    // Sets the read position back to the start, so the same 4096 zeros are served again.
    setg(block_, block_, block_ + sizeof block_);
    return traits_type::to_int_type(block_[0]);
  }

 private:
  char block_[4096] = {};
};

TEST(InputLines, AnEndlessInputStopsJustPastTheBound) {
  EndlessZeros zeros;
  std::istream in(&zeros);
  EXPECT_EQ(readAll(in).error, "in.txt:1: " + TOO_LONG);
  // Reading in blocks may run somewhat past the bound, so the limit is twice the bound and not the
  // exact figure. A reader that looked for the line feed first would never get here.
  EXPECT_LT(zeros.bytesRead, 2 * MAX_INPUT_LINE_BYTES);
}

TEST(QuotedForMessage, ShortTextWholeLongTextCut) {
  // The cases below count on MAX_QUOTED_BYTES being 60, as in "(61 bytes)" for one byte more and
  // in the 59 bytes before the two-byte character.
  const std::string sixty(MAX_QUOTED_BYTES, 'x');
  const std::string e = "\xC3\xA9";  // é, two bytes
  // The limit counts bytes of the original text, not of its escaped form: 70 tabs are cut to 60,
  // which then take 240 characters. A cut never splits a character: after 59 x the two bytes of é
  // would be the 60th and 61st, so it is left out whole, and the size given is still the full 59 +
  // 2 + 2 = 63.
  const struct {
    const char* what;
    std::string text;
    std::string quoted;
  } cases[] = {
      {"plain", "abc", "'abc'"},
      {"empty", "", "''"},
      {"control bytes escaped", std::string("a\0\r\x7f", 4), "'a\\x00\\x0d\\x7f'"},
      {"UTF-8 kept", "Prot" + e + "ine", "'Prot" + e + "ine'"},
      {"at the limit", sixty, "'" + sixty + "'"},
      {"one byte past the limit", sixty + "y", "'" + sixty + "'... (61 bytes)"},
      {"ten megabytes", std::string(10'000'000, 'Q'), "'" + std::string(MAX_QUOTED_BYTES, 'Q') + "'... (10000000 bytes)"},
      {"not inside a UTF-8 character", std::string(59, 'x') + e + "zz", "'" + std::string(59, 'x') + "'... (63 bytes)"},
      {"a cut text keeps its escapes", std::string(70, '\t'),
       "'" + [] {
         std::string escaped;
         for (std::size_t i = 0; i < MAX_QUOTED_BYTES; ++i) escaped += "\\x09";
         return escaped;
       }() + "'... (70 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedForMessage(c.text), c.quoted) << c.what;
}

}  // namespace
}  // namespace tessaline
