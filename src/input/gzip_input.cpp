/*
 * Feeds an istream from zlib, one buffer at a time. GzipInput owns the file handle and the path,
 * while the Buffer only borrows them. Damage found during a refill is thrown as an InputError and
 * passes through the stream to whoever is reading.
 */
#include "input/gzip_input.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/input_error.h"

namespace tessaline::search {
namespace {

gzFile openGzip(const std::string& path) {
  // gzopen can fail without setting errno, so a stale value would give a wrong reason.
  errno = 0;
  const gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr)
    throw InputError(path, 0, std::string("cannot open: ") + (errno != 0 ? std::strerror(errno) : "out of memory"));
  return file;
}

}  // namespace

GzipInput::GzipInput(const std::string& path)
    : path_(path), file_(openGzip(path)), buffer_(file_, path_), stream_(&buffer_) {
  stream_.exceptions(std::ios::badbit);
}

GzipInput::~GzipInput() { gzclose(file_); }

GzipInput::Buffer::int_type GzipInput::Buffer::underflow() {
  linesDelivered_ += std::count(eback(), egptr(), '\n');
  const int read = gzread(file_, bytes_.data(), static_cast<unsigned>(bytes_.size()));
  int code = Z_OK;
  const char* message = gzerror(file_, &code);
  // At the end of the file, Z_BUF_ERROR says that it ended inside a gzip stream.
  if (read < 0 || (read == 0 && code == Z_BUF_ERROR)) {
    std::string_view reason = code == Z_ERRNO ? std::strerror(errno) : message;
    if (reason.starts_with(path_ + ": ")) reason.remove_prefix(path_.size() + 2);  // zlib names the file too
    throw InputError(path_, linesDelivered_ + 1, std::string("the compressed data is broken (").append(reason) + ")");
  }
  setg(bytes_.data(), bytes_.data(), bytes_.data() + read);
  return read == 0 ? traits_type::eof() : traits_type::to_int_type(bytes_[0]);
}

}  // namespace tessaline::search
