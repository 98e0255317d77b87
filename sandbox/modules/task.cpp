// Work orders (tasks): types with their field definitions, search, detail, create, edit,
// dispatch and the review (satisfaction) views.
#include <ctime>
#include <optional>
#include <variant>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/modules/modules.h"
#include "sandbox/names.h"
#include "sandbox/paging.h"
#include "sandbox/typed_records.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// The weights add up to 105, so they are not percentages. The three states that Done accepts hold
// 41 of the 105.
constexpr Weighted kStates[] = {
    {"created", 10}, {"allocated", 12}, {"accepted", 10},  {"processing", 15}, {"finished", 25},
    {"costed", 8},   {"closed", 8},     {"offed", 5},      {"refused", 3},     {"exception", 2},
    {"taskPool", 2}, {"paused", 2},     {"unfinished", 2}, {"draft", 1}};

// Decides more than a label: completion times, receipt fields, review and evaluation exist only
// for these states, and the review search skips orders in others.
bool Done(std::string_view state) {
  return state == "finished" || state == "costed" || state == "closed";
}

// The fields every task type has: a system field stored at the top of the record, custom ones
// in its attribute, and one the forms hide.
json::array CommonFields() {
  // The switch is the text "False" here, while Seed uses null and the number 0 for the same key,
  // so a reader of "show" has to cope with several types.
  json::object hidden = FieldDef("field_internal_code", "内部编码", "text", 520);
  hidden["show"] = "False";
  return json::array{
      FieldDef("level", "优先级", "select", 95, true, false, {"high", "medium", "low"}),
      FieldDef("field_contract_no", "合同编号", "text", 500),
      FieldDef("field_region", "服务区域", "select", 510, false, false, {"华东", "华南", "华北"}),
      std::move(hidden)};
}

// "2024-03-05 14:07:09": how the service stores some times as text (UTC wall clock).
std::string DateTimeText(std::int64_t epochMs) {
  // The division drops the milliseconds: 1709647629000 and 1709647629999 both give "2024-03-05
  // 14:07:09".
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::gmtime(static_cast<std::time_t>(epochMs / 1000)));
}

// A value in the shape the service stores for a task field's form type; the shapes plain form
// fields share come from FieldValue.
json::value TaskFieldValue(Rng& r, const json::object& def, const Dataset& d) {
  // Each form type takes its own number of draws from r. Adding, removing or reordering field
  // definitions therefore changes the values drawn after them in the same record.
  std::string type = Text(def.if_contains("formType"));
  if (type == "cascader") {
    // The place is picked once and used for all three levels, so that the district belongs to the
    // city and the city to the province.
    const auto& p = r.Pick(names::kPlaces);
    return json::array{json::string(p.province), json::string(p.city),
                       json::string(r.Pick(p.districts))};
  }
  if (type == "tag") {
    return json::array{json::object{{"id", "tag1"}, {"name", r.Pick(names::kTags)}},
                       json::object{{"id", "tag2"}, {"name", r.Pick(names::kTags)}}};
  }
  // Drawn as whole hundredths and then divided, which keeps two decimals: 12345 becomes 123.45,
  // and the range runs from 1.00 to 9999.99.
  if (type == "currency") return static_cast<double>(r.Between(100, 999999)) / 100.0;
  if (type == "location") {
    // City and coordinates come from the same place; the street and house number are drawn apart
    // and do not affect the coordinates.
    const auto& p = r.Pick(names::kPlaces);
    return json::object{
        {"address", fmt::format("{}{}{}号", p.city, r.Pick(names::kStreets), r.Between(1, 300))},
        {"latitude", p.latitude},
        {"longitude", p.longitude}};
  }
  if (type == "richtext") {
    // The value carries tags and an entity on purpose of its type, so whoever shows it as plain
    // text has to convert it.
    return json::string(fmt::format("<p>现场情况：<b>{}</b></p><p>已拍照&nbsp;留档</p>",
                                    r.Pick(names::kTaskDescriptions)));
  }
  if (type == "datetime") return json::string(DateTimeText(SeedTime(r)));
  if (type == "address") {
    const auto& p = r.Pick(names::kPlaces);
    // District and street are kept in locals because they appear twice, once as parts and once
    // inside fullAddress, and a second draw would make the two disagree.
    std::string district(r.Pick(p.districts));
    std::string street = fmt::format("{}{}号", r.Pick(names::kStreets), r.Between(1, 300));
    return json::object{
        {"province", p.province},
        {"city", p.city},
        {"dist", district},
        {"address", street},
        {"fullAddress", fmt::format("{}{}{}{}", p.province, p.city, district, street)}};
  }
  if (type == "relationCustomer") {
    // The field holds a list even for a single customer, and an empty list when there is no seeded
    // customer to pick.
    if (auto ci = PickSeeded(r, d.seeded().customers)) {
      return json::array{
          json::object{{"id", d.UUIDFor(kSaltCustomer, *ci)}, {"name", CustomerName(d, *ci)}}};
    }
    return json::array();
  }
  if (type == "related_task") {
    // Only the ID and number are worked out from the index. Rendering the other order with
    // Generate would come back here for its own related task and could recurse without end.
    if (auto ti = PickSeeded(r, d.seeded().tasks)) {
      return json::array{json::object{
          {"id", d.UUIDFor(kSaltTask, *ti)}, {"taskNo", TaskNo(d, *ti)}, {"name", TaskNo(d, *ti)}}};
    }
    return json::array();
  }
  if (type == "jsCodeBlock") return json::string(fmt::format("R{:05d}", r.Below(100000)));
  // Form types not handled above fall through to the generator shared with other forms.
  return FieldValue(r, def, d);
}

// The values of the custom fields among defs, keyed by field name.
void TaskFieldValues(Rng& r, const json::array& defs, const Dataset& d, json::object& out) {
  // Entries that are not objects are passed over, and so are system fields, whose values stand at
  // the top of the record; Generate sets level itself. Two definitions with one name would leave
  // the value of the later one.
  for (const auto& v : defs) {
    const auto* def = v.if_object();
    if (def == nullptr || Text(def->if_contains("isSystem")) == "1") continue;
    out[Text(def->if_contains("fieldName"))] = TaskFieldValue(r, *def, d);
  }
}

// The cause and cost estimate a repair draws from the fault library.
json::object FaultLibraryEntry(Rng& r) {
  static constexpr std::array<std::string_view, 4> kReasons = {"电容老化", "冷媒泄漏", "主板损坏",
                                                               "线路松动"};
  static constexpr std::array<std::string_view, 3> kScenes = {"开机即报错", "运行一段时间后",
                                                              "高温天气"};
  // The upper bound is built on the lower one, so the range cannot be reversed: a low of 200 and a
  // draw of 300 give 200 to 500. The cause inside faultDetails is picked anew and may differ from
  // faultReason.
  std::int64_t low = r.Between(50, 500);
  return json::object{
      {"budgetAmountMin", low},
      {"budgetAmountMax", low + r.Between(100, 2000)},
      {"productType", r.Pick(names::kProductTypes)},
      {"faultReason", r.Pick(kReasons)},
      {"faultDetails", fmt::format("{}，需更换{}", r.Pick(kReasons), r.Pick(names::kPartNames))},
      {"faultScene", r.Pick(kScenes)}};
}

