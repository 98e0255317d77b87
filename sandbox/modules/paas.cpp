// The configurable forms ("PaaS"): apps, form templates with their fields, form contents with
// their workflow logs and buttons, and outer-form share links.
#include <algorithm>

#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/modules/modules.h"
#include "sandbox/names.h"
#include "sandbox/paging.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// Both bases are odd, above 2 to the power 53, and ids advance by 2, so every id stays odd.
// Doubles in this range hold only even integers, so a client that reads such an id as a double
// gets a different number.
constexpr std::uint64_t kTemplateIdBase = 9007199254742001ULL;
// Lies 58000 above the template base, which leaves room for 29000 templates before the two ranges
// would meet.
constexpr std::uint64_t kContentIdBase = 9007199254800001ULL;
// Has to match the number of templates Seed creates; Generate draws a content's template from the
// first this many.
constexpr std::size_t kSeededTemplates = 4;

// The numeric id of a content, computed from its position: position 3 gives 9007199254800007.
// Lookups go by the biz id instead.
std::uint64_t ContentId(std::size_t i) {
  return kContentIdBase + 2 * static_cast<std::uint64_t>(i);
}

// Counts from 1 with six digits: the first content of dataset 'A' is FCA000001.
std::string ContentSerial(const Dataset& d, std::size_t i) {
  return fmt::format("FC{}{:06d}", d.letter(), i + 1);
}

std::optional<std::size_t> FindContent(const Dataset& d, std::string_view bizId) {
  return d.FindLive(d.forms, kSaltForm, bizId);
}

// The values of the form types only the purchase template's later fields use (so that adding
// them left every earlier value of the seeded data as it was); null for other types.
json::value RichValue(Rng& r, std::string_view type) {
  // Even a single choice is wrapped in a list, the shape of a multiple-choice value.
  if (type == "checkbox") return json::array{json::string(r.Pick(names::kTags))};
  if (type == "radio") return r.Chance(80) ? "月结" : "现结";
  if (type == "formula") return r.Between(1, 5000000);
  if (type == "richtext") {
    // The value is HTML with tags and an entity, so consumers have to convert it to show plain
    // text.
    return json::string(fmt::format("<p>{}</p><p>第{}次&nbsp;采购</p>",
                                    r.Pick(names::kTaskDescriptions), r.Between(1, 9)));
  }
  if (type == "quoteSumOfNum") {
    // Prices move in quarters: a draw of 10 gives 2.5.
    return json::object{
        {"fee", r.Between(0, 50)},
        {"materials", json::array{json::object{{"salePrice", r.Between(1, 999) / 4.0},
                                               {"number", r.Between(1, 10)}}}}};
  }
  if (type == "product") {
    return json::array{json::object{{"name", json::string(r.Pick(names::kProductNames))}}};
  }
  if (type == "location") {
    const auto& p = r.Pick(names::kPlaces);
    return json::object{
        {"address", fmt::format("{}{}{}号", p.city, r.Pick(names::kStreets), r.Between(1, 99))},
        {"lat", 30.27},
        {"lng", 120.15}};
  }
  if (type == "timezone") return json::object{{"label", "UTC+08:00"}, {"value", "Asia/Shanghai"}};
  if (type == "cascader") {
    const auto& p = r.Pick(names::kPlaces);
    // Both levels come from the same place, outermost first, so the city belongs to the province.
    return json::array{json::string(p.province), json::string(p.city)};
  }
  if (type == "customer") {
    return json::array{json::object{
        {"name", fmt::format("{}{}", r.Pick(names::kCompanyNames), r.Pick(names::kIndustries))}}};
  }
  if (type == "warehouse") {
    return json::object{{"warehouseName", "中心仓"},
                        {"positionName", fmt::format("A-{:02d}", r.Between(1, 50))}};
  }
  if (type == "logistics") {
    return json::object{{"company", json::object{{"name", "顺丰速运"}}},
                        {"no", fmt::format("SF{}", r.Between(1000000, 9999999))}};
  }
  if (type == "jsCodeBlock") {
    return json::object{{"code", "sum"}, {"result", fmt::format("{}", r.Between(1, 99))}};
  }
  if (type == "outDataSource") {
    return json::array{json::object{{"name", fmt::format("ERP-{}", r.Between(100, 999))}}};
  }
  if (type == "related_task") {
    return json::array{json::object{{"taskNo", fmt::format("GD{}", r.Between(100000, 999999))}}};
  }
  if (type == "tag")
    return json::array{json::object{{"tagName", json::string(r.Pick(names::kTags))}}};
  if (type == "pay") return json::object{{"payStatus", r.Chance(70) ? "已支付" : "未支付"}};
  // No draw has been made when this is reached, so PaasValue can go on with the same stream as if
  // this function had not been called.
  return nullptr;
}

