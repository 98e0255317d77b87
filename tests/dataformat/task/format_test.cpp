/*
 * Checks the reading of field definitions, field lists and template ids, and how work order
 * answers become columns, rows and page numbers. Definitions and requested names go into the
 * search or detail formatter, which chooses the columns and then fills each row in that order.
 * With no names requested, the definitions decide between a short default set and the full set of
 * visible fields. Broken input is treated by its role: unreadable definitions count as none, while
 * an unreadable answer is an error.
 */
#include "dataformat/task/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/task/tables.h"
#include "text/json.h"

namespace qor::dataformat::task {
namespace {

using common::Column;
using common::FieldMeta;

boost::json::value parse(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  return v ? *v : boost::json::value();
}

std::vector<std::string> fieldsOf(const std::vector<Column>& columns) {
  std::vector<std::string> out;
  for (const auto& c : columns)
    out.push_back(c.Field);
  return out;
}

TEST(TaskParseFieldMetas, ReadsDefinitions) {
  // The empty content list is passed over for data. Of the six entries there, the nameless one and
  // the plain string are skipped, so four remain.
  auto metas = ParseFieldMetas(R"({"content": [], "data": [
      {"fieldName": " f1 ", "displayName": "字段一", "formType": "select", "orderId": "15",
       "isSystem": "TRUE", "show": null, "isNull": 0, "setting": {"dataSource": ["a"]}},
      {"field": "f2", "label": "字段二", "type": "date", "sort": 7.9, "system": 1,
       "show": "False", "isNull": "1", "setting": "x"},
      {"name": "f3", "index": "x", "show": 0},
      {"fieldName": "", "field": " ", "displayName": "nameless"},
      "not an object",
      {"fieldName": "f4", "show": true}
    ]})",
                               "task");
  ASSERT_EQ(metas.size(), 4u);
  // The name is trimmed, a show of null counts as shown, "TRUE" and "15" are read as flag and
  // number, and isNull 0 turns the last member true.
  FieldMeta f1{"f1", "字段一", "select",
               true, "task",   boost::json::object{{"dataSource", boost::json::array{"a"}}},
               15,   true,     true};
  EXPECT_EQ(metas[0], f1);
  // Other key names are used here for the same members. sort 7.9 is cut to 7, not rounded, and a
  // setting that is no object is dropped.
  FieldMeta f2{"f2", "字段二", "date", true, "task", std::nullopt, 7, false, false};
  EXPECT_EQ(metas[1], f2);
  // Without a label the name takes its place; the form type stays empty at this stage, and the
  // unreadable index becomes 0.
  FieldMeta f3{"f3", "f3", "", false, "task", std::nullopt, 0, false, false};
  EXPECT_EQ(metas[2], f3);
  EXPECT_EQ(metas[3].FieldName, "f4");
  EXPECT_TRUE(metas[3].Show);
}

TEST(TaskParseFieldMetas, NoDefinitions) {
  // Definitions that cannot be read give an empty list and no error, so a search can still go on
  // with the built-in fields.
  for (const char* raw : {"", "not json", "{}", "[]", R"({"content": "x"})", R"("text")"}) {
    SCOPED_TRACE(raw);
    EXPECT_TRUE(ParseFieldMetas(raw, "task").empty());
  }
  // A bare list is the list of definitions.
  EXPECT_EQ(ParseFieldMetas(R"([{"fieldName": "a"}])", "common").at(0).Source, "common");
}

TEST(TaskParseFieldList, Names) {
  // The repeated state is kept here; the formatter drops it later when it chooses the columns.
  EXPECT_EQ(ParseFieldList(" state, , taskNo,state"),
            (std::vector<std::string>{"state", "taskNo", "state"}));
  EXPECT_TRUE(ParseFieldList("  ").empty());
  EXPECT_TRUE(ParseFieldList(",").empty());
}

TEST(TaskTemplateID, FromBodyAndDetail) {
  struct Case {
    std::string body, want;
  };
  // templateId goes before typeId, but a blank one is passed over. Numbers come back as text, and
  // a body that is not a JSON object gives empty text rather than an error.
  std::vector<Case> cases = {
      {R"({"templateId": "T1", "typeId": "T2"})", "T1"},
      {R"({"templateId": " ", "typeId": "T2"})", "T2"},
      {R"({"taskTypeId": 42})", "42"},
      {R"({"other": "x"})", ""},
      {R"(["templateId"])", ""},
      {"{", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ExtractTemplateIDFromBody(c.body), c.want);
  }
  // In a detail the id is read from initJson.task; the same key directly under initJson is not
  // found.
  EXPECT_EQ(ExtractTemplateIDFromDetail(parse(R"({"initJson": {"task": {"templateId": 9}}})")),
            "9");
  EXPECT_EQ(ExtractTemplateIDFromDetail(parse(R"({"initJson": {"templateId": "9"}})")), "");
  EXPECT_EQ(ExtractTemplateIDFromDetail(parse("[]")), "");
}

