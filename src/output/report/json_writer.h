// JSON written straight into a string, for data embedded in a web page:
// besides what JSON requires, <, >, & and the line separators U+2028 and
// U+2029 are escaped, so the text can never end a <script> element or a
// line of script. Numbers are written with a fixed number of decimals, so
// the text does not depend on how the platform prints doubles; NaN and
// infinities become null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::report {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);  // inside an object, before each value

  JsonWriter& string(std::string_view text);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& number(double value, int decimals);
  JsonWriter& boolean(bool value);
  JsonWriter& null();

 private:
  void separate();  // the comma before a value or key, where one is due

  std::string& out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace tessaline::report
