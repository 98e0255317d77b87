/*
 * Tests that JSON text passes through reading and writing without losing numbers, key order or
 * characters. Most tests parse a text, encode the result and compare it with the expected text.
 * Others take the routes that avoid holding everything at once: handing records to a callback and
 * leaving numbered placeholders, or writing pieces to a sink. These are checked against the plain
 * ParseJSON and EncodeJSON results, so the routes must agree. Numbers that no ordinary value can
 * hold travel as kept literals, which are written and compared by their text.
 */
#include "text/json.h"

#include <cmath>

#include <gtest/gtest.h>

#include "text/json_number.h"
#include "text/json_placeholders.h"

namespace qor::text {
namespace {

TEST(JSON, RoundTripKeepsLargeIntegersAndOrder) {
  // 9007199254740993 is 2^53 + 1, which a double would round to its neighbour, and
  // 18446744073709551615 is the largest uint64. The keys z, a, m are out of alphabetical order, so
  // any sorting would show.
  std::string in =
      R"({"z":9007199254740993,"a":[18446744073709551615,-9223372036854775808,1.5],"m":{}})";
  auto v = ParseJSON(in);
  ASSERT_TRUE(v.has_value()) << v.error().message();
  auto out = EncodeJSON(*v, {.indent = 0});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, in);
}

TEST(JSON, DoublesReadAsTheNearestValue) {
  // Each reads back as the double nearest to its text and is written as that double's shortest
  // text; Boost.JSON's own reading of the first two is off in the last place.
  struct Case {
    std::string in, want;
  };
  // Doubles near 1.8e34 lie 2^61, about 2.3e18, apart. The third text falls between the neighbours
  // written as ...513e+34 and ...516e+34, and the nearer one is the second.
  std::vector<Case> cases = {
      {"1.8446744070937513e+34", "1.8446744070937513e+34"},
      {"8.988465674311579e307", "8.988465674311579e+307"},
      {"18446744070937514467440709375517890.0", "1.8446744070937516e+34"},
      {"0.1", "0.1"},
      {"-2.5E-3", "-0.0025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = ParseJSON(c.in);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    EXPECT_EQ(EncodeJSON(*v, {.indent = 0}).value(), c.want);
  }
}

TEST(JSON, WriterForms) {
  struct Case {
    std::string in;
    JSONStyle style;
    std::string want;
  };
  // An empty style means an indent of two spaces and no HTML escapes; empty arrays and objects
  // stay on one line. Plain digits are used for 1e20 and 0.000001, while 1e21 and 1e-7 are the
  // first on each side to take an exponent. U+2028 is escaped even without escapeHTML.
  std::vector<Case> cases = {
      {R"({"a":[1,{"b":null}],"c":[],"d":{}})",
       {},
       "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": [],\n  \"d\": "
       "{}\n}"},
      {R"("<a>&")", {}, R"("<a>&")"},
      {R"("<a>&")", {.indent = 0, .escapeHTML = true}, R"("\u003ca\u003e\u0026")"},
      {"\"\\u2028\\u0001\\n\"", {}, R"("\u2028\u0001\n")"},
      {"1e21", {}, "1e+21"},
      {"1e20", {}, "100000000000000000000"},
      {"0.000001", {}, "0.000001"},
      {"0.0000001", {}, "1e-7"},
      {"12.5", {}, "12.5"},
      {"1.0", {}, "1"},
      {"\"中文\"", {}, "\"中文\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = ParseJSON(c.in);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    auto out = EncodeJSON(*v, c.style);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, c.want);
  }
}

TEST(JSON, InvalidUTF8IsReplaced) {
  // Built directly, so the bad byte reaches the writer without passing the parser. The literal is
  // split because "\xffb" would be read as one longer hex escape.
  boost::json::value v = boost::json::string(
      "a\xff"
      "b");
  // The replacement is written as the six ASCII characters of the escape, not as the raw bytes of
  // U+FFFD.
  EXPECT_EQ(*EncodeJSON(v), "\"a\\ufffdb\"");
}

TEST(JSON, ParseErrorsAndDepth) {
  EXPECT_FALSE(ParseJSON("").has_value());
  EXPECT_FALSE(ParseJSON("{\"a\":").has_value());
  EXPECT_FALSE(ParseJSON("<html>").has_value());
  // Both nested texts are well formed, so depth alone decides: 1000 levels must pass and 100000
  // must fail with an error instead of exhausting the stack.
  std::string deep(100000, '[');
  auto r = ParseJSON(deep + std::string(100000, ']'));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "document nested too deeply");
  std::string ok(1000, '[');
  EXPECT_TRUE(ParseJSON(ok + std::string(1000, ']')).has_value());
}

TEST(JSON, ParseJSONItemsHandsOverTheOutermostRecords) {
  std::vector<std::string> taken;
  // Encodes the record during the call, so the test does not depend on how long the object lives
  // afterwards.
  auto take = [&](const boost::json::object& item) {
    auto text = EncodeCompact(boost::json::value(item));
    taken.push_back(text ? *text : "?");
  };
  auto doc = ParseJSONItems(
      R"({"a": [{"n": 1, "in": [{"m": 18446744073709551615}]}, 2, [{"k": "v"}]],
          "b": {"c": [{}]}, "d": {"e": 1}})",
      {}, take);
  ASSERT_TRUE(doc.has_value()) << doc.error().message();
  // In a placeholder the empty key holds the number of the run's first record and "n" the run's
  // length. The record inside "in" belongs to record 0 and gets no number, so {"k":"v"} is 1 and
  // {} is 2. The object under "d" is not an array element and stays in place.
  EXPECT_EQ(EncodeCompact(*doc).value_or(""),
            R"({"a":[{"":0,"n":1},2,[{"":1,"n":1}]],"b":{"c":[{"":2,"n":1}]},"d":{"e":1}})");
  EXPECT_EQ(taken, (std::vector<std::string>{R"({"n":1,"in":[{"m":18446744073709551615}]})",
                                             R"({"k":"v"})", "{}"}));

