/*
 * Checks how a service's answer is split into payload or error. The run helper sends each input
 * through EncodeAnswer and PayloadBytes and then unwraps the parsed document with UnwrapValue, so
 * both routes have to agree on success and on the error message. The rules differ by service:
 * CommonEnvelope looks at success flags, unwrapUser at a numeric status.
 */
#include "client/envelope.h"

#include <gtest/gtest.h>

#include "client/answer.h"
#include "client/payload.h"
#include "errors/payloads.h"
#include "text/json.h"

namespace qor::client {
namespace {

struct Case {
  std::string in;
  std::string want{};       // payload bytes on success
  std::string wantError{};  // message on failure
};

void run(const std::vector<Case>& cases, const EnvelopeUnwrapper& unwrap) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto encoded = EncodeAnswer(c.in);
    ASSERT_TRUE(encoded.has_value()) << encoded.error().message();
    auto got = PayloadBytes(std::move(*encoded), unwrap);
    // An empty wantError marks success. This can't be confused with a refusal that has no message,
    // since that still gives text such as "task api error [0]: ".
    if (c.wantError.empty()) {
      ASSERT_TRUE(got.has_value()) << got.error().message();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got.has_value()) << *got;
      EXPECT_EQ(got.error().message(), c.wantError);
      const auto* api = FindCause<APIError>(got.error());
      ASSERT_NE(api, nullptr);
      // A refusal inside an envelope isn't an HTTP failure, so it exits with 1 even for the codes
      // 401 and 403.
      EXPECT_EQ(FindCause<HTTPStatusError>(got.error()), nullptr);
      EXPECT_EQ(ExitStatusFor(got.error()), 1);
    }
    // The whole document, unwrapped, decides as the one-pass reading does.
    auto doc = text::ParseJSON(c.in);
    ASSERT_TRUE(doc.has_value());
    // UnwrapValue is given an object here, so answers that are arrays, strings or null are covered
    // by the first check alone, as is the run without an unwrapper.
    if (!doc->is_object() || !unwrap) continue;
    auto fromDoc = UnwrapValue(unwrap, doc->as_object());
    ASSERT_EQ(fromDoc.has_value(), c.wantError.empty());
    if (!fromDoc) {
      EXPECT_EQ(fromDoc.error().message(), c.wantError);
    }
  }
}

TEST(Envelope, unwrapCommonData) {
  // Either flag set to the boolean true is enough; the string "true" or the number 1 isn't.
  // Without either flag the answer passes through whole. A result that isn't null goes before
  // data. The fraction of a code is dropped, 500.9 giving 500, and a code that comes to 0 gives
  // way to status, so code 0 with status 403 shows 403.
  run(
      {
          {R"({"success": true, "result": {"a": 1}, "data": 2})", R"({"a":1})"},
          {R"({"success": true, "result": null, "data": 2})", "2"},
          {R"({"success": true})", "null"},
          {R"({"succ": true, "data": [1, 2]})", "[1,2]"},
          {R"({"success": false, "succ": true, "data": "x"})", R"("x")"},
          {R"({"success": false, "code": 0, "status": 403, "message": "  denied \n"})", "",
           "task api error [403]: denied"},
          {R"({"success": false, "code": 500.9, "status": 403, "message": "boom"})", "",
           "task api error [500]: boom"},
          {R"({"success": "true"})", "", "task api error [0]: "},
          {R"({"succ": 1, "code": "7", "message": 5})", "", "task api error [0]: "},
          {R"({"success": null, "code": -3.7, "message": "　全角空白　"})", "",
           "task api error [-3]: 全角空白"},
          // Codes past the 64-bit range are shown as the service wrote them; one too small
          // for a double is 0, so the status counts.
          {R"({"success": false, "code": 40322222222222222222222})", "",
           "task api error [40322222222222222222222]: "},
          {R"({"success": false, "code": 18446744073709551615})", "",
           "task api error [18446744073709551615]: "},
          {R"({"success": false, "code": -1.9e1888888888})", "",
           "task api error [-1.9e1888888888]: "},
          {R"({"success": false, "code": 1e-400, "status": 7})", "", "task api error [7]: "},
          {R"({"list": []})", R"({"list":[]})"},
          {R"([{"success": false}])", R"([{"success":false}])"},
          {R"("text")", R"("text")"},
          // Keys ascending at every depth, integers exact, HTML characters escaped.
          {R"({"success": true, "result": {"z": {"b": 1, "a": [{"d": 2, "c": 3}]},
              "id": 9007199254740993, "big": 18446744073709551615, "t": 1700000000000,
              "html": "<b>&</b>", "f": 1.5e300, "中": "文"}})",
           R"({"big":18446744073709551615,"f":1.5e+300,"html":"\u003cb\u003e\u0026\u003c/b\u003e",)"
           R"("id":9007199254740993,"t":1700000000000,"z":{"a":[{"c":3,"d":2}],"b":1},"中":"文"})"},
      },
      CommonEnvelope("task"));
}