// Produces one value by form type, trying the types special to forms first and leaving the rest to
// the shared FieldValue. Each type uses its own number of draws, so changing a field's type also
// shifts the values of the fields after it.
json::value PaasValue(Rng& r, const json::object& def, const Dataset& d) {
  std::string type = Text(def.if_contains("formType"));
  if (type == "image" || type == "attachment") {
    return json::array{json::object{{"fileName", fmt::format("photo{}.jpg", r.Below(100))},
                                    {"url", "https://files.example.com/p.jpg"}}};
  }
  // Drawn in hundredths: 12345 becomes 123.45.
  if (type == "currency") return static_cast<double>(r.Between(100, 99999)) / 100.0;
  // Null means that the type is not handled there, which is why RichValue must not return null for
  // a type it knows.
  if (json::value v = RichValue(r, type); !v.is_null()) return v;
  if (type == "address") {
    const auto& p = r.Pick(names::kPlaces);
    return json::object{
        {"province", p.province},
        {"city", p.city},
        {"dist", r.Pick(p.districts)},
        {"address", fmt::format("{}{}号", r.Pick(names::kStreets), r.Between(1, 99))}};
  }
  return FieldValue(r, def, d);
}

// Values follow the order of the field definitions and share one stream, so a field added at the
// end leaves the earlier values as they were, while one inserted in the middle changes those
// behind it.
json::array ValueList(Rng& r, const json::array& fields, const Dataset& d) {
  json::array out;
  for (const auto& f : fields) {
    const auto& def = f.as_object();
    std::string name = Text(def.if_contains("fieldName"));
    if (Text(def.if_contains("formType")) == "subForm") {
      json::array rowsOut;
      const auto* sub = def.if_contains("subFormFieldList");
      // One to three rows. The count is drawn even when the definition has no sub-fields; the loop
      // then adds nothing and the row list stays empty.
      std::size_t n = 1 + r.Below(3);
      for (std::size_t k = 0; k < n && sub != nullptr && sub->is_array(); ++k) {
        json::array values;
        for (const auto& sf : sub->get_array()) {
          values.push_back(json::object{{"fieldName", sf.at("fieldName")},
                                        {"value", PaasValue(r, sf.as_object(), d)}});
        }
        rowsOut.push_back(json::object{{"subFormValueVOList", std::move(values)}});
      }
      out.push_back(json::object{
          {"fieldName", name}, {"isSubForm", 1}, {"subFormContentVOList", std::move(rowsOut)}});
      // A sub-form entry has its rows in place of a plain "value", so it must not reach the
      // general case below.
      continue;
    }
    out.push_back(json::object{{"fieldName", name}, {"value", PaasValue(r, def, d)}});
  }
  return out;
}

// Steps of a workflow by index: 0 submitted, 1 waiting for approval, 2 finished. Generate,
// FlowLog, Save and FlowStart rely on these positions.
constexpr std::array<std::string_view, 3> kNodes = {"发起", "部门审批", "完成"};

// Renders a content from its seed, so repeated calls give the same record as long as row, template
// and dataset are unchanged. Nothing is cached: callers that scan the forms pay for a full
// rendering per row.
json::object Generate(const Dataset& d, std::size_t i) {
  const Row& row = d.forms[i];
  Rng r(row.seed);
  // Contents draw from the seeded templates only, so creating templates never changes them.
  const FormTemplate& t = d.templates[r.Below(std::min(d.templates.size(), kSeededTemplates))];
  // 1 is running, 2 finished, 3 cancelled. A template without a workflow is finished from the
  // start and uses no draw here.
  int status = t.hasFlow ? static_cast<int>(r.Between(1, 3)) : 2;
  // Needs at least six users in the dataset.
  const User& creator = d.users[r.Below(6)];
  std::int64_t created = SeedTime(r);
  // The instance id uses the same salt as the biz id with the position raised by 2 to the power
  // 40, so the two inputs do not collide; Save repeats the formula. Brace lists are evaluated left
  // to right, so the department is drawn before the update offset.
  json::object c{{"id", ContentId(i)},
                 {"bizId", d.UUIDFor(kSaltForm, i)},
                 {"templateBizId", t.bizId},
                 {"templateBizName", t.name},
                 {"serialNumber", ContentSerial(d, i)},
                 {"processorInstanceId", t.hasFlow ? d.UUIDFor(kSaltForm, i + (1ULL << 40)) : ""},
                 {"flowStatus", status},
                 {"status", status},
                 {"customStatus", ""},
                 {"currentNode", status == 1 ? kNodes[1] : (status == 2 ? kNodes[2] : "已取消")},
                 {"userDepartment", r.Pick(names::kDepartments)},
                 {"isStore", 0},
                 {"createUser", UserRef(creator)},
                 {"createTime", created},
                 {"updateTime", created + r.Between(60, 86400) * 1000}};
  // Only a finished content gets this time, one hour to three days after its creation (3600 to
  // 259200 seconds, in milliseconds).
  if (status == 2) c["finishedTime"] = created + r.Between(3600, 3 * 86400) * 1000;
  // Drawn after all the other members, so a change to the template's fields leaves those as they
  // were.
  c["paasFormValueList"] = ValueList(r, t.fields, d);
  // Has to come last: what was saved or changed by a handler overrides what was drawn.
  ApplyPatch(c, row.patch);
  return c;
}

