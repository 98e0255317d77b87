// The cloud warehouse: materials with system and custom fields, service BOMs several levels
// deep and material replacements with validity periods and catalogue limits. The records are
// small fixed tables kept as JSON in the data set (they are not generated per request); every
// write changes them.
#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "sandbox/modules/modules.h"
#include "sandbox/paging.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// Keys of the three tables inside the dataset's generic store. Seed fills them and each handler
// reaches them through Table, so both sides have to use the same constant.
constexpr std::string_view kMaterials = "warehouse:materials";
constexpr std::string_view kBoms = "warehouse:boms";
constexpr std::string_view kReplacements = "warehouse:replacements";

// The first id of each table. Seed counts up from these values, NextId uses them as its floor for
// an empty table, and BomCreate derives the BOM number from the distance to kBomIdBase.
constexpr std::int64_t kMaterialIdBase = 1001;
constexpr std::int64_t kBomIdBase = 3001;
constexpr std::int64_t kReplacementIdBase = 5001;
// "Today" for the validity of replacements: 2025-06-01 00:00:00 UTC as a date text.
constexpr std::string_view kToday = "2025-06-01";

// One row of the base catalogue. SeedMaterial computes the remaining fields of a material from
// these five and from the material's index.
struct MaterialSeed {
  std::string_view name;
  std::string_view property;  // 整机 or 备件
  std::string_view unit;
  std::string_view type;
  double price;
};

// The position of a row matters: the BOMs and replacement pairs in Seed name materials by index,
// so inserting or reordering rows here changes what those records point to. New rows also change
// the pass length that makes index 22 a variant of index 2.
constexpr MaterialSeed kMaterialSeeds[] = {
    {"商用空调室外机", "整机", "台", "空调", 8600}, {"商用空调室内机", "整机", "台", "空调", 4200},
    {"压缩机", "备件", "个", "制冷", 1850},         {"冷凝器", "备件", "个", "制冷", 620},
    {"蒸发器", "备件", "个", "制冷", 540},          {"四通阀", "备件", "个", "阀件", 185.5},
    {"电子膨胀阀", "备件", "个", "阀件", 236},      {"风机电机", "备件", "个", "电机", 310},
    {"主控板", "备件", "块", "电控", 420},          {"显示板", "备件", "块", "电控", 128},
    {"温度传感器", "备件", "个", "电控", 18.8},     {"遥控器", "备件", "个", "配件", 45},
    {"铜管组件", "备件", "套", "管路", 260},        {"冷媒R32", "备件", "瓶", "耗材", 380},
    {"保温棉", "备件", "米", "耗材", 6.5},          {"商用净水机", "整机", "台", "净水", 5200},
    {"RO反渗透膜", "备件", "支", "滤芯", 680},      {"PP棉滤芯", "备件", "支", "滤芯", 35},
    {"活性炭滤芯", "备件", "支", "滤芯", 58},       {"增压泵", "备件", "个", "泵", 320},
};
constexpr std::string_view kPeople[] = {"王芳", "李强", "张伟", "刘洋", "陈静"};
// Catalogue ids in requests and records are 1-based positions in this array, so id 3 is 净水设备.
// Reordering it changes the meaning of ids already stored in replacements.
constexpr std::string_view kCatalogs[] = {"商用空调", "家用空调", "净水设备"};

// Returns milliseconds since the Unix epoch. The factor is a 64-bit value because the product no
// longer fits a 32-bit int from n = 25 on (2,160,000,000).
std::int64_t Day(int n) {
  return 1704067200000 + std::int64_t{86400000} * n;  // 2024-01-01 + n days
}

// Returns a reference into the dataset, so whatever a handler writes through it changes the stored
// records.
json::array& Table(Dataset& d, std::string_view name) {
  return d.generic[std::string(name)];
}

// Deletion only sets a "deleted" key, and this lookup treats such records as absent, whatever the
// key's value. An id that could not be read gives null, so a non-null result also proves that the
// id holds a value. The pointer refers into the array and must not be used after a push_back on
// the same table.
json::object* FindById(json::array& table, std::optional<std::int64_t> id) {
  if (!id) return nullptr;
  for (auto& v : table) {
    auto& o = v.as_object();
    if (Integer(o, "id") == id && !o.contains("deleted")) return &o;
  }
  return nullptr;
}

// The counterpart of FindById that sees only records marked as deleted; BomRevert needs it to
// reach a record the other lookup hides.
json::object* FindDeleted(json::array& table, std::optional<std::int64_t> id) {
  for (auto& v : table) {
    auto& o = v.as_object();
    if (Integer(o, "id") == id && o.contains("deleted")) return &o;
  }
  return nullptr;
}

// One more than the highest id present, and never below base. Deleted records stay in the table
// and are counted too, so their ids are not handed out again and a reverted BOM cannot clash with
// a newer one. With the 60 seeded materials (1001 to 1060) the next id is 1061.
std::int64_t NextId(const json::array& table, std::int64_t base) {
  std::int64_t next = base;
  for (const auto& v : table)
    next = std::max(next, Integer(v, "id").value_or(0) + 1);
  return next;
}

// A missing key reaches Text as a null pointer, so a missing field needs no separate check at the
// call sites.
std::string Str(const json::object& o, std::string_view key) {
  return Text(o.if_contains(key));
}

// Reads a switch that may arrive in several forms: a JSON boolean is taken as it is, otherwise a
// non-zero integer or the exact text "true" counts as set. A missing value is false.
bool Flag(const json::value* v) {
  if (v == nullptr) return false;
  if (v->is_bool()) return v->get_bool();
  return Integer(v).value_or(0) != 0 || Text(v) == "true";
}

// ---- materials ----

