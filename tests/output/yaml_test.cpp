/*
 * Checks the YAML encoder in two ways: by exact layout for one document, and by reading its output
 * back for many awkward strings and numbers. For the second, Reader pulls events from libyaml one
 * at a time and builds a JSON value recursively, and resolvePlain gives each unquoted scalar a
 * type. A string the encoder should have quoted thus comes back as another type, or as a marked
 * string, and the comparison fails.
 */
#include "output/yaml.h"

#include <yaml.h>

#include <charconv>
#include <cmath>
#include <regex>

#include <gtest/gtest.h>

#include "text/json.h"

namespace qor::output {
namespace {

// Resolves a plain scalar the way the strictest readers do: every null, boolean, number and
// timestamp form of YAML 1.1 or 1.2 is taken as such, so a string that one of them would
// misread shows up as a difference.
boost::json::value resolvePlain(const std::string& s) {
  // The empty last alternative makes an empty plain scalar null. These patterns are used with
  // regex_match, which must cover the whole string, so "nullable" stays a string.
  static const std::regex null(R"(~|null|Null|NULL|)");
  static const std::regex boolTrue(R"(y|Y|yes|Yes|YES|true|True|TRUE|on|On|ON)");
  static const std::regex boolFalse(R"(n|N|no|No|NO|false|False|FALSE|off|Off|OFF)");
  static const std::regex integer(R"([-+]?(0|[1-9][0-9]*))");
  // These are integer spellings on which YAML versions differ: binary, octal with a leading 0 or
  // 0o, hexadecimal, digits with underscores, and base 60 such as 1:20.
  static const std::regex otherInt(
      R"([-+]?0b[01_]+|[-+]?0[0-7_]+|[-+]?0x[0-9a-fA-F_]+|0o[0-7]+|[-+]?[1-9][0-9_]*(:[0-5]?[0-9])+)");
  static const std::regex number(
      R"([-+]?(\.[0-9]+|[0-9][0-9_]*(\.[0-9_]*)?)([eE][-+]?[0-9]+)?|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+\.[0-9_]*|[-+]?\.[0-9.]*([eE][-+][0-9]+)?)");
  static const std::regex special(R"([-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN)|<<|=)");
  static const std::regex timestamp(R"([0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt ].*)?)");
  // The order of the tests matters. "123" also matches the number pattern, so integers go first to
  // avoid being turned into doubles, and "017" must be caught by otherInt before the number
  // pattern would read it as 17.
  if (std::regex_match(s, null)) return nullptr;
  if (std::regex_match(s, boolTrue)) return true;
  if (std::regex_match(s, boolFalse)) return false;
  if (std::regex_match(s, integer)) {
    // JSON does not allow a leading plus sign, so "+1" is parsed as "1".
    auto v = text::ParseJSON(s[0] == '+' ? s.substr(1) : s);
    return v ? *v : boost::json::value("!!bad-int");
  }
  if (std::regex_match(s, otherInt) || std::regex_match(s, special) ||
      std::regex_match(s, timestamp)) {
    // The prefix makes the result differ from the original string, so a missing pair of quotes
    // shows up in the final comparison.
    return boost::json::string("!!non-string " + s);
  }
  if (std::regex_match(s, number)) return std::strtod(s.c_str(), nullptr);
  return boost::json::string(s);
}

// Reads one YAML document into a JSON value with libyaml's parser.
class Reader {
 public:
  explicit Reader(const std::string& text) {
    // libyaml keeps a pointer to the input and does not copy it, so the text must outlive the
    // Reader.
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
  }
  ~Reader() { yaml_parser_delete(&parser_); }

  boost::json::value Document() {
    next();  // stream start
    next();  // document start
    // The end events are checked after the node, so a second document or trailing content is
    // reported.
    boost::json::value v = node(next());
    EXPECT_EQ(next(), YAML_DOCUMENT_END_EVENT);
    EXPECT_EQ(next(), YAML_STREAM_END_EVENT);
    return v;
  }

 private:
  yaml_event_type_t next() {
    // This frees the buffers of the previous event, so whatever is needed from it must be copied
    // before the next call. On the first call event_ is still zeroed and there is nothing to free.
    yaml_event_delete(&event_);
    if (yaml_parser_parse(&parser_, &event_) == 0) {
      ADD_FAILURE() << "yaml parse error: " << (parser_.problem ? parser_.problem : "?");
      // The loops in node stop on this type as well as on their end event, so a parse error cannot
      // keep them running.
      event_.type = YAML_NO_EVENT;
    }
    return event_.type;
  }

  // Expects the node's first event to be in event_ already and consumes events up to the node's
  // last one, leaving the caller to fetch what follows.
  boost::json::value node(yaml_event_type_t type) {
    if (type == YAML_SCALAR_EVENT) {
      std::string s(reinterpret_cast<const char*>(event_.data.scalar.value),
                    event_.data.scalar.length);
      // Only plain scalars are given a type. A quoted or block scalar is a string whatever it
      // spells, so 'y' stays text while y becomes true.
      if (event_.data.scalar.style == YAML_PLAIN_SCALAR_STYLE) return resolvePlain(s);
      return boost::json::string(s);
    }
    if (type == YAML_SEQUENCE_START_EVENT) {
      boost::json::array a;
      for (auto t = next(); t != YAML_SEQUENCE_END_EVENT && t != YAML_NO_EVENT; t = next())
        a.push_back(node(t));
      return a;
    }
    if (type == YAML_MAPPING_START_EVENT) {
      boost::json::object o;
      for (auto t = next(); t != YAML_MAPPING_END_EVENT && t != YAML_NO_EVENT; t = next()) {
        boost::json::value key = node(t);
        // A key such as true or 123 written without quotes resolves to a non-string and is
        // reported here.
        EXPECT_TRUE(key.is_string()) << "key " << boost::json::serialize(key);
        std::string k = key.is_string() ? std::string(key.get_string()) : "";
        o[k] = node(next());
      }
      return o;
    }
    ADD_FAILURE() << "unexpected event " << type;
    return nullptr;
  }

