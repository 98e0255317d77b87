/*
 * Checks that an error keeps its typed cause while its text changes, and that the exit status is
 * derived from that cause. Wrap puts context in front of the message, WrapMessage replaces it, and
 * FindCause still reaches the cause through both.
 */
#include "errors/error.h"

#include <gtest/gtest.h>

#include "errors/payloads.h"

namespace qor {
namespace {

TEST(Error, WrapKeepsCauseAndPrefixesContext) {
  Error base = MakeHTTPStatusError(401, "unauthorized");
  Error wrapped = Wrap(Wrap(base, "request failed"), "search tasks");
  EXPECT_EQ(wrapped.message(), "search tasks: request failed: http 401: unauthorized");
  const auto* h = FindCause<HTTPStatusError>(wrapped);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->status, 401);
  EXPECT_EQ(FindCause<APIError>(wrapped), nullptr);
}

TEST(Error, ExitStatusFor) {
  struct Case {
    Error err;
    int want;
  };
  // HTTP 401 and 403 give 41 even under two wraps. An API error with code 401 gives 1, because the
  // kind of cause counts as well as its number.
  std::vector<Case> cases = {
      {Error("plain"), 1},
      {MakeHTTPStatusError(401, ""), 41},
      {MakeHTTPStatusError(403, ""), 41},
      {Wrap(Wrap(MakeHTTPStatusError(403, "x"), "a"), "b"), 41},
      {MakeHTTPStatusError(400, ""), 1},
      {MakeHTTPStatusError(402, ""), 1},
      {MakeHTTPStatusError(404, ""), 1},
      {MakeHTTPStatusError(500, ""), 1},
      {Wrap(MakeAPIError("task", 401, "no"), "ctx"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err.message());
    EXPECT_EQ(ExitStatusFor(c.err), c.want);
  }
}

TEST(Error, WrapMessageKeepsCause) {
  Error e = WrapMessage(MakeAPIError("user", 7, "bad"), "login failed (user api error)");
  EXPECT_EQ(e.message(), "login failed (user api error)");
  ASSERT_NE(FindCause<APIError>(e), nullptr);
  EXPECT_EQ(FindCause<APIError>(e)->code, 7);
}

}  // namespace
}  // namespace qor
