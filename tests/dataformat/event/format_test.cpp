/*
 * Checks how event records are turned into readable search and detail tables. The tests work
 * upward: first the built-in field list and state labels, then formatValue, which turns one field
 * of one record into text, then the functions that read a whole answer, pick the columns and fill
 * the rows. Built-in fields are looked up by name through builtin, while custom makes the
 * definitions a form would add. Expected times hold for UTC, so the test that formats them sets
 * the time zone first.
 */
#include "dataformat/event/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/event/tables.h"
#include "dataformat/event/value_rules.h"
#include "support/scoped_tz.h"
#include "text/json.h"

namespace qor::dataformat::event {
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

// Finds a built-in definition by name. The fallback is static because a reference is returned and
// a local object would be gone by then; the failure is recorded and the test goes on.
const FieldMeta& builtin(std::string_view name) {
  for (const auto& m : BuiltinMetas())
    if (m.FieldName == name) return m;
  static const FieldMeta none;
  ADD_FAILURE() << "no built-in field " << name;
  return none;
}

// DisplayName is copied from the member, since name has already been moved from at that point.
// Show is set so that the field counts as visible.
FieldMeta custom(std::string name, std::string formType) {
  FieldMeta m;
  m.FieldName = std::move(name);
  m.DisplayName = m.FieldName;
  m.FormType = std::move(formType);
  m.Show = true;
  return m;
}

TEST(EventTables, BuiltinFieldsAndDefaults) {
  // The last of the 34 fields has order 340, which fits steps of ten. A later test relies on the
  // gaps: it gives a custom field order 15 and expects it in second place.
  ASSERT_EQ(BuiltinFields().size(), 34u);
  EXPECT_EQ(BuiltinMetas().front().FieldName, "eventNo");
  EXPECT_EQ(BuiltinMetas().back().FieldName, "reviewerState");
  EXPECT_EQ(BuiltinMetas().back().OrderID, 340);
  for (const auto& m : BuiltinMetas()) {
    SCOPED_TRACE(m.FieldName);
    EXPECT_TRUE(m.IsSystem);
    EXPECT_EQ(m.Source, "system");
    EXPECT_TRUE(m.Show);
  }
  EXPECT_EQ(DefaultColumns().size(), 12u);
  // The label lookup gives an empty text for a code it does not know; showing the code itself is
  // left to formatValue, as tested below.
  EXPECT_EQ(StateLabel("allFinished"), "已完成(含转工单)");
  EXPECT_EQ(StateLabel("taskPool"), "");
}

// Each rule against one record: the first matching rule wins (name, flag, form type, default).
TEST(EventFormatValue, Rules) {
  // Must be set before any value is formatted, because numeric times are shown in the local zone.
  qor::testing::ScopedTZ tz("UTC");
  // createTime counts milliseconds and field_time seconds, yet both stand for the same moment and
  // must print the same text.
  auto record = parse(R"({
      "state": "processing", "isPaused": 1,
      "tasks": [{"taskNo": "T1"}, {"taskNo": "T2"}, {"id": "no number"}], "taskNo": "OWN",
      "cusAddress": {"province": "P", "city": "C", "dist": "D", "address": "A", "district": "x"},
      "cusName": "<b>上海</b>&amp;公司",
      "products": [{"name": "泵"}, {"name": "阀"}, "x"],
      "inApprove": "1", "isEvaluate": 0, "reviewerState": 1,
      "evaluate": {"tagEvaluates": ["快", "好"]},
      "isTransferToTask": 1, "onceRollback": "0",
      "createTime": 1709647629000, "planStartTime": "2024-03-05T08:09:10Z",
      "executorName": {"displayName": "王磊"}, "suggestion": "a<br>b",
      "lmPhone": 13800138000,
      "attribute": {"field_time": 1709647629, "field_day": "2024-03-05 08:09:10",
                    "field_sel": {"label": "L", "value": 1},
                    "field_multi": [{"label": "甲"}, "乙", {"x": ""}, ""],
                    "field_addr": {"province": "浙江", "detailAddress": "路"},
                    "field_user": [{"name": "A"}, {"name": "B"}], "field_text": "  t  "}
    })")
                    .get_object();
  struct Case {
    FieldMeta meta;
    std::string want;
  };
  // The pause flag overrides the state processing. Numbers from tasks win over the record's own
  // taskNo, and the task without a number is left out. The address joins province, city, dist and
  // address but not district. In cusName the tags are removed and the entity decoded. Flags may be
  // numbers or texts, and a missing onceTransferred reads as 否. In field_multi a labelled object
  // gives its label, a text itself, an object without a label its JSON, and the empty text
  // nothing.
  std::vector<Case> cases = {
      {builtin("state"), "暂停中"},
      {builtin("taskNo"), "T1、T2"},
      {builtin("address"), "PCDA"},
      {builtin("cusName"), "上海&公司"},
      {builtin("product"), "泵、阀"},
      {builtin("inApprove"), "审批中"},
      {builtin("isEvaluate"), "未评价"},
      {builtin("reviewerState"), "已回访"},
      {builtin("tagEvaluates"), "快,好"},
      {builtin("isTransferToTask"), "是"},
      {builtin("onceRollback"), "否"},
      {builtin("onceTransferred"), "否"},
      {builtin("createTime"), "2024-03-05 14:07:09"},
      {builtin("planStartTime"), "2024-03-05 08:09:10"},
      {builtin("executorName"), "王磊"},
      {builtin("suggestion"), "a\nb"},
      {builtin("lmPhone"), "13800138000"},
      {builtin("completeTime"), ""},
      // Custom fields come from the attribute object.
      {custom("field_time", "datetime"), "2024-03-05 14:07:09"},
      {custom("field_day", "date"), "2024-03-05"},
      {custom("field_sel", "select"), R"({"label":"L","value":1})"},
      {custom("field_multi", "select"), "甲，乙，{\"x\":\"\"}"},
      {custom("field_addr", "address"), "浙江路"},
      {custom("field_user", "user"), "A,B"},
      {custom("field_text", "text"), "t"},
      {custom("field_missing", "number"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meta.FieldName);
    EXPECT_EQ(formatValue(record, c.meta), c.want);
  }
}

TEST(EventFormatValue, StatesTasksAndAddresses) {
  struct Case {
    std::string record;
    std::string state, taskNo, address;
  };
  // An empty tasks list falls back to the record's taskNo. A cusAddress that is plain text is used
  // whole, and a numeric part is joined as text, so C and 5 give C5. The pause flag also counts as
  // the text "1", and 0 leaves the state as it is. An unknown state code is shown trimmed.
  std::vector<Case> cases = {
      {R"({"state": "convert2Task", "tasks": [], "taskNo": "T9", "cusAddress": "整段地址"})",
       "转为工单", "T9", "整段地址"},
      {R"({"state": "allFinished", "isPaused": 0, "cusAddress": {"city": "C", "dist": 5}})",
       "已完成(含转工单)", "", "C5"},
      {R"({"state": "exception", "isPaused": "1"})", "暂停中", "", ""},
      {R"({"state": " someCode "})", "someCode", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto r = parse(c.record).get_object();
    EXPECT_EQ(formatValue(r, builtin("state")), c.state);
    EXPECT_EQ(formatRelatedTaskNo(r), c.taskNo);
    EXPECT_EQ(formatValue(r, builtin("address")), c.address);
  }
  // The effective state is a code, not a label, and the pause flag replaces created here as well.
  EXPECT_EQ(effectiveEventState(parse(R"({"state": "created", "isPaused": 1})").get_object()),
            "paused");
}

TEST(EventFormatSearchResult, PagesRowsAndColumns) {
  // The answer carries competing keys on purpose: list wins over content and total 25 over
  // totalElements 99. The page size is accepted as the text "10". The item 3 is no record and is
  // dropped.
  auto r = FormatSearchResult(
      R"({"content": [{"eventNo": "no"}], "list": [{"eventNo": "E1", "state": "created"}, 3],
          "total": 25, "pages": 3, "pageNum": 2, "pageSize": "10", "totalElements": 99})",
      {}, true, {});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Page, (common::PageInfo{2, 10, 25, 3}));
  EXPECT_EQ(fieldsOf(r->Columns),
            (std::vector<std::string>{"eventNo", "templateName", "state", "cusName", "lmName",
                                      "lmPhone", "executorName", "createUserName", "createTime",
                                      "completeTime", "degree", "updateTime"}));
  ASSERT_EQ(r->Rows.size(), 1u);
  EXPECT_EQ(r->Rows[0].at("eventNo"), "E1");
  EXPECT_EQ(r->Rows[0].at("state"), "待分配");
  // The raw rows, asked for by the third argument, keep the code created where the formatted row
  // shows 待分配. They leave out the item 3 as well.
  EXPECT_EQ(r->RawRows, parse(R"([{"eventNo": "E1", "state": "created"}])"));

  // Nested under "data", no page numbers of its own.
  auto nested = FormatSearchResult(R"({"data": {"records": [{"eventNo": "E2"}]}})",
                                   std::vector<std::string>{"eventNo"}, false, {});
  ASSERT_TRUE(nested.has_value());
  // Without page numbers in the answer the page stays at its defaults; nothing is derived from the
  // number of rows.
  EXPECT_EQ(nested->Page, common::PageInfo{});
  ASSERT_EQ(nested->Rows.size(), 1u);
  EXPECT_EQ(nested->Rows[0].at("eventNo"), "E2");
  EXPECT_FALSE(nested->RawRows.has_value());

  EXPECT_FALSE(FormatSearchResult("{", {}, false, {}).has_value());
}

