/*
 * Checks that the kind of an input is told from its first bytes and not from its name. A table
 * passes heads of files straight to fileKindOf; a second test writes files and gives their paths
 * to sniffFileKind, which must answer Unknown, without throwing, for a path it cannot read.
 */
#include "input/file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace tessaline::search {
namespace {

using namespace std::string_literals;

// MGF and msalign both open with BEGIN IONS, so the lines after it decide. LEVEL=1 makes an
// msalign MS1 only when it stands in the first block.
TEST(FileKind, TellsTheKindsFromTheFirstBytes) {
  const struct {
    const char* name;
    // Heads with NUL bytes use the s suffix, which keeps the whole literal; without it the string
    // would end at the first NUL.
    std::string head;
    FileKind kind;
  } cases[] = {
      {"nothing", "", FileKind::Empty},
      {"blank lines", "\n  \r\n\t\n", FileKind::Empty},
      {"gzip", "\x1f\x8b\x08\x00"s, FileKind::Gzip},
      {"FASTA", ">sp|P62805|H4_HUMAN Histone H4\nMSGRG\n", FileKind::Fasta},
      {"FASTA after blank lines, CRLF", "\r\n>P1\r\nMK\r\n", FileKind::Fasta},
      {"msalign of TopFD, comments first", "#TopFD 1.6\n#\nBEGIN IONS\nID=0\nLEVEL=2\nEND IONS\n", FileKind::Msalign},
      {"msalign without LEVEL", "BEGIN IONS\nID=0\nPRECURSOR_MASS=1000\n100 1\nEND IONS\n", FileKind::Msalign},
      {"MS1 msalign", "BEGIN IONS\nID=0\nSCANS=1\nLEVEL=1\n1000.5 30 2\nEND IONS\n", FileKind::MsalignMs1},
      {"MS1 msalign, spaces around =", "BEGIN IONS\r\nID=0\r\nLEVEL = 1\r\n", FileKind::MsalignMs1},
      {"LEVEL=1 of a later block only", "BEGIN IONS\nID=0\nEND IONS\nBEGIN IONS\nLEVEL=1\n", FileKind::Msalign},
      {"MGF", "BEGIN IONS\nTITLE=scan 1\nPEPMASS=671.2\nCHARGE=17+\n500.2 10\nEND IONS\n", FileKind::Mgf},
      {"mzML", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mzML xmlns=\"http://psi.hupo.org/ms/mzml\">\n",
       FileKind::MzML},
      {"indexed mzML with a byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<indexedmzML>\n", FileKind::MzML},
      {"mzXML", "<?xml version=\"1.0\"?>\n<mzXML>\n", FileKind::MzXML},
      {"other XML", "<?xml version=\"1.0\"?>\n<html>\n", FileKind::Unknown},
      {"Thermo RAW", "\x01\xA1" "F\0i\0n\0n\0i\0g\0a\0n\0\0\0"s, FileKind::ThermoRaw},
      {"a PTM file", "K\t42.010565\tOPTIONAL\tALL\tAcetyl_K\tAcetyl\n", FileKind::Unknown},
      {"plain sequence text", "MSGRGKGGKG\n", FileKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(fileKindOf(c.head), c.kind) << c.name;
}

// run.fasta holds an msalign block and is reported as one. An empty file is Empty, while a missing
// path and a directory are Unknown.
TEST(FileKind, SniffsAFileAndCallsAnUnreadableOneUnknown) {
  testing::ScratchDir dir;
  EXPECT_EQ(sniffFileKind(dir.write("run.fasta", "BEGIN IONS\nID=1\nLEVEL=2\n")), FileKind::Msalign);
  EXPECT_EQ(sniffFileKind(dir.write("empty.msalign", "")), FileKind::Empty);
  EXPECT_EQ(sniffFileKind(dir.path() + "/missing"), FileKind::Unknown);
  EXPECT_EQ(sniffFileKind(dir.path()), FileKind::Unknown);
}

}  // namespace
}  // namespace tessaline::search