  yaml_parser_t parser_{};
  yaml_event_t event_{};
};

TEST(EncodeYAML, Layout) {
  auto v = text::ParseJSON(R"({"b":[1,{"x":"y","a10":1,"a2":2}],"a":"中文","c":{},"d":[],
      "e":1.5,"f":3.0,"g":1e6,"h":null,"i":true,"id":9007199254740993,"m":"one\ntwo"})");
  ASSERT_TRUE(v.has_value());
  auto got = EncodeYAML(*v);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  // Keys are sorted with digit runs compared as numbers, so a2 comes before a10. The string y is
  // quoted because YAML 1.1 reads it as a boolean, 3.0 keeps its fraction so that it stays a
  // float, and |- adds no newline after "two".
  EXPECT_EQ(*got,
            "a: 中文\n"
            "b:\n"
            "- 1\n"
            "- a2: 2\n"
            "  a10: 1\n"
            "  x: 'y'\n"
            "c: {}\n"
            "d: []\n"
            "e: 1.5\n"
            "f: 3.0\n"
            "g: 1.0e+06\n"
            "h: null\n"
            "i: true\n"
            "id: 9007199254740993\n"
            "m: |-\n"
            "  one\n"
            "  two\n");
  EXPECT_EQ(*EncodeYAML(boost::json::value("hello")), "hello\n");
}

TEST(EncodeYAML, ReadsBackToTheSameValue) {
  // Besides words and numbers that look like other types, the list has strings that begin with
  // YAML indicators, outer spaces, line breaks at various places, control characters, a line
  // separator, a byte order mark and an invalid byte.
  std::vector<std::string> strings = {
      "",
      "true",
      "True",
      "false",
      "null",
      "NULL",
      "~",
      "yes",
      "No",
      "on",
      "OFF",
      "y",
      "n",
      "123",
      "-1",
      "+1",
      "0x1F",
      "0o17",
      "017",
      "1e3",
      "1.5",
      ".5",
      "-.5",
      ".inf",
      "-.Inf",
      ".nan",
      ".",
      "-",
      "1:20",
      "1_000",
      "2024-01-02",
      "<<",
      "=",
      " lead",
      "trail ",
      "a: b",
      "a #b",
      "#c",
      "- x",
      "? x",
      "[x]",
      "{x}",
      "*x",
      "&x",
      "!x",
      "%x",
      "@x",
      "`x",
      "'q'",
      "\"dq\"",
      "a\nb",
      "a\n",
      "a\n\n",
      "\n",
      "  x\ny",
      "tab\there",
      "\x01"
      "ctl",
      "\xE2\x80\xA8sep",
      "\xEF\xBB\xBF"
      "bom",
      "中文 text",
      "plain text",
      "a\xff"
      "b",
  };
  boost::json::object o;
  boost::json::array a;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // Each string is tried as a key, as a mapping value and, through the list, as a sequence item,
    // since its position can affect whether it needs quotes.
    o[strings[i]] = strings[i];
    a.push_back(boost::json::string(strings[i]));
  }
  o["list"] = a;
  // The limits are covered too: 2^53 + 1, the largest unsigned 64-bit integer, and the smallest
  // and largest positive doubles.
  o["nums"] = boost::json::array{
      0,        -7,     9007199254740993LL,    18446744073709551615ULL, 0.1, 1e21, 1e-7,
      123456.5, 5e-324, 1.7976931348623157e308};
  boost::json::value v = o;
  auto text = EncodeYAML(v);
  ASSERT_TRUE(text.has_value()) << text.error().message();
  boost::json::value back = Reader(*text).Document();
  // Invalid UTF-8 comes back as U+FFFD, as in JSON output.
  auto want = text::ParseJSON(*text::EncodeCompact(v));
  ASSERT_TRUE(want.has_value());
  // Sorting the keys on both sides leaves only differences in content, not in member order.
  EXPECT_EQ(*text::EncodeJSON(text::SortedKeys(back)), *text::EncodeJSON(text::SortedKeys(*want)))
      << *text;
}

TEST(EncodeYAML, Failures) {
  struct Case {
    boost::json::value in;
    std::string want;
  };
  boost::json::value deep = nullptr;
  // The loop runs kMaxJSONDepth + 2 times, so the null ends up inside two more arrays than the
  // limit's number. Moving the value at each step avoids copying the whole nest.
  for (std::size_t i = 0; i <= text::kMaxJSONDepth + 1; ++i) {
    boost::json::array wrap;
    wrap.push_back(std::move(deep));
    deep = std::move(wrap);
  }
  std::vector<Case> cases = {
      {boost::json::array{1, std::nan("")}, "json: unsupported value: NaN"},
      {boost::json::object{{"a", HUGE_VAL}}, "json: unsupported value: +Inf"},
      {deep, "json: value nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto got = EncodeYAML(c.in);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.want);
  }
}

}  // namespace
}  // namespace qor::output
