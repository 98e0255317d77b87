// Service events: types, search, detail, edit info and the unwrapped create and update calls.
#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/modules/modules.h"
#include "sandbox/names.h"
#include "sandbox/paging.h"
#include "sandbox/typed_records.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// States an event can be drawn in, with their weights. Generate, Matches and Create use the same
// spellings, so renaming a state here needs the same change there.
constexpr Weighted kStates[] = {{"created", 15},      {"allocated", 15},  {"processing", 20},
                                {"finished", 25},     {"closed", 8},      {"offed", 5},
                                {"convert2Task", 10}, {"allFinished", 2}, {"exception", 3}};

// Gives the position of a live event, or nothing, which Detail and EditInfo turn into a 404 and
// Update into a refusal.
std::optional<std::size_t> FindEvent(const Dataset& d, std::string_view id) {
  return d.FindLive(d.events, kSaltEvent, id);
}

// DrawCore, Generate and Create all work from this one table, so a cheap draw, a full rendering
// and a new row start from the same types, salt and states.
constexpr TypedTable kTable{&Dataset::events, &Dataset::eventTypes, kSaltEvent, "eventNo", EventNo,
                            kStates};

// Draws type and state without rendering the record, which lets Matches filter by them cheaply.
TypedCore DrawCore(const Dataset& d, const Row& row) {
  return DrawTypedCore(d, kTable, row);
}

json::object AddressObject(const CustomerBrief& c) {
  json::object a = c.address;
  a["country"] = "中国";
  return a;
}