  // A run of records is one placeholder; any other value ends the run.
  taken.clear();
  // Records 0 and 1 form the first run, the string ends it, record 2 stands alone, and the empty
  // array separates it from records 3 and 4.
  auto runs = ParseJSONItems(R"([{"a":1},{"a":2},"x",{"a":3},[],{"a":4},{"a":5},null])", {}, take);
  ASSERT_TRUE(runs.has_value()) << runs.error().message();
  EXPECT_EQ(EncodeCompact(*runs).value_or(""),
            R"([{"":0,"n":2},"x",{"":2,"n":1},[],{"":3,"n":2},null])");
  EXPECT_EQ(taken.size(), 5u);
  std::vector<const boost::json::object*> placeholders;
  for (const auto& e : runs->get_array())
    if (e.is_object()) placeholders.push_back(&e.get_object());
  boost::json::object record{{"a", 1}};
  // Puts a real record between the first two placeholders. The expected 0 to 4 come from the runs
  // 0+2, 2+1 and 3+2 alone, so an ordinary object must add no number.
  placeholders.insert(placeholders.begin() + 1, &record);
  EXPECT_EQ(ItemNumbers(placeholders), (std::vector<std::size_t>{0, 1, 2, 3, 4}));

  // Many records, some larger than the scratch memory, one at a time.
  std::string many = "[";
  // Of the 2000 records, 20 carry 100000 bytes and 1980 carry 50. Each ends with a comma, so the
  // final {} is needed to close the array validly and brings the count to 2001.
  for (int i = 0; i < 2000; ++i)
    many += R"({"k":")" + std::string(i % 100 == 0 ? 100000 : 50, 'x') + R"("},)";
  many += "{}]";
  std::size_t count = 0, bytes = 0;
  auto doc2 = ParseJSONItems(many, {}, [&](const boost::json::object& item) {
    ++count;
    if (const auto* k = item.if_contains("k")) bytes += k->as_string().size();
  });
  ASSERT_TRUE(doc2.has_value()) << doc2.error().message();
  EXPECT_EQ(EncodeCompact(*doc2).value_or(""), R"([{"":0,"n":2001}])");
  EXPECT_EQ(count, 2001u);
  EXPECT_EQ(bytes, 20u * 100000 + 1980u * 50);

  // A cut array, a missing value and excessive nesting must each give the same message as
  // ParseJSON.
  for (const std::string& bad :
       std::vector<std::string>{"[{\"a\": 1}", "[{\"a\":}]", std::string(100000, '[')}) {
    SCOPED_TRACE(bad.substr(0, 20));
    auto r = ParseJSONItems(bad, {}, take);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), ParseJSON(bad).error().message());
  }
}