// custom1 stands both at the top and in attribute with different values, so a test can tell which
// place was read; foo is in attribute only.
const char* kOneTask = R"({"content": [{"taskNo": "T1", "state": "finished",
    "products": [{"name": "P"}], "custom1": "top", "attribute": {"custom1": "attr", "foo": "F"}}],
    "number": 2, "size": 10, "totalElements": 25, "totalPages": 3})";

TEST(TaskSearchResult, DefaultColumnsWithoutDefinitions) {
  auto r = FormatSearchResult(kOneTask, {}, false, {});
  ASSERT_TRUE(r.has_value()) << r.error().message();
  std::vector<std::string> want(DefaultColumns().begin(), DefaultColumns().end());
  EXPECT_EQ(fieldsOf(r->Columns), want);
  EXPECT_EQ(r->Columns[0], (Column{"taskNo", "工单编号", "text", "system"}));
  EXPECT_EQ(r->Columns[3], (Column{"customer", "客户", "customer", "system"}));
  EXPECT_EQ(r->Page, (common::PageInfo{2, 10, 25, 3}));
  ASSERT_EQ(r->Rows.size(), 1u);
  const auto& row = r->Rows[0];
  // Has to stop the test on a mismatch, since the loop below moves an iterator of the row up to
  // the last index of want.
  ASSERT_EQ(row.size(), want.size());
  // The row holds its fields in column order.
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ((row.begin() + static_cast<std::ptrdiff_t>(i))->key(), want[i]);
  EXPECT_EQ(row.at("state"), "已完成");
  EXPECT_EQ(row.at("product"), "P");
  EXPECT_EQ(row.at("customer"), "");
  EXPECT_FALSE(r->RawRows.has_value());
}

TEST(TaskSearchResult, ServiceFieldsChooseTheColumns) {
  // The shown custom fields switch the columns from the short default set to all visible fields.
  // hidden has order 1 and would come first if it were not left out; custom1 and a_custom share
  // order 35 to test the tie.
  std::vector<FieldMeta> defs = {
      {"custom1", "自定义", "text", false, "task", std::nullopt, 35, true, false},
      {"a_custom", "", "", false, "task", std::nullopt, 35, true, false},
      {"hidden", "隐藏", "text", false, "task", std::nullopt, 1, false, false},
      // A built-in field the service hides.
      {"description", "描述", "textarea", true, "common", std::nullopt, 90, false, false},
  };
  auto r = FormatSearchResult(kOneTask, {}, false, defs);
  ASSERT_TRUE(r.has_value());
  auto fields = fieldsOf(r->Columns);
  // 42 built-in and two custom fields, less the hidden description.
  ASSERT_EQ(fields.size(), 43u);
  // Ordered by OrderID, equal ones by name.
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 6),
            (std::vector<std::string>{"taskNo", "templateName", "state", "a_custom", "custom1",
                                      "customer"}));
  // The empty label and form type of the definition fall back to the field's name and to "text".
  EXPECT_EQ(r->Columns[3], (Column{"a_custom", "a_custom", "text", "task"}));
  EXPECT_EQ(r->Columns[4], (Column{"custom1", "自定义", "text", "task"}));
  EXPECT_EQ(r->Rows[0].at("custom1"), "attr");  // a custom field lives in attribute
  EXPECT_EQ(fields.back(), "positionException");

  // Only the built-in fields redefined: still the defaults.
  std::vector<FieldMeta> builtinOnly = {
      {"state", "状态", "", true, "common", std::nullopt, 30, true, false}};
  r = FormatSearchResult(kOneTask, {}, false, builtinOnly);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Columns.size(), 16u);
  // A redefined state keeps its own label but is still shown as a state.
  EXPECT_EQ(r->Columns[2], (Column{"state", "状态", "text", "common"}));
  EXPECT_EQ(r->Rows[0].at("state"), "已完成");
}

TEST(TaskSearchResult, RequestedFields) {
  // Repeats are dropped and the order of the request is kept, so state comes before taskNo,
  // against the default order. foo has no definition but its value is still found in attribute.
  auto r = FormatSearchResult(kOneTask, ParseFieldList(" state, , taskNo,state,foo"), true, {});
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(fieldsOf(r->Columns), (std::vector<std::string>{"state", "taskNo", "foo"}));
  // A field no definition knows: its own name as label, "text", no source.
  EXPECT_EQ(r->Columns[2], (Column{"foo", "foo", "text", ""}));
  EXPECT_EQ(boost::json::serialize(r->Rows[0]), R"({"state":"已完成","taskNo":"T1","foo":"F"})");
  ASSERT_TRUE(r->RawRows.has_value());
  EXPECT_EQ(*r->RawRows, boost::json::value({parse(kOneTask).at("content").at(0)}));
}