json::object Generate(const Dataset& d, std::size_t i) {
  return RenderTyped(d, kTable, i, [&](json::object& e, TypedCore& core) {
    // r refers to the core's own stream, so the order of the draws below is part of the data:
    // adding, dropping or moving one shifts the values drawn after it.
    Rng& r = core.rest;
    const RecordType& type = *core.type;
    std::string_view state = core.state;
    // Every state but "created" counts as assigned, so "offed" and "exception" events carry an
    // executor too.
    bool assigned = state != "created";
    // "closed" is not among these, so a closed event gets no completion time, degree or
    // evaluation.
    bool done = state == "finished" || state == "allFinished" || state == "convert2Task";
    e["templateId"] = type.id;
    e["templateName"] = type.name;
    e["state"] = state;
    // The chance is drawn only for a processing event, so that state uses one draw more than the
    // others.
    e["isPaused"] = state == "processing" && r.Chance(10) ? 1 : 0;
    if (core.customer) {
      CustomerBrief c = BriefOfCustomer(d, *core.customer);
      e["cusId"] = c.id;
      e["cusName"] = c.name;
      e["cusAddress"] = AddressObject(c);
      e["lmId"] = c.linkmanId;
      e["lmName"] = c.linkmanName;
      e["lmPhone"] = c.linkmanPhone;
      e["lmEmail"] = c.linkmanEmail;
    }
    const User& executor = d.users[core.executor];
    if (assigned) {
      e["executorId"] = executor.id;
      e["executorName"] = executor.name;
      // Times are in milliseconds: allotted 5 minutes and started 15 minutes after creation. The
      // accept duration below is a draw of its own, not the difference of these.
      e["allotTime"] = core.createTime + 300000;
      e["startTime"] = core.createTime + 900000;
      e["acceptUsedTimeStr"] = fmt::format("{}分钟", r.Between(1, 59));
    }
    e["createUser"] = UserRef(d.users[0]);
    e["createUserName"] = d.users[0].name;
    e["createTime"] = core.createTime;
    // The draw is a number of hours: a 2 puts the planned start 7200000 ms after creation.
    std::int64_t planStart = core.createTime + r.Between(1, 48) * 3600000;
    e["planStartTime"] = planStart;
    e["planEndTime"] = planStart + r.Between(1, 6) * 3600000;
    // Provisional: a done event replaces this below, so that its last update falls after its
    // completion.
    std::int64_t updated = core.createTime + r.Between(60, 86400) * 1000;
    json::array products;
    // The test for a non-empty product set comes first, so Below is not called with 0. Only the
    // seeded count is used, so products created later do not change existing events.
    if (auto np = static_cast<std::uint64_t>(d.seeded().products); np > 0 && r.Chance(60)) {
      products.push_back(ProductRef(d, r.Below(np)));
    }
    e["products"] = std::move(products);
    json::array tasks;
    if (state == "convert2Task" || state == "allFinished") {
      if (auto t = PickSeeded(r, d.seeded().tasks)) {
        tasks.push_back(json::object{{"id", d.UUIDFor(kSaltTask, *t)}, {"taskNo", TaskNo(d, *t)}});
      }
    }
    // Derived from the list and not from the state: when no seeded task could be picked, even a
    // "convert2Task" event shows 0.
    e["isTransferToTask"] = tasks.empty() ? 0 : 1;
    e["tasks"] = std::move(tasks);
    e["source"] = r.Pick(std::array{"电话报修", "微信", "客户自助", "手动创建"});
    e["synergies"] = json::array();
    e["inApprove"] = r.Chance(6) ? 1 : 0;
    e["onceRollback"] = r.Chance(8) ? 1 : 0;
    e["onceTransferred"] = r.Chance(8) ? 1 : 0;
    if (done) {
      // Counted from the planned start, not the planned end: with a six-hour plan and a draw of 1,
      // the event completes five hours before its planned end.
      std::int64_t complete = planStart + r.Between(1, 24) * 3600000;
      e["completeTime"] = complete;
      e["workUsedTimeStr"] = fmt::format("{}小时{}分钟", r.Between(0, 5), r.Between(0, 59));
      e["finishUsedTimeStr"] = fmt::format("{}小时", r.Between(1, 48));
      e["degree"] = r.Pick(names::kDegrees);
      bool evaluated = r.Chance(50);
      e["isEvaluate"] = evaluated ? 1 : 0;
      if (evaluated) {
        e["evaluateTime"] = complete + 86400000;
        e["evaluate"] =
            json::object{{"tagEvaluates", json::array{json::string(r.Pick(names::kTags))}}};
      }
      e["reviewerState"] = r.Chance(50) ? 1 : 0;
      e["suggestion"] = "希望<br>下次提前电话联系";
      // One minute after completion, in place of the earlier draw.
      updated = complete + 60000;
    }
    e["updateTime"] = updated;
    std::string_view level = r.Pick(names::kLevels);
    e["level"] = level;
    e["timeZone"] = "Asia/Shanghai";
    e["setLabel"] = json::array();
    e["changeLabel"] = json::array();
    e["subForms"] = json::array();
    e["deleteFiles"] = json::array();
    json::object attr = FieldValues(r, type.fields, d);
    // Written after the field values, so the attribute's level equals the top-level one whatever
    // the fields produced.
    attr["level"] = level;
    e["attribute"] = std::move(attr);
    // Events taken over from the former system keep the customer's legacy number as their
    // customer id: a number, not a text (drawn last, so the other values stay as they were).
    if (core.customer && r.Chance(20)) {
      // Replaces the text id set above. For customer 0 this is 9007199254740993, one more than 2
      // to the power 53, which a double cannot hold exactly; clients have to read it as a 64-bit
      // integer.
      e["cusId"] = static_cast<std::int64_t>(9007199254740993 + *core.customer);
    }
  });
}

// An empty text or a false flag means that the criterion is not applied.
struct Filter {
  std::string keyword, templateId, state;
  bool orderList = false;
};

// Goes from cheap to costly: no criteria accepts at once, an unpatched row without a keyword needs
// only its core, and the rest is rendered in full.
bool Matches(const Dataset& d, std::size_t i, const Filter& f) {
  if (f.keyword.empty() && f.templateId.empty() && f.state.empty() && !f.orderList) return true;
  const Row& row = d.events[i];
  // A patch can override the drawn state or type, so the shortcut is limited to unpatched rows. A
  // keyword needs rendered text. The tests here and after the rendering must stay the same.
  if (row.patch.empty() && f.keyword.empty()) {
    TypedCore core = DrawCore(d, row);
    if (!f.templateId.empty() && core.type->id != f.templateId) return false;
    if (!f.state.empty() && core.state != f.state) return false;
    if (f.orderList && core.state != "convert2Task" && core.state != "allFinished") return false;
    return true;
  }
  json::object e = Generate(d, i);
  std::string state = Text(e, "state");
  if (!f.templateId.empty() && Text(e, "templateId") != f.templateId) return false;
  if (!f.state.empty() && state != f.state) return false;
  if (f.orderList && state != "convert2Task" && state != "allFinished") return false;
  if (f.keyword.empty()) return true;
  // One matching field is enough.
  for (const char* k : {"eventNo", "cusName", "lmName", "lmPhone"}) {
    if (ContainsFold(Text(e, k), f.keyword)) return true;
  }
  return false;
}

