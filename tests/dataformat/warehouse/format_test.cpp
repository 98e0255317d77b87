/*
 * Checks how warehouse responses for materials, BOMs and replacements turn into display rows,
 * columns and paging, and how form value lists are built. The search and detail tests feed JSON
 * text or an already parsed value to a formatter and compare the resulting cells, labels or error
 * messages. The form value test is a chain: field metas and a detail object give entries, which
 * two override steps then change in turn, so each step relies on the positions the one before it
 * left.
 */
#include "dataformat/warehouse/format.h"

#include <gtest/gtest.h>

#include "dataformat/warehouse/form_values.h"
#include "text/json.h"

namespace qor::dataformat::warehouse {
namespace {

// EXPECT rather than ASSERT, because a gtest ASSERT cannot return from a function with a result.
// Text that does not parse marks the test failed and yields a JSON null, so the caller carries on
// with that.
boost::json::value parse(std::string_view text) {
  auto v = text::ParseJSON(text);
  EXPECT_TRUE(v.has_value());
  return v ? *v : boost::json::value();
}

TEST(WarehouseFormat, SearchReadsPageFromTopLevelOnly) {
  auto top = FormatMaterialSearchResult(
      R"({"list":[{"sn":"A1","salePrice":12.5}],"total":120,"pageNum":2,"pageSize":10,"pages":12})",
      {}, false);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->Page, (common::PageInfo{2, 10, 120, 12}));
  ASSERT_EQ(top->Rows.size(), 1u);
  EXPECT_EQ(top->Rows[0].at("salePrice"), "12.50");
  EXPECT_EQ(top->Columns.size(), 9u);

  // The same list and paging numbers sit one level down under "data". The row is still found
  // there, but the page stays at its default value instead of 2, 10, 120, 12.
  auto nested = FormatMaterialSearchResult(
      R"({"data":{"list":[{"sn":"A1"}],"total":120,"pageNum":2,"pageSize":10,"pages":12}})", {},
      false);
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(nested->Page, common::PageInfo{});
  EXPECT_EQ(nested->Rows.size(), 1u);
}

TEST(WarehouseFormat, TypedValues) {
  struct Case {
    Kind kind;
    std::string row;
    std::string field;
    std::string want;
  };
  // Prices take two decimals when the value is a number or a string that reads as one; "abc",
  // "+-1" and " 7" come back unchanged. The two long integers are 2^64+1 and 2^53+1: the first
  // overflows 64 bits and the second has no exact double, so their digits must survive without
  // passing through either. For flags only a JSON true counts as on: 1 and "true" give the off
  // label, and that label differs by kind.
  std::vector<Case> cases = {
      {Kind::Material, R"({"salePrice":12.5})", "salePrice", "12.50"},
      {Kind::Material, R"({"salePrice":"abc"})", "salePrice", "abc"},
      {Kind::Material, R"({"salePrice":"7"})", "salePrice", "7.00"},
      {Kind::Material, R"({"salePrice":12})", "salePrice", "12.00"},
      {Kind::Material, R"({"salePrice":18446744073709551617})", "salePrice",
       "18446744073709551617.00"},
      {Kind::Material, R"({"salePrice":9007199254740993})", "salePrice", "9007199254740993.00"},
      {Kind::Material, R"({"salePrice":"+7"})", "salePrice", "7.00"},
      {Kind::Material, R"({"salePrice":"-0.5"})", "salePrice", "-0.50"},
      {Kind::Material, R"({"salePrice":"+-1"})", "salePrice", "+-1"},
      {Kind::Material, R"({"salePrice":" 7"})", "salePrice", " 7"},
      {Kind::Material, R"({"salePrice":true})", "salePrice", "true"},
      {Kind::Material, R"({})", "salePrice", ""},
      {Kind::Material, R"({"materialStatus":true})", "materialStatus", "启用"},
      {Kind::Material, R"({"materialStatus":false})", "materialStatus", "停用"},
      {Kind::Material, R"({"materialStatus":1})", "materialStatus", "停用"},
      {Kind::Bom, R"({"enabled":false})", "enabled", "禁用"},
      {Kind::Bom, R"({"enabled":true})", "enabled", "启用"},
      {Kind::Replacement, R"({"isPermanently":true})", "isPermanently", "永久有效"},
      {Kind::Replacement, R"({"isPermanently":"true"})", "isPermanently", "非永久"},
      {Kind::Replacement, R"({"enable":false})", "enable", "停用"},
      {Kind::Material, R"({"description":"<p>a<br>b</p>"})", "description", "a\nb"},
      {Kind::Material, R"({"foo":"x"})", "foo", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row + " " + c.field);
    std::vector<std::string> fields{c.field};
    auto r = FormatDecodedSearch(c.kind, parse("{\"list\":[" + c.row + "]}"), fields, false);
    ASSERT_EQ(r.Rows.size(), 1u);
    // The comparison is with a JSON string, so a cell left as a number, boolean or null would fail
    // even if it printed alike.
    EXPECT_EQ(r.Rows[0].at(c.field), boost::json::value(c.want));
  }
}

TEST(WarehouseFormat, FieldListSkipsRepeatsAndLabelsUnknownFields) {
  // Four names give three columns: the second "sn" is dropped and the space before "name" and
  // "foo" is trimmed. "foo" has no known label, so its own name serves as one, and its cell is an
  // empty string although the row lacks the field.
  auto fields = ParseFieldList("sn,sn, name, foo");
  auto r = FormatDecodedSearch(Kind::Material, parse(R"({"list":[{"sn":"A"}]})"), fields, true);
  ASSERT_EQ(r.Columns.size(), 3u);
  EXPECT_EQ(r.Columns[0], (common::Column{"sn", "物料编号", "text", ""}));
  EXPECT_EQ(r.Columns[2], (common::Column{"foo", "foo", "text", ""}));
  EXPECT_EQ(r.Rows[0].at("foo"), "");
  ASSERT_TRUE(r.RawRows.has_value());
}

TEST(WarehouseFormat, ReplacementDetailIsFlattened) {
  auto d = FormatReplacementDetailResult(
      R"({"replacementVO":{"originalId":{"id":5,"sn":"A-1","name":"bolt"},"replaceId":{"id":6}}})",
      {});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->Columns.size(), 18u);
  // The nested originalId object is spread over three cells, its id replacing the object as the
  // text "5". replaceId has no name, so replaceName is empty rather than missing.
  EXPECT_EQ(d->Row.at("originalId"), "5");
  EXPECT_EQ(d->Row.at("originalSN"), "A-1");
  EXPECT_EQ(d->Row.at("originalName"), "bolt");
  EXPECT_EQ(d->Row.at("replaceName"), "");
}

