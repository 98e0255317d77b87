/*
 * Checks ResolvePathParams, which fills the {name} parts of a path from query values and returns
 * the path together with the query that remains. A case expects either both results or an error
 * text, and a non-empty wantError ends it before path and query are compared. Many cases concern
 * values that could change the structure of the path: slashes, braces and dots.
 */
#include "core/path_params.h"

#include <gtest/gtest.h>

namespace qor::core {
namespace {

TEST(ResolvePathParams, FillsEscapesAndRemovesKeys) {
  const std::string progress = "/outside/pc/formContent/batch/edit/task/{taskId}/progress";
  struct Case {
    std::string name;
    // A name with a hyphen is no parameter: {task-id} stays in the path and its key stays in the
    // query.
    std::string path;
    // Only the first value of a key is used. {"ab/c", "ignored"} gives ab%2Fc and the whole key
    // goes; {"", "x"} counts as missing.
    std::optional<QueryValues> query;
    // A segment that is exactly one or two dots after filling has them written as %2E, since URL
    // handling would otherwise drop it or climb a level. In /a/.{x}/b with "." the path's own dot
    // is escaped too. "...", "v1.2" and dots after the '?' stay.
    std::string wantPath;
    // Absent and empty differ: nullopt stays nullopt when the path has no parameter, while a query
    // whose last key was used up is present but empty.
    std::optional<QueryValues> wantQuery;
    std::string wantError;
  };
  // A filled path is looked at again: "/{{a}}" with a = 1 becomes "/{1}", whose parameter 1 is
  // missing. A value cannot cause this, because its braces are escaped to %7B and %7D.
  std::vector<Case> cases = {
      {"slash escaped, key removed", progress,
       QueryValues{{"taskId", {"ab/c", "ignored"}}, {"x", {"1", "2"}}},
       "/outside/pc/formContent/batch/edit/task/ab%2Fc/progress", QueryValues{{"x", {"1", "2"}}},
       ""},
      {"blank and reserved characters", "/a/{id}", QueryValues{{"id", {"a b?c;d,e$&+:=@~é"}}},
       "/a/a%20b%3Fc%3Bd%2Ce$&+:=@~%C3%A9", QueryValues{}, ""},
      {"empty first value",
       progress,
       QueryValues{{"taskId", {"", "x"}}},
       "",
       {},
       "taskId is required"},
      {"missing key", progress, QueryValues{{"other", {"1"}}}, "", {}, "taskId is required"},
      {"absent query with a parameter", progress, std::nullopt, "", {}, "taskId is required"},
      {"first missing parameter is named",
       "/{a}/{b}/{c}",
       QueryValues{{"a", {"1"}}},
       "",
       {},
       "b is required"},
      {"hyphen is no parameter", "/task/{task-id}", QueryValues{{"task-id", {"1"}}},
       "/task/{task-id}", QueryValues{{"task-id", {"1"}}}, ""},
      {"no parameter keeps absent query", "/plain", std::nullopt, "/plain", std::nullopt, ""},
      {"no parameter keeps values", "/plain", QueryValues{{"k", {"v"}}}, "/plain",
       QueryValues{{"k", {"v"}}}, ""},
      {"repeated parameter and unused declared key", "/{id}/x/{id}", QueryValues{{"id", {"7"}}},
       "/7/x/7", QueryValues{}, ""},
      {"filling that forms a parameter",
       "/{{a}}",
       QueryValues{{"a", {"1"}}},
       "",
       {},
       "1 is required"},
      {"a value of two dots stays one segment", "/partV2/category/stock/{id}",
       QueryValues{{"id", {".."}}}, "/partV2/category/stock/%2E%2E", QueryValues{}, ""},
      {"a value of one dot stays one segment", "/a/{id}/b", QueryValues{{"id", {"."}}}, "/a/%2E/b",
       QueryValues{}, ""},
      {"values that together make a dot segment", "/a/{x}{y}",
       QueryValues{{"x", {"."}}, {"y", {"."}}}, "/a/%2E%2E", QueryValues{}, ""},
      {"a value completing a dot segment", "/a/.{x}/b", QueryValues{{"x", {"."}}}, "/a/%2E%2E/b",
       QueryValues{}, ""},
      {"a path that is only a parameter", "{x}", QueryValues{{"x", {".."}}}, "%2E%2E",
       QueryValues{}, ""},
      {"dots inside a value are kept", "/a/{x}", QueryValues{{"x", {"../b"}}}, "/a/..%2Fb",
       QueryValues{}, ""},
      {"more dots are a name", "/a/{x}", QueryValues{{"x", {"..."}}}, "/a/...", QueryValues{}, ""},
      {"a parameter before the path's own query", "/a/{x}?k={y}",
       QueryValues{{"x", {".."}}, {"y", {".."}}}, "/a/%2E%2E?k=..", QueryValues{}, ""},
      {"dot segments of the path itself are left to it", "/a/../{x}", QueryValues{{"x", {"1"}}},
       "/a/../1", QueryValues{}, ""},
      {"braces in a value are escaped", "/{a}", QueryValues{{"a", {"{b}"}}}, "/%7Bb%7D",
       QueryValues{}, ""},
      {"dot-dot value stays in its segment", "/partV2/category/stock/{id}",
       QueryValues{{"id", {".."}}}, "/partV2/category/stock/%2E%2E", QueryValues{}, ""},
      {"dot value beside a dot of the path", "/a/.{id}/b", QueryValues{{"id", {"."}}},
       "/a/%2E%2E/b", QueryValues{}, ""},
      {"dots inside a value are kept", "/a/{id}", QueryValues{{"id", {"v1.2"}}}, "/a/v1.2",
       QueryValues{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ResolvePathParams(c.path, c.query);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.wantError);
      // r holds an error here, so the reads of r->Path and r->Query below must be skipped.
      continue;
    }
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->Path, c.wantPath);
    EXPECT_EQ(r->Query, c.wantQuery);
  }
}

}  // namespace
}  // namespace qor::core