json::object SeedMaterial(std::size_t i) {
  // Indexes past the end of the seed table wrap round to its start, so every later pass repeats
  // the same materials as variants.
  const MaterialSeed& s = kMaterialSeeds[i % std::size(kMaterialSeeds)];
  auto n = static_cast<int>(i);
  std::string name(s.name);
  // Later passes get a suffix to tell the variants apart: index 22 is seed 2 in the second pass,
  // 22 / 20 + 1 = 2, which gives 压缩机-2型.
  if (i >= std::size(kMaterialSeeds))
    name += fmt::format("-{}型", i / std::size(kMaterialSeeds) + 1);
  bool whole = s.property == "整机";
  // Flags and texts vary by the remainder of the index, so the set is the same on each run and
  // still has both values to filter on: every seventh material is disabled and every fifth is not
  // for sale. Prices are fractions of the seed price; the compressor at 1850 costs 1110 and has a
  // channel price of 1572.5. In the standard, % binds before +, so index 5 gives 100 + 35 = 135,
  // that is 阀件-135.
  return json::object{
      {"id", kMaterialIdBase + n},
      {"sn", fmt::format("WL{:05}", 10001 + n)},
      {"name", name},
      {"property", s.property},
      {"unit", s.unit},
      {"standard", fmt::format("{}-{}", s.type, 100 + n * 7 % 900)},
      {"type", s.type},
      {"description", i % 4 == 0 ? "<p>原厂配件<br>质保一年</p>" : ""},
      {"snManage", whole ? "是" : "否"},
      {"forSale", i % 5 == 4 ? "否" : "是"},
      {"materialStatus", i % 7 != 6},
      {"costPrice", s.price * 0.6},
      {"depositPrice", whole ? s.price * 0.2 : 0.0},
      {"channelPrice", s.price * 0.85},
      {"salePrice", s.price},
      {"batchNumManage", whole ? "否" : "是"},
      {"isPeriodManage", s.type == "滤芯" || s.type == "耗材" ? "是" : "否"},
      {"shelfLife", s.type == "滤芯" ? "180天" : ""},
      {"createUserName", kPeople[i % std::size(kPeople)]},
      {"createTime", Day(n * 3)},
      {"updateTime", Day(n * 3 + 30)},
      {"catalogNameJoin",
       kCatalogs[s.type == "净水" || s.type == "滤芯" || s.type == "泵" ? 2 : i % 2]},
      {"attribute", json::object{{"field_origin", i % 3 == 0 ? "进口" : "国产"},
                                 {"field_warranty", fmt::format("{}个月", 12 + 6 * (i % 3))}}}};
}

// Describes one form field. The system flag tells where the value lives: system fields are
// top-level keys of the record, the others sit inside its "attribute" object.
struct FieldDef {
  std::string_view name, label, formType;
  bool system;
};
// Serves two purposes: MaterialFields sends it to the client, and ApplyFormValues uses its system
// rows as the list of keys to clear in a full update. A new system row is therefore erased by each
// update that does not list it. Keys absent from here, such as id, createTime and catalogNameJoin,
// survive an update.
constexpr FieldDef kMaterialFields[] = {
    {"sn", "物料编号", "text", true},
    {"name", "物料名称", "text", true},
    {"property", "物料属性", "select", true},
    {"unit", "单位", "select", true},
    {"standard", "规格", "text", true},
    {"type", "类型", "select", true},
    {"description", "说明", "textarea", true},
    {"snManage", "SN管理", "select", true},
    {"forSale", "是否销售", "select", true},
    {"materialStatus", "启用状态", "switch", true},
    {"costPrice", "成本价", "price", true},
    {"depositPrice", "押金价", "price", true},
    {"channelPrice", "渠道价", "price", true},
    {"salePrice", "终端销售价", "price", true},
    {"batchNumManage", "批次管理", "select", true},
    {"isPeriodManage", "期效管理", "select", true},
    {"shelfLife", "保质期", "text", true},
    {"images", "图片", "image", true},
    {"field_origin", "产地", "text", false},
    {"field_warranty", "质保期", "text", false},
};
// The only keys a batch update may write. Others in the update map, such as id, attribute or
// deleted, are passed over without an error, which keeps the identity and the deletion mark of a
// record out of reach.
constexpr std::string_view kBatchWhitelist[] = {
    "sn",           "name",         "property",  "snManage", "unit",     "forSale", "costPrice",
    "depositPrice", "channelPrice", "salePrice", "images",   "standard", "type",    "description"};

// An empty filter text matches every record, so callers can run through all their filter keys
// without first checking which ones were sent.
bool Matches(const json::object& m, const json::object& q, std::string_view key) {
  std::string want = Str(q, key);
  return want.empty() || ContainsFold(Str(m, key), want);
}

// The keyword has to be found in the number or the name, and on top of that all the field filters
// must hold. A body that is not an object counts as a query without filters.
Reply MaterialSearch(Call& c) {
  json::object q = c.body.is_object() ? c.body.get_object() : json::object{};
  PageCollector page(BodyPage(c.body));
  std::string keyword = Str(q, "keyword");
  for (const auto& v : Table(c.data, kMaterials)) {
    const auto& m = v.as_object();
    if (m.contains("deleted")) continue;
    if (!keyword.empty() && !ContainsFold(Str(m, "sn"), keyword) &&
        !ContainsFold(Str(m, "name"), keyword))
      continue;
    bool ok = true;
    for (auto key : {"sn", "name", "property", "type", "standard", "unit", "snManage", "forSale"})
      ok = ok && Matches(m, q, key);
    // The status is compared as a boolean instead of as text, and only when the query holds a real
    // JSON boolean; any other value leaves the status unfiltered.
    if (const auto* st = q.if_contains("materialStatus"); st && st->is_bool())
      ok = ok && Flag(m.if_contains("materialStatus")) == st->get_bool();
    if (!ok) continue;
    // List rows leave out the custom fields, which MaterialDetail returns. The stored record is
    // copied before the erase, so it keeps them, and the copy is only made when the callable runs.
    page.Add([&] {
      json::object row = m;
      row.erase("attribute");
      return json::value(std::move(row));
    });
  }
  return Ok(std::move(page).ListPage());
}

Reply MaterialDetail(Call& c) {
  json::object* m = FindById(Table(c.data, kMaterials), c.QueryInt("id"));
  if (m == nullptr) return Failure(404, "物料不存在");
  return Ok(*m);
}

Reply MaterialFields(Call&) {
  json::array list;
  for (const auto& f : kMaterialFields)
    list.push_back(json::object{{"fieldName", f.name},
                                {"displayName", f.label},
                                {"formType", f.formType},
                                {"isSystem", f.system ? 1 : 0}});
  return Ok(std::move(list));
}

