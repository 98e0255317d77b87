// Customers with their contacts ("linkmen") and addresses.
#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/modules/modules.h"
#include "sandbox/names.h"
#include "sandbox/paging.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// Rebuilds contact j of customer i from a seed of its own, so it comes out the same on each call
// and needs no draws of the customer record; KeysOf depends on this to get contact 0 alone.
json::object Linkman(const Dataset& d, std::size_t i, std::size_t j, const std::string& customerId,
                     const std::string& customerName) {
  Rng r(RecordSeed(d.customers[i].seed, kSaltLinkman, j));
  // Braced lists are evaluated left to right, so the order of the members below is the order of
  // the draws: phone, department, creation time, after the name here. Moving one changes the
  // generated data.
  std::string name = PersonName(r);
  // Eight ids are set aside per customer: contact 1 of customer 2 gets index 2 * 8 + 1 = 17. A j
  // of 8 or more would run into the next customer's ids.
  return json::object{{"id", d.UUIDFor(kSaltLinkman, i * 8 + j)},
                      {"name", name},
                      {"phone", Phone(r)},
                      {"email", fmt::format("lm{}{}@example.com", i + 1, j + 1)},
                      {"dept", r.Pick(names::kDepartments)},
                      {"isMain", j == 0 ? 1 : 0},
                      {"createTime", SeedTime(r)},
                      {"customerId", customerId},
                      {"customerName", customerName}};
}

json::object Address(const Dataset& d, std::size_t i, std::size_t j,
                     const std::string& customerId) {
  Rng r(RecordSeed(d.customers[i].seed, kSaltAddress, j));
  const auto& p = r.Pick(names::kPlaces);
  // The street is drawn ahead of the list because two members use it; the district, house number
  // and both offsets follow in list order. The offsets are whole steps of 1e-5 degrees, at most
  // 0.05 either way, so a draw of 1234 adds 0.01234.
  std::string street(r.Pick(names::kStreets));
  return json::object{
      {"id", d.UUIDFor(kSaltAddress, i * 8 + j)},
      {"customerId", customerId},
      {"country", "中国"},
      {"province", p.province},
      {"city", p.city},
      {"dist", r.Pick(p.districts)},
      {"street", street},
      {"address", fmt::format("{}{}号", street, r.Between(1, 999))},
      {"latitude", fmt::format("{:.6f}", p.latitude + r.Between(-5000, 5000) / 1e5)},
      {"longitude", fmt::format("{:.6f}", p.longitude + r.Between(-5000, 5000) / 1e5)},
      {"ismain", j == 0 ? 1 : 0}};
}

// The full record with its linkmen and addresses (the internal "_linkmen" and "_addresses"
// members), before internal members are removed.
json::object Generate(const Dataset& d, std::size_t i) {
  const Row& row = d.customers[i];
  // The draws start with name, manager and status, and KeysOf and NameOf repeat that start without
  // the rest. A new draw among them, or a change of order, would make searches disagree with the
  // rendered record.
  Rng r(row.seed);
  std::string id = d.UUIDFor(kSaltCustomer, i);
  std::string name = CompanyName(r);
  // Managers come from the first six users, so the data set needs at least six.
  const User& manager = d.users[r.Below(6)];
  json::object c{{"id", id},
                 {"name", name},
                 {"serialNumber", CustomerSerial(d, i)},
                 {"status", r.Chance(85) ? 1 : 0},
                 {"customerManager", manager.id},
                 {"customerManagerName", manager.name},
                 {"createTime", SeedTime(r)}};
  c["updateTime"] = c["createTime"].as_int64() + static_cast<std::int64_t>(r.Below(86400)) * 1000;
  c["attribute"] = json::object{{"field_industry", r.Pick(names::kIndustries)},
                                {"field_level", r.Chance(20) ? "VIP" : "普通"}};
  json::array linkmen, addresses;
  std::size_t nl = 1 + r.Below(3), na = 1 + r.Below(2);
  for (std::size_t j = 0; j < nl; ++j)
    linkmen.push_back(Linkman(d, i, j, id, name));
  for (std::size_t j = 0; j < na; ++j)
    addresses.push_back(Address(d, i, j, id));
  c["_linkmen"] = std::move(linkmen);
  c["_addresses"] = std::move(addresses);
  // Stored changes go over the generated values here, before the contact and address summaries are
  // derived, so a patched _linkmen or _addresses list feeds those summaries.
  ApplyPatch(c, row.patch);
  const auto& lm = c["_linkmen"];
  if (lm.is_array() && !lm.get_array().empty()) {
    const auto& main = lm.get_array().front();
    // A contact member already present, which can only come from the patch, wins over the first
    // linkman.
    if (!c.contains("lmName")) c["lmName"] = Text(main, "name");
    if (!c.contains("lmPhone")) c["lmPhone"] = Text(main, "phone");
    if (!c.contains("lmEmail")) c["lmEmail"] = Text(main, "email");
  }
  const auto& ad = c["_addresses"];
  if (!c.contains("customerAddress") && ad.is_array() && !ad.get_array().empty()) {
    const auto& a = ad.get_array().front();
    c["customerAddress"] =
        json::object{{"adCountry", Text(a, "country")},   {"adProvince", Text(a, "province")},
                     {"adCity", Text(a, "city")},         {"adDist", Text(a, "dist")},
                     {"adStreet", Text(a, "street")},     {"adAddress", Text(a, "address")},
                     {"adLatitude", Text(a, "latitude")}, {"adLongitude", Text(a, "longitude")}};
  }
  return c;
}