// The review and evaluation of a finished order, drawn from a stream of its own so that the
// review search can read them without generating the whole record.
struct Review {
  int reviewed = 0;  // 0 not reviewed, 1 reviewed, 3 following up
  std::string_view degree;
  // Both times are epoch milliseconds. They are filled even when the matching flag says there was
  // no review or evaluation, so the flags must be checked first.
  std::int64_t reviewTime = 0;
  bool evaluated = false;
  std::int64_t evaluationTime = 0;
  std::string_view tag1, tag2;
  std::int64_t star1 = 0, star2 = 0;
};

// The result depends only on the two arguments. Generate and ViewOf must pass the same row seed
// and creation time, or the review search would filter on other values than the record shows.
Review DrawReview(std::uint64_t seed, std::int64_t createTime) {
  Rng r(Mix(seed ^ 0x7265766965770000ULL));
  Review v;
  // With Chance read as a percentage, 60 of 100 orders are reviewed, 30 percent of the other 40,
  // that is 12, are being followed up, and 28 have no review.
  v.reviewed = r.Chance(60) ? 1 : (r.Chance(30) ? 3 : 0);
  v.degree = r.Pick(names::kDegrees);
  // Six days is the earliest on purpose of order: an order starts at most 72 hours after creation
  // and completes at most 48 hours later, so after five days at the latest, before any review.
  v.reviewTime = createTime + r.Between(6, 12) * 86400000;
  v.evaluated = r.Chance(50);
  v.evaluationTime = createTime + r.Between(6, 14) * 86400000;
  v.tag1 = r.Pick(names::kTags);
  v.tag2 = r.Pick(names::kTags);
  v.star1 = r.Between(3, 5);
  v.star2 = r.Between(1, 5);
  return v;
}

// One description of where work orders and their types live, their salt, number and states.
// DrawCore, Generate and Create all use it, so they agree on how a row becomes an order.
constexpr TypedTable kTable{&Dataset::tasks, &Dataset::taskTypes, kSaltTask, "taskNo", TaskNo,
                            kStates};

// Makes only the first draws of a record, which is enough for most filters and far less work than
// Generate.
TypedCore DrawCore(const Dataset& d, const Row& row) {
  return DrawTypedCore(d, kTable, row);
}