// The editable fields of a material: every definition but the images.
void ApplyFormValues(json::object& m, const json::array& values, bool clearUnlisted) {
  std::set<std::string> listed;
  json::object attribute;
  // Starting from the old custom fields is what makes the merge. In a full update the object
  // starts empty, so a custom field that was not sent disappears.
  if (const auto* a = m.if_contains("attribute"); a && a->is_object() && !clearUnlisted)
    attribute = a->get_object();
  for (const auto& e : values) {
    if (!e.is_object()) continue;
    const auto& o = e.as_object();
    std::string name = Str(o, "fieldName");
    if (name.empty()) continue;
    // An entry without a value stores null, which is not the same as leaving the entry out: its
    // name still counts as listed, so the key stays in the record.
    const json::value& value = o.contains("value") ? o.at("value") : json::value();
    listed.insert(name);
    // An entry that does not say whether it is a system field is taken as one and written to the
    // top level.
    if (Integer(o, "isSystem").value_or(1) == 0)
      attribute[name] = value;
    else
      m[name] = value;
  }
  if (clearUnlisted) {
    // The service rewrites the whole record: a system field left out of the list is cleared.
    for (const auto& f : kMaterialFields)
      if (f.system && !listed.contains(std::string(f.name))) m.erase(f.name);
  }
  // Written even when it is empty, so a record always has an attribute object after this call.
  m["attribute"] = std::move(attribute);
}

// Deleted materials do not hold on to their number. The except id lets a record keep its own
// number during an update; with nullopt every record that has an id is compared.
bool SnTaken(Dataset& d, const std::string& sn, std::optional<std::int64_t> except) {
  for (const auto& v : Table(d, kMaterials)) {
    const auto& m = v.as_object();
    if (!m.contains("deleted") && Str(m, "sn") == sn && Integer(m, "id") != except) return true;
  }
  return false;
}

Reply MaterialCreate(Call& c) {
  const json::value* values = Member(c.body, "formValueList");
  if (values == nullptr || !values->is_array()) return Failure(400, "formValueList 不能为空");
  auto& table = Table(c.data, kMaterials);
  // The defaults go in before the form values, so a form can create a material that starts out
  // disabled.
  json::object m{{"id", NextId(table, kMaterialIdBase)}, {"materialStatus", true}};
  ApplyFormValues(m, values->as_array(), false);
  std::string sn = Str(m, "sn");
  if (sn.empty()) return Failure(400, "物料编号不能为空");
  if (SnTaken(c.data, sn, std::nullopt)) return Failure(400, "物料编号已存在: " + sn);
  // Creator and creation time are set after the form values and so replace anything the form sent
  // under these names.
  m["createUserName"] = c.caller.displayName;
  m["createTime"] = c.data.Now();
  m["updateTime"] = m["createTime"];
  // The id is copied out here because the record is moved into the table on the next line.
  auto id = m["id"];
  table.push_back(std::move(m));
  return Ok(id);
}

Reply MaterialUpdate(Call& c) {
  json::object* m = FindById(Table(c.data, kMaterials), Integer(c.body, "id"));
  if (m == nullptr) return Failure(404, "物料不存在");
  const json::value* values = Member(c.body, "formValueList");
  if (values == nullptr || !values->is_array()) return Failure(400, "formValueList 不能为空");
  // The changes go into a copy, so a number that is already taken leaves the stored record as it
  // was. Only after all checks does the copy replace the original.
  json::object updated = *m;
  ApplyFormValues(updated, values->as_array(), true);
  if (std::string sn = Str(updated, "sn"); !sn.empty() && SnTaken(c.data, sn, Integer(*m, "id")))
    return Failure(400, "物料编号已存在: " + sn);
  // Catalogue ids become a comma-separated text of names: [1, 3] gives 商用空调,净水设备. Values that are
  // not integers read as 0 and drop out with the other ids outside the range. Without an array in
  // the body the old text stays, while an empty array sets it to an empty text.
  if (const auto* ids = Member(c.body, "productCatalogIdList"); ids && ids->is_array()) {
    std::string joined;
    for (const auto& id : ids->as_array()) {
      auto k = Integer(&id).value_or(0);
      if (k < 1 || k > static_cast<std::int64_t>(std::size(kCatalogs))) continue;
      if (!joined.empty()) joined += ",";
      joined += kCatalogs[k - 1];
    }
    updated["catalogNameJoin"] = joined;
  }
  updated["updateTime"] = c.data.Now();
  *m = std::move(updated);
  return Ok(nullptr);
}

// Applies the same map to each listed material. Unknown ids are skipped, and the result counts the
// materials that were found, even if no key of the map was on the whitelist.
Reply MaterialBatchUpdate(Call& c) {
  const json::value* updates = Member(c.body, "updateMap");
  if (updates == nullptr || !updates->is_object()) return Failure(400, "updateMap 不能为空");
  auto& table = Table(c.data, kMaterials);
  // Taken once before the loop, so all materials of one batch carry the same update time.
  std::int64_t now = c.data.Now();
  std::int64_t changed = 0;
  for (const auto& id : TextList(Member(c.body, "idList"))) {
    json::object* m = FindById(table, IntegerOf(id));
    if (m == nullptr) continue;
    for (const auto& [k, v] : updates->as_object()) {
      if (std::find(std::begin(kBatchWhitelist), std::end(kBatchWhitelist), k) !=
          std::end(kBatchWhitelist))
        (*m)[k] = v;
    }
    (*m)["updateTime"] = now;
    ++changed;
  }
  return Ok(changed);
}

// The status has to be a real JSON boolean, because it is stored as sent. Ids that match no live
// material are skipped without an error.
Reply MaterialStatus(Call& c) {
  const json::value* status = Member(c.body, "status");
  if (status == nullptr || !status->is_bool()) return Failure(400, "status 必须为布尔值");
  auto& table = Table(c.data, kMaterials);
  for (const auto& id : TextList(Member(c.body, "ids")))
    if (json::object* m = FindById(table, IntegerOf(id))) (*m)["materialStatus"] = *status;
  return Ok(nullptr);
}

// Whether a live BOM names the material as its main material or as a component.
bool UsedByBom(Dataset& d, std::int64_t id) {
  for (const auto& v : Table(d, kBoms)) {
    const auto& b = v.as_object();
    if (b.contains("deleted")) continue;
    if (Integer(b, "materialId") == id) return true;
    if (const auto* list = b.if_contains("components"); list && list->is_array())
      for (const auto& comp : list->as_array())
        if (Integer(comp, "materialId") == id) return true;
  }
  return false;
}

// Works in two passes so that the request succeeds or fails as a whole: the first loop finds and
// checks every material, the second marks them. If the third id of a list is unknown or in use,
// the first two stay untouched.
Reply MaterialDelete(Call& c) {
  if (!c.body.is_array()) return Failure(400, "请求体必须为物料ID列表");
  auto& table = Table(c.data, kMaterials);
  std::vector<json::object*> found;
  for (const auto& id : TextList(&c.body)) {
    auto n = IntegerOf(id);
    json::object* m = FindById(table, n);
    if (m == nullptr) return Failure(404, "物料不存在: " + id);
    // Dereferencing n is valid here because FindById returns null for an id without a value, and
    // that case has already returned.
    if (UsedByBom(c.data, *n)) return Failure(400, "物料已被BOM引用，无法删除: " + Str(*m, "sn"));
    // The collected pointers stay valid up to the second loop because nothing is added to the
    // material table in between.
    found.push_back(m);
  }
  for (json::object* m : found)
    (*m)["deleted"] = true;
  return Ok(static_cast<std::int64_t>(found.size()));
}

