/*
 * Checks how LeafQuery turns the values of a leaf's flags into query values, and when its required
 * keys make it fail. A single QueryLeaf declares five flags, the in helper builds the matching
 * values, and each case runs on its own copy of the leaf.
 */
#include "kit/leaf.h"

#include <gtest/gtest.h>

namespace qor::kit {
namespace {

// One leaf of every kind of flag; each case gives the flags' values and what the query holds.
TEST(LeafQuery, EachKindOfFlagAndTheRequiredKeys) {
  // The position of a flag matters: entry i of text, number, boolean and given below belongs to
  // flag i, so adding or moving a flag means changing the in helper too.
  QueryLeaf leaf{.name = "get",
                 .service = "s",
                 .resource = "r",
                 .method = "m",
                 .flags = {{"--id", "", "id"},
                           {"--open", "", "open", Param::BoolIfGiven},
                           {"--setting", "", "setting", Param::BoolAlways},
                           {"--from", "", "from", Param::IntIfGiven},
                           {"--size", "", "size", Param::IntAlways, 10}},
                 .required = {"id"},
                 .requiredMessage = "--id is required"};
  struct Case {
    std::string name;
    QueryValuesIn in;
    bool anyOf;
    std::optional<client::QueryValues> want;  // nullopt: fails with the required message
  };
  // given stays false for --setting and --size, whose values must be sent all the same; --size
  // brings its 10 through number[4].
  auto in = [](std::string id, bool open, bool openGiven, bool setting, int from, bool fromGiven) {
    return QueryValuesIn{.text = {id, "", "", "", ""},
                         .number = {0, 0, 0, from, 10},
                         .boolean = {false, open, setting, false, false},
                         .given = {id != "", openGiven, false, fromGiven, false}};
  };
  std::vector<Case> cases = {
      {"only the always-sent flags beside the id", in("c1", false, false, false, 0, false), false,
       client::QueryValues{{"id", {"c1"}}, {"setting", {"false"}}, {"size", {"10"}}}},
      {"given flags are sent, a false boolean and a zero included",
       in("c1", false, true, true, 0, true), false,
       client::QueryValues{{"id", {"c1"}},
                           {"open", {"false"}},
                           {"setting", {"true"}},
                           {"from", {"0"}},
                           {"size", {"10"}}}},
      {"an empty required text fails", in("", true, true, true, 3, true), false, std::nullopt},
      {"with anyOf one present key is enough", in("c1", false, false, false, 0, false), true,
       client::QueryValues{{"id", {"c1"}}, {"setting", {"false"}}, {"size", {"10"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QueryLeaf l = leaf;
    l.anyOf = c.anyOf;
    // open is neither given nor true in the anyOf case, so id alone has to satisfy the
    // requirement.
    if (c.anyOf) l.required = {"id", "open"};
    auto q = LeafQuery(l, c.in);
    if (!c.want) {
      ASSERT_FALSE(q.has_value());
      EXPECT_EQ(q.error().message(), "--id is required");
      continue;
    }
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(*q, *c.want);
  }
}

}  // namespace
}  // namespace qor::kit