// Renders the whole order from its row. The callback draws from core.rest, the generator as the
// core draws left it, so the order of the statements decides the values, and a new draw in the
// middle changes those after it.
json::object Generate(const Dataset& d, std::size_t i) {
  return RenderTyped(d, kTable, i, [&](json::object& t, TypedCore& core) {
    Rng& r = core.rest;
    const RecordType& type = *core.type;
    // The core holds an executor for each order, but in these two states it must stay hidden.
    // Matches repeats the same condition, so the two have to change together.
    bool assigned = core.state != "created" && core.state != "taskPool";
    bool done = Done(core.state);
    t["templateId"] = type.id;
    t["templateName"] = type.name;
    t["state"] = core.state;
    // A processing order can be paused without leaving its state. The extra draw happens only for
    // processing orders, because the condition stops early for others.
    t["isPaused"] = core.state == "paused" || (core.state == "processing" && r.Chance(15)) ? 1 : 0;
    // Without a customer the contact and address keys are left out altogether rather than set to
    // null.
    if (core.customer) {
      CustomerBrief c = BriefOfCustomer(d, *core.customer);
      t["customer"] = json::object{{"id", c.id}, {"name", c.name}};
      t["customerEntity"] =
          json::object{{"id", c.id}, {"name", c.name}, {"serialNumber", c.serialNumber}};
      t["tlmId"] = c.linkmanId;
      t["tlmName"] = c.linkmanName;
      t["tlmPhone"] = c.linkmanPhone;
      t["linkMan"] =
          json::object{{"id", c.linkmanId}, {"name", c.linkmanName}, {"phone", c.linkmanPhone}};
      t["taddress"] = c.address;
    }
    json::array products;
    // The check avoids a draw from an empty range. One or two products are picked, possibly the
    // same one twice, and only from the seeded rows, so products created later do not change
    // existing orders.
    if (auto np = static_cast<std::uint64_t>(d.seeded().products); np > 0) {
      std::size_t n = 1 + r.Below(2);
      for (std::size_t k = 0; k < n; ++k)
        products.push_back(ProductRef(d, r.Below(np)));
    }
    t["products"] = std::move(products);
    std::string_view description = r.Pick(names::kTaskDescriptions);
    // Descriptions written in the web form's rich text editor arrive as HTML.
    t["description"] =
        r.Chance(25)
            ? json::string(fmt::format("<p>{}</p><p>联系人已确认&nbsp;上门时间</p>", description))
            : json::string(description);
    t["level"] = r.Pick(names::kLevels);
    t["serviceType"] = r.Pick(names::kServiceTypes);
    t["serviceContent"] = r.Pick(names::kServiceContents);
    std::string_view source = r.Pick(names::kSources);
    t["source"] = source;
    // The event number goes with this one source only, and stays out if the dataset has no seeded
    // events.
    if (source == "由事件创建") {
      if (auto e = PickSeeded(r, d.seeded().events)) t["eventNo"] = EventNo(d, *e);
    }
    // The first user acts as creator, dispatcher, approver and reviewer throughout the module, so
    // the dataset needs at least that one.
    const User& creator = d.users[0];
    const User& executor = d.users[core.executor];
    t["createUser"] = UserRef(creator);
    t["createUserName"] = creator.name;
    t["createTime"] = core.createTime;
    // Planned times in epoch milliseconds: the start is 1 to 72 hours after creation, the end 1 to
    // 8 hours after the start.
    std::int64_t planStart = core.createTime + r.Between(1, 72) * 3600000;
    t["planStartTime"] = planStart;
    t["planEndTime"] = planStart + r.Between(1, 8) * 3600000;
    // Holds for unfinished orders; a finished one replaces it below with a time just after
    // completion.
    std::int64_t updated = core.createTime + r.Between(60, 86400) * 1000;
    if (assigned) {
      t["executorUser"] = UserRef(executor);
      t["allotUser"] = UserRef(d.users[0]);
      // Alloc writes 1 for a chosen executor and 3 for automatic dispatch, both within the range
      // drawn here.
      t["allotType"] = r.Between(1, 3);
      // Ten minutes after creation, in milliseconds. The acceptance follows twenty minutes later
      // but in seconds, so the two cannot be compared without converting.
      t["allotTime"] = core.createTime + 600000;
      // The acceptance is stamped in epoch seconds.
      if (core.state != "allocated") t["acceptTime"] = (core.createTime + 1800000) / 1000;
      t["acceptUsedTime"] = r.Between(60, 7200);
      t["taskResponseTime"] = r.Between(60, 7200);
      const Team& team = d.teams[executor.team];
      t["executorTags"] = json::array{json::object{{"id", team.id}, {"name", team.name}}};
    } else {
      // The key is present with null, which differs from a missing key; Create stores the same
      // null.
      t["executorUser"] = nullptr;
    }
    t["synergies"] = json::array();
    // The second user is at index 1 to 5 and cannot be the executor: executor 3 gives index 4,
    // executor 5 gives index 1. The dataset therefore needs at least six users.
    if (assigned && r.Chance(30)) {
      t["synergies"] = json::array{UserRef(d.users[1 + (core.executor % 5)])};
    }
    if (done) {
      // Completion is counted from the planned start, not from the creation, so it can lie before
      // or after the planned end.
      std::int64_t complete = planStart + r.Between(1, 48) * 3600000;
      t["completeTime"] = complete;
      // Elapsed time in seconds between two millisecond stamps, stored again under
      // createToCompleteUsedTime.
      t["taskUsedTime"] = (complete - core.createTime) / 1000;
      std::int64_t work = r.Between(600, 14400);
      // An order has either the text or the number of seconds, not both. The text rounds up to
      // whole hours: 3600 seconds give 1, 3601 give 2.
      if (r.Chance(20)) {
        // Older orders carry only the service's own text of the working time.
        t["workUsedTimeStr"] = fmt::format("约{}小时", (work + 3599) / 3600);
      } else {
        t["workUsedTime"] = work;
      }
      t["createToCompleteUsedTime"] = (complete - core.createTime) / 1000;
      // Drawn in tenths, so the mileage runs from 0.5 to 80.0 with one decimal.
      t["actualMileage"] = static_cast<double>(r.Between(5, 800)) / 10.0;
      updated = complete + 60000;
    }
    t["updateTime"] = updated;
    t["taskEstimatedMileage"] = static_cast<double>(r.Between(5, 800)) / 10.0;
    // The value is either an empty text or a number, so a reader must not assume one type.
    t["estimatedMileage"] = r.Chance(30) ? json::value("") : json::value(r.Between(1, 120));
    // Drawn apart from the state, so an order in any state may be under approval. The approval
    // then carries the order's update time.
    bool inApprove = r.Chance(5);
    t["inApprove"] = inApprove ? 1 : 0;
    if (inApprove) {
      t["approveInfoList"] = json::array{json::object{
          {"approveUser", UserRef(d.users[0])}, {"state", "审批中"}, {"createTime", updated}}};
    }
    // The warranty: start as date text, end in epoch seconds, as the warranty service keeps
    // them; some products have none.
    if (r.Chance(85)) {
      // The start lies 30 to 700 days before creation and the end 365 days after the start. The
      // first ten characters of the time text are the date. The status is a draw of its own, not
      // worked out from these dates.
      std::int64_t qStart = core.createTime - r.Between(30, 700) * 86400000LL;
      t["qualityEntity"] = json::object{{"qualityStatus", r.Chance(70) ? "IN" : "OUT"},
                                        {"qualityStartTime", DateTimeText(qStart).substr(0, 10)},
                                        {"qualityEndTime", (qStart + 365 * 86400000LL) / 1000}};
    } else {
      // Without a warranty the key stays, holding an empty object.
      t["qualityEntity"] = json::object{};
    }
    // The type is recognized by its name, which must stay equal to the one Seed gives the repair
    // type. The extra draws shift the later values of repair orders only.
    if (type.name == "维修工单") t["esFaultLibrary"] = FaultLibraryEntry(r);
    for (const char* flag : {"onceOverTime", "onceRefused", "oncePaused", "onceRollback",
                             "onceReallot", "oncePrinted", "positionException"}) {
      t[flag] = r.Chance(8) ? 1 : 0;
    }
    t["engineerQualification"] = json::array();
    t["serviceProviderQualification"] = "";
    t["attachment"] = json::array();
    t["cardForms"] = json::array();
    // Common fields come first, then those of the type, then the receipt, which exists only once
    // the work is done. A field name used twice would keep the last value.
    json::object attr;
    TaskFieldValues(r, CommonFields(), d, attr);
    TaskFieldValues(r, type.fields, d, attr);
    if (done) TaskFieldValues(r, type.receiptFields, d, attr);
    attr["isRepeatRepair"] = r.Chance(10) ? "是" : "否";
    // Only processing orders can be inside a flow, and only they spend this draw.
    if (core.state == "processing" && r.Chance(40)) {
      // An order inside a custom flow shows the flow's node.
      attr["lastCompletedNodeType"] = "normal";
      attr["lastPassedNodeStateName"] = "待主管审核";
    }
    t["attribute"] = std::move(attr);
    if (done) {
      // Uses the row's seed instead of r, so the review does not depend on the draws above and
      // ViewOf can repeat it without rendering the order.
      Review v = DrawReview(d.tasks[i].seed, core.createTime);
      t["isReviewed"] = v.reviewed;
      // An unreviewed order shows only isReviewed with 0; reviewer, degree and time are absent.
      // Both 1 and 3 pass this test, so an order being followed up has them too.
      if (v.reviewed != 0) {
        t["reviewUser"] = UserRef(d.users[0]);
        t["degree"] = v.degree;
        t["reviewTime"] = v.reviewTime;
        t["suggestion"] = "客户对服务<b>满意</b>&amp;希望保持";
      }
      t["isEvaluated"] = v.evaluated ? 1 : 0;
      if (v.evaluated) {
        t["evaluationTime"] = v.evaluationTime;
        t["evaluateContent"] = "<p>工程师很专业&nbsp;速度快</p>";
        t["esTaskEvaluateEntity"] =
            json::object{{"tagEvaluates", json::array{json::string(v.tag1), json::string(v.tag2)}},
                         {"starEvaluate1", v.star1},
                         {"starEvaluate2", v.star2}};
      }
    }
  });
}

// An empty string means no filter. A new member must also be added to Empty, or a search using it
// alone would return all orders.
struct SearchFilter {
  std::string keyword, templateId, state, customerId, executorId;
  bool Empty() const {
    return keyword.empty() && templateId.empty() && state.empty() && customerId.empty() &&
           executorId.empty();
  }
};

bool Matches(const Dataset& d, std::size_t i, const SearchFilter& f) {
  // Without filters nothing is drawn or rendered, which keeps plain listing cheap.
  if (f.Empty()) return true;
  const Row& row = d.tasks[i];
  if (row.patch.empty()) {
    // The cheap path: the filters read only the record's first draws.
    TypedCore core = DrawCore(d, row);
    if (!f.templateId.empty() && core.type->id != f.templateId) return false;
    if (!f.state.empty() && core.state != f.state) return false;
    // The core names an executor even for orders that nobody holds, so the state is tested first;
    // otherwise such an order would be found under a user its record does not show.
    if (!f.executorId.empty() && (core.state == "created" || core.state == "taskPool" ||
                                  d.users[core.executor].id != f.executorId)) {
      return false;
    }
    // Stays empty for an order without a customer, and an empty name cannot contain the non-empty
    // keyword.
    std::string customerName;
    if (core.customer) customerName = CustomerName(d, *core.customer);
    if (!f.customerId.empty() &&
        (!core.customer || d.UUIDFor(kSaltCustomer, *core.customer) != f.customerId)) {
      return false;
    }
    return f.keyword.empty() || ContainsFold(TaskNo(d, i), f.keyword) ||
           ContainsFold(customerName, f.keyword);
  }
  // A patched row may have another state, executor or customer than its draws say, so the filters
  // have to read the rendered record.
  json::object t = Generate(d, i);
  if (!f.templateId.empty() && Text(t, "templateId") != f.templateId) return false;
  if (!f.state.empty() && Text(t, "state") != f.state) return false;
  if (!f.executorId.empty()) {
    const auto* e = t.if_contains("executorUser");
    if (e == nullptr || Text(*e, "userId") != f.executorId) return false;
  }
  // The key is missing for orders without a customer, hence the null checks here and in the
  // keyword test.
  const auto* cust = t.if_contains("customerEntity");
  if (!f.customerId.empty() && (cust == nullptr || Text(*cust, "id") != f.customerId)) return false;
  return f.keyword.empty() || ContainsFold(Text(t, "taskNo"), f.keyword) ||
         (cust != nullptr && ContainsFold(Text(*cust, "name"), f.keyword)) ||
         ContainsFold(Text(t, "description"), f.keyword);
}