// Tells a form whether another live material already has this value in the given field. The
// optional id leaves out the record being edited, which would otherwise match itself.
Reply MaterialRepeatCheck(Call& c) {
  std::string field = Text(Member(c.body, "fieldName"));
  std::string value = Text(Member(c.body, "fieldValue"));
  auto except = Integer(Member(c.body, "id"));
  bool repeat = false;
  for (const auto& v : Table(c.data, kMaterials)) {
    const auto& m = v.as_object();
    if (!m.contains("deleted") && Integer(m, "id") != except && Str(m, field) == value)
      repeat = true;
  }
  return Ok(json::object{{"fieldName", field}, {"repeat", repeat}});
}

// ---- BOMs ----

json::object MaterialBrief(Dataset& d, std::optional<std::int64_t> id) {
  json::object* m = FindById(Table(d, kMaterials), id);
  if (m == nullptr) return {};
  return *m;
}

// A BOM as its lists show it: the main material's fields and the number of components.
json::object BomRow(Dataset& d, const json::object& b, bool components) {
  json::object row = b;
  row.erase("components");
  json::object main = MaterialBrief(d, Integer(b, "materialId"));
  row["materialSn"] = main.contains("sn") ? main["sn"] : json::value();
  row["materialName"] = main.contains("name") ? main["name"] : json::value();
  row["materialProperty"] = main.contains("property") ? main["property"] : json::value();
  row["materialUnit"] = main.contains("unit") ? main["unit"] : json::value();
  const auto* list = b.if_contains("components");
  std::size_t n = list && list->is_array() ? list->as_array().size() : 0;
  row["materialNum"] = static_cast<std::int64_t>(n);
  if (components) {
    json::array out;
    // A count above zero also guarantees that list is not null and holds an array, so the loop
    // needs no check of its own.
    if (n > 0) {
      for (const auto& comp : list->as_array()) {
        // Relies on every stored component being an object, which holds because ComponentsOf drops
        // all other entries and Seed builds objects only.
        json::object e = comp.as_object();
        json::object m = MaterialBrief(d, Integer(comp, "materialId"));
        e["materialSn"] = m.contains("sn") ? m["sn"] : json::value();
        e["materialName"] = m.contains("name") ? m["name"] : json::value();
        out.push_back(std::move(e));
      }
    }
    row["bomMaterialList"] = std::move(out);
  }
  return row;
}

Reply BomSearch(Call& c) {
  json::object q = c.body.is_object() ? c.body.get_object() : json::object{};
  PageCollector page(BodyPage(c.body));
  std::vector<std::string> ids = TextList(q.if_contains("ids"));
  bool components = Flag(q.if_contains("componentFlag"));
  std::string keyword = Str(q, "keyword");
  auto enabled = Integer(q, "enabled");
  auto property = Integer(q, "materialProperty");
  for (const auto& v : Table(c.data, kBoms)) {
    const auto& b = v.as_object();
    if (b.contains("deleted")) continue;
    if (!ids.empty() && std::find(ids.begin(), ids.end(), Str(b, "id")) == ids.end()) continue;
    // The row is built before filtering because the material number, name and property are not in
    // the stored BOM. It leaves the components out, since no filter uses them.
    json::object row = BomRow(c.data, b, false);
    if (!keyword.empty() && !ContainsFold(Str(row, "sn"), keyword) &&
        !ContainsFold(Str(row, "materialName"), keyword))
      continue;
    bool ok = Matches(row, q, "sn") && Matches(row, q, "materialSn") &&
              Matches(row, q, "materialName") && Matches(row, q, "remark");
    // For enabled, 1 asks for enabled BOMs, 2 for no filter, and any other number for disabled
    // ones. For materialProperty, 1 means 整机 and any other number 备件.
    if (enabled && *enabled != 2) ok = ok && Flag(b.if_contains("enabled")) == (*enabled == 1);
    if (property) ok = ok && Str(row, "materialProperty") == (*property == 1 ? "整机" : "备件");
    if (!ok) continue;
    // Only here is the row built again with its components, and only if the query asked for them;
    // otherwise the row used for filtering is moved out.
    page.Add([&] { return json::value(components ? BomRow(c.data, b, true) : std::move(row)); });
  }
  return Ok(std::move(page).ListPage());
}

Reply BomDetail(Call& c) {
  json::object* b = FindById(Table(c.data, kBoms), c.QueryInt("bomId"));
  if (b == nullptr) return Failure(404, "BOM不存在");
  return Ok(BomRow(c.data, *b, false));
}

// The component tree of a BOM: a component that has a BOM of its own lists its components as
// children, down to maxLevel levels (0: no limit).
json::array Tree(Dataset& d, const json::object& b, int level, int maxLevel,
                 const std::string& keyword, std::set<std::int64_t>& path) {
  json::array out;
  const auto* list = b.if_contains("components");
  if (list == nullptr || !list->is_array()) return out;
  for (const auto& comp : list->as_array()) {
    auto id = Integer(comp, "materialId");
    json::object m = MaterialBrief(d, id);
    json::object node{{"materialId", id ? json::value(*id) : json::value()},
                      {"materialSn", m.contains("sn") ? m["sn"] : json::value()},
                      {"materialName", m.contains("name") ? m["name"] : json::value()},
                      {"num", comp.as_object().contains("num") ? comp.at("num") : json::value()},
                      {"level", level}};
    json::array children;
    // A material that is already on the path is listed but not expanded again; without this test,
    // two BOMs that contain each other would recurse without end. With maxLevel 2, nodes at level
    // 1 are expanded and nodes at level 2 are not.
    if ((maxLevel == 0 || level < maxLevel) && id && !path.contains(*id)) {
      for (const auto& v : Table(d, kBoms)) {
        const auto& sub = v.as_object();
        if (sub.contains("deleted") || Integer(sub, "materialId") != id) continue;
        path.insert(*id);
        children = Tree(d, sub, level + 1, maxLevel, keyword, path);
        // Taken off again after the descent, so the path covers a single branch. The same assembly
        // can then be expanded in full under several parents; in the seed data, 1013 appears both
        // directly under 1001 and inside 1004.
        path.erase(*id);
        // The first live BOM of the material supplies the children; later ones are not merged in.
        break;
      }
    }
    bool hit = keyword.empty() || ContainsFold(Str(node, "materialName"), keyword) ||
               ContainsFold(Str(node, "materialSn"), keyword);
    // Children are filtered before their parent, so a node that does not match is kept when
    // something below it does. This preserves the way down to each hit.
    if (!hit && children.empty()) continue;
    node["children"] = std::move(children);
    out.push_back(std::move(node));
  }
  return out;
}