TEST(EventFormatSearchResult, DefinitionsChooseColumnsBeyondTheBuiltins) {
  // Definitions that only restate built-in fields leave the defaults.
  auto restated = FormatSearchResult(R"({"list": []})", {}, false,
                                     {custom("state", "text"), custom("cusName", "text")});
  ASSERT_TRUE(restated.has_value());
  EXPECT_EQ(restated->Columns.size(), 12u);

  FieldMeta own = custom("field_x", "text");
  own.OrderID = 15;
  own.DisplayName = "自定义";
  FieldMeta hidden = custom("field_hidden", "text");
  hidden.Show = false;
  auto r = FormatSearchResult(R"({"list": [{"attribute": {"field_x": "v"}}]})", {}, false,
                              {own, hidden});
  ASSERT_TRUE(r.has_value());
  // One visible custom field is enough to switch from the 12 default columns to all 34 built-in
  // ones plus itself, 35 in total. The hidden field adds no column.
  ASSERT_EQ(r->Columns.size(), 35u);
  EXPECT_EQ(r->Columns[1], (Column{"field_x", "自定义", "text", ""}));
  EXPECT_EQ(r->Rows[0].at("field_x"), "v");
}

TEST(EventFormatDetailResult, FindsTheEvent) {
  struct Case {
    std::string answer;
    std::string wantEventNo;  // empty: no event
    std::string wantTemplate;
  };
  // The event is looked for in event, then in initJson.event, then in the answer itself. Either
  // event may be an object or a text holding JSON. The text "[1]" decodes but is no object, so the
  // search goes on to initJson. A numeric templateId 7 is returned as text.
  std::vector<Case> cases = {
      {R"({"event": {"eventNo": "E1", "templateId": "T1"}})", "E1", "T1"},
      {R"({"event": "{\"eventNo\":\"E2\",\"templateId\":7}"})", "E2", "7"},
      {R"({"event": "", "initJson": {"event": {"eventNo": "E3"}}})", "E3", ""},
      {R"({"event": "[1]", "initJson": {"event": "{\"eventNo\":\"E4\"}"}})", "E4", ""},
      {R"({"eventNo": "E5", "templateId": "T5"})", "E5", "T5"},
      {R"({"templateId": "T6", "event": "not json"})", "", "T6"},
      {R"({"eventNo": null, "initJson": "x"})", "", ""},
      {R"([{"eventNo": "E7"}])", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto v = parse(c.answer);
    EXPECT_EQ(ExtractTemplateIDFromDetail(v), c.wantTemplate);
    auto r = FormatDecodedDetailResult(v, std::vector<std::string>{"eventNo"}, {});
    // A templateId alone makes the answer count as an event. The T6 case therefore has a row, with
    // an empty eventNo, while an answer with a null eventNo and no templateId is an error.
    bool found = !c.wantEventNo.empty() || !c.wantTemplate.empty();
    ASSERT_EQ(r.has_value(), found);
    if (found) {
      EXPECT_EQ(r->Row.at("eventNo"), boost::json::value(c.wantEventNo));
    } else {
      EXPECT_EQ(r.error().message(), "event not found in response");
    }
  }
}

// The id is trimmed. The related keys typeId and taskTypeId are not used as substitutes, and a
// body that is empty or no object gives an empty id instead of an error.
TEST(EventTemplateID, FromBodyReadsOnlyTemplateId) {
  EXPECT_EQ(ExtractTemplateIDFromBody(R"({"templateId": " T1 ", "typeId": "T2"})"), "T1");
  EXPECT_EQ(ExtractTemplateIDFromBody(R"({"typeId": "T2", "taskTypeId": "T3"})"), "");
  EXPECT_EQ(ExtractTemplateIDFromBody("[]"), "");
  EXPECT_EQ(ExtractTemplateIDFromBody(""), "");
}

TEST(EventParseFieldMetas, TagsTheSource) {
  // The second argument is not looked up in the text; it becomes the Source of the parsed
  // definitions. Text that is not JSON gives an empty list.
  auto metas =
      ParseFieldMetas(R"({"data": [{"fieldName": "f", "displayName": "字段"}]})", "receipt");
  ASSERT_EQ(metas.size(), 1u);
  EXPECT_EQ(metas[0].Source, "receipt");
  EXPECT_TRUE(ParseFieldMetas("oops", "event").empty());
}

}  // namespace
}  // namespace qor::dataformat::event
