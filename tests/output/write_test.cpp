/*
 * Pins the text the output writers produce for each format name, both from a parsed document and
 * straight from JSON text. parse feeds the document route; writeBoth runs the two routes, checks
 * that they agree and returns the document's result, so one comparison with a literal covers both.
 * Where output is compared as a whole string, key order, indentation, table borders and the final
 * newline are part of the check. Failing values, a failing stream, the JSON helper and Table with
 * its explicit columns are tested separately.
 */
#include "output/write.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "output/table.h"
#include "text/json.h"

namespace qor::output {
namespace {

// A parse failure is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The caller then gets a null value and goes on, so a bad case shows up here with its text
// and perhaps again in the output comparison.
boost::json::value parse(const std::string& s) {
  auto v = text::ParseJSON(s);
  EXPECT_TRUE(v.has_value()) << s;
  return v ? *v : boost::json::value();
}

TEST(Write, Formats) {
  struct Case {
    std::string name, format, json, want;
  };
  // The yaml and table cases give keys out of order and want them sorted. In tables, numbers take
  // the display form, so 1000000 becomes 1e+06, and a missing or unlisted value is <nil>. Lists
  // with no object, or with an empty first one, have no columns to show and come out as indented
  // JSON. In the last case the number and the string give no row, "extra" is dropped, and pageSize
  // is headed PAGE SIZE.
  std::vector<Case> cases = {
      {"json keeps html characters", "json", R"({"a":"<>&","n":1000000})",
       "{\n  \"a\": \"<>&\",\n  \"n\": 1000000\n}\n"},
      {"unknown format is json", "xml", R"([1])", "[\n  1\n]\n"},
      {"raw escapes html characters", "raw", R"({"a":"<>&","b":[1,2]})",
       "{\"a\":\"\\u003c\\u003e\\u0026\",\"b\":[1,2]}\n"},
      {"raw keeps large integers", "raw", R"([9007199254740993])", "[9007199254740993]\n"},
      {"yaml", "yaml", R"({"b":1,"a":"x"})", "a: x\nb: 1\n"},
      {"table of an object", "table", R"({"n":1000000,"id":9007199254740993,"a":{"y":2,"x":1}})",
       "+-----+-----------------------+\n"
       "| KEY | VALUE                 |\n"
       "+-----+-----------------------+\n"
       "| a   | map[x:1 y:2]          |\n"
       "+-----+-----------------------+\n"
       "| id  | 9.007199254740993e+15 |\n"
       "+-----+-----------------------+\n"
       "| n   | 1e+06                 |\n"
       "+-----+-----------------------+\n"},
      {"table of an empty list", "table", "[]", "(empty)\n"},
      {"table of a list of strings", "table", R"(["a","b"])", "[\n  \"a\",\n  \"b\"\n]\n"},
      {"table of a list with an empty first object", "table", R"([{},{"a":1}])",
       "[\n  {},\n  {\n    \"a\": 1\n  }\n]\n"},
      {"table of a scalar", "table", R"("<x>")", "\"<x>\"\n"},
      {"table uses only the first object's keys", "table",
       R"([1,{"name":"a","pageSize":10},"skip",{"name":"b","extra":true},{"pageSize":1000000}])",
       "+-------+-----------+\n"
       "| NAME  | PAGE SIZE |\n"
       "+-------+-----------+\n"
       "| a     | 10        |\n"
       "+-------+-----------+\n"
       "| b     | <nil>     |\n"
       "+-------+-----------+\n"
       "| <nil> | 1e+06     |\n"
       "+-------+-----------+\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    auto r = Write(out, c.format, parse(c.json));
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(out.str(), c.want);
  }
}

// Written from a document and straight from the text of a payload, every format gives the same.
std::string writeBoth(const std::string& format, const std::string& json) {
  std::ostringstream fromDocument;
  auto r = Write(fromDocument, format, parse(json));
  EXPECT_TRUE(r.has_value()) << r.error().message();
  std::ostringstream fromText;
  // The shape found by checking the text goes to WriteJSONText together with the text itself, so
  // this route never passes through parse.
  auto shape = text::CheckJSONText(json);
  EXPECT_TRUE(shape.has_value());
  r = WriteJSONText(fromText, format, json, *shape);
  EXPECT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(fromText.str(), fromDocument.str()) << format;
  return fromDocument.str();
}

TEST(Write, FormatsFromText) {
  // Each input strains the agreement of the two routes in its own way: nested and empty
  // containers, a key given twice ("y" as 2, then 3), list elements that are not objects, a
  // scalar, an empty list, and a byte that is not valid UTF-8.
  std::vector<std::string> inputs = {
      R"({"a":"<>&","n":1000000,"list":[{"b":1,"a":[1,"x"]},{"a":null}],"e":{},"f":[]})",
      R"({"z":1,"a":{"y":2,"x":1,"y":3}})",
      R"([1,{"name":"a","pageSize":10},"skip",{"name":"b","extra":true}])",
      R"("<x>")",
      "[]",
      "\"a\xff\"",
  };
  for (const auto& in : inputs) {
    SCOPED_TRACE(in);
    for (std::string format : {"json", "raw", "yaml", "table"})
      writeBoth(format, in);
  }
}

// Numbers beyond 64-bit integers and beyond doubles keep their literal text in every format; a
// table cell shows the display form of that exact value.
TEST(Write, NumberLiteralsPassThrough) {
  struct Case {
    std::string literal;
    std::string cell;  // the table cell
  };
  // The first two literals lie just outside the unsigned and signed 64-bit ranges.
  // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so both are
  // listed to show that they stay apart. Cells normalise the exponent: -2.5E+999 is shown as
  // -2.5e+999.
  std::vector<Case> cases = {
      {"18446744073709551617", "1.8446744073709551617e+19"},
      {"-9223372036854775809", "-9.223372036854775809e+18"},
      {"100000000000000000000000", "1e+23"},
      {"1e400", "1e+400"},
      {"-2.5E+999", "-2.5e+999"},
      {"1e-400", "1e-400"},
      // held exactly: written as ever, the cell never the neighbouring double
      {"9007199254740993", "9.007199254740993e+15"},
      {"9007199254740992", "9.007199254740992e+15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    std::string json = R"({"v":)" + c.literal + "}";
    EXPECT_EQ(writeBoth("json", json), "{\n  \"v\": " + c.literal + "\n}\n");
    EXPECT_EQ(writeBoth("raw", json), json + "\n");
    EXPECT_EQ(writeBoth("yaml", json), "v: " + c.literal + "\n");
    std::string table = writeBoth("table", json);
    // The value column is as wide as its longest entry, and the shortest cell, 1e+23, is just as
    // long as the heading VALUE. So no padding comes between the cell and the closing bar.
    EXPECT_NE(table.find("| v   | " + c.cell + " |"), std::string::npos) << table;
  }
}

TEST(Write, C1ControlsEscapedInJSON) {
  // C2 9B is the UTF-8 form of U+009B. The literal is split because the digit 2 after \x9B would
  // otherwise be read as part of the hex escape.
  std::string json =
      "{\"t\":\"a\xC2\x9B"
      "2J\\u0085\"}";
  EXPECT_EQ(writeBoth("json", json), "{\n  \"t\": \"a\\u009b2J\\u0085\"\n}\n");
  EXPECT_EQ(writeBoth("raw", json), "{\"t\":\"a\\u009b2J\\u0085\"}\n");
}

TEST(Write, EncodingErrorsWriteNothing) {
  // JSON text cannot carry NaN, so the document is built by hand. The good key "a" comes before
  // the bad "b": a writer that streamed as it went would leave part of the output behind.
  boost::json::value v = boost::json::object{{"a", "x"}, {"b", std::nan("")}};
  for (std::string format : {"json", "raw", "yaml", "table"}) {
    SCOPED_TRACE(format);
    std::ostringstream out;
    auto r = Write(out, format, v);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "json: unsupported value: NaN");
    EXPECT_EQ(out.str(), "");
  }
}

TEST(Write, StreamErrors) {
  std::ostringstream out;
  // With badbit already set every insertion fails, so the error comes from the stream and not from
  // the document, which is valid.
  out.setstate(std::ios::badbit);
  auto r = Write(out, "json", boost::json::value(1));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "write output failed");
}

TEST(JSON, UsesTheRunsFormat) {
  std::ostringstream out;
  sys::IOStreams io;
  io.out = &out;
  io.outputFormat = "yaml";
  auto r = JSON(io, parse(R"({"k":[true]})"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(out.str(), "k:\n- true\n");
}

TEST(Table, Rows) {
  struct Case {
    std::string name;
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> columns;
    std::string want;
  };
  // Headings turn underscores into spaces, the unlisted key "other" is dropped, and a missing key
  // leaves a blank cell, not the <nil> of Write's tables. Without rows even the headings are left
  // out.
  std::vector<Case> cases = {
      {"no rows", {}, {"service", "method"}, "(empty)\n"},
      {"columns in order, missing keys empty",
       {{{"service", "task"}, {"http_method", "POST"}}, {{"service", "event"}, {"other", "x"}}},
       {"service", "http_method"},
       "+---------+-------------+\n"
       "| SERVICE | HTTP METHOD |\n"
       "+---------+-------------+\n"
       "| task    | POST        |\n"
       "+---------+-------------+\n"
       "| event   |             |\n"
       "+---------+-------------+\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    ASSERT_TRUE(Table(out, c.rows, c.columns).has_value());
    EXPECT_EQ(out.str(), c.want);
  }
}

}  // namespace
}  // namespace qor::output