Reply BomMaterials(Call& c) {
  json::object* b = FindById(Table(c.data, kBoms), c.QueryInt("bomId"));
  if (b == nullptr) return Failure(404, "BOM不存在");
  std::set<std::int64_t> path;
  // The main material of the BOM starts on the path, so a component that names it again is listed
  // without being expanded.
  if (auto id = Integer(*b, "materialId")) path.insert(*id);
  // A missing maxLevel becomes 0, which Tree reads as no limit.
  auto maxLevel = static_cast<int>(c.QueryInt("maxLevel").value_or(0));
  return Ok(Tree(c.data, *b, 1, maxLevel, c.Query("keyword"), path));
}

// Reduces the list from a request to the three keys that are stored. Entries that are not objects
// are dropped, a missing quantity becomes 1, and anything but an array gives an empty list.
json::array ComponentsOf(const json::value* list) {
  json::array out;
  if (list == nullptr || !list->is_array()) return out;
  std::int64_t sort = 1;
  for (const auto& e : list->as_array()) {
    if (!e.is_object()) continue;
    json::object comp{
        {"materialId", e.as_object().contains("materialId") ? e.at("materialId") : json::value()},
        {"num", e.as_object().contains("num") ? e.at("num") : json::value(1)},
        {"sortId", e.as_object().contains("sortId") ? e.at("sortId") : json::value(sort)}};
    // Advances for every accepted entry, even one that brings its own sortId, so the default is
    // the position in the resulting list: the second entry gets 2 whatever the first one carried.
    ++sort;
    out.push_back(std::move(comp));
  }
  return out;
}

// Whether another live, enabled BOM already serves the material.
bool MaterialHasBom(Dataset& d, std::optional<std::int64_t> material,
                    std::optional<std::int64_t> except) {
  for (const auto& v : Table(d, kBoms)) {
    const auto& b = v.as_object();
    if (!b.contains("deleted") && Integer(b, "materialId") == material &&
        Integer(b, "id") != except)
      return true;
  }
  return false;
}

Reply BomCreate(Call& c) {
  const json::value* info = Member(c.body, "bomInfo");
  if (info == nullptr || !info->is_object()) return Failure(400, "bomInfo 不能为空");
  auto material = Integer(*info, "materialId");
  // This check also covers a missing or unreadable materialId, for which FindById returns null, so
  // material can be dereferenced below.
  if (FindById(Table(c.data, kMaterials), material) == nullptr) return Failure(404, "主物料不存在");
  if (MaterialHasBom(c.data, material, std::nullopt)) return Failure(400, "该物料已存在服务BOM");
  auto& table = Table(c.data, kBoms);
  std::int64_t id = NextId(table, kBomIdBase);
  std::int64_t now = c.data.Now();
  // The BOM number follows from the id, in step with the numbers from Seed: the 12 seeded BOMs end
  // at 3012, so the next one is 3013 with the number BOM00013.
  table.push_back(json::object{{"id", id},
                               {"sn", fmt::format("BOM{:05}", id - kBomIdBase + 1)},
                               {"materialId", *material},
                               {"enabled", true},
                               {"remark", Text(Member(*info, "remark"))},
                               {"relationProductCatalog", nullptr},
                               {"createUserName", c.caller.displayName},
                               {"createTime", now},
                               {"updateUserName", c.caller.displayName},
                               {"updateTime", now},
                               {"components", ComponentsOf(Member(c.body, "materialList"))}});
  return Ok(id);
}

// All checks come before the first write, because the fields are changed directly in the stored
// record and a refused edit must not leave it half changed. An absent remark, catalogue or
// component list is not kept from before but replaced by an empty value.
Reply BomEdit(Call& c) {
  json::object* b = FindById(Table(c.data, kBoms), Integer(c.body, "id"));
  if (b == nullptr) return Failure(404, "BOM不存在");
  const json::value* info = Member(c.body, "bomInfo");
  if (info == nullptr || !info->is_object()) return Failure(400, "bomInfo 不能为空");
  auto material = Integer(*info, "materialId");
  if (FindById(Table(c.data, kMaterials), material) == nullptr) return Failure(404, "主物料不存在");
  if (MaterialHasBom(c.data, material, Integer(*b, "id")))
    return Failure(400, "该物料已存在服务BOM");
  (*b)["materialId"] = *material;
  (*b)["remark"] = Text(Member(*info, "remark"));
  const json::value* catalog = Member(*info, "relationProductCatalog");
  (*b)["relationProductCatalog"] = catalog ? *catalog : json::value();
  // The service takes the list it is sent as the whole list of components.
  (*b)["components"] = ComponentsOf(Member(c.body, "materialList"));
  (*b)["updateUserName"] = c.caller.displayName;
  (*b)["updateTime"] = c.data.Now();
  return Ok(nullptr);
}

// Flips the current state instead of setting a requested one, so sending the same request twice
// puts the BOM back as it was.
Reply BomToggle(Call& c) {
  json::object* b = FindById(Table(c.data, kBoms), Integer(c.body, "id"));
  if (b == nullptr) return Failure(404, "BOM不存在");
  (*b)["enabled"] = !Flag(b->if_contains("enabled"));
  return Ok(nullptr);
}

// Only marks the BOMs, so BomRevert can bring them back. The mark is set at once, which means that
// an id listed twice is not found the second time and counts once.
Reply BomDelete(Call& c) {
  auto& table = Table(c.data, kBoms);
  std::int64_t n = 0;
  for (const auto& id : TextList(Member(c.body, "idList")))
    if (json::object* b = FindById(table, IntegerOf(id))) {
      (*b)["deleted"] = true;
      ++n;
    }
  return Ok(n);
}

