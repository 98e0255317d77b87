/*
 * Checks the encoder that turns a JSON answer into compact text with sorted keys in one pass. Its
 * results are held against the slower route of parsing, sorting and encoding, both for input given
 * whole and for input fed in pieces. Two more tests pin the spelling of doubles and the separate
 * access to top-level members.
 */
#include "client/answer.h"

#include <gtest/gtest.h>

#include "text/json.h"

namespace qor::client {
namespace {

// The one-pass encoding must give exactly what decoding into a document, sorting its keys and
// writing it compactly gives, and fail with the same messages.
TEST(Answer, EncodeAnswerMatchesDecodeSortEncode) {
  // The table doesn't say which inputs fail; the reference route decides that for each one, and
  // the encoder has to agree down to the message. A new input therefore needs no expected text.
  std::vector<std::string> inputs = {
      R"({"b":1,"a":{"d":[{"z":null,"y":true}],"c":false},"中":"文","A":[]})",
      R"({"a":1,"b":2,"a":3})",
      R"({"k":{"x":1,"x":{"q":2}}})",
      R"([{"b":2,"a":1},{},[],[[]],"s",-0,-0.0,1.5e300,1e-7,123456789012345678901234567890])",
      R"({"id":9007199254740993,"u":18446744073709551615,"i":-9223372036854775808,"t":1.0})",
      R"({"inexact":[1.8446744070937514e+34,8.988465674311579e307,18446744070937514467440709375517890]})",
      R"({"esc":"\"\\\/\b\f\n\r\t\u0001\u2028\u2029<>&\ud83d\ude00","k\u0000":1})",
      "{\"bad\":\"a\xff\xfe\xc3(\",\"\xff\":1}",
      R"(  "top"  )",
      "  \n 42 \t",
      R"([1E400,-1e999,18446744073709551617,1.7161392603081718e+277,5e-324])",
      "true",
      "null",
      R"({"long":")" + std::string(70000, 'x') + R"(","n":[)" + std::string(3000, '7') + "]}",
      // failures
      "",
      "  ",
      "[1,]",
      "[1] x",
      "{\"a\":1}garbage",
      "{\"a\":",
      "<html>",
      "\"\\ud800\"",
      std::string(5000, '['),
      std::string(4000, '[') + std::string(4000, ']'),
  };
  // A big array of records, large enough that ropes hand pieces over.
  std::string big = R"({"success":true,"result":{"total":2000,"list":[)";
  // These ids lie above 2^53, so a detour through double would change their last digits.
  for (int i = 0; i < 2000; ++i) {
    if (i > 0) big += ",";
    big += R"({"z":")" + std::to_string(i) + R"(","id":)" +
           std::to_string(1790000000000000000 + i) +
           R"(,"nested":{"b":[1,2,{"y":"<>","x":null}],"a":"中文"}})";
  }
  big += "]}}";
  inputs.push_back(big);

  for (const auto& in : inputs) {
    SCOPED_TRACE(in.substr(0, 80));
    // Read whole, and read as it arrives from the network: in pieces that split strings,
    // escapes, numbers and multi-byte characters.
    auto pieces = [&](std::size_t size) -> Result<EncodedAnswer> {
      // Consume returning false means that more input is pointless; Finish is still called, as it
      // delivers the error.
      AnswerEncoder encoder;
      for (std::size_t at = 0; at < in.size(); at += size) {
        if (!encoder.Consume(std::string_view(in).substr(at, size))) break;
      }
      return encoder.Finish();
    };
    // The reference result is worked out once per input and then compared with every piece size.
    auto want = [&]() -> Result<std::string> {
      auto v = text::ParseJSON(in);
      if (!v) return std::unexpected(v.error());
      return text::EncodeCompact(text::SortedKeys(*v));
    }();
    for (std::size_t size : {in.size() + 1, std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(size);
      // A size above the input's length means reading it whole. For the 4-byte input true, sizes
      // 5, 7 and 4096 do so, and only size 1 goes through pieces. The + 1 makes sure that one size
      // always does.
      auto got = size > in.size() ? EncodeAnswer(in) : pieces(size);
      ASSERT_EQ(got.has_value(), want.has_value())
          << (got ? std::string("ok") : got.error().message()) << " vs "
          << (want ? std::string("ok") : want.error().message());
      if (!want) {
        EXPECT_EQ(got.error().message(), want.error().message());
        continue;
      }
      // The target string has been used and cleared, so it may still own a buffer; nothing of its
      // old content may show up.
      std::string text = "discarded";
      text.clear();
      got->TakeText(text);
      EXPECT_EQ(text, *want);
    }
  }
}

TEST(Answer, DoublesPassThroughUnchanged) {
  auto got = EncodeAnswer("[1.8446744070937513e+34,8.988465674311579e307,0.1]");
  ASSERT_TRUE(got.has_value());
  std::string text;
  got->TakeText(text);
  // The digits stay as they are, but the exponent gains a sign: e307 becomes e+307.
  EXPECT_EQ(text, "[1.8446744070937513e+34,8.988465674311579e+307,0.1]");
}

TEST(Answer, EncodedAnswerKeepsTopLevelMembersApart) {
  auto got = EncodeAnswer(R"({"success":true,"result":{"b":1,"a":[2]},"code":7.5,"m":"x"})");
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->isObject);
  // The shallow document keeps the members in their original order, with an empty object in place
  // of the nested one, so scalars can be read without the large part.
  EXPECT_EQ(text::EncodeJSON(got->shallow, {.indent = 0}).value(),
            R"({"success":true,"result":{},"code":7.5,"m":"x"})");
  Rope* result = got->Member("result");
  ASSERT_NE(result, nullptr);
  std::string text;
  result->MoveInto(text);
  // The nested text is held separately, already encoded with sorted keys.
  EXPECT_EQ(text, R"({"a":[2],"b":1})");
  EXPECT_EQ(got->Member("data"), nullptr);
}

}  // namespace
}  // namespace qor::client