// Returns a copy, or an empty array when the member is absent or not an array, so callers can loop
// without checks.
json::array Internal(const json::object& c, std::string_view key) {
  const auto* v = c.if_contains(key);
  return v != nullptr && v->is_array() ? v->get_array() : json::array();
}

// The record as the service shows it, without the internal members.
json::object RenderCustomer(const Dataset& d, std::size_t i) {
  json::object c = Generate(d, i);
  c.erase("_linkmen");
  c.erase("_addresses");
  return c;
}

// A customer's name without rendering the whole record (for keyword filters over many rows).
std::string NameOf(const Dataset& d, std::size_t i) {
  // A patched name wins; otherwise the company name is the first draw from the row's seed, so a
  // fresh Rng gives the same name as Generate.
  if (const auto* n = d.customers[i].patch.if_contains("name")) return Text(n);
  Rng r(d.customers[i].seed);
  return CompanyName(r);
}

std::string SerialOf(const Dataset& d, std::size_t i) {
  if (const auto* n = d.customers[i].patch.if_contains("serialNumber")) return Text(n);
  // The serial takes no draw; it follows from the row index and the data set's letter.
  return CustomerSerial(d, i);
}

// The members the customer search filters on.
struct Keys {
  std::string name, serialNumber, lmName, lmPhone, lmEmail, manager;
  std::int64_t status = 0;
};

// Reads the keys from the first draws (and the main contact) of an unchanged record, so a
// search over many customers does not generate every record.
Keys KeysOf(const Dataset& d, std::size_t i) {
  Keys k;
  const Row& row = d.customers[i];
  // Valid only without a patch, since a patch may change any key. The draws below must match the
  // start of Generate one for one, including the 6 and the 85.
  if (row.patch.empty()) {
    Rng r(row.seed);
    k.name = CompanyName(r);
    k.manager = d.users[r.Below(6)].id;
    k.status = r.Chance(85) ? 1 : 0;
    k.serialNumber = CustomerSerial(d, i);
    // Customer id and name are left empty because only name, phone and email are read from this
    // linkman.
    json::object lm = Linkman(d, i, 0, "", "");
    k.lmName = Text(lm, "name");
    k.lmPhone = Text(lm, "phone");
    k.lmEmail = Text(lm, "email");
    return k;
  }
  json::object rec = Generate(d, i);
  k.name = Text(rec, "name");
  k.serialNumber = Text(rec, "serialNumber");
  k.lmName = Text(rec, "lmName");
  k.lmPhone = Text(rec, "lmPhone");
  k.lmEmail = Text(rec, "lmEmail");
  k.manager = Text(rec, "customerManager");
  k.status = Integer(rec, "status").value_or(0);
  return k;
}