Reply BomDeleteMaterial(Call& c) {
  json::object* b = FindById(Table(c.data, kBoms), Integer(c.body, "id"));
  if (b == nullptr) return Failure(404, "BOM不存在");
  std::vector<std::string> remove = TextList(Member(c.body, "materialIdList"));
  json::array kept;
  // Ids are compared as text because TextList delivers them that way. Every line that names a
  // listed material is dropped, so a material that appears in two lines loses both.
  for (auto& comp : (*b)["components"].as_array())
    if (std::find(remove.begin(), remove.end(), Text(comp, "materialId")) == remove.end())
      kept.push_back(comp);
  (*b)["components"] = std::move(kept);
  // A BOM without components is deleted with them.
  if ((*b)["components"].as_array().empty()) (*b)["deleted"] = true;
  return Ok(nullptr);
}

// Removes the mark and nothing else. A BOM that was deleted because its last component was taken
// out therefore returns with an empty component list.
Reply BomRevert(Call& c) {
  json::object* b = FindDeleted(Table(c.data, kBoms), c.QueryInt("id"));
  if (b == nullptr) return Failure(404, "没有可撤销的删除记录");
  b->erase("deleted");
  return Ok(nullptr);
}

// ---- replacements ----

json::object MaterialRef(Dataset& d, const json::value& id) {
  json::object m = MaterialBrief(d, Integer(&id));
  return json::object{{"id", id},
                      {"sn", m.contains("sn") ? m["sn"] : json::value()},
                      {"name", m.contains("name") ? m["name"] : json::value()}};
}

// 1 active, 0 expired, 2 pending, by the dates against today.
std::int64_t StateOf(const json::object& r) {
  std::string from = Str(r, "effectiveDate").substr(0, 10);
  std::string to = Str(r, "expirationDate").substr(0, 10);
  if (!from.empty() && from > kToday) return 2;
  if (!Flag(r.if_contains("isPermanently")) && !to.empty() && to < kToday) return 0;
  return 1;
}

std::string_view StateText(std::int64_t s) {
  return s == 1 ? "生效中" : s == 0 ? "已失效" : "未生效";
}

// A replacement as the lists show it: the materials' numbers and names beside their ids.
json::object ReplacementRow(Dataset& d, const json::object& r) {
  json::object row = r;
  json::object original = MaterialRef(d, r.at("originalId"));
  json::object replace = MaterialRef(d, r.at("replaceId"));
  row["originalSN"] = original["sn"];
  row["originalName"] = original["name"];
  row["replaceSN"] = replace["sn"];
  row["replaceName"] = replace["name"];
  row["state"] = StateText(StateOf(r));
  return row;
}

Reply ReplacementSearch(Call& c) {
  json::object q = c.body.is_object() ? c.body.get_object() : json::object{};
  PageCollector page(BodyPage(c.body));
  std::string keyword = Str(q, "keyword");
  auto scope = Integer(q, "conditionType");
  auto original = Integer(q, "originalId");
  auto enable = Integer(q, "enable");
  auto state = Integer(q, "state");
  std::vector<std::string> catalogs = TextList(q.if_contains("catalogIds"));
  for (const auto& v : Table(c.data, kReplacements)) {
    const auto& r = v.as_object();
    if (r.contains("deleted")) continue;
    // Built before filtering because the numbers and names of the materials can be searched but
    // are not stored in the replacement.
    json::object row = ReplacementRow(c.data, r);
    bool ok = Matches(row, q, "originalSN") && Matches(row, q, "originalName") &&
              Matches(row, q, "replaceSN") && Matches(row, q, "replaceName");
    if (!keyword.empty()) {
      bool inOriginal = ContainsFold(Str(row, "originalSN"), keyword) ||
                        ContainsFold(Str(row, "originalName"), keyword);
      bool inReplace = ContainsFold(Str(row, "replaceSN"), keyword) ||
                       ContainsFold(Str(row, "replaceName"), keyword);
      // With conditionType 1 the keyword must be found on the original side, with 2 on the
      // replacement side, and with any other value or none on either side.
      ok = ok && (scope == 1 ? inOriginal : scope == 2 ? inReplace : inOriginal || inReplace);
    }
    if (original) ok = ok && Integer(r, "originalId") == original;
    if (enable) ok = ok && Flag(r.if_contains("enable")) == (*enable == 1);
    // Compares the number from StateOf, because the state in the row has already been turned into
    // display text.
    if (state) ok = ok && StateOf(r) == *state;
    // One catalogue in common is enough: a filter of [1, 2] keeps a replacement for [2, 3].
    if (!catalogs.empty()) {
      auto have = TextList(r.if_contains("catalogIds"));
      ok = ok && std::any_of(have.begin(), have.end(), [&](const std::string& id) {
             return std::find(catalogs.begin(), catalogs.end(), id) != catalogs.end();
           });
    }
    if (!ok) continue;
    page.Add([&] { return json::value(std::move(row)); });
  }
  return Ok(std::move(page).ListPage());
}

Reply ReplacementDetail(Call& c) {
  json::object* r = FindById(Table(c.data, kReplacements), c.QueryInt("id"));
  if (r == nullptr) return Failure(404, "替换记录不存在");
  // A copy, because the plain ids are replaced by objects with number and name, while the stored
  // record has to keep the integers that the lookups compare.
  json::object vo = *r;
  vo["originalId"] = MaterialRef(c.data, r->at("originalId"));
  vo["replaceId"] = MaterialRef(c.data, r->at("replaceId"));
  vo["state"] = StateText(StateOf(*r));
  return Ok(json::object{{"replacementVO", std::move(vo)}});
}

// Lists what can be used now in place of a material, so disabled, expired and pending replacements
// are left out. For material 1003 the seed data gives 1023 with priority 1, then 1043 with
// priority 2.
Reply ReplacementByOriginal(Call& c) {
  auto original = c.QueryInt("originalId");
  std::vector<json::object> rows;
  for (const auto& v : Table(c.data, kReplacements)) {
    const auto& r = v.as_object();
    if (r.contains("deleted") || Integer(r, "originalId") != original) continue;
    if (!Flag(r.if_contains("enable")) || StateOf(r) != 1) continue;
    rows.push_back(ReplacementRow(c.data, r));
  }
  // The lowest priority number comes first and a missing one counts as 0. The stable sort keeps
  // replacements of equal priority in table order.
  std::stable_sort(rows.begin(), rows.end(), [](const json::object& a, const json::object& b) {
    return Integer(a, "priority").value_or(0) < Integer(b, "priority").value_or(0);
  });
  json::array list(rows.begin(), rows.end());
  // The count is taken before the list is moved into the reply.
  auto n = static_cast<std::int64_t>(list.size());
  return Ok(json::object{{"list", std::move(list)}, {"total", n}});
}