// Read piece by piece, however the text is cut, a document gives the same records and the same
// placeholders as read whole.
TEST(JSON, JSONItemReaderAgreesWithTheWholeText) {
  const std::string text =
      R"({"message":"a long text outside the records, \"quoted\", 中文 and \u00e9",)"
      R"("data":{"total":3,"list":[{"id":1,"name":"零件 一","tags":[{"t":1}]},{"id":2},)"
      R"("between",12345.678e-2,{"id":3,"n":null}],"more":[[{"x":true}],{"y":[]}]},"ok":false})";
  auto encode = [](const boost::json::value& v) { return EncodeCompact(v).value_or("?"); };
  std::vector<std::string> want;
  auto whole = ParseJSONItems(
      text, {}, [&](const boost::json::object& item) { want.push_back(encode(item)); });
  ASSERT_TRUE(whole.has_value()) << whole.error().message();
  // Pieces of one byte split each token and each multi-byte character; the larger sizes move the
  // cuts to other places.
  for (std::size_t cut : {1, 2, 3, 7, 64}) {
    SCOPED_TRACE(cut);
    std::vector<std::string> got;
    JSONItemSink take = [&](const boost::json::object& item) { got.push_back(encode(item)); };
    // A new reader for each size, since it carries state from piece to piece until Finish gives
    // the document.
    JSONItemReader reader(take);
    for (std::size_t at = 0; at < text.size(); at += cut)
      ASSERT_TRUE(reader.Consume(std::string_view(text).substr(at, cut)));
    auto doc = reader.Finish();
    ASSERT_TRUE(doc.has_value()) << doc.error().message();
    EXPECT_EQ(encode(*doc), encode(*whole));
    EXPECT_EQ(got, want);
  }
}

TEST(JSON, NaNFailsAndWritesNothing) {
  // AppendJSON adds to existing text, so the "x" must survive a failure with nothing after it.
  std::string out = "x";
  EXPECT_FALSE(AppendJSON(out, boost::json::value(std::nan(""))).has_value());
  EXPECT_EQ(out, "x");
}

