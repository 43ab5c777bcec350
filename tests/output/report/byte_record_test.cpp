/*
 * Checks the byte encoding by writing values with ByteWriter and reading them back with
 * ByteReader, which has to ask for the same kinds in the same order, since the bytes carry no type
 * marks. Exact bytes are compared too, because a round trip alone would miss a change made to both
 * sides. The conversions of intensities and masses to whole numbers are tested apart from the
 * encoding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "output/report/byte_record.h"
#include "output/report/identification_detail.h"
#include "support/byte_reader.h"

namespace tessaline::report {
namespace {

using testing::ByteReader;

TEST(ByteRecord, NumbersAndTextReadBackAsWritten) {
  // Seven bits go into a byte, so the pairs sit where the length grows: 127 takes one byte and 128
  // two, 16383 two and 16384 three.
  const std::uint64_t unsignedValues[] = {0,     1,     127,        128,
                                          16383, 16384, 1ULL << 35, std::numeric_limits<std::uint64_t>::max()};
  // Zigzag maps -64 to 127, the last value of one byte, and 64 and -65 to 128 and 129, the first
  // of two.
  const std::int64_t signedValues[] = {0,
                                       -1,
                                       1,
                                       -64,
                                       64,
                                       -65,
                                       1234567890123,
                                       std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max()};
  std::string bytes;
  ByteWriter out(bytes);
  for (const std::uint64_t value : unsignedValues) out.unsignedNumber(value);
  for (const std::int64_t value : signedValues) out.signedNumber(value);
  out.text("").text("Acetyl \xce\xb1").byte(255);
  ByteReader in(bytes);
  for (const std::uint64_t value : unsignedValues) EXPECT_EQ(in.unsignedNumber(), value);
  for (const std::int64_t value : signedValues) EXPECT_EQ(in.signedNumber(), value);
  EXPECT_EQ(in.text(), "");
  EXPECT_EQ(in.text(), "Acetyl \xce\xb1");
  EXPECT_EQ(in.byte(), 255);
  EXPECT_TRUE(in.atEnd());
}

TEST(ByteRecord, SmallNumbersTakeOneByteAndTheWireFormatIsFixed) {
  // The page decodes these bytes itself: 300 is 0xac 0x02, -3 zigzags to 5.
  std::string bytes;
  ByteWriter(bytes).unsignedNumber(300).signedNumber(-3).signedNumber(63).text("ab");
  // 63 zigzags to 126, which is 0x7e, and the text is its length 2 and then its bytes. The literal
  // is split because a and b are hex digits and would otherwise join the \x02 escape.
  EXPECT_EQ(bytes, std::string("\xac\x02\x05\x7e\x02"
                               "ab",
                               7));
}

TEST(ByteRecord, ReadingPastTheEndThrows) {
  // Nothing at all; a byte whose high bit promises another; and a 5 read as the number, after
  // which text takes 'a' as a length of 97 with one byte left.
  for (const std::string& bytes : {std::string(""), std::string("\x80"),
                                   std::string("\x05"
                                               "ab")}) {
    ByteReader in(bytes);
    EXPECT_THROW(
        {
          in.unsignedNumber();
          in.text();
        },
        std::runtime_error)
        << bytes.size();
  }
}

// Four powers of ten span 255 levels, rounded down: a tenth of the highest gives 255 * 3/4 =
// 191.25, so 191. Anything at or below a ten-thousandth is 0, and a highest of zero gives 255.
TEST(IntensityLevel, IsALogScaleFromTheHighestPeakDown) {
  struct Case {
    double intensity, highest;
    int level;
  } cases[] = {
      {100.0, 100.0, 255}, {10.0, 100.0, 191}, {1.0, 100.0, 127}, {0.01, 100.0, 0},
      {1e-9, 100.0, 0},    {0.0, 100.0, 0},    {5.0, 0.0, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(intensityLevel(c.intensity, c.highest), c.level) << c.intensity;
}

TEST(MassUnits, RoundLikeTheTablesFourDecimals) {
  // 11352.31605 is stored a little under its decimal value: printed with four
  // decimals it is 11352.3160, though 11352.31605 * 10000 rounds to ...3161.
  struct Case {
    double mass;
    std::int64_t units;
  } cases[] = {{11352.31605, 113523160}, {2380.31135, 23803113}, {0.0, 0},
               {1.00005, 10001},         {-12.5, -125000},       {0.99999, 10000}};
  for (const Case& c : cases) EXPECT_EQ(massUnits(c.mass), c.units) << c.mass;
}

}  // namespace
}  // namespace tessaline::report