constexpr FieldDef kReplacementFields[] = {
    {"originalId", "原始物料", "material", true},
    {"replaceId", "替换物料", "material", true},
    {"catalogIds", "适用产品类型", "catalog", true},
    {"priority", "优先级", "number", true},
    {"effectiveDate", "生效时间", "date", true},
    {"expirationDate", "失效时间", "date", true},
    {"isPermanently", "是否永久有效", "switch", true},
    {"remark", "备注", "textarea", true},
    {"enable", "启用状态", "switch", true},
};

Reply ReplacementFields(Call&) {
  json::array list;
  for (const auto& f : kReplacementFields)
    list.push_back(json::object{{"fieldName", f.name},
                                {"displayName", f.label},
                                {"formType", f.formType},
                                {"isSystem", 1}});
  return Ok(std::move(list));
}

// Sets a record's fields from a form value list; refuses a material replaced by itself.
std::optional<std::string> ApplyReplacementValues(Dataset& d, json::object& r,
                                                  const json::value* values) {
  if (values == nullptr || !values->is_array()) return "formValueList 不能为空";
  for (const auto& e : values->as_array()) {
    std::string name = Text(e, "fieldName");
    if (name.empty()) continue;
    const json::value* value = Member(e, "value");
    r[name] = value ? *value : json::value();
  }
  auto original = Integer(r, "originalId");
  auto replace = Integer(r, "replaceId");
  if (!original || FindById(Table(d, kMaterials), original) == nullptr) return "原始物料不存在";
  if (!replace || FindById(Table(d, kMaterials), replace) == nullptr) return "替换物料不存在";
  if (*original == *replace) return "原始物料与替换物料不能相同";
  // Stored as integers whatever form the list used, so records created by a form look like the
  // seeded ones.
  r["originalId"] = *original;
  r["replaceId"] = *replace;
  if (const auto* ids = r.if_contains("catalogIds");
      ids && ids->is_array() && !ids->as_array().empty()) {
    // The single catalogue fields are derived from the first entry: [2, 3] gives catalogId 2 and
    // the name 家用空调. An id outside the range is kept as a number, but its name is null.
    auto k = Integer(&ids->as_array().front()).value_or(0);
    r["catalogId"] = k;
    r["catalogName"] = k >= 1 && k <= static_cast<std::int64_t>(std::size(kCatalogs))
                           ? json::value(kCatalogs[k - 1])
                           : json::value();
  }
  return std::nullopt;
}

// Shared by the single and the batch handler. On failure it returns nullopt, puts the reason in
// problem and adds nothing to the table.
std::optional<std::int64_t> CreateReplacement(Dataset& d, const Caller& caller,
                                              const json::value* values, std::string& problem) {
  auto& table = Table(d, kReplacements);
  // The form values are applied over these defaults, so each of them can be overridden, while
  // creator and creation time are set afterwards and cannot.
  json::object r{{"id", NextId(table, kReplacementIdBase)},
                 {"priority", 1},
                 {"enable", true},
                 {"isPermanently", false},
                 {"remark", ""}};
  if (auto bad = ApplyReplacementValues(d, r, values)) {
    problem = *bad;
    return std::nullopt;
  }
  r["createUserName"] = caller.displayName;
  r["createTime"] = d.Now();
  // Read before the record is moved into the table.
  auto id = Integer(r, "id");
  table.push_back(std::move(r));
  return id;
}

Reply ReplacementCreate(Call& c) {
  std::string problem;
  auto id = CreateReplacement(c.data, c.caller, Member(c.body, "formValueList"), problem);
  if (!id) return Failure(400, problem);
  return Ok(*id);
}

Reply ReplacementCreateBatch(Call& c) {
  const json::value* list = Member(c.body, "valueList");
  if (list == nullptr || !list->is_array()) return Failure(400, "valueList 不能为空");
  json::array ids;
  for (const auto& item : list->as_array()) {
    std::string problem;
    auto id = CreateReplacement(c.data, c.caller, Member(item, "formValueList"), problem);
    // The items are handled in order and stop at the first bad one, so its 1-based position is the
    // number of ids collected so far plus one: after two successes the message names item 3.
    if (!id) return Failure(400, fmt::format("第{}条: {}", ids.size() + 1, problem));
    ids.push_back(*id);
  }
  return Ok(std::move(ids));
}

Reply ReplacementEdit(Call& c) {
  json::object* r = FindById(Table(c.data, kReplacements), Integer(c.body, "id"));
  if (r == nullptr) return Failure(404, "替换记录不存在");
  // The form values go into a copy, because ApplyReplacementValues writes before it checks; a
  // refused edit then leaves the stored record alone.
  json::object updated = *r;
  if (auto bad = ApplyReplacementValues(c.data, updated, Member(c.body, "formValueList")))
    return Failure(400, *bad);
  *r = std::move(updated);
  return Ok(nullptr);
}

