/*
 * Tests the event commands that read: search, detail, type list and field list. Most cases are
 * rows of one table that EventServer runs, comparing the requests sent, the queries and bodies,
 * and both output streams with what the row expects. The two tests after it use a server of their
 * own, because their error output holds text that is matched in parts, and because paging needs an
 * answer that depends on the request. The constants at the top are the service's default data, and
 * the expected outputs are derived from them.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cmd/event/event_service.h"
#include "text/json.h"

namespace qor::cmd::event {
namespace {

using namespace testing;

// Keys in ascending order, as the raw output writes them.
const std::string kList = R"({"list":[{"attribute":{"field_a":"A1"},"eventNo":"E-1","isPaused":0,)"
                          R"("state":"created"}],"pageNum":1,"pageSize":10,"pages":1,"total":1})";
// It has a template id, so a formatted detail can load the fields of its own type, and no
// attribute, so field_a comes out as "" there.
const std::string kEvent = R"({"event":{"eventNo":"E-1","state":"paused","templateId":"T1"}})";
// Answers are chosen by path and not by query, so the event form and the receipt form both get
// this definition. When both are loaded, the formatted detail shows field_a with the source
// "receipt".
const std::string kFieldA = R"([{"displayName":"甲","fieldName":"field_a","orderId":5}])";
// T1 has the members the view shows, T2 lacks several of them (enabled becomes null and modifyTime
// ""), and T3 stands in a list that the formatted rows leave out.
const std::string kTypes =
    R"({"writeList":[{"id":"T1","name":"报修","enabled":1,"modifyUserName":"王",)"
    R"("modifyTime":"2024-03-05T08:09:10"}],"readList":[{"id":"T2","name":"咨询"}],)"
    R"("notEnableList":[{"id":"T3","name":"停用"}]})";

// EventServer installs these again before each case, so an answer that one case replaces does not
// reach the next.
std::map<std::string, std::string> defaults() {
  return {{kSearchPath, Envelope(kList)},
          {kDetailPath, Envelope(kEvent)},
          {kFieldsPath, Envelope(kFieldA)},
          {kTypesPath, Envelope(kTypes)}};
}

TEST(EventReadCommands, RequestsAndOutput) {
  EventServer server(defaults());
  // Without a type the templateId parameter is still sent, with an empty value.
  const std::string fieldsQuery = "isFromSetting=false&tableName=event&templateId=";
  const std::string t1Fields = "isFromSetting=false&tableName=event&templateId=T1";
  // Rows fill Case by position: name, args, answers, paths, bodies, output, error prefix, format,
  // standard error, queries. Bodies and queries are kept by path, so of two calls to one path the
  // last counts: with typeId T9 given, kFieldsPath is called twice and the query checked is that
  // of event_receipt. Formatted output translates the state, "created" to 待分配 and "paused" to 暂停中.
  // Table columns are sized by display width: the four characters of 事件编号 take 8 cells, so with a
  // blank on either side the border has 10 dashes.
  std::vector<Case> cases = {
      {"a search without flags",
       {"event", "search"},
       {},
       {kSearchPath},
       {{kSearchPath, R"({"pageNum":1,"pageSize":10})"}},
       kList + "\n",
       "",
       "raw",
       "",
       {{kSearchPath, "isOrderList=false"}}},
      {"the quick flags and the order-list query",
       {"event", "search", "--keyword", "王", "--template-id", "T1", "--state", "created", "--page",
        "2", "--page-size", "5", "--is-order-list", "true"},
       {},
       {kSearchPath},
       {{kSearchPath,
         R"({"keyword":"王","pageNum":2,"pageSize":5,"state":"created","templateId":"T1"})"}},
       kList + "\n",
       "",
       "raw",
       "",
       {{kSearchPath, "isOrderList=true"}}},
      {"an empty order-list flag sends false",
       {"event", "search", "--is-order-list", ""},
       {},
       {kSearchPath},
       {},
       kList + "\n",
       "",
       "raw",
       "",
       {{kSearchPath, "isOrderList=false"}}},
      {"formatted without a type: the event form's fields only",
       {"event", "search", "--format-data", "--fields", "eventNo,state,field_a"},
       {},
       {kSearchPath, kFieldsPath},
       {},
       R"({"page":{"page":1,"pageSize":10,"totalElements":1,"totalPages":1},"columns":[)"
       R"({"field":"eventNo","label":"事件编号","formType":"text","source":"system"},)"
       R"({"field":"state","label":"事件状态","formType":"text","source":"system"},)"
       R"({"field":"field_a","label":"甲","formType":"text","source":"event"}],)"
       R"("rows":[{"eventNo":"E-1","field_a":"A1","state":"待分配"}]})"
       "\n",
       "",
       "raw",
       "",
       {{kFieldsPath, fieldsQuery}}},
      {"the type of a given body loads the receipt form's fields too",
       {"event", "search", "--data", R"({"templateId":"T1","typeId":"T9","pageNum":3})", "--fields",
        "eventNo"},
       {},
       {kSearchPath, kFieldsPath, kFieldsPath},
       {{kSearchPath, R"({"templateId":"T1","typeId":"T9","pageNum":3})"}},
       "+----------+\n| 事件编号 |\n+----------+\n| E-1      |\n+----------+\n",
       "",
       "table",
       "",
       {{kFieldsPath, "isFromSetting=false&tableName=event_receipt&templateId=T1"}}},
      {"detail needs an id", {"event", "detail"}, {}, {}, {}, "", "--id is required"},
      {"detail as it came",
       {"event", "detail", "--id", "E 1"},
       {},
       {kDetailPath},
       {},
       kEvent + "\n",
       "",
       "raw",
       "",
       {{kDetailPath, "eventId=E+1"}}},
      {"detail formatted with its own type's fields",
       {"event", "detail", "--id", "E1", "--format-data", "--fields", "eventNo,state,field_a"},
       {},
       {kDetailPath, kFieldsPath, kFieldsPath},
       {},
       R"({"columns":[{"field":"eventNo","label":"事件编号","formType":"text","source":"system"},)"
       R"({"field":"state","label":"事件状态","formType":"text","source":"system"},)"
       R"({"field":"field_a","label":"甲","formType":"text","source":"receipt"}],)"
       R"("row":{"eventNo":"E-1","field_a":"","state":"暂停中"}})"
       "\n"},
      {"a detail without an event",
       {"event", "detail", "--id", "E1", "--format-data"},
       {{kDetailPath, Envelope(R"({"initJson":{"task":{}}})")}},
       {kDetailPath, kFieldsPath},
       {},
       "",
       "event not found in response"},
      {"type rows from the write and read lists only",
       {"event", "type", "list", "--format-data"},
       {},
       {kTypesPath},
       {},
       R"([{"enabled":1,"id":"T1","listType":"writeList","modifyTime":"2024-03-05 08:09:10",)"
       R"("modifyUserName":"王","name":"报修"},{"enabled":null,"id":"T2","listType":"readList",)"
       R"("modifyTime":"","modifyUserName":null,"name":"咨询"}])"
       "\n"},
      {"one type list as it came",
       {"event", "type", "list", "--list-type", "readList"},
       {},
       {kTypesPath},
       {},
       R"([{"id":"T2","name":"咨询"}])"
       "\n"},
      {"type rows of a list the view does not show",
       {"event", "type", "list", "--list-type", "notEnableList"},
       {},
       {kTypesPath},
       {},
       "(empty)\n",
       "",
       "table"},
      {"field list without flags",
       {"event", "field", "list"},
       {},
       {kFieldsPath},
       {},
       kFieldA + "\n",
       "",
       "raw",
       "",
       {{kFieldsPath, fieldsQuery}}},
      {"field list of a receipt form",
       {"event", "field", "list", "--type-id", "T1", "--table-name", "event_receipt"},
       {},
       {kFieldsPath},
       {},
       kFieldA + "\n",
       "",
       "raw",
       "",
       {{kFieldsPath, "isFromSetting=false&tableName=event_receipt&templateId=T1"}}},
      {"a blank table name asks for the event form",
       {"event", "field", "list", "--type-id", "T1", "--table-name", " "},
       {},
       {kFieldsPath},
       {},
       kFieldA + "\n",
       "",
       "raw",
       "",
       {{kFieldsPath, t1Fields}}},
  };
  server.Run(cases);
}

// A field-definition call that fails warns on standard error, and the view falls back to the
// default columns.
TEST(EventReadCommands, FailedDefinitionsFallBackToTheDefaultColumns) {
  test::TestServer server;
  server.Reply("POST", kSearchPath, 200, Envelope(kList));
  // This one answer serves both definition calls, so the event form and the receipt form both fail
  // and two warnings are due.
  server.Reply("GET", kFieldsPath, 500, R"({"message":"down"})");
  qor::testing::SignedInHome home(server.BaseURL());
  auto r =
      qor::testing::RunCLI({"event", "search", "--template-id", "T1", "-o", "table"}, home.Env());
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind from position 0 tests for a prefix: the event warning must come first. The leading
  // newline in the next search ties the receipt warning to the start of a line.
  EXPECT_EQ(r.err.rfind("⚠ 字段元数据加载失败（event），输出退化为默认列: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\n⚠ 字段元数据加载失败（event_receipt），输出退化为默认列: "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("| 事件编号 | 事件类型 | 事件状态 | 客户名称 |"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("| 最近更新 |"), std::string::npos) << r.out;
}

// --all pages by "pageNum" with 50 a page, sends the order-list query on every page, reports
// progress on standard error and prints one gathered page.
TEST(EventReadCommands, AllPages) {
  test::TestServer server;
  server.On("POST", kSearchPath, [](const httplib::Request& req, httplib::Response& res) {
    auto body = text::ParseJSON(req.body);
    std::int64_t page = body->at("pageNum").as_int64();
    // Page 1 is full with 50 rows and page 2 is short with 10, which together make the total of
    // 60.
    boost::json::array list;
    for (int i = 0; i < (page == 1 ? 50 : 10); ++i)
      list.push_back(boost::json::object{{"eventNo", fmt::format("E{}-{}", page, i)}});
    boost::json::object data{{"list", std::move(list)}, {"total", 60}};
    res.set_content(Envelope(boost::json::serialize(data)), "application/json");
  });
  qor::testing::SignedInHome home(server.BaseURL());
  auto r = qor::testing::RunCLI({"event", "search", "--all", "--state", "created", "-o", "raw"},
                                home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  auto journal = server.Journal();
  // The gathering must stop after the short page, without a third request. ASSERT ends the test
  // here on another count, before journal is indexed.
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].body, R"({"pageNum":1,"pageSize":50,"state":"created"})");
  EXPECT_EQ(journal[1].body, R"({"pageNum":2,"pageSize":50,"state":"created"})");
  for (const auto& req : journal)
    EXPECT_EQ(req.query, "isOrderList=false");
  EXPECT_NE(r.err.find(R"("op_id":"fetch-all-events")"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("获取所有事件"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("已获取第 2 页，共 60 条记录"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("获取完成，共 60 条记录"), std::string::npos) << r.err;
  auto out = text::ParseJSON(r.out);
  ASSERT_TRUE(out && out->is_object()) << r.out;
  EXPECT_EQ(out->at("list").as_array().size(), 60u);
  // Rows are numbered from 0, so E2-9 is the tenth row of page 2; finding it last shows that the
  // pages were joined in order.
  EXPECT_EQ(out->at("list").as_array().back().at("eventNo"), "E2-9");
  EXPECT_EQ(out->at("total"), 60);
  // The gathered result describes itself as one page: pageSize is 60, the number of rows printed,
  // and not the 50 asked for in each request.
  EXPECT_EQ(out->at("pages"), 1);
  EXPECT_EQ(out->at("pageNum"), 1);
  EXPECT_EQ(out->at("pageSize"), 60);
}

}  // namespace
}  // namespace qor::cmd::event