SearchFilter FilterFrom(const json::value& b) {
  SearchFilter f;
  f.keyword = Text(b, "keyword");
  // Three names are accepted for the type. The first non-empty one in this order wins: with both
  // typeId and taskTypeId given, typeId is used.
  for (const char* k : {"templateId", "typeId", "taskTypeId"}) {
    if (f.templateId.empty()) f.templateId = Text(b, k);
  }
  f.state = Text(b, "state");
  f.customerId = Text(b, "customerId");
  f.executorId = Text(b, "executorId");
  return f;
}

// Walks the rows in index order, so the oldest row comes first and no sort is applied. Rendering
// is left to the callback given to the page collector.
Reply Search(Call& c) {
  SearchFilter f = FilterFrom(c.body);
  PageCollector page(BodyPage(c.body, "page"));
  for (std::size_t i = 0; i < c.data.tasks.size(); ++i) {
    if (Live(c.data.tasks, i) && Matches(c.data, i, f))
      page.Add([&] { return Generate(c.data, i); });
  }
  return Ok(std::move(page).ContentPage());
}

// Turns a public ID into the row index that the other functions work with. The result is empty
// when no live order has the ID, which the handlers answer with 404 or a refusal of their own.
std::optional<std::size_t> LiveTask(const Dataset& d, std::string_view id) {
  return d.FindLive(d.tasks, kSaltTask, id);
}

Reply Detail(Call& c) {
  auto i = LiveTask(c.data, c.Query("id"));
  if (!i) return Failure(404, "工单不存在");
  json::object t = Generate(c.data, *i);
  // Type and state are copied out before the record is moved into the reply, since it must not be
  // read afterwards. The two states that clear canEdit are the ones Edit refuses.
  json::object type{{"id", t["templateId"]}, {"name", t["templateName"]}};
  std::string state = Text(t, "state");
  return Ok(
      json::object{{"initJson", json::object{{"task", std::move(t)},
                                             {"taskType", std::move(type)},
                                             {"canEdit", state != "closed" && state != "offed"}}}});
}

// Null stands for both an empty and an unknown ID, so callers that treat these differently test
// the empty case themselves.
const RecordType* TypeOrNull(const Dataset& d, std::string_view id) {
  return id.empty() ? nullptr : d.FindTaskType(id);
}

Reply FieldCommon(Call&) {
  return Ok(CommonFields());
}

Reply FieldList(Call& c) {
  std::string typeId = c.Query("typeId"), table = c.Query("tableName");
  // Only the exact name "task_receipt" selects the receipt fields; a missing or other table name
  // gives the form fields.
  bool receipt = table == "task_receipt";
  json::array out;
  // Skips a field whose name is already in the list, and the first definition wins. The three full
  // types share one set of receipt fields, so asking for all types gives three entries instead of
  // nine.
  auto add = [&](const RecordType& t) {
    for (const auto& f : receipt ? t.receiptFields : t.fields) {
      bool seen = false;
      for (const auto& o : out)
        seen = seen || Text(o, "fieldName") == Text(f, "fieldName");
      if (!seen) out.push_back(f);
    }
  };
  // No type ID means the fields of all types together, disabled ones included. An unknown ID gives
  // an empty list rather than a failure.
  if (typeId.empty()) {
    for (const auto& t : c.data.taskTypes)
      add(t);
  } else if (const RecordType* t = TypeOrNull(c.data, typeId)) {
    add(*t);
  }
  return Ok(std::move(out));
}

// An enabled type is both writable and readable, so it appears in two lists; a disabled one
// appears only in notEnableList.
Reply TypeList(Call& c) {
  json::array write, read, off;
  for (const auto& t : c.data.taskTypes) {
    if (t.enabled) {
      write.push_back(TypeEntry(t));
      read.push_back(TypeEntry(t));
    } else {
      off.push_back(TypeEntry(t));
    }
  }
  return Ok(json::object{{"writeList", std::move(write)},
                         {"readList", std::move(read)},
                         {"notEnableList", std::move(off)}});
}

Reply AllotUserSearch(Call& c) {
  // The task ID is optional. If one is sent it must belong to a live order, though the users
  // returned do not depend on it.
  if (auto id = Text(c.body, "taskId"); !id.empty() && !LiveTask(c.data, id)) {
    return Failure(404, "工单不存在");
  }
  std::string keyword = Text(c.body, "keyword");
  json::array org, sp;
  for (const auto& u : c.data.users) {
    // There is no separate test for an empty keyword, so listing all users without one relies on
    // ContainsFold accepting an empty text.
    if (!ContainsFold(u.name, keyword) && !ContainsFold(u.id, keyword)) continue;
    // The two lists differ in shape: service provider users are flat objects, the company's own
    // are nested under "user" and come with their team's name. The team index must be valid for
    // the latter.
    if (u.serviceProvider) {
      sp.push_back(json::object{{"id", u.id}, {"displayName", u.name}, {"phone", u.phone}});
    } else {
      org.push_back(json::object{{"user", json::object{{"userId", u.id},
                                                       {"displayName", u.name},
                                                       {"phone", u.phone},
                                                       {"staffId", u.staffId}}},
                                 {"tagName", c.data.teams[u.team].name}});
    }
  }
  return Ok(json::object{{"organizationList", std::move(org)}, {"spUserList", std::move(sp)}});
}

// Copies the customer, contact and address of a create or edit body into a patch.
void PartiesFromBody(const Dataset& d, const json::object& body, json::object& patch) {
  // Each of the three parts is optional. One that is missing or not an object leaves the patch as
  // it was, which lets Edit change the contact without touching the customer.
  if (const auto* cust = body.if_contains("customer"); cust != nullptr && cust->is_object()) {
    std::string id = Text(*cust, "id"), name = Text(*cust, "name");
    // The known name is used only when the body sends none; a name in the body is kept even if it
    // differs from the customer's.
    if (auto ci = FindCustomer(d, id); ci && name.empty()) name = CustomerName(d, *ci);
    patch["customer"] = json::object{{"id", id}, {"name", name}};
    patch["customerEntity"] = json::object{{"id", id}, {"name", name}};
  }
  if (const auto* lm = body.if_contains("linkman"); lm != nullptr && lm->is_object()) {
    // The contact is stored twice, as three flat keys and as the linkMan object, just as Generate
    // renders it, so both forms must be written together.
    patch["tlmId"] = Text(*lm, "id");
    patch["tlmName"] = Text(*lm, "name");
    patch["tlmPhone"] = Text(*lm, "phone");
    patch["linkMan"] = json::object{
        {"id", Text(*lm, "id")}, {"name", Text(*lm, "name")}, {"phone", Text(*lm, "phone")}};
  }
  if (const auto* ad = body.if_contains("address"); ad != nullptr && ad->is_object()) {
    json::object a = ad->get_object();
    // The create body names two keys differently from the stored address.
    if (auto* v = a.if_contains("district")) a["dist"] = *v, a.erase("district");
    if (auto* v = a.if_contains("detailAddress")) a["address"] = *v, a.erase("detailAddress");
    patch["taddress"] = std::move(a);
  }
}