Reply ReplacementEnable(Call& c) {
  json::object* r = FindById(Table(c.data, kReplacements), c.QueryInt("id"));
  if (r == nullptr) return Failure(404, "替换记录不存在");
  std::string want = c.Query("enable");
  // Makes the comparison below independent of case, so "True" and "T" count as well; any text
  // other than true, 1 or t disables the record. The unsigned char parameter matters because
  // tolower is undefined for negative values other than EOF.
  std::transform(want.begin(), want.end(), want.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  (*r)["enable"] = want == "true" || want == "1" || want == "t";
  return Ok(nullptr);
}

Reply ReplacementDelete(Call& c) {
  auto& table = Table(c.data, kReplacements);
  std::int64_t n = 0;
  // The request body itself is the id list. Unknown ids are skipped, and a repeated id counts once
  // because its record is already marked when it comes round again.
  for (const auto& id : TextList(&c.body))
    if (json::object* r = FindById(table, IntegerOf(id))) {
      (*r)["deleted"] = true;
      ++n;
    }
  return Ok(n);
}

// ---- seeding ----

void Seed(Dataset& d) {
  auto& materials = Table(d, kMaterials);
  // Three passes over the 20 catalogue rows, so index i + 20 is the same item as i in its second
  // variant and i + 40 in its third. The replacement pairs below rely on this.
  constexpr std::size_t kMaterialCount = 60;
  for (std::size_t i = 0; i < kMaterialCount; ++i)
    materials.push_back(SeedMaterial(i));
  // Turns a material index into its id and must agree with the id set in SeedMaterial. The records
  // below compute ids this way without looking them up, so a wrong index would go unnoticed here.
  auto mid = [](std::size_t i) { return kMaterialIdBase + static_cast<std::int64_t>(i); };

  // BOMs: each whole machine (and the bigger assemblies) lists its parts; the refrigeration
  // assemblies have BOMs of their own, so the trees go three levels deep.
  struct BomSeed {
    std::size_t main;
    std::vector<std::pair<std::size_t, int>> parts;  // material index, quantity
  };
  const std::vector<BomSeed> boms = {
      {0, {{2, 1}, {3, 1}, {5, 1}, {7, 2}, {8, 1}, {12, 1}}},  // outdoor unit
      {1, {{4, 1}, {7, 1}, {9, 1}, {10, 2}, {11, 1}}},         // indoor unit
      {2, {{10, 1}, {13, 1}}},                                 // compressor
      {3, {{12, 2}, {14, 3}}},                                 // condenser
      {15, {{16, 1}, {17, 2}, {18, 2}, {19, 1}}},              // water purifier
      {12, {{14, 2}}},                                         // pipe set
      {20, {{22, 1}, {23, 1}, {27, 1}, {28, 1}}},
      {21, {{24, 1}, {27, 1}, {29, 1}}},
      {35, {{36, 1}, {37, 3}, {38, 2}}},
      {40, {{42, 1}, {43, 1}, {47, 2}}},
      {41, {{44, 1}, {49, 1}}},
      {55, {{56, 1}, {57, 2}}},
  };
  auto& bomTable = Table(d, kBoms);
  // The position decides the state: BOMs 4 and 9, counted from 0, are disabled, and every second
  // one has no related catalogue.
  for (std::size_t i = 0; i < boms.size(); ++i) {
    json::array parts;
    std::int64_t sort = 1;
    for (auto [m, n] : boms[i].parts)
      parts.push_back(json::object{{"materialId", mid(m)}, {"num", n}, {"sortId", sort++}});
    auto n = static_cast<int>(i);
    bomTable.push_back(json::object{
        {"id", kBomIdBase + n},
        {"sn", fmt::format("BOM{:05}", i + 1)},
        {"materialId", mid(boms[i].main)},
        {"enabled", i % 5 != 4},
        {"remark", i % 3 == 0 ? "<p>标准配置</p>" : ""},
        {"relationProductCatalog", i % 2 == 0 ? json::value(json::array{1}) : json::value()},
        {"createUserName", kPeople[i % std::size(kPeople)]},
        {"createTime", Day(100 + n)},
        {"updateUserName", kPeople[(i + 2) % std::size(kPeople)]},
        {"updateTime", Day(120 + n)},
        {"components", std::move(parts)}});
  }

  // Replacements: permanent ones, ones that ran out and ones not yet in force.
  const std::vector<std::array<std::size_t, 2>> pairs = {
      {2, 22},  {2, 42},  {3, 23},  {5, 25},  {6, 26},  {7, 27},  {8, 28},
      {9, 29},  {10, 30}, {16, 36}, {17, 37}, {17, 57}, {18, 38}, {19, 39},
      {11, 31}, {13, 33}, {14, 34}, {4, 24},  {12, 32}, {7, 47}};
  auto& replacements = Table(d, kReplacements);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto n = static_cast<int>(i);
    bool permanent = i % 4 == 0;
    // Pairs 5, 11 and 17 start after kToday and are pending; all other start dates lie in 2024. If
    // kToday is moved, these dates have to move with it or a state may lose its examples.
    std::string from = i % 6 == 5 ? "2025-09-01" : fmt::format("2024-{:02}-01", 1 + i % 12);
    // Positions 3, 8, 13 and 18 would end before kToday, but 8 is a multiple of 4 and therefore
    // permanent, which leaves three expired records. A permanent one gets an empty text here,
    // stored as null.
    std::string to = permanent ? "" : i % 5 == 3 ? "2025-03-31" : "2026-12-31";
    std::int64_t catalog = static_cast<std::int64_t>(i % 3) + 1;
    replacements.push_back(
        json::object{{"id", kReplacementIdBase + n},
                     {"originalId", mid(pairs[i][0])},
                     {"replaceId", mid(pairs[i][1])},
                     {"catalogIds", json::array{catalog}},
                     {"catalogId", catalog},
                     {"catalogName", kCatalogs[catalog - 1]},
                     {"priority", 1 + static_cast<std::int64_t>(i % 3)},
                     {"effectiveDate", from},
                     {"expirationDate", to.empty() ? json::value() : json::value(to)},
                     {"isPermanently", permanent},
                     {"remark", i % 2 == 0 ? "同规格通用件" : ""},
                     {"enable", i % 7 != 6},
                     {"createUserName", kPeople[i % std::size(kPeople)]},
                     {"createTime", Day(200 + n)}});
  }
}

// Routes a pair of group and action names to its handler. A handler can only be reached through
// its row here, and a new one must be defined above this table.
constexpr Handling kHandlers[] = {
    {"material-query", "search", MaterialSearch},
    {"material-query", "detail", MaterialDetail},
    {"material-query", "field-list", MaterialFields},
    {"material-mutation", "create", MaterialCreate},
    {"material-mutation", "update", MaterialUpdate},
    {"material-mutation", "batch-update", MaterialBatchUpdate},
    {"material-mutation", "update-status", MaterialStatus},
    {"material-mutation", "delete", MaterialDelete},
    {"material-mutation", "field-repeat-check", MaterialRepeatCheck},
    {"bom-query", "search", BomSearch},
    {"bom-query", "detail", BomDetail},
    {"bom-query", "materials", BomMaterials},
    {"bom-mutation", "create", BomCreate},
    {"bom-mutation", "edit", BomEdit},
    {"bom-mutation", "enabled", BomToggle},
    {"bom-mutation", "delete", BomDelete},
    {"bom-mutation", "delete-material", BomDeleteMaterial},
    {"bom-mutation", "revert", BomRevert},
    {"replacement-query", "search", ReplacementSearch},
    {"replacement-query", "detail", ReplacementDetail},
    {"replacement-query", "by-original", ReplacementByOriginal},
    {"replacement-query", "field-list", ReplacementFields},
    {"replacement-mutation", "create", ReplacementCreate},
    {"replacement-mutation", "create-batch", ReplacementCreateBatch},
    {"replacement-mutation", "edit", ReplacementEdit},
    {"replacement-mutation", "enable", ReplacementEnable},
    {"replacement-mutation", "delete", ReplacementDelete},
    {"replacement-mutation", "save-fields", ReplacementFields},
};

}  // namespace

// constinit makes the compiler reject anything that would need initialisation at run time, so the
// module is complete before any dynamic initialiser could read it.
constinit const Module kWarehouseModule{"warehouse", Seed, kHandlers, {}};

}  // namespace qor::sandbox