TEST(TaskSearchResult, RowsAndPageNumbers) {
  struct Case {
    std::string name, raw;
    std::vector<std::string> taskNos;
    common::PageInfo page;
  };
  // total is taken as the number of pages, the fourth member. A key with an unreadable value still
  // decides: number "x" gives 0 and page 4 is not looked at. data as an object ends the search
  // even without rows, whereas an empty data list lets result be tried. 9007199254740993 is 2^53 +
  // 1, which a double would turn into 9007199254740992.
  std::vector<Case> cases = {
      {"bare list", R"([{"taskNo": "A"}, 1, {"taskNo": "B"}])", {"A", "B"}, {}},
      {"total stands for the pages",
       R"({"list": [{"taskNo": "A"}], "total": 7})",
       {"A"},
       {0, 0, 0, 7}},
      {"second page keys",
       R"({"records": [{"taskNo": "A"}], "page": "3", "pageSize": 20,
                               "totalElements": 41})",
       {"A"},
       {3, 20, 41, 0}},
      {"first non-empty key decides", R"({"rows": [], "number": "x", "page": 4})", {}, {}},
      {"empty list passed over", R"({"content": [], "list": [{"taskNo": "A"}]})", {"A"}, {}},
      {"list without objects ends the search",
       R"({"content": [1], "list": [{"taskNo": "A"}]})",
       {},
       {}},
      {"rows inside data",
       R"({"data": {"content": [{"taskNo": "A"}]}, "pageNum": 1})",
       {"A"},
       {1, 0, 0, 0}},
      {"data before result", R"({"data": {}, "result": {"list": [{"taskNo": "A"}]}})", {}, {}},
      {"rows inside result",
       R"({"data": [], "result": {"data": {"rows": [{"taskNo": "B"}]}}})",
       {"B"},
       {}},
      {"not a list or object", R"("x")", {}, {}},
      {"empty answer", "", {}, {}},
      {"exact large number", R"([{"taskNo": 9007199254740993}])", {"9007199254740993"}, {}},
      {"lists inside records stay whole",
       R"({"content": [{"taskNo": "A", "products": [{"name": "p1"}, {"name": "p2"}]}],
           "extra": [{"taskNo": "X"}]})",
       {"A"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = FormatSearchResult(c.raw, ParseFieldList("taskNo,product"), false, {});
    ASSERT_TRUE(r.has_value()) << r.error().message();
    // The text is read one record at a time; the view equals that of the whole document.
    if (!c.raw.empty()) {
      // The empty answer is excluded because it holds no JSON document to decode, though the
      // formatter accepts it.
      EXPECT_EQ(
          *r, FormatDecodedSearchResult(parse(c.raw), ParseFieldList("taskNo,product"), false, {}));
    }
    std::vector<std::string> got;
    for (const auto& row : r->Rows)
      got.emplace_back(row.at("taskNo").as_string());
    EXPECT_EQ(got, c.taskNos);
    EXPECT_EQ(r->Page, c.page);
  }
}

TEST(TaskSearchResult, UndecodableAnswerFails) {
  // An unfinished document is an error, unlike the empty text, which gives no rows.
  auto r = FormatSearchResult("{", {}, false, {});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "unexpected end of JSON input");
}

TEST(TaskDetailResult, FormatsTheTaskOfInitJson) {
  // isPaused takes precedence over the state, so a created task is shown as paused.
  auto d = FormatDetailResult(
      R"({"initJson": {"task": {"taskNo": "T9", "state": "created", "isPaused": 1}}})",
      ParseFieldList("taskNo,state"), {});
  ASSERT_TRUE(d.has_value()) << d.error().message();
  EXPECT_EQ(fieldsOf(d->Columns), (std::vector<std::string>{"taskNo", "state"}));
  EXPECT_EQ(boost::json::serialize(d->Row), R"({"taskNo":"T9","state":"暂停中"})");

  // An empty task object still counts as a task and yields the default columns; a missing one is
  // an error.
  auto all = FormatDecodedDetailResult(parse(R"({"initJson": {"task": {}}})"), {}, {});
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->Columns.size(), 16u);
}

TEST(TaskDetailResult, Failures) {
  struct Case {
    std::string raw, want;
  };
  // Unlike a search, a detail with empty text fails, and with the message for a missing task
  // rather than a syntax error.
  std::vector<Case> cases = {
      {R"({"task": {}})", "task not found in response"},
      {R"({"initJson": {}})", "task not found in response"},
      {R"({"initJson": {"task": "T9"}})", "task not found in response"},
      {R"({"initJson": "x"})", "task not found in response"},
      {"[]", "task not found in response"},
      {"", "task not found in response"},
      {"<html>", "invalid JSON: syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    auto d = FormatDetailResult(c.raw, {}, {});
    ASSERT_FALSE(d.has_value());
    // Compares just the beginning, so more detail may follow the prefix.
    EXPECT_TRUE(d.error().message().starts_with(c.want)) << d.error().message();
  }
}

}  // namespace
}  // namespace qor::dataformat::task