// Describes members that Generate writes at the top level of a content and not into
// paasFormValueList; ConditionHolds can filter by both kinds.
json::array SystemFields() {
  return json::array{FieldDef("serialNumber", "编号", "text", 0, true),
                     FieldDef("createUser", "创建人", "user", 0, true),
                     FieldDef("createTime", "创建时间", "datetime", 0, true),
                     FieldDef("flowStatus", "数据状态", "text", 0, true),
                     FieldDef("currentNode", "当前节点", "text", 0, true)};
}

// Gives the id and the name under two keys each. appName stays empty when no app has the
// template's appId.
json::object TemplateEntry(const Dataset& d, const FormTemplate& t) {
  std::string appName;
  for (const auto& a : d.apps) {
    if (a.id == t.appId) appName = a.name;
  }
  return json::object{{"bizId", t.bizId},
                      {"id", t.id},
                      {"formTemplateId", t.id},
                      {"displayName", t.name},
                      {"formName", t.name},
                      {"appId", t.appId},
                      {"appName", appName},
                      {"module", t.module},
                      {"isCommonTemplate", t.isCommonTemplate},
                      {"hasFlow", t.hasFlow},
                      {"createTime", t.createTime}};
}

// Lists templates with and without a workflow and without paging, unlike ProcessForms.
Reply AppForms(Call& c) {
  std::string name = c.Query("formName");
  json::array out;
  for (const auto& t : c.data.templates) {
    if (!t.deleted && ContainsFold(t.name, name)) out.push_back(TemplateEntry(c.data, t));
  }
  return Ok(std::move(out));
}

Reply AppTemplateTree(Call& c) {
  json::array out;
  for (const auto& a : c.data.apps) {
    json::array list;
    for (const auto& t : c.data.templates) {
      if (!t.deleted && t.appId == a.id) list.push_back(TemplateEntry(c.data, t));
    }
    // An app without live templates is still listed, with an empty templateList.
    out.push_back(
        json::object{{"appId", a.id}, {"appName", a.name}, {"templateList", std::move(list)}});
  }
  return Ok(std::move(out));
}

// The result points at the stored template and not at a copy, so TemplateDelete's change through
// it persists. Null means not found, and each caller answers that with a 404.
FormTemplate* TemplateFromQuery(Call& c, std::string_view key) {
  return c.data.FindTemplate(c.Query(key));
}

Reply TemplateGet(Call& c) {
  FormTemplate* t = TemplateFromQuery(c, "bizId");
  if (t == nullptr) return Failure(404, "表单模板不存在");
  return Ok(TemplateEntry(c.data, *t));
}

Reply TemplateFields(Call& c) {
  FormTemplate* t = TemplateFromQuery(c, "templateBizId");
  if (t == nullptr) return Failure(404, "表单模板不存在");
  return Ok(json::object{{"templateBizId", t->bizId},
                         {"paasFormFieldVOList", t->fields},
                         {"systemFormFieldVOList", SystemFields()}});
}

// Looks at the top-level definitions only and does not descend into the fields of a sub-form.
Reply AttachmentFields(Call& c) {
  FormTemplate* t = TemplateFromQuery(c, "templateBizId");
  if (t == nullptr) return Failure(404, "表单模板不存在");
  json::array out;
  for (const auto& f : t->fields) {
    std::string type = Text(f, "formType");
    if (type == "image" || type == "attachment" || type == "file") out.push_back(f);
  }
  return Ok(std::move(out));
}

// Counts the live contents of the template that are still running. The result is information for
// the client; TemplateDelete does not consult it.
Reply CheckState(Call& c) {
  FormTemplate* t = TemplateFromQuery(c, "templateBizId");
  if (t == nullptr) return Failure(404, "表单模板不存在");
  std::int64_t running = 0;
  for (std::size_t i = 0; i < c.data.forms.size(); ++i) {
    if (!Live(c.data.forms, i)) continue;
    // Template and status may be drawn or patched, so both are known only after rendering.
    json::object f = Generate(c.data, i);
    if (Text(f, "templateBizId") == t->bizId && Integer(f, "flowStatus") == 1) ++running;
  }
  return Ok(
      json::object{{"templateBizId", t->bizId}, {"inUse", running > 0}, {"runningCount", running}});
}

Reply TemplateDelete(Call& c) {
  FormTemplate* t = TemplateFromQuery(c, "templateBizId");
  if (t == nullptr) return Failure(404, "表单模板不存在");
  // Only marked, never erased: Generate picks templates by position and TemplateCreate derives ids
  // from the list size, so removing an entry would change other contents and could reuse ids.
  t->deleted = true;
  return Ok(true);
}