TEST(WarehouseFormat, DetailOfTheWrongShapeFails) {
  struct Case {
    Kind kind;
    std::string raw;
    std::string want;
  };
  std::vector<Case> cases = {
      {Kind::Material, "[1]", "material not found in response"},
      {Kind::Bom, "null", "bom not found in response"},
      {Kind::Replacement, "3", "replacement not found in response"},
      {Kind::Replacement, R"({"id":4})", "replacementVO not found in response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    auto d = FormatDecodedDetail(c.kind, parse(c.raw), {});
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().message(), c.want);
  }
}

TEST(WarehouseFormValues, BuildFromDetailAndOverride) {
  auto metas =
      ParseMaterialFieldMetas(R"({"list":[{"fieldName":"sn","formType":"text","isSystem":1},)"
                              R"({"fieldName":"name","formType":"text","isSystem":true},)"
                              R"({"fieldName":"field_a","formType":"text","isSystem":0},)"
                              R"({"fieldName":"field_b","formType":"text","isSystem":"0"}]})");
  ASSERT_EQ(metas.size(), 4u);
  EXPECT_TRUE(metas[1].IsSystem);
  EXPECT_FALSE(metas[3].IsSystem);
  // System fields are read from the top level of the detail, custom ones from "attribute".
  auto detail = parse(R"({"sn":"A1","name":"x","attribute":{"field_a":null}})").as_object();
  auto entries = BuildFormValueListFromDetail(metas, detail);
  // A custom field present but null yields an entry; one that is absent yields none.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2], (FormValueEntry{"field_a", "text", 0, nullptr, 0}));

  // "name" already has an entry and is changed in place; "unit" has none, nor a meta, so it is
  // appended as a system text field.
  entries = ApplyQuickFlagOverrides(std::move(entries), metas, {{"name", "Y"}, {"unit", "台"}});
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].Value, "Y");
  EXPECT_EQ(entries[3], (FormValueEntry{"unit", "text", 1, "台", 0}));
  // Merging "sn" keeps its position but leaves isSystem at 0, though its meta says 1. "c" is new
  // and goes last, its value still a number.
  entries = MergeCustomFields(std::move(entries), parse(R"({"sn":"B2","c":1})").as_object());
  EXPECT_EQ(entries[0], (FormValueEntry{"sn", "text", 0, "B2", 0}));
  EXPECT_EQ(entries[4], (FormValueEntry{"c", "text", 0, 1, 0}));
  EXPECT_EQ(boost::json::serialize(boost::json::value_from(entries[0])),
            R"({"fieldName":"sn","formType":"text","isSystem":0,"value":"B2"})");
}

}  // namespace
}  // namespace qor::dataformat::warehouse