// The list of task keys a client may set, shared by Create and Edit. State, executor and times are
// left out, so a body cannot change them this way. The size must match the entries, because a
// larger one would leave null pointers that the loops pass on.
constexpr std::array<const char*, 14> kEditable = {"description",
                                                   "level",
                                                   "serviceType",
                                                   "serviceContent",
                                                   "planTime",
                                                   "planStartTime",
                                                   "planEndTime",
                                                   "engineerQualification",
                                                   "serviceProviderQualification",
                                                   "taskEstimatedMileage",
                                                   "products",
                                                   "attachment",
                                                   "cardForms",
                                                   "tick"};

// Checks the body, the type and the customer before anything is stored. The row is built in a
// local and added at the end, so a refused request adds no order.
Reply Create(Call& c) {
  const auto* body = c.body.if_object();
  const auto* task = body != nullptr ? body->if_contains("task") : nullptr;
  if (task == nullptr || !task->is_object()) return Failure(400, "工单信息不能为空");
  const RecordType* type = c.data.FindTaskType(Text(*task, "templateId"));
  if (type == nullptr) return Failure(400, "工单类型不存在");
  if (!type->enabled) return Failure(400, "工单类型未启用");
  // A customer without an ID is accepted here; only an ID that matches no customer is refused.
  if (const auto* cust = body->if_contains("customer")) {
    if (auto id = Text(*cust, "id"); !id.empty() && !FindCustomer(c.data, id)) {
      return Failure(400, "客户不存在");
    }
  }
  // The index of the coming row, from which both the returned ID and the task number are derived.
  // It must be read before the push_back.
  std::size_t i = c.data.tasks.size();
  Row row = CreatedRow(c.data, kTable, i, *type);
  // Refers to the local row and must not be used once that row has been moved into the dataset.
  auto& p = row.patch;
  std::int64_t now = c.data.Now();
  // The row has a seed like any other, so the drawn state, pause and approval would show through
  // unless the patch sets them.
  p["state"] = "created";
  p["isPaused"] = 0;
  p["inApprove"] = 0;
  p["source"] = "开放API";
  for (const char* k : kEditable) {
    // The values are taken over as they come, without a check of their type or range.
    if (const auto* v = task->get_object().if_contains(k)) p[k] = *v;
  }
  // An empty list hides the products Generate would draw from the seed for an order created
  // without any.
  if (!p.contains("products")) p["products"] = json::array();
  // Set to an empty object first for the same reason, then replaced if the body brings an
  // attribute object.
  p["attribute"] = json::object();
  if (const auto* a = task->get_object().if_contains("attribute"); a != nullptr && a->is_object()) {
    p["attribute"] = *a;
  }
  PartiesFromBody(c.data, *body, p);
  if (auto ev = Text(body->if_contains("eventNo")); !ev.empty()) p["eventNo"] = ev;
  // If the caller's user ID is unknown, the patch names no creator and the drawn one, the first
  // user, stays.
  if (const User* u = c.data.FindUser(c.caller.userId)) {
    p["createUser"] = UserRef(*u);
    p["createUserName"] = u->name;
  }
  // A new order has nobody assigned yet; the null covers an executor that the seed might otherwise
  // show.
  p["executorUser"] = nullptr;
  p["synergies"] = json::array();
  p["createTime"] = now;
  p["updateTime"] = now;
  c.data.tasks.push_back(std::move(row));
  return Ok(json::object{{"id", c.data.UUIDFor(kSaltTask, i)}, {"taskNo", TaskNo(c.data, i)}});
}

Reply Edit(Call& c) {
  const auto* body = c.body.if_object();
  const auto* task = body != nullptr ? body->if_contains("task") : nullptr;
  if (task == nullptr || !task->is_object()) return Failure(400, "工单信息不能为空");
  std::string id = Text(*task, "id");
  auto i = LiveTask(c.data, id);
  if (!i) return Failure(404, "工单不存在");
  // Rendered before the patch is touched, because the state may come from the draws as well as
  // from an earlier patch. It also supplies the task number for the reply.
  json::object current = Generate(c.data, *i);
  std::string state = Text(current, "state");
  if (state == "closed" || state == "offed") return Failure(400, "工单已关闭，不能编辑");
  // Refers to the stored row, so each assignment from here on takes effect at once. The checks
  // that can refuse the edit have to stay above this line.
  auto& p = c.data.tasks[*i].patch;
  for (const char* k : kEditable) {
    if (const auto* v = task->get_object().if_contains(k)) p[k] = *v;
  }
  if (const auto* a = task->get_object().if_contains("attribute"); a != nullptr && a->is_object()) {
    // Replaces the attribute object in the patch as a whole instead of merging it, so custom
    // fields set by an earlier edit drop out of the patch unless they are sent again.
    p["attribute"] = *a;
  }
  PartiesFromBody(c.data, *body, p);
  // The parties may stand beside the task or inside it. Those inside are handled second and win
  // when both are sent.
  for (const char* k : {"customer", "linkman", "address"}) {
    if (const auto* v = task->get_object().if_contains(k); v != nullptr && v->is_object()) {
      // Wraps the single part in an object of its own, the shape PartiesFromBody reads.
      json::object one{{k, *v}};
      PartiesFromBody(c.data, one, p);
    }
  }
  p["updateTime"] = c.data.Now();
  return Ok(json::object{{"id", id}, {"taskNo", Text(current, "taskNo")}});
}

// The outcome of a successful check: which row to change, who gets it and how that was decided.
struct Allot {
  std::size_t task = 0;
  // Points into the dataset's users and is not owned. CheckAllot returns an Allot only when it is
  // set, so its callers use it without a test.
  const User* executor = nullptr;
  bool automatic = false;
};

// Checks an allot body; a refusal is returned as the reply.
std::variant<Allot, Reply> CheckAllot(Call& c) {
  // Both the confirmation and the dispatch go through this check, so they refuse the same requests
  // with the same messages. It changes nothing.
  std::string taskId = Text(c.body, "taskId"), executorId = Text(c.body, "executorId");
  auto i = LiveTask(c.data, taskId);
  if (!i) return Failure(404, "工单不存在");
  Allot a;
  a.task = *i;
  // This text takes the place of a user ID. It selects the second user, so the dataset must have
  // at least two.
  if (executorId == "auto_dispatch") {
    a.automatic = true;
    a.executor = &c.data.users[1];
  } else {
    a.executor = c.data.FindUser(executorId);
  }
  if (a.executor == nullptr) return Failure(400, "负责人不存在");
  // The full record is rendered to get the state, since an earlier dispatch exists only in the
  // patch.
  std::string state = Text(Generate(c.data, *i), "state");
  // An order may be dispatched again while it is merely allocated or after a refusal. Once
  // accepted, for example in state "accepted" or "processing", it is refused.
  if (state != "created" && state != "allocated" && state != "taskPool" && state != "refused") {
    return Failure(400, "当前工单状态不能派单");
  }
  return a;
}