Reply TemplateCreate(Call& c) {
  const auto& b = c.body;
  std::string appId = Text(b, "appId"), name = Text(b, "displayName");
  if (name.empty()) return Failure(400, "表单名称不能为空");
  bool known = false;
  for (const auto& a : c.data.apps)
    known = known || a.id == appId;
  if (!known) return Failure(400, "应用不存在");
  FormTemplate t;
  // Deleted templates count as well. After the four seeded ones the first new template has k = 4,
  // so its id is the base plus 8 and its fixed-id index 404.
  std::size_t k = c.data.templates.size();
  t.bizId = Text(b, "bizId");
  if (t.bizId.empty()) t.bizId = c.data.UUIDFor(kSaltFixed, 400 + k);
  if (c.data.FindTemplate(t.bizId) != nullptr) return Failure(400, "表单模板已存在");
  t.id = kTemplateIdBase + 2 * k;
  t.appId = appId;
  t.name = name;
  t.isCommonTemplate = static_cast<int>(Integer(b, "isCommonTemplate").value_or(0));
  // The two settings exclude each other, as in Seed. A body without isCommonTemplate counts as 0
  // and so yields a template with a workflow.
  t.hasFlow = t.isCommonTemplate == 0;
  if (auto m = Text(b, "module"); !m.empty()) t.module = m;
  t.createTime = c.data.Now();
  // Built while t still holds its values; the next statement moves them away.
  json::object out{{"bizId", t.bizId}, {"id", t.id}};
  c.data.templates.push_back(std::move(t));
  return Ok(std::move(out));
}

// add-fields appends (or replaces by name) the posted definitions; save-fields replaces the
// whole list.
Reply SaveFields(Call& c, bool replaceAll) {
  const json::value* target = Member(c.body, "templateBizId");
  FormTemplate* t = target != nullptr ? c.data.FindTemplate(Text(target)) : nullptr;
  if (t == nullptr) return Failure(404, "表单模板不存在");
  const json::value* list = Member(c.body, "paasFormFieldVOList");
  // The second name is tried only when the first is absent: a paasFormFieldVOList that is not a
  // list is refused even if "fields" is valid.
  if (list == nullptr) list = Member(c.body, "fields");
  if (list == nullptr || !list->is_array()) return Failure(400, "字段列表不能为空");
  if (replaceAll) t->fields.clear();
  for (const auto& f : list->get_array()) {
    if (Text(f, "fieldName").empty()) return Failure(400, "字段缺少 fieldName");
    // Searches the list as it grows, so a name posted twice ends up as one entry, at the place of
    // the first and with the definition of the second.
    auto same = std::find_if(t->fields.begin(), t->fields.end(), [&](const json::value& o) {
      return Text(o, "fieldName") == Text(f, "fieldName");
    });
    if (same != t->fields.end()) {
      *same = f;
    } else {
      t->fields.push_back(f);
    }
  }
  return Ok(true);
}
Reply AddFields(Call& c) {
  return SaveFields(c, false);
}
Reply ReplaceFields(Call& c) {
  return SaveFields(c, true);
}

// Offers only live templates with a workflow, paged by the query and not by a body.
Reply ProcessForms(Call& c) {
  std::string keyword = c.Query("keyword");
  PageCollector page(QueryPage(c));
  for (const auto& t : c.data.templates) {
    if (!t.deleted && t.hasFlow && ContainsFold(t.name, keyword)) {
      page.Add([&] { return TemplateEntry(c.data, t); });
    }
  }
  return Ok(std::move(page).ListPage());
}

// Finds the content's value for the property, then applies the operator to its text. A property
// that is found nowhere leaves an empty text, so "empty" holds for it, and so does "not_eq" with
// any non-empty value.
bool ConditionHolds(const json::object& content, const json::value& cond) {
  std::string property = Text(cond, "property"), op = Text(cond, "operator"),
              want = Text(cond, "value");
  std::string have;
  if (const auto* top = content.if_contains(property)) {
    // An object such as createUser is compared by its display name.
    have = top->is_object() ? Text(*top, "displayName") : Text(top);
  }
  if (const auto* values = content.if_contains("paasFormValueList"); values && values->is_array()) {
    for (const auto& v : values->get_array()) {
      // Runs after the top-level lookup, so a form field with the same name takes precedence over
      // the top-level member.
      if (Text(v, "fieldName") == property) have = Text(Member(v, "value"));
    }
  }
  if (op == "like" || op == "contain") return ContainsFold(have, want);
  if (op == "not_eq") return have != want;
  if (op == "empty") return have.empty();
  if (op == "not_empty") return !have.empty();
  if (op == "in") {
    // Reads the raw value again, because the text form in want is not a list of candidates.
    for (const auto& one : TextList(Member(cond, "value"))) {
      if (one == have) return true;
    }
    return false;
  }
  return have == want;  // eq and every operator the sandbox does not model
}