Reply SearchList(Call& c) {
  const auto& b = c.body;
  std::string keyword = Text(b, "keyword"), serial = Text(b, "serialNumber"),
              manager = Text(b, "customerManager"), phone = Text(b, "lmPhone"),
              email = Text(b, "lmEmail");
  auto status = Integer(b, "status");
  PageCollector page(BodyPage(b));
  bool filtered = !keyword.empty() || !serial.empty() || !manager.empty() || !phone.empty() ||
                  !email.empty() || status.has_value();
  for (std::size_t i = 0; i < c.data.customers.size(); ++i) {
    if (!Live(c.data.customers, i)) continue;
    if (filtered) {
      Keys k = KeysOf(c.data, i);
      // The keyword needs a hit in one of name, serial, contact name or contact phone, while the
      // filters after it must all hold. Serial, manager and status are compared whole; phone and
      // email match on a part.
      if (!keyword.empty() && !ContainsFold(k.name, keyword) &&
          !ContainsFold(k.serialNumber, keyword) && !ContainsFold(k.lmName, keyword) &&
          !ContainsFold(k.lmPhone, keyword)) {
        continue;
      }
      if (!serial.empty() && k.serialNumber != serial) continue;
      if (!manager.empty() && k.manager != manager) continue;
      if (!phone.empty() && !ContainsFold(k.lmPhone, phone)) continue;
      if (!email.empty() && !ContainsFold(k.lmEmail, email)) continue;
      if (status && k.status != *status) continue;
    }
    page.Add([&] { return RenderCustomer(c.data, i); });
  }
  return Ok(std::move(page).ListPage());
}

Reply LinkmanSearch(Call& c) {
  const auto& b = c.body;
  std::string customerId = Text(b, "customerId"), keyword = Text(b, "keyword"),
              name = Text(b, "name"), phone = Text(b, "phone");
  bool mainOnly = Integer(b, "isMain").value_or(0) == 1;
  PageCollector page(BodyPage(b));
  // Looks through the linkmen of one customer; used once for a named customer and in a loop for
  // all live ones. It needs the full Generate because stored changes can replace the list.
  auto scan = [&](std::size_t i) {
    json::object cust = Generate(c.data, i);
    for (auto& lm : Internal(cust, "_linkmen")) {
      if (mainOnly && Integer(lm, "isMain").value_or(0) != 1) continue;
      if (!keyword.empty() && !ContainsFold(Text(lm, "name"), keyword) &&
          !ContainsFold(Text(lm, "phone"), keyword)) {
        continue;
      }
      if (!name.empty() && !ContainsFold(Text(lm, "name"), name)) continue;
      if (!phone.empty() && !ContainsFold(Text(lm, "phone"), phone)) continue;
      page.Add([&] { return lm; });
    }
  };
  if (!customerId.empty()) {
    // An id that matches no live customer gives an empty page, not a failure.
    if (auto i = FindCustomer(c.data, customerId)) scan(*i);
  } else {
    for (std::size_t i = 0; i < c.data.customers.size(); ++i) {
      if (Live(c.data.customers, i)) scan(i);
    }
  }
  return Ok(std::move(page).ListPage());
}

Reply AddressList(Call& c) {
  std::string customerId = c.Query("customerId");
  // An empty id fails, while an unknown one gives an empty page.
  if (customerId.empty()) return Failure(1, "customerId不能为空");
  PageCollector page(QueryPage(c));
  if (auto i = FindCustomer(c.data, customerId)) {
    page.AddAll(Internal(Generate(c.data, *i), "_addresses"));
  }
  return Ok(std::move(page).ListPage());
}

// The two field_ definitions match members of the attribute object in Generate, and the
// field_level options are the two values it writes; keep them in step.
Reply FieldList(Call&) {
  json::array defs{
      FieldDef("name", "客户名称", "text", 10, true, true),
      FieldDef("serialNumber", "客户编号", "text", 20, true),
      FieldDef("customerManager", "客户负责人", "user", 30, true),
      FieldDef("lmName", "联系人", "text", 40, true),
      FieldDef("lmPhone", "联系电话", "phone", 50, true),
      FieldDef("lmEmail", "邮箱", "text", 60, true),
      FieldDef("customerAddress", "客户地址", "address", 70, true),
      FieldDef(
          "field_industry", "所属行业", "select", 80, false, false,
          {"科技", "电气", "制冷设备", "物业管理", "医疗器械", "餐饮管理", "环保设备", "连锁超市"}),
      FieldDef("field_level", "客户等级", "select", 90, false, false, {"VIP", "普通"}),
  };
  return Ok(std::move(defs));
}

Reply UniqueCheck(Call& c) {
  std::string field = c.Query("fieldName"), value = c.Query("value"), id = c.Query("id");
  if (field != "name" && field != "serialNumber") return Ok(json::object{{"error", nullptr}});
  for (std::size_t i = 0; i < c.data.customers.size(); ++i) {
    if (!Live(c.data.customers, i)) continue;
    std::string v = field == "name" ? NameOf(c.data, i) : SerialOf(c.data, i);
    // The record with the given id is skipped, so an edit can keep its own value. A clash is
    // reported inside a successful answer, through error.
    if (v == value && c.data.UUIDFor(kSaltCustomer, i) != id) {
      return Ok(json::object{{"error", "已存在"}});
    }
  }
  return Ok(json::object{{"error", nullptr}});
}