// Numbers that no int64, uint64 or finite double holds are written as they were read; every
// other number is read exactly (correctly rounded) and written in its shortest form.
TEST(JSON, NumberLiteralsPassThrough) {
  struct Case {
    std::string in, want;
  };
  // 18446744073709551617 is 2^64 + 1 and -9223372036854775809 is one below the smallest int64, so
  // both stay literals. 1e400 would overflow and 2.5e-400 would underflow to zero. 5e-324 and
  // 1.7976931348623157e308 are the smallest and largest positive doubles and are still read as
  // values.
  std::vector<Case> cases = {
      {"18446744073709551617", "18446744073709551617"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1e400", "1e400"},
      {"-1E+400", "-1E+400"},
      {"2.5e-400", "2.5e-400"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-0", "0"},
      {"1E2", "100"},
      {"5e-324", "5e-324"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      // Boost.JSON's own reading of these is off by one unit in the last place.
      {"1.7161392603081718e+277", "1.7161392603081718e+277"},
      {"5.704614067776395e+46", "5.704614067776395e+46"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = ParseJSON("[" + c.in + "]");
    ASSERT_TRUE(v.has_value()) << v.error().message();
    EXPECT_EQ(*EncodeJSON(*v, {.indent = 0}), "[" + c.want + "]");
    EXPECT_EQ(*EncodeJSON(*v), "[\n  " + c.want + "\n]");
    // ReadNumber, called without the parser, must come to the same result.
    EXPECT_EQ(EncodeJSON(ReadNumber(c.in), {.indent = 0}), c.want);
  }
  // A kept literal is a number to everything that reads the document.
  auto v = ParseJSON(R"({"a":1e999})");
  ASSERT_TRUE(v->at("a").is_double());
  // The literal is carried by a double, from which NumberLiteral recovers the text. An ordinary
  // NaN or a finite double has none.
  EXPECT_EQ(NumberLiteral(v->at("a").get_double()), "1e999");
  EXPECT_EQ(NumberLiteral(std::nan("")), std::nullopt);
  EXPECT_EQ(NumberLiteral(1.5), std::nullopt);
}

TEST(JSON, EscapesC1Controls) {
  // U+0085 and U+009B written directly, and U+009B given as an escape; U+00A0 is no control.
  auto v = ParseJSON("\"a\xC2\x85\xC2\x9B\\u009bz\xC2\xA0\"");
  ASSERT_TRUE(v.has_value());
  for (JSONStyle style : {JSONStyle{}, JSONStyle{.indent = 0, .escapeHTML = true}}) {
    EXPECT_EQ(*EncodeJSON(*v, style), "\"a\\u0085\\u009b\\u009bz\xC2\xA0\"");
  }
}

// A character that needs escaping is escaped wherever it stands in a long run of plain text
// (the writer skips such runs eight bytes at a time).
TEST(JSON, EscapesInsideLongRuns) {
  // The zero byte needs the length constructor, because a "\0" literal would give an empty string.
  const std::vector<std::string> specials = {
      std::string(1, '\0'), "\x1f",         "\"",  "\\", "<", ">", "&", "\x7f",
      "\xC3\xA9",           "\xE2\x80\xA8", "\xff"};
  for (bool html : {false, true}) {
    for (const auto& x : specials) {
      // Quotes the character alone and strips the two quotes, so the expected form comes from the
      // writer itself. This test therefore checks the position of the escape, not its spelling.
      std::string inner = QuoteJSONString(x, html);
      inner = inner.substr(1, inner.size() - 2);
      // The filler is 17 characters in total, two blocks of eight and one more, so the character
      // visits each place in a block and both sides of a block's edge.
      for (std::size_t at = 0; at <= 17; ++at) {
        SCOPED_TRACE(testing::Message()
                     << "html " << html << " at " << at << " " << testing::PrintToString(x));
        std::string before(at, 'a'), after(17 - at, 'b');
        EXPECT_EQ(QuoteJSONString(before + x + after, html), "\"" + before + inner + after + "\"");
      }
    }
  }
}

// Writing from the text gives what reading the document and writing it gives, in pieces.
TEST(JSON, StreamJSONTextMatchesTheDocument) {
  std::string big = "[";
  for (int i = 0; i < 5000; ++i) {
    // Each element is 52 bytes, so 5000 of them with commas make about 265,000 bytes, the one
    // input above the 200000 tested below.
    big +=
        (i > 0 ? "," : "") + std::string(R"({"a":"<x>\u2028\u0085","b":[1,2.50,-0,1e400],"c":{}})");
  }
  big += "]";
  std::vector<std::string> inputs = {
      R"({"a":[1,{"b":null}],"c":[],"d":{}})",
      R"(  {"z":1,"a":2}  )",                // keys out of order
      R"({"a":1,"b":{"x":1,"x":2},"a":3})",  // repeated keys
      "\"a\xff\xc3(b\"",                     // invalid UTF-8
      R"("\ud83d\ude00 \u0000 \/")",
      "18446744073709551617",
      big,
  };
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.substr(0, 60));
    // The shape describes this text, and StreamJSONText needs it together with the same text.
    auto shape = CheckJSONText(in);
    ASSERT_TRUE(shape.has_value());
    for (JSONStyle style : {JSONStyle{}, JSONStyle{.indent = 0, .escapeHTML = true}}) {
      std::string got;
      int pieces = 0;
      auto r = StreamJSONText(in, *shape, style, [&](std::string_view piece) {
        got += piece;
        ++pieces;
        return true;
      });
      ASSERT_TRUE(r.has_value()) << r.error().message();
      // Parsing and encoding set the expected result, so sorted or repeated keys must come out of
      // the stream just as the document has them.
      EXPECT_EQ(got, *EncodeJSON(*ParseJSON(in), style));
      if (in.size() > 200000) {
        EXPECT_GT(pieces, 1);
      }
    }
  }
  // Keys are compared within each object, at any depth, and must strictly rise: in the second text
  // only the inner object is out of order, and in the third a repeated key is enough to clear the
  // flag.
  EXPECT_TRUE(CheckJSONText(R"({"a":{"b":1,"c":2},"d":[{"e":1}]})")->keysAscending);
  EXPECT_FALSE(CheckJSONText(R"({"a":{"c":1,"b":2}})")->keysAscending);
  EXPECT_FALSE(CheckJSONText(R"({"a":1,"a":2})")->keysAscending);

  // A sink that fails stops the writer.
  auto stopped =
      StreamJSONText(big, *CheckJSONText(big), {}, [](std::string_view) { return false; });
  ASSERT_FALSE(stopped.has_value());
  EXPECT_EQ(stopped.error().message(), "write stopped");
}

TEST(JSON, StreamJSONChecksBeforeWriting) {
  boost::json::array a;
  for (int i = 0; i < 20000; ++i)
    a.push_back(boost::json::object{{"k", "some text"}});
  // The NaN comes last, behind more than 300,000 bytes of output, so a writer that checked values
  // as it went would already have passed pieces to the sink.
  a.push_back(std::nan(""));
  std::string got;
  auto r = StreamJSON(a, {}, [&](std::string_view piece) {
    got += piece;
    return true;
  });
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "json: unsupported value: NaN");
  EXPECT_EQ(got, "");
}

TEST(JSON, SortedKeys) {
  // Sorting has to reach the object in "a" and the one inside its array, not just the outermost
  // keys.
  auto v = ParseJSON(R"({"b":1,"a":{"d":1,"c":[{"f":1,"e":2}]}})");
  EXPECT_EQ(*EncodeJSON(SortedKeys(*v), {.indent = 0}),
            R"({"a":{"c":[{"e":2,"f":1}],"d":1},"b":1})");
}

}  // namespace
}  // namespace qor::text