// Renders each live content and drops it at the first filter it fails; only contents that pass
// them all are counted for the page.
Reply Search(Call& c) {
  const auto& b = c.body;
  std::string templateBizId = Text(b, "templateBizId");
  if (templateBizId.empty()) return Failure(400, "templateBizId不能为空");
  if (c.data.FindTemplate(templateBizId) == nullptr) return Failure(404, "表单模板不存在");
  PageCollector page(BodyPage(b, "pageNum", 100));
  std::string keyword = Text(b, "keyword");
  std::vector<std::string> statuses = TextList(Member(b, "statusList"));
  auto createView = Integer(b, "createView");
  const json::value* conditions = Member(b, "conditions");
  for (std::size_t i = 0; i < c.data.forms.size(); ++i) {
    if (!Live(c.data.forms, i)) continue;
    json::object f = Generate(c.data, i);
    if (Text(f, "templateBizId") != templateBizId) continue;
    // The status is compared as text, so a running content matches the list entry "1". An empty or
    // missing list lets every status through.
    if (!statuses.empty() &&
        std::find(statuses.begin(), statuses.end(), Text(f, "flowStatus")) == statuses.end()) {
      continue;
    }
    // createView is optional; an absent value does not equal 1, so the creator is checked only
    // when it is asked for.
    if (createView == 1 && Text(f.at("createUser"), "userId") != c.caller.userId) continue;
    if (!keyword.empty()) {
      // A hit in the serial number or in one of the field values is enough.
      bool hit = ContainsFold(Text(f, "serialNumber"), keyword);
      for (const auto& v : f.at("paasFormValueList").as_array()) {
        hit = hit || ContainsFold(Text(Member(v, "value")), keyword);
      }
      if (!hit) continue;
    }
    if (conditions != nullptr && conditions->is_array()) {
      // All conditions must hold, so an empty list accepts the content.
      bool all = true;
      for (const auto& cond : conditions->get_array())
        all = all && ConditionHolds(f, cond);
      if (!all) continue;
    }
    // f is not used after this in the iteration, so the callable may move it out.
    page.Add([&] { return std::move(f); });
  }
  return Ok(std::move(page).ListPage());
}

// Has the (data, position) signature that OfContent expects of a view.
json::value SerialNumber(const Dataset& d, std::size_t i) {
  return Generate(d, i)["serialNumber"];
}

// The biz IDs of a batch body: a list, or an object holding "bizIds" / "contentBizIds".
std::vector<std::string> BizIds(const json::value& body) {
  // A bare list is taken as it is. For an object the first key present decides, even when its list
  // is empty.
  if (body.is_array()) return TextList(&body);
  for (const char* k : {"bizIds", "contentBizIds", "formContentBizIds"}) {
    if (const auto* v = Member(body, k)) return TextList(v);
  }
  return {};
}

// Keeps the order of the request. Ids without a live content are skipped, so the answer may be
// shorter than the request, and an id sent twice is rendered twice.
Reply BatchGet(Call& c) {
  json::array out;
  for (const auto& id : BizIds(c.body)) {
    if (auto i = FindContent(c.data, id)) out.push_back(Generate(c.data, *i));
  }
  return Ok(std::move(out));
}

// Makes the log up from the content's current status and creation time; no log is stored, so a
// restart through FlowStart shows up as a shorter log.
json::array FlowLog(const Dataset& d, std::size_t i) {
  json::object f = Generate(d, i);
  int status = static_cast<int>(Integer(f, "flowStatus").value_or(1));
  std::int64_t t = Integer(f, "createTime").value_or(0);
  json::array log;
  // A running content stops at approval. A cancelled one (status 3) gets submitted, approved and
  // cancelled, at 0, 3600000 and 7200000 ms after creation.
  std::size_t steps = status == 1 ? 2 : 3;
  for (std::size_t k = 0; k < steps; ++k) {
    bool cancelled = status == 3 && k == 2;
    log.push_back(json::object{
        {"nodeName", cancelled ? "已取消" : kNodes[k]},
        {"operator", k == 0 ? f.at("createUser") : json::value(UserRef(d.users[0]))},
        {"action", k == 0 ? "提交" : (cancelled ? "取消" : (k == 1 ? "同意" : "完成"))},
        {"createTime", t + static_cast<std::int64_t>(k) * 3600000},
        {"remark", k == 1 ? "同意<br>请尽快处理" : ""}});
  }
  return log;
}

Reply BatchWithFlowLog(Call& c) {
  json::array out;
  for (const auto& id : BizIds(c.body)) {
    if (auto i = FindContent(c.data, id)) {
      // FlowLog renders the content again; both renderings come from the same row, so they agree.
      out.push_back(json::object{{"formContent", Generate(c.data, *i)},
                                 {"flowLogList", FlowLog(c.data, *i)}});
    }
  }
  return Ok(std::move(out));
}

