// Reading a gzip-compressed file as a stream of its text. A file that breaks
// off or whose data is damaged is an InputError naming the file and the line
// (of the text) where the damage begins.
#pragma once

#include <array>
#include <istream>
#include <streambuf>
#include <string>

struct gzFile_s;  // zlib's file handle

namespace tessaline::search {

// The decompressed bytes of a gzip file, read as needed:
//
//   GzipInput input(path);
//   readFasta(input.stream(), path);
class GzipInput {
 public:
  // Throws InputError for a file that cannot be opened.
  explicit GzipInput(const std::string& path);
  GzipInput(const GzipInput&) = delete;
  GzipInput& operator=(const GzipInput&) = delete;
  ~GzipInput();

  // Its read errors end reading with the InputError (the stream's badbit is an
  // exception).
  std::istream& stream() { return stream_; }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(gzFile_s* file, const std::string& path) : file_(file), path_(path) {}

   protected:
    int_type underflow() override;

   private:
    gzFile_s* file_;
    const std::string& path_;
    long linesDelivered_ = 0;  // line feeds handed out before the current buffer
    std::array<char, 65536> bytes_{};
  };

  std::string path_;
  gzFile_s* file_;
  Buffer buffer_;
  std::istream stream_;
};

}  // namespace tessaline::search
