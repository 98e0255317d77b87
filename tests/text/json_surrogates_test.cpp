#include "text/json_surrogates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/json.h"

namespace qor::text {
namespace {

struct MendCase {
  std::string in, want;
};

// Unpaired halves become \ufffd; pairs, other escapes and escaped backslashes stay as they are.
const std::vector<MendCase>& mendCases() {
  static const std::vector<MendCase> cases = {
      {R"("\ud83d\u4e2d")", R"("\ufffd\u4e2d")"},
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
      {R"("\uD83D\uDE00")", R"("\uD83D\uDE00")"},
      {R"("\ude00x")", R"("\ufffdx")"},
      {R"("a\ud83d")", R"("a\ufffd")"},
      {R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")"},
      {R"("\ud83d\\ude00")", R"("\ufffd\\ude00")"},
      {R"("\\ud83d")", R"("\\ud83d")"},
      {R"("\\\ud83d")", R"("\\\ufffd")"},
      {R"("\ud83d\n")", R"("\ufffd\n")"},
      {R"({"\udc00":["\ud800",1]})", R"({"\ufffd":["\ufffd",1]})"},
      {R"("\u4e2d\"\/")", R"("\u4e2d\"\/")"},
      {R"("plain")", R"("plain")"},
      {R"("\ud83")", R"("\ud83")"},  // not an escape: the parser refuses it
      // A backslash that ends a cut text (the parser refuses the text, nothing throws).
      {R"("\ud83d\)", R"("\ufffd\)"},
      {R"("\ude00\)", R"("\ufffd\)"},
  };
  return cases;
}

TEST(LoneSurrogateMender, WholeTexts) {
  for (const auto& c : mendCases()) {
    SCOPED_TRACE(c.in);
    auto mended = MendLoneSurrogates(c.in);
    EXPECT_EQ(HasLoneSurrogate(c.in), c.in != c.want);
    EXPECT_EQ(mended.value_or(c.in), c.want);
  }
}

// However the text is cut into pieces, the mended pieces run together to the same text.
TEST(LoneSurrogateMender, PiecesCutAnywhere) {
  for (const auto& c : mendCases()) {
    for (std::size_t size = 1; size <= c.in.size(); ++size) {
      SCOPED_TRACE(c.in + " in pieces of " + std::to_string(size));
      LoneSurrogateMender mender;
      std::string out;
      for (std::size_t i = 0; i < c.in.size(); i += size)
        out.append(mender.Mend(std::string_view(c.in).substr(i, size)));
      out.append(mender.Finish());
      EXPECT_EQ(out, c.want);
    }
  }
}

// The readers take an unpaired half as U+FFFD and read the rest of the text as it is.
TEST(ParseJSON, LoneSurrogateReadsAsReplacementCharacter) {
  auto v = ParseJSON(R"({"t":"\ud83d\u4e2d","p":"\ud83d\ude00","n":9007199254740993})");
  ASSERT_TRUE(v.has_value()) << v.error().message();
  EXPECT_EQ(v->at("t").as_string(), "\xEF\xBF\xBD\xE4\xB8\xAD");
  EXPECT_EQ(v->at("p").as_string(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(v->at("n").as_int64(), 9007199254740993);
  EXPECT_TRUE(ValidateJSON(R"(["\udc00"])").has_value());
  // A text cut after a half and a backslash is refused, as any unfinished text is.
  for (std::string cut : {R"("\ud83d\)", R"({"a":"\ude00\)"}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ParseJSON(cut).has_value());
    EXPECT_FALSE(ValidateJSON(cut).has_value());
  }

  std::string json = R"([{"t":"\ud83d\u4e2d"},{"t":"x\ude00"}])";
  for (std::size_t size : {std::size_t{1}, std::size_t{5}, json.size()}) {
    SCOPED_TRACE(size);
    std::vector<std::string> texts;
    JSONItemSink take = [&](const boost::json::object& o) {
      texts.emplace_back(o.at("t").as_string());
    };
    JSONItemReader reader(take);
    for (std::size_t i = 0; i < json.size(); i += size)
      ASSERT_TRUE(reader.Consume(std::string_view(json).substr(i, size)));
    ASSERT_TRUE(reader.Finish().has_value());
    EXPECT_EQ(texts, (std::vector<std::string>{"\xEF\xBF\xBD\xE4\xB8\xAD", "x\xEF\xBF\xBD"}));
  }
  // Other faults of the text are still refused.
  EXPECT_FALSE(ParseJSON(R"(["\ud83"])").has_value());
}

}  // namespace
}  // namespace qor::text