// Collects matching positions in row order. Search and PageInfo both count through here, so their
// totals agree for the same call. The order flag comes from the query and only the exact text
// "true" sets it; the other criteria come from the body.
std::vector<std::size_t> Hits(Call& c) {
  Filter f{Text(c.body, "keyword"), Text(c.body, "templateId"), Text(c.body, "state"),
           c.Query("isOrderList") == "true"};
  std::vector<std::size_t> hits;
  for (std::size_t i = 0; i < c.data.events.size(); ++i) {
    if (Live(c.data.events, i) && Matches(c.data, i, f)) hits.push_back(i);
  }
  return hits;
}

Reply Search(Call& c) {
  PageCollector page(BodyPage(c.body));
  for (std::size_t i : Hits(c))
    page.Add([&] { return Generate(c.data, i); });
  return Ok(std::move(page).ListPage());
}

// Builds a normal page around an empty list and then drops the list, so the paging members are
// computed the same way as for a page with records.
Reply PageInfo(Call& c) {
  json::object o = ListPage(json::array(), Hits(c).size(), BodyPage(c.body));
  o.erase("list");
  return Ok(std::move(o));
}

Reply Detail(Call& c) {
  auto i = FindEvent(c.data, c.Query("eventId"));
  if (!i) return Failure(404, "事件不存在");
  return Ok(json::object{{"event", Generate(c.data, *i)}});
}

// Serves two cases: without an eventId it describes a blank event of the default type, otherwise
// it returns the stored event with its type's fields.
Reply EditInfo(Call& c) {
  std::string id = c.Query("eventId");
  if (id.empty()) {
    const RecordType* t = c.data.FindEventType(c.Query("defaultTypeId"));
    if (t == nullptr) return Failure(400, "事件类型不存在");
    return Ok(
        json::object{{"workEvent", json::object{{"templateId", t->id}, {"templateName", t->name}}},
                     {"fields", t->fields}});
  }
  auto i = FindEvent(c.data, id);
  if (!i) return Failure(404, "事件不存在");
  json::object e = Generate(c.data, *i);
  // The type is looked up before the record is moved into the reply. A type that cannot be found
  // yields an empty field list, not a failure.
  const RecordType* t = c.data.FindEventType(Text(e, "templateId"));
  return Ok(json::object{{"workEvent", std::move(e)},
                         {"fields", t != nullptr ? t->fields : json::array()}});
}

// Without a templateId the answer is the three contact fields common to events. An unknown type
// gives an empty list, where EditInfo would fail with 400. Any tableName other than
// "event_receipt" selects the ordinary fields.
Reply FieldList(Call& c) {
  std::string id = c.Query("templateId");
  if (id.empty()) {
    return Ok(json::array{FieldDef("cusName", "客户名称", "text", 10, true, true),
                          FieldDef("lmName", "联系人", "text", 20, true),
                          FieldDef("lmPhone", "联系电话", "phone", 30, true)});
  }
  const RecordType* t = c.data.FindEventType(id);
  if (t == nullptr) return Ok(json::array());
  return Ok(c.Query("tableName") == "event_receipt" ? t->receiptFields : t->fields);
}

Reply TypeList(Call& c) {
  json::array write, read;
  for (const auto& t : c.data.eventTypes) {
    read.push_back(TypeEntry(t));
    // A disabled type stays readable but cannot be chosen for writing: in dataset 'A' the third
    // seeded type appears in readList only.
    if (t.enabled) write.push_back(TypeEntry(t));
  }
  return Ok(json::object{{"writeList", std::move(write)}, {"readList", std::move(read)}});
}

