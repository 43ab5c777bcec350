// Binary files of the tool's own making, read back on the same kind of
// machine: numbers as they lie in memory, a count before every text and
// array. The reader checks each count against what is left of the stream
// and throws BinaryFormatError when the file ends early or makes no sense.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace tessaline {

class BinaryFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BinaryWriter {
 public:
  explicit BinaryWriter(std::ostream& out) : out_(out) {}

  template <typename T>
  void value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    out_.write(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  void text(const std::string& s) {
    value<std::uint64_t>(s.size());
    out_.write(s.data(), static_cast<std::streamsize>(s.size()));
  }
  template <typename T>
  void array(const std::vector<T>& items) {
    static_assert(std::is_trivially_copyable_v<T>);
    value<std::uint64_t>(items.size());
    out_.write(reinterpret_cast<const char*>(items.data()), static_cast<std::streamsize>(items.size() * sizeof(T)));
  }

 private:
  std::ostream& out_;
};

class BinaryReader {
 public:
  // bytes: what the stream holds from here on.
  BinaryReader(std::istream& in, std::uint64_t bytes) : in_(in), left_(bytes) {}

  template <typename T>
  T value() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    take(reinterpret_cast<char*>(&v), sizeof(T));
    return v;
  }
  std::string text() {
    std::string s(count(1), '\0');
    take(s.data(), s.size());
    return s;
  }
  template <typename T>
  std::vector<T> array() {
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<T> items(count(sizeof(T)));
    take(reinterpret_cast<char*>(items.data()), items.size() * sizeof(T));
    return items;
  }
  // The bytes not read yet.
  std::uint64_t left() const { return left_; }
  // A count of items of `size` bytes each that the rest of the stream can hold.
  std::size_t count(std::size_t size) {
    const auto n = value<std::uint64_t>();
    if (size > 0 && n > left_ / size) throw BinaryFormatError("a count larger than the file");
    return static_cast<std::size_t>(n);
  }

 private:
  void take(char* to, std::size_t bytes) {
    if (bytes > left_) throw BinaryFormatError("the file ends early");
    if (!in_.read(to, static_cast<std::streamsize>(bytes))) throw BinaryFormatError("the file ends early");
    left_ -= bytes;
  }

  std::istream& in_;
  std::uint64_t left_;
};

}  // namespace tessaline