// A dry run of the dispatch that writes nothing. The need for an approval is reported in a
// successful reply with "succ" false, so a client has to read that member and not only the reply's
// status.
Reply AllocConfirm(Call& c) {
  auto checked = CheckAllot(c);
  if (auto* r = std::get_if<Reply>(&checked)) return std::move(*r);
  const Allot& a = std::get<Allot>(checked);
  if (a.executor->needsApproval) {
    return Ok(json::object{
        {"succ", false}, {"errorCode", "10003"}, {"message", "派单给外部服务商需要审批"}});
  }
  return Ok(json::object{{"succ", true}, {"errorCode", ""}, {"message", ""}});
}

Reply Alloc(Call& c) {
  auto checked = CheckAllot(c);
  if (auto* r = std::get_if<Reply>(&checked)) return std::move(*r);
  const Allot& a = std::get<Allot>(checked);
  // Taken only after the check has passed, so a refused dispatch leaves the patch alone.
  auto& p = c.data.tasks[a.task].patch;
  std::int64_t now = c.data.Now();
  // Set again even if the order was allocated before; executor, team and times are then those of
  // the new dispatch.
  p["state"] = "allocated";
  p["executorUser"] = UserRef(*a.executor);
  p["executorTags"] = json::array{json::object{{"id", c.data.teams[a.executor->team].id},
                                               {"name", c.data.teams[a.executor->team].name}}};
  // An unknown caller leaves the dispatcher as it was instead of clearing it.
  if (const User* u = c.data.FindUser(c.caller.userId)) p["allotUser"] = UserRef(*u);
  p["allotType"] = a.automatic ? 3 : 1;
  p["allotTime"] = now;
  p["updateTime"] = now;
  // The synergies arrive as JSON text: a list of user IDs or of user objects.
  if (auto syn = Text(c.body, "synergies"); !syn.empty()) {
    // The list starts empty and is stored in any case, so text that is not valid JSON or not an
    // array clears the synergies. A missing or empty text does not reach this point and keeps
    // them.
    json::array list;
    boost::system::error_code ec;
    // The overload with an error code reports bad JSON through ec instead of throwing.
    json::value v = json::parse(syn, ec);
    if (!ec && v.is_array()) {
      for (const auto& item : v.get_array()) {
        // An object may name the user under userId or, failing that, under id. Entries that match
        // no user are dropped without an error.
        std::string uid = item.is_object() ? Text(item, "userId") : Text(&item);
        if (uid.empty() && item.is_object()) uid = Text(item, "id");
        if (const User* u = c.data.FindUser(uid)) list.push_back(UserRef(*u));
      }
    }
    p["synergies"] = std::move(list);
  }
  // A planned time that is missing or not a number keeps its earlier value.
  for (const char* k : {"planStartTime", "planEndTime"}) {
    if (auto v = Integer(c.body, k)) p[k] = *v;
  }
  return Ok(json::object{{"taskId", c.data.UUIDFor(kSaltTask, a.task)},
                         {"executorId", a.executor->id},
                         {"state", "allocated"}});
}

// The check answers say in their own members whether creation may go on: "succ" false with a
// message when the order cannot be created at all, "needApprove" true when its type requires
// an approval first.
Reply CheckApprove(Call& c) {
  const json::value* task = Member(c.body, "task");
  // Null covers a missing task as well as an unknown type ID, and both get the same answer.
  const RecordType* type =
      task != nullptr ? c.data.FindTaskType(Text(*task, "templateId")) : nullptr;
  if (type == nullptr) {
    return Ok(json::object{{"succ", false}, {"needApprove", false}, {"message", "工单类型不存在"}});
  }
  // Create refuses a disabled type too, but with a failure; here the same finding comes in a
  // successful reply.
  if (!type->enabled) {
    return Ok(json::object{{"succ", false}, {"needApprove", false}, {"message", "工单类型未启用"}});
  }
  // Among the seeded types only the upkeep type sets this flag. The approver named is the first
  // user.
  if (type->needApprove) {
    return Ok(json::object{{"succ", true},
                           {"needApprove", true},
                           {"message", "该工单类型创建后需要审批"},
                           {"approveFlow", json::object{{"templateName", type->name},
                                                        {"approver", UserRef(c.data.users[0])}}}});
  }
  return Ok(json::object{{"succ", true}, {"needApprove", false}, {"message", ""}});
}

// Orders for a VIP customer need the VIP approval.
Reply CheckVipApprove(Call& c) {
  // The order to check is wrapped in createInfo here, unlike in CheckApprove, which reads the task
  // from the top of the body.
  const json::value* info = Member(c.body, "createInfo");
  const json::value* customer = info != nullptr ? Member(*info, "customer") : nullptr;
  if (customer != nullptr) {
    // Only a known VIP customer needs the approval. A missing or unknown one falls through to the
    // plain answer and is not reported as an error.
    if (auto ci = FindCustomer(c.data, Text(*customer, "id")); ci && CustomerIsVIP(c.data, *ci)) {
      return Ok(json::object{{"succ", true},
                             {"needVipApprove", true},
                             {"message", "VIP客户的工单需要VIP审批"},
                             {"customerName", CustomerName(c.data, *ci)}});
    }
  }
  return Ok(json::object{{"succ", true}, {"needVipApprove", false}, {"message", ""}});
}

// --- reviews ---

// What the review search filters on, read cheaply from the draws or from a rendered record.
struct ReviewView {
  std::string state, templateId, taskNo, degree, reviewUser;
  // Defaults to 0, so an order without review data counts as not reviewed.
  std::int64_t reviewed = 0;
  // Empty when there was no review. A time range in the search then excludes the order, which a
  // default of 0 would not do for an open lower bound.
  std::optional<std::int64_t> reviewTime;
  std::int64_t evaluated = 0;
  std::optional<std::int64_t> evaluationTime;
};

// Collects the same values in two ways, from the draws for an untouched row and from the rendered
// record for a patched one. The first way repeats conditions of Generate, so a change there has to
// be made here as well.
ReviewView ViewOf(const Dataset& d, std::size_t i) {
  ReviewView v;
  const Row& row = d.tasks[i];
  if (row.patch.empty()) {
    TypedCore core = DrawCore(d, row);
    v.state = core.state;
    v.templateId = core.type->id;
    v.taskNo = TaskNo(d, i);
    if (Done(core.state)) {
      // The arguments are the same as in Generate, which makes the review filtered on the one the
      // record shows.
      Review rv = DrawReview(row.seed, core.createTime);
      v.reviewed = rv.reviewed;
      if (rv.reviewed != 0) {
        v.degree = rv.degree;
        // Generate names the first user as reviewer, and this has to stay the same user.
        v.reviewUser = d.users[0].id;
        v.reviewTime = rv.reviewTime;
      }
      v.evaluated = rv.evaluated ? 1 : 0;
      if (rv.evaluated) v.evaluationTime = rv.evaluationTime;
    }
    return v;
  }
  // Dispatches and edits live in the patch, so here only the finished record tells the truth.
  json::object t = Generate(d, i);
  v.state = Text(t, "state");
  v.templateId = Text(t, "templateId");
  v.taskNo = Text(t, "taskNo");
  v.reviewed = Integer(t, "isReviewed").value_or(0);
  v.degree = Text(t, "degree");
  if (const auto* ru = t.if_contains("reviewUser")) v.reviewUser = Text(*ru, "userId");
  v.reviewTime = Integer(t, "reviewTime");
  v.evaluated = Integer(t, "isEvaluated").value_or(0);
  v.evaluationTime = Integer(t, "evaluationTime");
  return v;
}