// Event create and update answer in a shape of their own (their routes have no envelope):
// {"status", "succ", "success", "errorCode" (when not 0), "message", "data" (when not null)}.
Reply Answer(bool ok, std::string_view message, json::value data = nullptr,
             std::int64_t errorCode = 0) {
  // The status runs opposite to the flags: success is 0 with succ true, refusal is 1 with succ
  // false.
  json::object o{{"status", ok ? 0 : 1}, {"succ", ok}, {"success", ok}};
  if (errorCode != 0) o["errorCode"] = errorCode;
  o["message"] = message;
  if (!data.is_null()) o["data"] = std::move(data);
  return Bare(std::move(o));
}

Reply Refusal(std::string_view message) {
  return Answer(false, message);
}

// Copies the customer, contact, plan and attribute members of a create body into a patch.
void CopyMembers(const json::object& body, json::object& patch) {
  for (const char* k : {"cusId", "cusName", "lmId", "lmName", "lmPhone", "lmEmail", "cusAddress",
                        "planStartTime", "planEndTime", "products", "synergies", "subForms",
                        "setLabel", "changeLabel", "timeZone"}) {
    // A member that was not sent leaves the patch untouched, unlike in Update, where it is
    // cleared.
    if (const auto* v = body.if_contains(k)) patch[k] = *v;
  }
}

// Checks everything that can be refused outright before a row is appended, so those refusals leave
// the dataset unchanged.
Reply Create(Call& c) {
  const auto* body = c.body.if_object();
  if (body == nullptr) return Refusal("请求体必须是 JSON 对象");
  std::string templateId = Text(body->if_contains("templateId"));
  if (templateId.empty()) return Refusal("事件类型不能为空");
  const RecordType* type = c.data.FindEventType(templateId);
  if (type == nullptr) return Refusal("事件类型不存在");
  const User* executor = nullptr;
  if (auto eid = Text(body->if_contains("executorId")); !eid.empty()) {
    executor = c.data.FindUser(eid);
    if (executor == nullptr) return Refusal("负责人不存在");
  }
  // The position the row will take, read before the append. Id and number both derive from it:
  // with 10 rows, i is 10 and the number ends in 00000011.
  std::size_t i = c.data.events.size();
  Row row = CreatedRow(c.data, kTable, i, *type);
  auto& p = row.patch;
  std::int64_t now = c.data.Now();
  // Defaults go in before the body is copied, so posted products or synergies replace the empty
  // lists. The two flags are not among the copied members and stay 0.
  p["isPaused"] = 0;
  p["inApprove"] = 0;
  p["products"] = json::array();
  p["synergies"] = json::array();
  CopyMembers(*body, p);
  json::object attr;
  if (const auto* a = body->if_contains("attribute"); a != nullptr && a->is_object()) {
    attr = a->get_object();
  }
  // The level is taken from inside the attribute and must be read before attr is moved away below.
  p["level"] = Text(attr.if_contains("level"));
  p["attribute"] = std::move(attr);
  if (const User* u = c.data.FindUser(c.caller.userId)) {
    p["createUser"] = UserRef(*u);
    p["createUserName"] = u->name;
  }
  p["createTime"] = now;
  p["updateTime"] = now;
  // An executor who needs approval is not assigned yet: the event is stored as "created" without
  // executor members.
  bool pending = executor != nullptr && executor->needsApproval;
  if (executor != nullptr && !pending) {
    p["state"] = "allocated";
    p["executorId"] = executor->id;
    p["executorName"] = executor->name;
    p["allotTime"] = now;
  } else {
    p["state"] = "created";
  }
  c.data.events.push_back(std::move(row));
  json::object data{{"eventId", c.data.UUIDFor(kSaltEvent, i)}, {"eventNo", EventNo(c.data, i)}};
  // Reported as not successful although the row exists, so the data still carries its id and
  // number.
  if (pending) return Answer(false, "needwait: 分配给该负责人需要审批", std::move(data), 10003);
  return Answer(true, "success", std::move(data));
}