Reply TaskCustomerOptions(Call& c) {
  std::string keyword = Text(c.body, "keyword");
  PageCollector page(BodyPage(c.body));
  for (std::size_t i = 0; i < c.data.customers.size(); ++i) {
    if (!Live(c.data.customers, i) || !ContainsFold(NameOf(c.data, i), keyword)) continue;
    page.Add([&] {
      CustomerBrief b = BriefOfCustomer(c.data, i);
      return json::object{{"id", b.id},
                          {"name", b.name},
                          {"serialNumber", b.serialNumber},
                          {"lmName", b.linkmanName},
                          {"lmPhone", b.linkmanPhone}};
    });
  }
  return Ok(std::move(page).ListPage());
}

// Copies the writable members of a create or update body into a patch.
void PatchFromBody(Call& c, const json::object& body, json::object& patch) {
  // Only these members and the two handled below pass from the body, so an id or a createTime sent
  // by the client is dropped.
  for (const char* key : {"name", "serialNumber", "lmName", "lmPhone", "lmEmail", "status",
                          "customerAddress", "tags", "remark"}) {
    if (const auto* v = body.if_contains(key)) patch[key] = *v;
  }
  if (const auto* a = body.if_contains("attribute"); a != nullptr && a->is_object()) {
    patch["attribute"] = *a;
  }
  if (auto m = Text(body.if_contains("customerManager")); !m.empty()) {
    patch["customerManager"] = m;
    if (const User* u = c.data.FindUser(m)) patch["customerManagerName"] = u->name;
  }
  // A stored linkmen list would keep the old contact, so it is removed; Create and Update both
  // write their own list after this call.
  if (body.contains("lmName") || body.contains("lmPhone") || body.contains("lmEmail")) {
    patch.erase("_linkmen");
  }
}

// except is the row being edited; Create passes the size of the table, which matches no row, so
// all live customers count.
bool SerialTaken(const Dataset& d, std::string_view serial, std::size_t except) {
  for (std::size_t i = 0; i < d.customers.size(); ++i) {
    if (i != except && Live(d.customers, i) && SerialOf(d, i) == serial) return true;
  }
  return false;
}

Reply Create(Call& c) {
  const auto* body = c.body.if_object();
  if (body == nullptr) return Failure(400, "请求体必须是 JSON 对象");
  if (Text(body->if_contains("name")).empty()) return Failure(400, "客户名称不能为空");
  // The new row's index, from which the id, default serial and seed follow; the row must therefore
  // be appended at exactly this position.
  std::size_t i = c.data.customers.size();
  std::string serial = Text(body->if_contains("serialNumber"));
  if (serial.empty()) serial = CustomerSerial(c.data, i);
  if (SerialTaken(c.data, serial, i)) return Failure(400, "客户编号已存在");
  Row row;
  // The seed still fills in what the body leaves out, such as the attributes or the manager.
  row.seed = c.data.NewSeed(kSaltCustomer, i);
  PatchFromBody(c, *body, row.patch);
  std::string id = c.data.UUIDFor(kSaltCustomer, i);
  std::int64_t now = c.data.Now();
  // Set after PatchFromBody so that the checked or default serial replaces whatever the body held,
  // an empty string included.
  row.patch["serialNumber"] = serial;
  row.patch["createTime"] = now;
  row.patch["updateTime"] = now;
  if (!row.patch.contains("status")) row.patch["status"] = 1;
  json::array linkmen;
  if (body->contains("lmName") || body->contains("lmPhone")) {
    linkmen.push_back(json::object{{"id", c.data.UUIDFor(kSaltLinkman, i * 8)},
                                   {"name", Text(body->if_contains("lmName"))},
                                   {"phone", Text(body->if_contains("lmPhone"))},
                                   {"email", Text(body->if_contains("lmEmail"))},
                                   {"dept", ""},
                                   {"isMain", 1},
                                   {"createTime", now},
                                   {"customerId", id},
                                   {"customerName", Text(body->if_contains("name"))}});
  }
  // Stored even when empty: without these two members the record would show the generated linkmen
  // and addresses.
  row.patch["_linkmen"] = std::move(linkmen);
  row.patch["_addresses"] = json::array();
  c.data.customers.push_back(std::move(row));
  return Ok(json::object{{"id", id}, {"serialNumber", serial}});
}