// Updates the value list of a content with the posted entries (matched by field name).
void MergeValues(json::object& patch, json::array current, const json::array& posted) {
  for (const auto& v : posted) {
    std::string name = Text(v, "fieldName");
    // Entries without a name are ignored here, whereas SaveFields refuses them.
    if (name.empty()) continue;
    auto same = std::find_if(current.begin(), current.end(),
                             [&](const json::value& o) { return Text(o, "fieldName") == name; });
    if (same != current.end()) {
      *same = v;
    } else {
      current.push_back(v);
    }
  }
  // The complete merged list goes into the patch and not just the changed entries, so fields that
  // were not posted keep their current values.
  patch["paasFormValueList"] = std::move(current);
}

// Accepts the values as a list under either of two names, or as a "formValue" object whose members
// become entries: field_qty with 3 turns into an entry with fieldName "field_qty" and value 3.
// Without any of these the result is empty.
json::array PostedValues(const json::value& body) {
  for (const char* k : {"paasFormValueList", "formValueList"}) {
    if (const auto* v = Member(body, k); v != nullptr && v->is_array()) return v->get_array();
  }
  json::array out;
  if (const auto* m = Member(body, "formValue"); m != nullptr && m->is_object()) {
    for (const auto& [k, v] : m->get_object()) {
      out.push_back(json::object{{"fieldName", k}, {"value", v}});
    }
  }
  return out;
}

// Serves both create and save: a biz id in the body updates that content, none creates a new one
// from templateBizId.
Reply Save(Call& c) {
  if (!c.body.is_object()) return Failure(400, "请求体必须是 JSON 对象");
  std::string bizId;
  for (const char* k : {"bizId", "contentBizId", "formContentBizId"}) {
    // The first non-empty name wins, in the order listed.
    if (bizId.empty()) bizId = Text(c.body, k);
  }
  json::array posted = PostedValues(c.body);
  std::int64_t now = c.data.Now();
  if (!bizId.empty()) {
    auto i = FindContent(c.data, bizId);
    if (!i) return Failure(404, "表单数据不存在");
    // Rendered before the merge because a seeded content has its values only in its draws, not in
    // its patch.
    json::object current = Generate(c.data, *i);
    auto& patch = c.data.forms[*i].patch;
    MergeValues(patch, current.at("paasFormValueList").as_array(), posted);
    patch["updateTime"] = now;
    return Ok(json::object{{"bizId", bizId}, {"id", ContentId(*i)}});
  }
  const FormTemplate* t = c.data.FindTemplate(Text(c.body, "templateBizId"));
  if (t == nullptr) return Failure(404, "表单模板不存在");
  // The new row's position, from which its biz id, instance id, numeric id and serial number
  // follow. It must be read before the append.
  std::size_t i = c.data.forms.size();
  Row row;
  row.seed = c.data.NewSeed(kSaltForm, i);
  row.patch["templateBizId"] = t->bizId;
  row.patch["templateBizName"] = t->name;
  // Generate still draws one of the seeded templates for this row, so everything that depends on
  // the template is fixed in the patch. Members not set here, such as the department, stay drawn.
  row.patch["processorInstanceId"] =
      t->hasFlow ? c.data.UUIDFor(kSaltForm, i + (1ULL << 40)) : std::string();
  // The explicit null covers a finish time that the draw may have produced for a content that is
  // now running.
  row.patch["finishedTime"] = t->hasFlow ? json::value() : json::value(now);
  const User* me = c.data.FindUser(c.caller.userId);
  row.patch["flowStatus"] = t->hasFlow ? 1 : 2;
  row.patch["status"] = t->hasFlow ? 1 : 2;
  row.patch["currentNode"] = t->hasFlow ? kNodes[1] : kNodes[2];
  if (me != nullptr) row.patch["createUser"] = UserRef(*me);
  row.patch["createTime"] = now;
  row.patch["updateTime"] = now;
  // Only the posted values count; the list drawn for the seeded template is replaced as a whole.
  row.patch["paasFormValueList"] = posted;
  c.data.forms.push_back(std::move(row));
  return Ok(json::object{{"bizId", c.data.UUIDFor(kSaltForm, i)},
                         {"id", ContentId(i)},
                         {"serialNumber", ContentSerial(c.data, i)}});
}

Reply Delete(Call& c) {
  std::vector<std::string> ids = BizIds(c.body);
  if (ids.empty()) return Failure(400, "请选择要删除的数据");
  std::int64_t n = 0;
  for (const auto& id : ids) {
    if (auto i = FindContent(c.data, id)) {
      // Marked and kept in place, since ids derive from positions. A second mention of the same id
      // no longer finds a live content and is not counted.
      c.data.forms[*i].deleted = true;
      ++n;
    }
  }
  return Ok(json::object{{"deleted", n}});
}

Reply BatchTaskProgress(Call& c) {
  // front() must not be called on an empty list, hence the test. The task id is only echoed: the
  // progress is always finished with zero items.
  std::string taskId = c.pathParams.empty() ? "" : c.pathParams.front();
  return Ok(json::object{{"taskId", taskId}, {"total", 0}, {"finished", 0}, {"state", "finished"}});
}

