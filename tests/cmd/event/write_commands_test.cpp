/*
 * Tests the two event commands that write. Creation builds a body from flags or takes a given one
 * and posts it; an update by flags first fetches the stored event through the edit form, lays the
 * flags over it and sends the whole record back, while an update with a given body skips the
 * fetch. The tables run through EventServer, which compares requests, bodies and both output
 * streams. Expected update bodies come from updateBody, which starts from the form kStored takes
 * when sent. A last test pins down which event id an update uses.
 */
#include <gtest/gtest.h>

#include "cmd/event/event_service.h"

namespace qor::cmd::event {
namespace {

using namespace testing;

// The answers of the two writes are the service's whole response objects (no envelope); keys in
// ascending order, as the raw output writes them.
const std::string kCreated =
    R"({"data":"/event/view/E2","message":"success","status":0,"succ":true,"success":true})";
// The two commands read this answer differently: creation counts it as done, with a note that the
// assignment did not complete, and an update counts it as a failure.
const std::string kPending =
    R"({"data":{"eventId":"E1"},"errorCode":10003,"message":"needwait","succ":false})";
const std::string kUpdated =
    R"({"data":"/event/view/EV1","message":"success","status":0,"succ":true,"success":true})";

// A stored event as the edit form holds it: a customer id kept as a number (beyond 2^53), a
// phone number, no e-mail, sub-forms that are no list, no end time.
const std::string kStored =
    R"({"id":"EV1","eventNo":"EV00000001","templateId":"T1","cusId":12345678901234567,)"
    R"("cusName":"客户","lmId":"L1","lmName":"王磊","lmPhone":13800138000,)"
    R"("cusAddress":{"id":"A1","province":"上海市","dist":"浦东新区","address":"张江路"},)"
    R"("products":[{"id":"P1"}],"subForms":"none","setLabel":null,"changeLabel":["c"],)"
    R"("timeZone":"Asia/Shanghai","planStartTime":1717207200000,"inApprove":0,"level":"medium",)"
    R"("attribute":{"field_a":"1","level":"medium"}})";

std::string editInfo(const std::string& event) {
  // The event is spliced in as JSON text and not as a string, so a case can pass an object with
  // wrong or absent members.
  return Envelope(R"({"workEvent":)" + event + R"(,"fields":[]})");
}

// The update body of kStored with some members replaced (their JSON text, by key).
std::string updateBody(std::map<std::string, std::string> change) {
  // These are the members as they are sent, not as stored: cusId and lmPhone turn from numbers
  // into text, the absent lmEmail becomes "", the absent planEndTime becomes null, subForms "none"
  // becomes [], and deleteFiles is added. eventNo, templateId and inApprove are not sent. Keeping
  // cusId exact matters: read as a double, 12345678901234567 would become 12345678901234568. The
  // map also sorts the keys, which gives the ascending order that the exact comparison of bodies
  // needs.
  std::map<std::string, std::string> members = {
      {"attribute", R"({"field_a":"1","level":"medium"})"},
      {"changeLabel", R"(["c"])"},
      {"cusAddress", R"({"address":"张江路","dist":"浦东新区","id":"A1","province":"上海市"})"},
      {"cusId", R"("12345678901234567")"},
      {"cusName", R"("客户")"},
      {"deleteFiles", "[]"},
      {"id", R"("EV1")"},
      {"level", R"("medium")"},
      {"lmEmail", R"("")"},
      {"lmId", R"("L1")"},
      {"lmName", R"("王磊")"},
      {"lmPhone", R"("13800138000")"},
      {"planEndTime", "null"},
      {"planStartTime", "1717207200000"},
      {"products", R"([{"id":"P1"}])"},
      {"setLabel", "null"},
      {"subForms", "[]"},
      {"timeZone", R"("Asia/Shanghai")"},
  };
  // Values are JSON text, so a string needs its own quotes: R"("M")" and not "M". A key outside
  // the table is added and not refused, so a misspelt one shows up as a body mismatch.
  for (auto& [k, v] : change)
    members[k] = v;
  std::string out = "{";
  for (const auto& [k, v] : members) {
    // At the first member out holds just the brace, so its size is 1 and no comma is written.
    if (out.size() > 1) out += ",";
    out += "\"" + k + "\":" + v;
  }
  return out + "}";
}

TEST(EventCreateSubmit, BodiesAndOutcomes) {
  // The creation answer is given bare, while the field definitions come in the envelope that the
  // read methods use. Just the --show-fields case asks for the definitions.
  EventServer server({{kCreatePath, kCreated},
                      {kFieldsPath, Envelope(R"([{"fieldName":"field_a","displayName":"甲"}])")}});
  // An empty path list means the input was refused before a request. With flags, --level goes into
  // attribute and beats a level in --custom-fields: "low" and "high" give "high". Plan times are
  // signed 64-bit numbers: -5 passes, a 20-digit number is out of range. The new id is the last
  // part of a path in data, or eventId from an object, or id when eventId is empty, which gives
  // E3. The preview prints field_a twice because both forms define it, and pads by characters: 甲
  // plus 49 blanks makes 50.
  std::vector<Case> cases = {
      {"template id missing calls nothing",
       {"event", "create", "submit", "--template-name", "N"},
       {},
       {},
       {},
       "",
       "--template-id is required (or use --data/--file)"},
      {"template name missing calls nothing",
       {"event", "create", "submit", "--template-id", "T"},
       {},
       {},
       {},
       "",
       "--template-name is required (or use --data/--file)"},
      {"the level goes into the attribute only; the id is the answer's path end",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N", "--level",
        "high"},
       {},
       {kCreatePath},
       {{kCreatePath,
         R"({"attribute":{"level":"high"},"products":[],"synergies":[],"templateId":"T",)"
         R"("templateName":"N"})"}},
       kCreated + "\n",
       "",
       "raw",
       "✓ Event created (id=E2)\n"},
      {"every quick flag in the flat body",
       {"event",
        "create",
        "submit",
        "--template-id",
        "T",
        "--template-name",
        "N",
        "--customer-id",
        "C1",
        "--customer-name",
        "客户",
        "--linkman-id",
        "L1",
        "--linkman-name",
        "王磊",
        "--linkman-phone",
        "138",
        "--linkman-email",
        "w@x.cn",
        "--district",
        "浦东新区",
        "--detail-address",
        "张江路",
        "--latitude",
        "31.2",
        "--executor-id",
        "U1",
        "--executor-name",
        "李",
        "--plan-start-time",
        "1717207200000",
        "--plan-end-time",
        "-5",
        "--custom-fields",
        R"({"field_a":[1],"level":"low"})",
        "--level",
        "high"},
       {},
       {kCreatePath},
       {{kCreatePath,
         R"({"attribute":{"field_a":[1],"level":"high"},)"
         R"("cusAddress":{"address":"张江路","dist":"浦东新区","latitude":"31.2"},"cusId":"C1",)"
         R"("cusName":"客户","executorId":"U1","executorName":"李","lmEmail":"w@x.cn",)"
         R"("lmId":"L1","lmName":"王磊","lmPhone":"138","planEndTime":-5,)"
         R"("planStartTime":1717207200000,"products":[],"synergies":[],"templateId":"T",)"
         R"("templateName":"N"})"}},
       kCreated + "\n",
       "",
       "raw",
       "✓ Event created (id=E2)\n"},
      {"a plan time that is no epoch number",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N",
        "--plan-start-time", "2024-01-01"},
       {},
       {},
       {},
       "",
       R"(invalid --plan-start-time (must be millisecond epoch): parsing "2024-01-01": invalid syntax)"},
      {"a plan end time beyond 64 bits",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N",
        "--plan-end-time", "99999999999999999999"},
       {},
       {},
       {},
       "",
       "invalid --plan-end-time (must be millisecond epoch): parsing \"99999999999999999999\": "
       "value out of range"},
      {"custom fields that are no object",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N",
        "--custom-fields", "[1]"},
       {},
       {},
       {},
       "",
       "invalid --custom-fields JSON: not a JSON object"},
      {"a given body gets an attribute",
       {"event", "create", "submit", "--data", R"({"templateId":"T","cusId":7})"},
       {},
       {kCreatePath},
       {{kCreatePath, R"({"attribute":{},"cusId":7,"templateId":"T"})"}},
       kCreated + "\n",
       "",
       "raw",
       "✓ Event created (id=E2)\n"},
      {"a given body that is no object",
       {"event", "create", "submit", "--data", "[]"},
       {},
       {},
       {},
       "",
       "parse request body: not a JSON object"},
      {"the assignment awaits approval: created all the same",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N", "--executor-id",
        "U9"},
       {{kCreatePath, kPending}},
       {kCreatePath},
       {},
       kPending + "\n",
       "",
       "raw",
       "✓ Event created (id=E1), but assignment did not complete: needwait\n"},
      {"an approval configuration failure without an id",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N"},
       {{kCreatePath, R"({"data":null,"message":"获取高级审批配置失败","success":false})"}},
       {kCreatePath},
       {},
       R"({"data":null,"message":"获取高级审批配置失败","success":false})"
       "\n",
       "",
       "raw",
       "✓ Event created, but assignment did not complete: 获取高级审批配置失败\n"},
      {"a failed creation prints nothing",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N"},
       {{kCreatePath, R"({"succ":false,"status":1,"message":"x"})"}},
       {kCreatePath},
       {},
       "",
       "event creation failed: x"},
      {"status 0 and a data object",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N"},
       {{kCreatePath, R"({"data":{"eventId":"","id":"E3"},"status":"0"})"}},
       {kCreatePath},
       {},
       R"({"data":{"eventId":"","id":"E3"},"status":"0"})"
       "\n",
       "",
       "raw",
       "✓ Event created (id=E3)\n"},
      // The client refuses an answer that is no JSON before it is read.
      {"an answer that is no JSON",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N"},
       {{kCreatePath, "<html>"}},
       {kCreatePath},
       {},
       "",
       "decode response: "},
      {"an answer that is no object",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N"},
       {{kCreatePath, "[1]"}},
       {kCreatePath},
       {},
       "",
       "unexpected response format"},
      {"a refused call",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N"},
       {{kCreatePath, "HTTP 500"}},
       {kCreatePath},
       {},
       "",
       "http 500: "},
      {"the field preview, then the creation",
       {"event", "create", "submit", "--template-id", "T", "--template-name", "N", "--show-fields"},
       {},
       {kFieldsPath, kFieldsPath, kCreatePath},
       {},
       kCreated + "\n",
       "",
       "raw",
       "📋 Event Fields for template 'T':\n" + std::string("Field Name") + std::string(20, ' ') +
           " | Description" + std::string(39, ' ') + " | System\n" + std::string(102, '-') +
           "\nfield_a" + std::string(23, ' ') + " | 甲" + std::string(49, ' ') + " | No\nfield_a" +
           std::string(23, ' ') + " | 甲" + std::string(49, ' ') + " | No\n\n" +
           "✓ Event created (id=E2)\n"},
  };
  // The cases share one server, and each looks just at the journal entries added since it began.
  // An error text in a row is a prefix of the message, so "http 500: " leaves the rest open.
  server.Run(cases);
}

