/*
 * Runs each validator in a table over values it must accept and values it must refuse, matching
 * the refusal message exactly. A second test checks text::Quote, whose escaping has the same form
 * as the quoted values in those messages.
 */
#include "validate/validators.h"

#include <gtest/gtest.h>

#include "text/quote.h"

namespace qor::validate {
namespace {

TEST(Validators, AcceptAndRefuse) {
  using Validator = Result<void> (*)(std::string_view);
  struct Case {
    const char* name;
    Validator fn;
    std::vector<std::string> accepted;
    std::vector<std::pair<std::string, std::string>> refused;  // value, message
  };
  // SafetyLevel is the strict one: "Read" and " read" are refused, while " Post " passes
  // HTTPMethod. HTTPMethod is in turn the one that refuses an empty string. Messages quote the
  // value as it was given, so " head " keeps its spaces and the newline after yaml shows as \n.
  std::vector<Case> cases = {
      {"HTTPMethod",
       HTTPMethod,
       {"GET", "get", " Post ", "PUT", "patch", "DELETE", "LOCAL", "local"},
       {{"", "unsupported http method \"\""},
        {"FETCH", "unsupported http method \"FETCH\""},
        {" head ", "unsupported http method \" head \""}}},
      {"SafetyLevel",
       SafetyLevel,
       {"", "read", "write", "destructive"},
       {{"Read", "unsupported safety level \"Read\""},
        {" read", "unsupported safety level \" read\""},
        {"danger", "unsupported safety level \"danger\""}}},
      {"FieldType",
       FieldType,
       {"", "int", "BOOL", " json ", "string", "Strings"},
       {{"integer", "unsupported field type \"integer\""},
        {"list", "unsupported field type \"list\""}}},
      {"EnvelopeType",
       EnvelopeType,
       {"", "none", "None", "PAAS", " user "},
       {{"soap", "unsupported envelope type \"soap\""}}},
      {"OutputFormat",
       OutputFormat,
       {"", "raw", "DATA"},
       {{"table", "unsupported output format \"table\""}}},
      {"RawBodyFormat",
       RawBodyFormat,
       {"", "json", " JSON "},
       {{"xml", "unsupported raw body format \"xml\""},
        {"yaml\n", "unsupported raw body format \"yaml\\n\""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& v : c.accepted) {
      SCOPED_TRACE(v);
      EXPECT_TRUE(c.fn(v).has_value());
    }
    for (const auto& [v, msg] : c.refused) {
      SCOPED_TRACE(v);
      auto r = c.fn(v);
      // ASSERT leaves the test here, so error() is not called on a result that holds a value.
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), msg);
    }
  }
}

TEST(Validators, Quote) {
  // The "\xff" literal is split from "a" because a is a hex digit and would be read as part of the
  // escape.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"a \"b\" \\", R"("a \"b\" \\")"},
      {"\t\n\r\a\b\f\v", R"("\t\n\r\a\b\f\v")"},
      {std::string("\x01\x7f", 2), R"("\x01\x7f")"},
      {"中文 é", "\"中文 é\""},
      {"\xc2\xa0\xe2\x80\x8b", R"("\u00a0\u200b")"},
      {"\xff"
       "a",
       R"("\xffa")"},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(text::Quote(in), want);
  }
}

}  // namespace
}  // namespace qor::validate