// Renders live contents one by one until the instance id matches, so a miss costs a rendering of
// every one of them.
std::optional<std::size_t> ContentByInstance(const Dataset& d, std::string_view instance) {
  for (std::size_t i = 0; i < d.forms.size(); ++i) {
    if (Live(d.forms, i) && Text(Generate(d, i), "processorInstanceId") == instance) return i;
  }
  return std::nullopt;
}

json::array Buttons(const Dataset& d, std::size_t i) {
  json::object f = Generate(d, i);
  // Only a running content can be acted on; the comparison also rejects a content without a
  // status.
  if (Integer(f, "flowStatus") != 1) return json::array();
  return json::array{json::object{{"code", "agree"}, {"name", "同意"}},
                     json::object{{"code", "refuse"}, {"name", "拒绝"}},
                     json::object{{"code", "transfer"}, {"name", "转交"}}};
}

// Answers with view(data, content) for the form content the query names by "contentBizId".
template <auto View>
Reply OfContent(Call& c) {
  auto i = FindContent(c.data, c.Query("contentBizId"));
  if (!i) return Failure(404, "表单数据不存在");
  // The view is a template argument, so each use is a plain function that fits the handler table.
  // A view takes the dataset and a position.
  return Ok(View(c.data, *i));
}

// The same for the content of the workflow instance the query names by "processorInstanceId".
template <auto View>
Reply OfInstance(Call& c) {
  std::string instance = c.Query("processorInstanceId");
  // The empty id is refused before the search: contents without a workflow have an empty instance
  // id, so the first of them would match.
  auto i = instance.empty() ? std::nullopt : ContentByInstance(c.data, instance);
  if (!i) return Failure(404, "流程实例不存在");
  return Ok(View(c.data, *i));
}

// Starts the workflow of a content by its biz id ("formContentId"): it runs again from the
// approval node.
Reply FlowStart(Call& c) {
  std::string content = c.Query("formContentId");
  // appId and formTemplateId only have to be present; they are not compared with the content.
  if (content.empty() || c.Query("appId").empty() || c.Query("formTemplateId").empty()) {
    return Failure(400, "参数不完整");
  }
  auto i = FindContent(c.data, content);
  if (!i) return Failure(404, "表单数据不存在");
  // Taken before the patch changes, only for the instance id, which stays the same after the
  // restart.
  json::object f = Generate(c.data, *i);
  auto& patch = c.data.forms[*i].patch;
  patch["flowStatus"] = 1;
  patch["status"] = 1;
  patch["currentNode"] = kNodes[1];
  // Hides an earlier finish time, since the content is running again.
  patch["finishedTime"] = nullptr;
  patch["updateTime"] = c.data.Now();
  return Ok(json::object{{"processorInstanceId", f.at("processorInstanceId")}, {"started", true}});
}

Reply Share(Call& c) {
  std::string target;
  for (const char* k : {"formTemplateBizId", "paasFormTemplateBizId", "templateBizId"}) {
    if (target.empty()) target = Text(c.body, k);
  }
  // A share without any template id is accepted and stores an empty templateBizId; one that is
  // given must exist.
  if (!target.empty() && c.data.FindTemplate(target) == nullptr) {
    return Failure(404, "表单模板不存在");
  }
  auto& shares = c.data.generic["outer-form share"];
  // Depends on the dataset seed and the number of shares so far, so the same calls on the same
  // data give the same codes. Always 16 hex digits, padded with zeros.
  std::string code = fmt::format("{:016x}", Mix(c.data.seed() + shares.size() + 77));
  json::object link{{"bizId", code},
                    {"templateBizId", target},
                    {"shareUrl", c.baseURL + "/outer/form/" + code},
                    {"createTime", c.data.Now()}};
  // Stored as a copy first, because the reply then takes the object itself.
  shares.push_back(link);
  return Ok(std::move(link));
}

}  // namespace

