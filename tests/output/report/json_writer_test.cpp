/*
 * Checks the JSON text that a writer puts into a string given to it. Calls are chained and the
 * string is compared afterwards, with no separate finishing call. The cases cover commas and
 * nesting, the escaping of strings and keys, and numbers of fixed decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "output/report/json_writer.h"

namespace tessaline::report {
namespace {

TEST(JsonWriter, NestsContainersWithCommasOnlyBetweenValues) {
  std::string out;
  JsonWriter json(out);
  json.beginObject();
  // The empty array and object need a comma before them but none inside, and after each closes the
  // outer array must still know that it already holds values.
  json.key("a").beginArray().integer(1).integer(-2).beginArray().endArray().beginObject().endObject().endArray();
  json.key("b").beginObject().key("c").boolean(true).key("d").null().endObject();
  json.key("e").string("x");
  json.endObject();
  EXPECT_EQ(out, R"({"a":[1,-2,[],{}],"b":{"c":true,"d":null},"e":"x"})");
}

TEST(JsonWriter, StringsAreEscapedForJsonAndForAScriptElement) {
  struct Case {
    const char* name;
    // A std::string, since one case holds a NUL byte that would end a C string early.
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain", "Histone H4", R"("Histone H4")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"line ends and tab", "a\nb\rc\td", R"("a\nb\rc\td")"},
      {"other control characters", std::string("a\x01") + '\0' + "\x1f", R"("a\u0001\u0000\u001f")"},
      {"a closing script tag cannot end the element", "</script><b>&", R"("\u003c/script\u003e\u003cb\u003e\u0026")"},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       R"("a\u2028b\u2029")"},
      {"other UTF-8 kept as is", "\xCE\xB1-helix \xE2\x80\x93 Fe\xE2\x80",
       "\"\xCE\xB1-helix \xE2\x80\x93 Fe\xE2\x80\""},
  };
  for (const Case& c : cases) {
    std::string value;
    JsonWriter(value).string(c.text);
    EXPECT_EQ(value, c.expected) << c.name;
    // A key has to pass through the same escapes as a value, because protein text could close the
    // script element from either place.
    std::string member;
    JsonWriter(member).beginObject().key(c.text).null().endObject();
    EXPECT_EQ(member, "{" + c.expected + ":null}") << c.name << " as a key";
  }
}

// A small negative value that rounds to zero loses its sign: -0.00001 with two decimals gives
// 0.00, not -0.00.
TEST(JsonWriter, NumbersHaveFixedDecimalsAndNonFiniteOnesAreNull) {
  struct Case {
    double value;
    int decimals;
    // A null pointer means that just the length of the output is checked.
    const char* expected;
  } cases[] = {
      {11393.31371, 4, "11393.3137"},
      {-3.125, 2, "-3.12"},  // printf's rounding: to even on the binary value
      {0.5, 0, "0"},
      {-0.00001, 2, "0.00"},
      {1e300, 1, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), 2, "null"},
      {std::numeric_limits<double>::infinity(), 2, "null"},
  };
  for (const Case& c : cases) {
    std::string out;
    JsonWriter(out).number(c.value, c.decimals);
    if (c.expected == nullptr) {
      EXPECT_EQ(out.size(), 303u) << c.value;  // 301 digits, the point, one decimal
    } else {
      EXPECT_EQ(out, c.expected) << c.value;
    }
  }
}

}  // namespace
}  // namespace tessaline::report