Reply ReviewSearch(Call& c) {
  const auto& b = c.body;
  PageCollector page(BodyPage(b, "page"));
  // Anything but 2 counts as 1: type 1 searches the reviews, type 2 the customers' evaluations.
  int reviewType = Integer(b, "reviewType").value_or(1) == 2 ? 2 : 1;
  auto isReview = Integer(b, "isReview"), isEvaluate = Integer(b, "isEvaluate");
  bool mine = Integer(b, "queryType").value_or(0) == 2;
  std::string keyword = Text(b, "keyword"), templateId = Text(b, "templateId"),
              state = Text(b, "state"), degree = Text(b, "degree"),
              reviewUser = Text(b, "reviewUser");
  // Both bounds are inclusive and each is optional: with a start of 1000 a time of 1000 passes and
  // 999 does not. A missing time fails as soon as either bound is given.
  auto inRange = [&](std::optional<std::int64_t> v, const char* from, const char* to) {
    if (auto lo = Integer(b, from); lo && (!v || *v < *lo)) return false;
    if (auto hi = Integer(b, to); hi && (!v || *v > *hi)) return false;
    return true;
  };
  for (std::size_t i = 0; i < c.data.tasks.size(); ++i) {
    if (!Live(c.data.tasks, i)) continue;
    ReviewView v = ViewOf(c.data, i);
    // Only finished, costed and closed orders can be reviewed, so a state filter naming another
    // state finds nothing.
    if (!Done(v.state)) continue;
    if (!templateId.empty() && v.templateId != templateId) continue;
    if (!state.empty() && v.state != state) continue;
    // The keyword is compared with the task number alone, not with the customer as in the general
    // search.
    if (!keyword.empty() && !ContainsFold(v.taskNo, keyword)) continue;
    if (reviewType == 1) {
      // The value 2 turns the filter off like a missing one; 0, 1 and 3 select the matching review
      // status.
      if (isReview && *isReview != 2 && v.reviewed != *isReview) continue;
      if (!degree.empty() && v.degree != degree) continue;
      if (!reviewUser.empty() && v.reviewUser != reviewUser) continue;
      // Keeps the orders the caller reviewed, which also removes those without a reviewer.
      if (mine && v.reviewUser != c.caller.userId) continue;
      if (!inRange(v.reviewTime, "reviewTimeStart", "reviewTimeEnd")) continue;
    } else {
      // Filters on degree, reviewer and queryType have no effect in this branch, because they
      // describe the review and not the evaluation.
      if (isEvaluate && *isEvaluate != 2 && v.evaluated != *isEvaluate) continue;
      if (!inRange(v.evaluationTime, "evaluationTimeStart", "evaluationTimeEnd")) continue;
    }
    page.Add([&] { return Generate(c.data, i); });
  }
  return Ok(std::move(page).ContentPage());
}

Reply ReviewInit(Call& c) {
  json::array types;
  std::size_t k = 0;
  for (const auto& t : c.data.taskTypes) {
    // Skipped before k is raised, so disabled types do not shift the pattern of switch values.
    if (!t.enabled) continue;
    // The switches come as the type settings store them: booleans, texts or numbers.
    json::value review = k % 3 == 0 ? json::value(true) : json::value(k % 3 == 1 ? "1" : "0");
    // The two switches cycle at different lengths: the first type gets true and 0, the second "1"
    // and true, the third "0" and 0. A client thus meets several spellings of on and off.
    json::value autoReview = k % 2 == 0 ? json::value(0) : json::value(true);
    types.push_back(json::object{
        {"id", t.id},
        {"name", t.name},
        {"flowSetting", json::object{{"review", json::object{{"state", std::move(review)}}},
                                     {"autoReview", json::object{{"state", autoReview}}}}}});
    ++k;
  }
  return Ok(json::object{
      {"reviewOn", true},
      {"autoReviewOn", true},
      {"taskTypeList", std::move(types)},
      {"evaluateConfig",
       json::object{{"useStarEvaluate", true},
                    {"starEvaluates", json::array{json::object{{"name", "服务态度"}},
                                                  json::object{{"name", "专业程度"}}}}}}});
}

// The survey fields of one type, or of all types for an empty template ID.
Reply SatisfactionFields(Call& c) {
  std::string id = c.Query("templateId");
  if (!id.empty()) {
    const RecordType* t = TypeOrNull(c.data, id);
    // An unknown type gives an empty list instead of a failure, the same answer as a type without
    // survey fields.
    return Ok(t != nullptr ? t->satisfactionFields : json::array());
  }
  // Fields are joined without removing duplicates, so two types with an equal field name would
  // both appear, unlike in FieldList.
  json::array all;
  for (const auto& t : c.data.taskTypes) {
    for (const auto& f : t.satisfactionFields)
      all.push_back(f);
  }
  return Ok(std::move(all));
}

// The history is not stored but made up from the rendered order: three entries for a review and
// one for an evaluation, each group only if the order has it. An order with neither gives an empty
// list.
Reply ReviewDynamic(Call& c) {
  auto i = LiveTask(c.data, Text(c.body, "taskId"));
  if (!i) return Failure(404, "工单不存在");
  json::object t = Generate(c.data, *i);
  json::array out;
  if (Integer(t, "isReviewed").value_or(0) != 0) {
    // The entries lie two hours before the review, one hour before it and at its time, so they are
    // in ascending order.
    std::int64_t when = Integer(t, "reviewTime").value_or(0);
    const json::value* user = t.if_contains("reviewUser");
    out.push_back(json::object{{"createTime", when - 7200000},
                               {"createUser", user != nullptr ? *user : json::value()},
                               {"action", "回访"},
                               {"content", "电话未接通，稍后再联系"}});
    // From this entry on the content is JSON kept as text, while the first entry holds a plain
    // sentence, so a reader must try both. The marker stands between the old and the new value;
    // here the old one is empty.
    out.push_back(json::object{
        {"createTime", when - 3600000},
        {"createUser", user != nullptr ? *user : json::value()},
        {"action", "回访"},
        {"content", "{\"degree\":\"[ + + ]一般\",\"suggestion\":\"[ + + ]待跟进\",\"temp\":1}"}});
    // The old values repeat the new ones of the entry before, which makes the two a chain ending
    // in the order's degree. The doubled braces in the format string produce single ones.
    out.push_back(json::object{
        {"createTime", when},
        {"createUser", user != nullptr ? *user : json::value()},
        {"action", "回访"},
        {"content",
         fmt::format("{{\"degree\":\"一般[ + + ]{}\",\"suggestion\":\"待跟进[ + + ]已处理\"}}",
                     Text(t, "degree"))}});
  }
  if (Integer(t, "isEvaluated").value_or(0) != 0) {
    // This entry has the time as text under "time" and a plain userName, where the others have
    // epoch milliseconds and a user object. It is added last whatever its time, so the list as a
    // whole need not be sorted.
    out.push_back(json::object{{"time", DateTimeText(Integer(t, "evaluationTime").value_or(0))},
                               {"userName", Text(t, "tlmName")},
                               {"action", "客户评价"},
                               {"content", "{\"degree\":\"[ + + ]满意\"}"}});
  }
  return Ok(std::move(out));
}

}  // namespace