Reply Update(Call& c) {
  const auto* body = c.body.if_object();
  if (body == nullptr) return Failure(400, "请求体必须是 JSON 对象");
  std::string id = c.Query("id");
  if (id.empty()) id = Text(body->if_contains("id"));
  auto i = FindCustomer(c.data, id);
  if (!i) return Failure(404, "客户不存在");
  // The row itself is left out of the check, so sending its unchanged serial is accepted.
  if (auto serial = Text(body->if_contains("serialNumber"));
      !serial.empty() && SerialTaken(c.data, serial, *i)) {
    return Failure(400, "客户编号已存在");
  }
  auto& patch = c.data.customers[*i].patch;
  if (body->contains("lmName") || body->contains("lmPhone") || body->contains("lmEmail")) {
    // The contact fields of the record describe its main linkman.
    json::object rec = Generate(c.data, *i);
    // Read before PatchFromBody, which erases the stored list. The full list is written back, so
    // with only lmPhone in the body the main linkman keeps its name, email and id, and the others
    // stay as they were.
    json::array linkmen = Internal(rec, "_linkmen");
    if (!linkmen.empty()) {
      auto& main = linkmen.front().as_object();
      if (body->contains("lmName")) main["name"] = Text(body->if_contains("lmName"));
      if (body->contains("lmPhone")) main["phone"] = Text(body->if_contains("lmPhone"));
      if (body->contains("lmEmail")) main["email"] = Text(body->if_contains("lmEmail"));
    }
    PatchFromBody(c, *body, patch);
    patch["_linkmen"] = std::move(linkmen);
  } else {
    PatchFromBody(c, *body, patch);
  }
  patch["updateTime"] = c.data.Now();
  return Ok(json::object{{"id", id}});
}

}  // namespace

std::optional<std::size_t> FindCustomer(const Dataset& d, std::string_view id) {
  return d.FindLive(d.customers, kSaltCustomer, id);
}

std::string CustomerSerial(const Dataset& d, std::size_t i) {
  // Index 41 with the letter A gives CA000042; six digits is a minimum width, so larger numbers
  // grow longer and are not cut.
  return fmt::format("C{}{:06d}", d.letter(), i + 1);
}

std::string CustomerName(const Dataset& d, std::size_t i) {
  return NameOf(d, i);
}

bool CustomerIsVIP(const Dataset& d, std::size_t i) {
  // The level is a late draw and may be patched, so it needs the whole record.
  json::object c = Generate(d, i);
  const auto* attr = c.if_contains("attribute");
  return attr != nullptr && Text(*attr, "field_level") == "VIP";
}

CustomerBrief BriefOfCustomer(const Dataset& d, std::size_t i) {
  json::object c = Generate(d, i);
  CustomerBrief b;
  b.id = Text(c, "id");
  b.name = Text(c, "name");
  b.serialNumber = Text(c, "serialNumber");
  // Contact and address come from the first list items. With an empty list the strings stay empty
  // and address stays an empty object, as for a new customer without contact data.
  json::array linkmen = Internal(c, "_linkmen");
  if (!linkmen.empty()) {
    b.linkmanId = Text(linkmen.front(), "id");
    b.linkmanName = Text(linkmen.front(), "name");
    b.linkmanPhone = Text(linkmen.front(), "phone");
    b.linkmanEmail = Text(linkmen.front(), "email");
  }
  json::array addresses = Internal(c, "_addresses");
  if (!addresses.empty()) {
    const auto& a = addresses.front();
    b.address =
        json::object{{"province", Text(a, "province")}, {"city", Text(a, "city")},
                     {"dist", Text(a, "dist")},         {"address", Text(a, "address")},
                     {"latitude", Text(a, "latitude")}, {"longitude", Text(a, "longitude")}};
  }
  return b;
}

namespace {

// Replaces the customer table with the seeded rows; the rows hold seeds, and the records are
// generated from them when they are read.
void Seed(Dataset& d) {
  d.customers = d.SeedRows(kSaltCustomer, d.seeded().customers);
}

constexpr Handling kHandlers[] = {
    {"customer-query", "search-list", SearchList},
    {"customer-query", "linkman-search-by-customer", LinkmanSearch},
    {"customer-query", "address-list-by-customer", AddressList},
    {"customer-query", "field-list", FieldList},
    {"customer-query", "unique-check", UniqueCheck},
    {"customer-query", "task-create-customer-search", TaskCustomerOptions},
    {"customer-mutation", "create", Create},
    {"customer-mutation", "update", Update},
};

}  // namespace

constinit const Module kCustomerModule{"customer", Seed, kHandlers, {}};

}  // namespace qor::sandbox
