// The hits file a shard writes and the merge reads: any file the reader takes
// is written again and must read back to the same text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "common/input_error.h"
#include "harness.h"
#include "shard/hits_file.h"

namespace {

std::string written(const tessaline::shard::HitsFile& hits) {
  std::ostringstream out;
  tessaline::shard::writeHitsFile(hits, out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaline::fuzz::check;
  tessaline::shard::HitsFile hits;
  try {
    std::istringstream in{std::string(tessaline::fuzz::asText(data, size))};
    hits = tessaline::shard::readHitsFile(in, "shard.hits");
  } catch (const tessaline::InputError&) {
    return 0;
  }
  const std::string text = written(hits);
  std::istringstream again(text);
  tessaline::shard::HitsFile reread;
  try {
    reread = tessaline::shard::readHitsFile(again, "shard.hits");
  } catch (const tessaline::InputError& error) {
    const std::string what = std::string("a written hits file reads back: ") + error.what();
    check(false, what.c_str());
  }
  check(written(reread) == text, "a hits file read back writes the same text");
  return 0;
}