// Counts from 1 with eight digits, so index 0 of dataset A is "TKA00000001". It needs only the
// index, which lets searches and related-task fields name an order without rendering it.
std::string TaskNo(const Dataset& d, std::size_t i) {
  return fmt::format("TK{}{:08d}", d.letter(), i + 1);
}

namespace {

// The work-order types with their field, receipt and satisfaction definitions, and the rows.
void Seed(Dataset& d) {
  // Starts a type with its identity and leaves the fields to the caller.
  auto type = [&](std::size_t k, std::string_view name) {
    RecordType t;
    // The ID follows from k, so each type needs its own fixed number. Products use 300 with the
    // same salt, which k reaches at 200.
    t.id = d.UUIDFor(kSaltFixed, 100 + k);
    t.name = std::string(name);
    t.modifyUser = d.users[0].name;
    // Each type is a day older than the one before: k of 0 gives one day before the seed time, k
    // of 2 three days.
    t.modifyTime = kSeedEpochMs - static_cast<std::int64_t>(k + 1) * 86400000;
    return t;
  };
  // Copied into the three full types, which is why FieldList has to remove duplicates.
  json::array receipt{FieldDef("field_receipt_sign", "客户签字", "text", 10, false, true),
                      FieldDef("field_receipt_result", "处理结果", "select", 20, false, true,
                               {"已解决", "未解决", "需复查"}),
                      FieldDef("field_receipt_hours", "工时", "number", 30)};
  RecordType install = type(0, "安装工单");
  json::object photoNote = FieldDef("field_site_note", "现场记录", "richtext", 650);
  photoNote["show"] = nullptr;  // the service leaves it unset: shown
  install.fields = {FieldDef("field_device_sn", "设备序列号", "text", 600, false, true),
                    FieldDef("field_install_date", "安装日期", "date", 610),
                    FieldDef("field_floor", "楼层", "number", 620),
                    FieldDef("field_install_location", "安装位置", "location", 630),
                    FieldDef("field_device_tags", "设备标签", "tag", 640),
                    std::move(photoNote)};
  install.receiptFields = receipt;
  // Generate compares with this name to add the fault library entry, so renaming the type here
  // alone would make that entry disappear.
  RecordType repair = type(1, "维修工单");
  // Together the fields of the install, repair and upkeep types reach each form type that
  // TaskFieldValue handles itself. Removing one may leave a value shape that no order shows.
  repair.fields = {FieldDef("field_fault_type", "故障类型", "select", 600, false, true,
                            {"电气故障", "机械故障", "制冷故障", "其他"}),
                   FieldDef("field_urgent", "是否加急", "select", 610, false, false, {"是", "否"}),
                   FieldDef("field_engineer_note", "工程师备注", "textarea", 620),
                   FieldDef("field_visit_user", "回访人", "user", 630),
                   FieldDef("field_fault_region", "故障区域", "cascader", 640),
                   FieldDef("field_repair_cost", "维修费用", "currency", 650),
                   FieldDef("field_related_task", "关联工单", "related_task", 660),
                   FieldDef("field_appointment", "预约时间", "datetime", 670),
                   FieldDef("field_site_phone", "现场电话", "phone", 680)};
  repair.receiptFields = receipt;
  // Only this type has survey fields, so SatisfactionFields answers with an empty list for the
  // others.
  repair.satisfactionFields = {
      FieldDef("satisfaction_overall", "总体满意度", "select", 10, false, true,
               {"非常满意", "满意", "一般", "不满意", "非常不满意"}),
      FieldDef("satisfaction_speed", "响应速度", "select", 20, false, false, {"快", "一般", "慢"}),
      FieldDef("satisfaction_comment", "意见建议", "textarea", 30)};
  RecordType upkeep = type(2, "保养工单");
  // Makes CheckApprove ask for an approval when an upkeep order is to be created.
  upkeep.needApprove = true;
  json::object script = FieldDef("field_check_script", "检查脚本", "jsCodeBlock", 640);
  // A third spelling of the hidden switch, a number this time, next to the text and the null used
  // elsewhere.
  script["show"] = 0;
  upkeep.fields = {
      FieldDef("field_cycle", "保养周期", "select", 600, false, false, {"月度", "季度", "年度"}),
      FieldDef("field_next_date", "下次保养日期", "date", 610),
      FieldDef("field_upkeep_address", "保养地址", "address", 620),
      FieldDef("field_upkeep_customer", "关联客户", "relationCustomer", 630), std::move(script)};
  upkeep.receiptFields = receipt;
  d.taskTypes = {std::move(install), std::move(repair), std::move(upkeep)};
  // Only the dataset with letter A has a disabled type, so notEnableList is empty in other
  // datasets. Create and CheckApprove turn this type down.
  if (d.letter() == 'A') {
    RecordType patrol = type(3, "巡检工单");
    patrol.enabled = false;
    patrol.fields = {FieldDef("field_route", "巡检路线", "text", 600)};
    d.taskTypes.push_back(std::move(patrol));
  }
  // Only the rows are made here; the orders themselves are drawn when they are read. The types
  // above must exist by then, since the drawn core points to one of them.
  d.tasks = d.SeedRows(kSaltTask, d.seeded().tasks);
}

// The action "search" occurs twice, so a handler is identified by group and action together.
constexpr Handling kHandlers[] = {
    {"task-query", "search", Search},
    {"task-query", "detail", Detail},
    {"task-query", "field-common", FieldCommon},
    {"task-query", "field-list", FieldList},
    {"task-query", "type-list", TypeList},
    {"task-query", "allot-user-search", AllotUserSearch},
    {"task-mutation", "create", Create},
    {"task-mutation", "edit", Edit},
    {"task-mutation", "alloc", Alloc},
    {"task-mutation", "alloc-confirm", AllocConfirm},
    {"task-mutation", "create-check-approve", CheckApprove},
    {"task-mutation", "create-check-vip-approve", CheckVipApprove},
    {"task-review", "search", ReviewSearch},
    {"task-review", "init", ReviewInit},
    {"task-review", "satisfaction-fields", SatisfactionFields},
    {"task-review", "dynamic", ReviewDynamic},
};

}  // namespace

// Needs kHandlers to be a constant expression, because constinit rejects an initializer that would
// have to run at start-up.
constinit const Module kTaskModule{"task", Seed, kHandlers, {}};

}  // namespace qor::sandbox