namespace qor::text {
namespace {

TEST(JSON, ExactReadingKeepsEveryNumberAsWritten) {
  struct Case {
    std::string in;
    bool kept;  // a kept literal, not a number value
  };
  // Integers that fit int64 or uint64 become values, as writing them gives the same text back. A
  // point, an exponent, a minus zero or too many digits makes a kept literal; as values, 8.0 and
  // 2e2 would be written 8 and 200.
  std::vector<Case> cases = {
      {"7", false},    {"-7", false},    {"18446744073709551615", false},
      {"-0", true},    {"8.0", true},    {"2e2", true},
      {"0.1", true},   {"1E+2", true},   {"4444444444444444444.4444444", true},
      {"1e400", true}, {"1e-400", true}, {"123456789012345678901234567890", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = ParseJSONExact("[" + c.in + "]");
    ASSERT_TRUE(v.has_value());
    const boost::json::value& n = v->as_array()[0];
    // get_double may be called only on a double, so is_double has to be tested first.
    EXPECT_EQ(n.is_double() && NumberLiteral(n.get_double()).has_value(), c.kept);
    EXPECT_EQ(EncodeJSON(*v, {.indent = 0}).value(), "[" + c.in + "]");
    // Two separate readings of one text must compare equal, kept literals included.
    EXPECT_TRUE(JSONEqual(*v, *ParseJSONExact("[" + c.in + "]")));
  }
  // ParseJSON reads the same texts as values.
  EXPECT_EQ(EncodeJSON(*ParseJSON("[8.0,2e2]"), {.indent = 0}).value(), "[8,200]");
}

TEST(JSON, EqualComparesKeptLiteralsByText) {
  struct Case {
    std::string a, b;
    bool want;
  };
  // Member order does not matter but array order does. 8.0 differs from 8, a literal against an
  // integer, and from 8.00, whose text is different.
  std::vector<Case> cases = {
      {R"({"a":1e400,"b":[2e2]})", R"({"b":[2e2],"a":1e400})", true},
      {R"({"a":1e400})", R"({"a":1e401})", false},
      {R"({"a":8.0})", R"({"a":8})", false},
      {R"({"a":8.0})", R"({"a":8.00})", false},
      {R"([1,{"x":-0}])", R"([1,{"x":-0}])", true},
      {R"([1,2])", R"([2,1])", false},
      {R"({"a":1})", R"({"a":1,"b":2})", false},
      {R"("s")", R"("s")", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    auto a = ParseJSONExact(c.a);
    auto b = ParseJSONExact(c.b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(JSONEqual(*a, *b), c.want);
    // Compared both ways round, so that a member found on one side only, like "b" in the case with
    // {"a":1}, is noticed from either side.
    EXPECT_EQ(JSONEqual(*b, *a), c.want);
  }
  // The values a generic reading gives compare as numbers.
  EXPECT_TRUE(JSONEqual(*ParseJSON("[8.0]"), *ParseJSON("[8.00]")));
}

}  // namespace
}  // namespace qor::text