TEST(EventUpdateSubmit, FetchThenSendEveryStoredField) {
  // By default the fetch returns kStored and the update succeeds, so a row replaces an answer just
  // where the stored event or the outcome has to differ.
  EventServer server({{kEditInfoPath, editInfo(kStored)}, {kUpdatePath, kUpdated}});
  // This goes to standard error before the fetch, so it is also expected when the fetch fails or
  // its answer is refused.
  const std::string fetching = "⏳ Fetching current event state...\n";
  // Written before the update is sent: a refused update shows it without the success line, and an
  // event in approval does not get this far.
  const std::string updating = "✓ Updating event...\n";
  // It leaves out the fetching line, so the case with a given body, which fetches nothing, can use
  // it as it is.
  const std::string updatedStatus = updating + "✓ Event updated (id=EV1)\n";
  const std::string updated = kUpdated + "\n";
  // Unlike creation, flag values are checked after the fetch, so a bad plan time still shows one
  // request, though no update. Levels also differ: with a custom level "L" and --level "M",
  // attribute gets "L" and the top level "M"; a custom level alone sets both. Address flags change
  // single members: dist and id are replaced, city is added, province and address stay. Stored
  // members of the wrong type are replaced by empty ones, such as products "x" by []. inApprove
  // blocks the update as the text "1", while the number 0 lets it pass.
  std::vector<Case> cases = {
      {"event id missing calls nothing",
       {"event", "update", "submit", "--level", "high"},
       {},
       {},
       {},
       "",
       "--event-id is required (or use --data/--file)"},
      {"one flag changes one field; a numeric customer id is kept as its text",
       {"event", "update", "submit", "--event-id", "EV1", "--customer-name", "新客户"},
       {},
       {kEditInfoPath, kUpdatePath},
       {{kUpdatePath, updateBody({{"cusName", R"("新客户")"}})}},
       updated,
       "",
       "raw",
       fetching + updatedStatus,
       {{kEditInfoPath, "eventId=EV1"}}},
      {"custom fields merge into the attribute; --level wins at the top level",
       {"event", "update", "submit", "--event-id", "EV1", "--custom-fields",
        R"({"level":"L","f1":1})", "--level", "M"},
       {},
       {kEditInfoPath, kUpdatePath},
       {{kUpdatePath, updateBody({{"attribute", R"({"f1":1,"field_a":"1","level":"L"})"},
                                  {"level", R"("M")"}})}},
       updated,
       "",
       "raw",
       fetching + updatedStatus},
      {"a custom level alone sets the top level too",
       {"event", "update", "submit", "--event-id", "EV1", "--custom-fields", R"({"level":"L"})"},
       {},
       {kEditInfoPath, kUpdatePath},
       {{kUpdatePath,
         updateBody({{"attribute", R"({"field_a":"1","level":"L"})"}, {"level", R"("L")"}})}},
       updated,
       "",
       "raw",
       fetching + updatedStatus},
      {"address, contact and plan flags laid over the stored ones",
       {"event", "update", "submit", "--event-id", "EV1", "--city", "上海市", "--district",
        "徐汇区", "--address-id", "A2", "--linkman-phone", "139", "--plan-end-time",
        "1717214400000"},
       {},
       {kEditInfoPath, kUpdatePath},
       {{kUpdatePath,
         updateBody(
             {{"cusAddress", R"({"address":"张江路","city":"上海市","dist":"徐汇区","id":"A2",)"
                             R"("province":"上海市"})"},
              {"lmPhone", R"("139")"},
              {"planEndTime", "1717214400000"}})}},
       updated,
       "",
       "raw",
       fetching + updatedStatus},
      {"a stored event without an id takes the given one",
       {"event", "update", "submit", "--event-id", "EV1"},
       {{kEditInfoPath, editInfo(R"({"cusId":"C1","products":"x","attribute":[1]})")}},
       {kEditInfoPath, kUpdatePath},
       {{kUpdatePath,
         R"({"attribute":{},"changeLabel":null,"cusAddress":{},"cusId":"C1","cusName":"",)"
         R"("deleteFiles":[],"id":"EV1","level":"","lmEmail":"","lmId":"","lmName":"",)"
         R"("lmPhone":"","planEndTime":null,"planStartTime":null,"products":[],)"
         R"("setLabel":null,"subForms":[],"timeZone":null})"}},
       updated,
       "",
       "raw",
       fetching + updatedStatus},
      {"an event in approval is refused before sending",
       {"event", "update", "submit", "--event-id", "EV1", "--level", "high"},
       {{kEditInfoPath, editInfo(R"({"id":"EV1","inApprove":"1"})")}},
       {kEditInfoPath},
       {},
       "",
       "event is currently in approval and cannot be modified (审批中事件无法修改)",
       "raw",
       fetching},
      {"a plan time that is no epoch number",
       {"event", "update", "submit", "--event-id", "EV1", "--plan-start-time", "2024-01-01"},
       {},
       {kEditInfoPath},
       {},
       "",
       R"(invalid --plan-start-time (must be millisecond epoch): parsing "2024-01-01": invalid syntax)",
       "raw",
       fetching},
      {"invalid custom fields",
       {"event", "update", "submit", "--event-id", "EV1", "--custom-fields", "{"},
       {},
       {kEditInfoPath},
       {},
       "",
       "invalid --custom-fields JSON: ",
       "raw",
       fetching},
      {"a failed fetch sends nothing",
       {"event", "update", "submit", "--event-id", "EV1", "--level", "high"},
       {{kEditInfoPath, "HTTP 502"}},
       {kEditInfoPath},
       {},
       "",
       "fetch event for edit: ",
       "raw",
       fetching},
      {"an edit form without the event",
       {"event", "update", "submit", "--event-id", "EV1", "--level", "high"},
       {{kEditInfoPath, Envelope(R"({"fields":[]})")}},
       {kEditInfoPath},
       {},
       "",
       "missing workEvent in edit-info response",
       "raw",
       fetching},
      {"an edit form that is no object",
       {"event", "update", "submit", "--event-id", "EV1", "--level", "high"},
       {{kEditInfoPath, Envelope(R"("x")")}},
       {kEditInfoPath},
       {},
       "",
       "unexpected edit-info response format: not a JSON object",
       "raw",
       fetching},
      {"a given body gets the id and an attribute, without a fetch",
       {"event", "update", "submit", "--data", R"({"cusName":"x","id":"OLD"})", "--event-id",
        "EV1"},
       {},
       {kUpdatePath},
       {{kUpdatePath, R"({"attribute":{},"cusName":"x","id":"EV1"})"}},
       updated,
       "",
       "raw",
       updatedStatus},
      {"the service refuses the update",
       {"event", "update", "submit", "--event-id", "EV1"},
       {{kUpdatePath, R"({"message":"审批中事件无法修改","status":1,"succ":false})"}},
       {kEditInfoPath, kUpdatePath},
       {},
       "",
       "event update failed: 审批中事件无法修改",
       "raw",
       fetching + updating},
      {"a pending answer is a failed update",
       {"event", "update", "submit", "--event-id", "EV1"},
       {{kUpdatePath, kPending}},
       {kEditInfoPath, kUpdatePath},
       {},
       "",
       "event update failed: needwait",
       "raw",
       fetching + updating},
  };
  // Bodies are compared as text, so a changed key order or a number sent in place of a string
  // fails a case, even where the meaning is the same.
  server.Run(cases);
}