Reply Update(Call& c) {
  const auto* body = c.body.if_object();
  if (body == nullptr) return Refusal("请求体必须是 JSON 对象");
  std::string id = Text(body->if_contains("id"));
  auto i = FindEvent(c.data, id);
  if (!i) return Refusal("事件不存在");
  // Rendered because inApprove may come from the draw or from the patch; the copy serves only this
  // check.
  json::object current = Generate(c.data, *i);
  if (Integer(current, "inApprove").value_or(0) == 1) return Refusal("审批中事件无法修改");
  auto& p = c.data.events[*i].patch;
  // The update overwrites these members with what it is sent: a member left out is cleared.
  for (const char* k : {"cusId", "cusName", "lmId", "lmName", "lmPhone", "cusAddress",
                        "planStartTime", "planEndTime"}) {
    const auto* v = body->if_contains(k);
    p[k] = v != nullptr ? *v : json::value();
  }
  for (const char* k : {"products", "subForms", "setLabel", "changeLabel"}) {
    const auto* v = body->if_contains(k);
    // Cleared lists become empty arrays and not null, so their type stays the same for readers.
    p[k] = v != nullptr ? *v : json::value(json::array());
  }
  if (const auto* a = body->if_contains("attribute"); a != nullptr && a->is_object()) {
    p["attribute"] = *a;
  }
  if (const auto* lv = body->if_contains("level")) {
    p["level"] = *lv;
    // Runs after the attribute was replaced, so a posted level wins over one inside the posted
    // attribute. Indexing a missing key inserts null, hence the switch to an empty object before
    // it is used as one.
    json::object& attr = p["attribute"].is_object() ? p["attribute"].as_object()
                                                    : (p["attribute"] = json::object()).as_object();
    attr["level"] = *lv;
  }
  p["updateTime"] = c.data.Now();
  return Answer(true, "success", json::string("/event/view/" + id));
}

}  // namespace

// Numbers count from 1 while positions count from 0: position 41 in dataset 'A' is EVA00000042. It
// sits outside the unnamed namespace because modules.h declares it for other modules.
std::string EventNo(const Dataset& d, std::size_t i) {
  return fmt::format("EV{}{:08d}", d.letter(), i + 1);
}

namespace {

// The event types with their field and receipt definitions, and the rows.
void Seed(Dataset& d) {
  json::array receipt{FieldDef("field_event_result", "处理结果", "select", 10, false, true,
                               {"已解决", "转工单", "关闭"}),
                      FieldDef("field_event_feedback", "客户反馈", "text", 20)};
  static constexpr std::array<std::string_view, 3> kNames = {"报修事件", "咨询事件", "投诉事件"};
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    RecordType t;
    // Fixed ids share one salt across modules, so each needs its own range: 200 to 202 here, from
    // 400 up for the form templates.
    t.id = d.UUIDFor(kSaltFixed, 200 + k);
    t.name = std::string(kNames[k]);
    t.enabled = k != 2 || d.letter() != 'A';
    t.modifyUser = d.users[0].name;
    // Each type was last modified one day earlier than the one before it, starting a day before
    // the seed epoch.
    t.modifyTime = kSeedEpochMs - static_cast<std::int64_t>(k + 1) * 86400000;
    t.fields = {
        FieldDef("field_event_channel", "来源渠道", "select", 600, false, true,
                 {"电话", "微信", "网页"}),
        FieldDef("field_event_urgency", "紧急程度", "select", 610, false, false, {"紧急", "一般"}),
        FieldDef("field_event_remark", "备注", "textarea", 620)};
    // Copied, not moved, since the next types need the same list.
    t.receiptFields = receipt;
    d.eventTypes.push_back(std::move(t));
  }
  d.events = d.SeedRows(kSaltEvent, d.seeded().events);
}

constexpr Handling kHandlers[] = {
    {"event-query", "search", Search},        {"event-query", "page-info", PageInfo},
    {"event-query", "detail", Detail},        {"event-query", "edit-info", EditInfo},
    {"event-query", "field-list", FieldList}, {"event-query", "type-list", TypeList},
    {"event-mutation", "create", Create},     {"event-mutation", "update", Update},
};

}  // namespace

// The extern declaration in modules.h gives this const object external linkage, and constinit
// guarantees that it is initialized before any dynamic initialization runs.
constinit const Module kEventModule{"event", Seed, kHandlers, {}};

}  // namespace qor::sandbox