TEST(Envelope, unwrapUser) {
  // Status 0, status 2014 and a missing status all count as success and yield data, or null where
  // there is none. The other numbers refuse, with the fraction cut off, so 401.5 shows as 401.
  run(
      {
          {R"({"status": 2014, "data": {"tenants": [2, 1]}})", R"({"tenants":[2,1]})"},
          {R"({"status": 0, "data": "ok"})", R"("ok")"},
          {R"({"status": 0})", "null"},
          {R"({"data": 1})", "1"},
          {R"({"status": 1, "message": "bad"})", "", "user api error [1]: bad"},
          {R"({"status": 401.5, "message": ["x"]})", "", "user api error [401]: "},
          {R"({"status": 40322222222222222222222})", "",
           "user api error [40322222222222222222222]: "},
          {R"({"status": 1.9e1888888888})", "", "user api error [1.9e1888888888]: "},
          {R"([1])", "[1]"},
      },
      unwrapUser);
}

TEST(Envelope, PayloadBytesWithoutUnwrapperReturnsTheWholeAnswer) {
  // With no unwrapper even "success": false is no error, and the flag stays in the payload.
  run({{R"({"success": false, "b": 1, "a": 2})", R"({"a":2,"b":1,"success":false})"},
       {"null", "null"}},
      nullptr);
}

TEST(Envelope, UnwrapValueMovesThePayloadOut) {
  struct ValueCase {
    std::string in;
    std::string want;
  };
  std::vector<ValueCase> cases = {
      {R"({"success":true,"result":{"b":[1]},"data":2})", R"({"b":[1]})"},
      {R"({"success":true})", "null"},
      {R"({"list":[1]})", R"({"list":[1]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = UnwrapValue(CommonEnvelope("task"), text::ParseJSON(c.in).value().as_object());
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(text::EncodeJSON(*got, {.indent = 0}).value(), c.want);
  }
  auto failed =
      UnwrapValue(unwrapUser, text::ParseJSON(R"({"status":3,"message":"x"})").value().as_object());
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "user api error [3]: x");
}

TEST(Envelope, EnvelopeNumber) {
  struct NumCase {
    std::string in;
    long long want;
  };
  // Values are cut towards zero and held to the long long range, so 1e30 gives the largest value,
  // whereas error messages show such a number as it was written. What isn't a number, "5" in
  // quotes included, gives 0. The smallest value is written as a subtraction because its magnitude
  // doesn't fit a long long literal.
  std::vector<NumCase> cases = {
      {"3", 3},
      {"3.9", 3},
      {"-3.9", -3},
      {"1e30", 9223372036854775807LL},
      {"-1e30", -9223372036854775807LL - 1},
      {"18446744073709551615", 9223372036854775807LL},
      {"40322222222222222222222", 9223372036854775807LL},
      {"-1.9e1888888888", -9223372036854775807LL - 1},
      {"1e-400", 0},
      {R"("5")", 0},
      {"true", 0},
      {"null", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = text::ParseJSON(c.in).value();
    EXPECT_EQ(EnvelopeNumber(&v), c.want);
  }
  // A null pointer counts as 0 too, so a lookup that found nothing needs no check before the call.
  EXPECT_EQ(EnvelopeNumber(nullptr), 0);
}

}  // namespace
}  // namespace qor::client