// The update overwrites the event it names with what it is sent: it names the event the user
// gave, never another id that the fetched record holds.
TEST(EventUpdateSubmit, UpdatesTheNamedEventWhateverTheFetchedRecordSays) {
  test::TestServer server;
  qor::testing::SignedInHome home(server.BaseURL());
  // The fetch for A answers with a record whose id is B. If the fetched id were sent, the values
  // meant for A would overwrite B. The record also has few members, so the body below shows what
  // stands in for the absent ones.
  server.Reply("GET", kEditInfoPath, 200,
               editInfo(R"({"id":"B","cusId":"C1","cusName":"客户","level":"low"})"));
  server.Reply("POST", kUpdatePath, 200, kUpdated);
  auto r = qor::testing::RunCLI({"event", "update", "submit", "--event-id", "A", "--level", "high"},
                                home.Env());
  // A failed run may have sent fewer requests, so the test ends here with the error text and does
  // not go on to the journal.
  ASSERT_EQ(r.status, 0) << r.err;
  auto journal = server.Journal();
  // Exactly one fetch and one update are expected; the lines below rely on both entries being
  // there and in that order.
  ASSERT_EQ(journal.size(), 2u);
  // The fetch, too, must ask for the id the user gave.
  EXPECT_EQ(journal[0].query, "eventId=A");
  ASSERT_EQ(journal[1].path, kUpdatePath);
  // The id is A and not B, and cusId and cusName are carried over from the fetched record. --level
  // replaces "low" at the top level and leaves attribute empty, since the flag is not copied there
  // in an update. Absent texts become "", absent lists [], and absent times and labels null.
  EXPECT_EQ(journal[1].body,
            R"({"attribute":{},"changeLabel":null,"cusAddress":{},"cusId":"C1","cusName":"客户",)"
            R"("deleteFiles":[],"id":"A","level":"high","lmEmail":"","lmId":"","lmName":"",)"
            R"("lmPhone":"","planEndTime":null,"planStartTime":null,"products":[],)"
            R"("setLabel":null,"subForms":[],"timeZone":null})");
}

}  // namespace
}  // namespace qor::cmd::event
