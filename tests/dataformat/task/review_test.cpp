/*
 * Checks the review list of work orders, the star rating columns built from a configuration, and
 * the history of review changes. BuildStarEvaluateMetas turns a configuration into definitions,
 * which go to FormatReviewSearchResult together with the review type and the survey flag; these
 * settle the columns unless fields are requested. FormatReviewDynamic works on its own and can
 * spread one history entry over several rows, one per changed value.
 */
#include "dataformat/task/review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/task/format.h"
#include "dataformat/task/tables.h"
#include "support/scoped_tz.h"
#include "text/json.h"

namespace qor::dataformat::task {
namespace {

using common::Column;
using common::FieldMeta;

// Copies the views into owned strings, so that without and plus can take and change the lists by
// value.
std::vector<std::string> names(std::span<const std::string_view> list) {
  return {list.begin(), list.end()};
}

std::vector<std::string> without(std::vector<std::string> list,
                                 const std::vector<std::string>& drop) {
  std::erase_if(list, [&](const std::string& s) {
    return std::find(drop.begin(), drop.end(), s) != drop.end();
  });
  return list;
}

std::vector<std::string> plus(std::vector<std::string> list, const std::vector<std::string>& add) {
  list.insert(list.end(), add.begin(), add.end());
  return list;
}

// The source "satisfaction" is what makes a definition a survey field; a shown one with source
// "task" does not appear in the survey cases.
FieldMeta survey(std::string name, std::int64_t order, bool show = true) {
  return {name, name + " label", "select", false, "satisfaction", std::nullopt, order, show, false};
}

// One rating is an object with a name, the other a plain string; both forms count, as
// starEvaluate1 and starEvaluate2.
const char* kStarConfig = R"({"evaluateConfig": {"useStarEvaluate": "1",
    "starEvaluates": [{"name": "态度"}, "速度"]}})";

const char* kReviewRow = R"({"content": [{"taskNo": "T1", "isReviewed": 1, "degree": "满意",
    "esTaskEvaluateEntity": {"starEvaluate1": 5, "tagEvaluates": ["准时"]}}], "totalElements": 1})";

TEST(TaskReviewSearchResult, DefaultColumns) {
  auto manual = names(ReviewDefaultColumns(1));
  auto evaluation = names(ReviewDefaultColumns(2));
  ASSERT_EQ(manual.size(), 17u);
  ASSERT_EQ(evaluation.size(), 16u);
  auto stars = BuildStarEvaluateMetas(kStarConfig);
  // The orders put s2 (100001) before s1 (100002) in the result, and s3 is hidden.
  std::vector<FieldMeta> surveyFields = {survey("s1", 100002), survey("s2", 100001),
                                         survey("s3", 100003, false)};
  // A shown field of the task form is no survey field.
  surveyFields.push_back({"c1", "C", "text", false, "task", std::nullopt, 5, true, false});

  struct Case {
    std::string name;
    std::int64_t reviewType;
    // Turns on survey mode: the legacy degree and tag columns make room for the survey fields, and
    // they go even when there is no survey field to show. Star ratings are left out in this mode.
    bool satisfaction;
    std::vector<FieldMeta> defs;
    std::string fields;
    std::vector<std::string> want;
  };
  // Review type 2 picks the evaluation columns; 1 and the other value tried, 3, pick the manual
  // ones. Requested fields override the choice, so degree can be shown in survey mode too.
  std::vector<Case> cases = {
      {"manual review", 1, false, {}, "", manual},
      {"customer evaluation", 2, false, {}, "", evaluation},
      {"any other type", 3, false, {}, "", manual},
      {"survey replaces the legacy columns", 1, true, surveyFields, "",
       plus(without(manual, {"degree", "tagEvaluates"}), {"s2", "s1"})},
      {"survey on evaluations", 2, true, surveyFields, "",
       plus(without(evaluation, {"evaDegree", "tagEvaluates"}), {"s2", "s1"})},
      {"forced survey without fields",
       2,
       true,
       {},
       "",
       without(evaluation, {"evaDegree", "tagEvaluates"})},
      {"star ratings", 1, false, stars, "", plus(manual, {"starEvaluate1", "starEvaluate2"})},
      {"no star ratings in survey mode", 1, true, stars, "",
       without(manual, {"degree", "tagEvaluates"})},
      {"requested fields", 2, true, surveyFields, " degree,foo, degree", {"degree", "foo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = FormatReviewSearchResult(kReviewRow, ParseFieldList(c.fields), false, c.defs,
                                      c.reviewType, c.satisfaction);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    std::vector<std::string> got;
    for (const auto& col : r->Columns)
      got.push_back(col.Field);
    EXPECT_EQ(got, c.want);
  }
}

TEST(TaskReviewSearchResult, ReviewValues) {
  auto r =
      FormatReviewSearchResult(kReviewRow, {}, true, BuildStarEvaluateMetas(kStarConfig), 1, false);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Page.TotalElements, 1);
  ASSERT_TRUE(r->RawRows.has_value());
  // degree comes from the record itself, while tags and stars come from esTaskEvaluateEntity.
  const auto& row = r->Rows.at(0);
  EXPECT_EQ(row.at("reviewState"), "已回访");
  EXPECT_EQ(row.at("degree"), "满意");
  EXPECT_EQ(row.at("tagEvaluates"), "准时");
  EXPECT_EQ(row.at("starEvaluate1"), "5");
  EXPECT_EQ(r->Columns.back(), (Column{"starEvaluate2", "速度", "text", "system"}));
  auto completeTime = std::find_if(r->Columns.begin(), r->Columns.end(),
                                   [](const Column& c) { return c.Field == "completeTime"; });
  // Guards the dereference below, which is undefined for the end iterator.
  ASSERT_NE(completeTime, r->Columns.end());
  EXPECT_EQ(*completeTime, (Column{"completeTime", "完成时间", "datetime", "system"}));

  EXPECT_FALSE(FormatReviewSearchResult("{", {}, false, {}, 1, false).has_value());
}