namespace {

// The apps and form templates with their fields, and the rows of the form contents.
void Seed(Dataset& d) {
  // The apps have to exist before the templates, since make reads their ids.
  d.apps = {App{fmt::format("app{}01", d.letter()), "设备管理"},
            App{fmt::format("app{}02", d.letter()), "行政审批"}};
  // Uses the same id formulas as TemplateCreate, so created templates continue the series after k
  // = 3.
  auto make = [&](std::size_t k, std::size_t app, std::string_view name, bool flow) {
    FormTemplate t;
    t.bizId = d.UUIDFor(kSaltFixed, 400 + k);
    t.id = kTemplateIdBase + 2 * k;
    t.appId = d.apps[app].id;
    t.name = std::string(name);
    t.hasFlow = flow;
    t.isCommonTemplate = flow ? 0 : 1;
    t.createTime = kSeedEpochMs - static_cast<std::int64_t>(k + 1) * 86400000;
    return t;
  };
  FormTemplate check = make(0, 0, "设备巡检记录", true);
  json::object items = FieldDef("field_items", "检查项", "subForm", 60);
  // ValueList reads the nested definitions under this key to fill each row.
  items["subFormFieldList"] =
      json::array{FieldDef("field_item_name", "项目", "text", 1),
                  FieldDef("field_item_ok", "是否合格", "select", 2, false, false, {"是", "否"})};
  check.fields = {FieldDef("field_device", "设备名称", "text", 10, false, true),
                  FieldDef("field_check_date", "巡检日期", "date", 20),
                  FieldDef("field_result", "巡检结果", "select", 30, false, true, {"正常", "异常"}),
                  FieldDef("field_photos", "现场照片", "image", 40),
                  FieldDef("field_inspector", "巡检人", "user", 50),
                  std::move(items)};
  FormTemplate apply = make(1, 0, "备件申领单", true);
  apply.fields = {FieldDef("field_part", "备件名称", "text", 10, false, true),
                  FieldDef("field_qty", "数量", "number", 20, false, true),
                  FieldDef("field_amount", "金额", "currency", 30),
                  FieldDef("field_reason", "申领原因", "textarea", 40)};
  FormTemplate leave = make(2, 1, "请假申请", true);
  leave.fields = {
      FieldDef("field_leave_type", "请假类型", "select", 10, false, true, {"事假", "病假", "年假"}),
      FieldDef("field_days", "天数", "number", 20, false, true),
      FieldDef("field_start", "开始时间", "datetime", 30),
      FieldDef("field_address", "外出地址", "address", 40)};
  // The only seeded template without a workflow: its seeded contents are finished and have an
  // empty instance id.
  FormTemplate buy = make(3, 1, "采购申请", false);
  // Its fields after the first three carry one of each remaining form type the views render.
  buy.fields = {FieldDef("field_vendor", "供应商", "text", 10),
                FieldDef("field_total", "总价", "number", 20),
                FieldDef("field_remark", "备注", "textarea", 30),
                FieldDef("field_kinds", "采购类别", "checkbox", 31),
                FieldDef("field_settle", "结算方式", "radio", 32),
                FieldDef("field_sum", "合计", "formula", 33),
                FieldDef("field_detail", "采购说明", "richtext", 34),
                FieldDef("field_quote", "报价", "quoteSumOfNum", 35),
                FieldDef("field_product", "关联产品", "product", 36),
                FieldDef("field_site", "收货定位", "location", 37),
                FieldDef("field_zone", "时区", "timezone", 38),
                FieldDef("field_region", "区域", "cascader", 39),
                FieldDef("field_customer", "客户", "customer", 40),
                FieldDef("field_store", "入库仓库", "warehouse", 41),
                FieldDef("field_express", "物流", "logistics", 42),
                FieldDef("field_code", "代码块", "jsCodeBlock", 43),
                FieldDef("field_source", "外部数据", "outDataSource", 44),
                FieldDef("field_task", "关联工单", "related_task", 45),
                FieldDef("field_tags", "标签", "tag", 46),
                FieldDef("field_pay", "支付", "pay", 47)};
  // The order must follow the k passed to make, since contents choose their template by position.
  d.templates = {std::move(check), std::move(apply), std::move(leave), std::move(buy)};
  d.forms = d.SeedRows(kSaltForm, d.seeded().forms);
}

// Maps service and action to a handler. Several actions share one: "create" and "save" both reach
// Save, which decides by the biz id in the body.
constexpr Handling kHandlers[] = {
    {"app", "forms", AppForms},
    {"field", "app-template-tree", AppTemplateTree},
    {"app-template", "list", AppTemplateTree},
    {"field", "process-forms", ProcessForms},
    {"field", "attachment-fields", AttachmentFields},
    {"template", "get", TemplateGet},
    {"template", "fields", TemplateFields},
    {"template", "check-state", CheckState},
    {"template", "delete", TemplateDelete},
    {"template", "create", TemplateCreate},
    {"template", "create-custom", TemplateCreate},
    {"template", "add-fields", AddFields},
    {"template", "save-fields", ReplaceFields},
    {"form", "search", Search},
    {"form", "get", OfContent<Generate>},
    {"form", "get-for-print", OfContent<Generate>},
    {"form", "get-sn", OfContent<SerialNumber>},
    {"form", "batch-get", BatchGet},
    {"form", "batch-with-flow-log", BatchWithFlowLog},
    {"form", "create", Save},
    {"form", "save", Save},
    {"form", "delete", Delete},
    {"form", "batch-task-progress", BatchTaskProgress},
    {"flow", "log", OfContent<FlowLog>},
    {"flow", "log-progress", OfContent<FlowLog>},
    {"flow", "log-pure-form", OfContent<FlowLog>},
    {"flow", "log-instance", OfInstance<FlowLog>},
    {"flow", "buttons", OfContent<Buttons>},
    {"flow", "buttons-instance", OfInstance<Buttons>},
    {"flow", "start", FlowStart},
    {"outer-form", "share", Share},
};

}  // namespace

constinit const Module kPaasModule{"paas", Seed, kHandlers, {}};

}  // namespace qor::sandbox