TEST(TaskReviewStarEvaluateMetas, Configurations) {
  struct Case {
    std::string raw;
    std::vector<std::string> labels;
  };
  // The switch is on for true, 1 and " Yes ", and off for false, "0", " NULL " or no value.
  // Ratings that are not a list, or broken text, give no definitions and no error.
  std::vector<Case> cases = {
      {R"({"evaluateConfig": {"useStarEvaluate": true,
           "starEvaluates": [{"name": "态度"}, "速度", {}]}})",
       {"态度", "速度", "starEvaluate3"}},
      {R"({"evaluateConfig": {"useStarEvaluate": 1, "starEvaluates": ["a"]}})", {"a"}},
      {R"({"evaluateConfig": {"useStarEvaluate": " Yes ", "starEvaluates": ["a"]}})", {"a"}},
      {R"({"evaluateConfig": {"useStarEvaluate": "0", "starEvaluates": ["a"]}})", {}},
      {R"({"evaluateConfig": {"useStarEvaluate": " NULL ", "starEvaluates": ["a"]}})", {}},
      {R"({"evaluateConfig": {"useStarEvaluate": false, "starEvaluates": ["a"]}})", {}},
      {R"({"evaluateConfig": {"starEvaluates": ["a"]}})", {}},
      {R"({"evaluateConfig": {"useStarEvaluate": 1, "starEvaluates": {"a": 1}}})", {}},
      {R"({"evaluateConfig": "x"})", {}},
      {"not json", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    auto metas = BuildStarEvaluateMetas(c.raw);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < metas.size(); ++i) {
      labels.push_back(metas[i].DisplayName);
      // Names count from one and orders go 600, 610, 620. Both follow the position in the
      // configuration, so the nameless third rating is labelled starEvaluate3.
      EXPECT_EQ(metas[i], (FieldMeta{"starEvaluate" + std::to_string(i + 1), metas[i].DisplayName,
                                     "text", true, "system", std::nullopt,
                                     600 + 10 * static_cast<std::int64_t>(i), true, false}));
    }
    EXPECT_EQ(labels, c.labels);
  }
}

TEST(TaskReviewDynamic, HistoryRows) {
  // POSIX zone text has its sign reversed, so CST-8 is eight hours ahead of UTC: 1709618829 is
  // 06:07:09 in UTC and 14:07:09 here.
  qor::testing::ScopedTZ tz("CST-8");
  auto r = FormatReviewDynamic(R"({"data": [
      {"createTime": 1709618829000, "createUser": {"displayName": "U"}, "action": "回访",
       "content": "{\"temp\": 1, \"b\": \"x[ + + ]y\", \"a\": \"z\"}"},
      {"time": "2024-03-05", "createUser": {}, "userName": "N", "action": "回访",
       "content": {"degree": "满意", "temp": 0}},
      {"action": "回访", "content": "打了电话"},
      {"action": "其他", "content": " {\"temp\": \"false\"} "},
      "not an entry"
    ]})");
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(r->Columns, ReviewHistoryColumns());
  EXPECT_EQ(r->Page, common::PageInfo{});
  auto row = [](const char* time, const char* op, const char* action, const char* item,
                const char* oldValue, const char* newValue) {
    return boost::json::object{{"time", time}, {"operator", op},       {"action", action},
                               {"item", item}, {"oldValue", oldValue}, {"newValue", newValue}};
  };
  // JSON content, as text or as an object, gives a row for each key but temp, with a before b
  // although b is written first; "x[ + + ]y" splits into old x and new y. On a 回访 entry, temp 1
  // changes the action to 暂存, while 0 or no temp gives 完成回访. Plain text becomes the new value of a
  // single row, content with nothing but temp still gives one row, and the entry that is no object
  // is skipped.
  std::vector<boost::json::object> want = {
      row("2024-03-05 14:07:09", "U", "暂存", "a", "", "z"),
      row("2024-03-05 14:07:09", "U", "暂存", "b", "x", "y"),
      row("2024-03-05", "N", "完成回访", "degree", "", "满意"),
      row("", "", "完成回访", "", "", "打了电话"),
      row("", "", "其他", "", "", ""),
  };
  // Compared as JSON text, which also holds the keys' order.
  std::vector<std::string> got, wantText;
  for (const auto& o : r->Rows)
    got.push_back(boost::json::serialize(o));
  for (const auto& o : want)
    wantText.push_back(boost::json::serialize(o));
  EXPECT_EQ(got, wantText);

  // An empty history is a success with no rows, whereas text that is not JSON is an error.
  ASSERT_TRUE(FormatReviewDynamic("").has_value());
  EXPECT_TRUE(FormatReviewDynamic("").value().Rows.empty());
  auto bad = FormatReviewDynamic("<html>");
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().message().starts_with("invalid JSON")) << bad.error().message();
}

}  // namespace
}  // namespace qor::dataformat::task
