// Products and the product catalogue (directories and product types).
#include <algorithm>

#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/modules/modules.h"
#include "sandbox/names.h"
#include "sandbox/paging.h"
#include "sandbox/picks.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// Product IDs are odd numbers above 2^53: a client that reads them through a double
// corrupts them.
constexpr std::uint64_t kProductIdBase = 9007199254740993ULL;
// This range starts 208 above the product base and also moves in steps of two, so product indexes
// 104 to 111 share their numbers with the eight seeded catalogue entries. An ID means something
// only together with its kind.
constexpr std::uint64_t kCatalogIdBase = 9007199254741201ULL;

// The step of two keeps each ID odd: index 0 gives 9007199254740993, index 1 gives
// 9007199254740995. The ID depends on the row's position alone, so rows must not be moved or
// erased from the vector.
std::uint64_t ProductId(std::size_t i) {
  return kProductIdBase + 2 * static_cast<std::uint64_t>(i);
}

// Numbers count from 1 and are padded to six digits, so index 0 of a dataset with letter A is
// "PA000001". Index 999999 simply grows to seven digits.
std::string ProductSerial(const Dataset& d, std::size_t i) {
  return fmt::format("P{}{:06d}", d.letter(), i + 1);
}

// The first draws of a record: what searches filter and sort on.
struct Core {
  std::string name;
  std::string serialNumber;
  std::string type;
  // Index of the customer in the dataset, empty for an unbound product.
  std::optional<std::size_t> customer;
  // Epoch milliseconds, as the factor of 1000 on the seconds added in Generate shows.
  std::int64_t createTime = 0;
};

// The order of these draws is a contract. Generate goes on with the same generator after this
// call, while CoreOf stops here, so a draw added, removed or moved changes the values of seeded
// products.
Core DrawCore(const Dataset& d, std::size_t i, Rng& r) {
  Core c;
  c.name = fmt::format("{} {}-{:03d}", r.Pick(names::kProductNames), "QX", r.Below(1000));
  c.serialNumber = ProductSerial(d, i);
  c.type = std::string(r.Pick(names::kProductTypes));
  // The customer is drawn first and dropped afterwards, so the outcome of Chance does not change
  // how many draws come before createTime.
  c.customer = PickSeeded(r, d.seeded().customers);
  if (!r.Chance(70)) c.customer.reset();
  c.createTime = SeedTime(r);
  return c;
}

// The pointer refers to an element of d.catalogs and lasts only until that vector changes. An
// unknown ID gives null, which the caller has to check.
const Catalog* CatalogOf(const Dataset& d, std::uint64_t id) {
  for (const auto& c : d.catalogs) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Binds a product (or its patch) to a customer.
void BindCustomer(json::object& p, std::string_view id, std::string_view name) {
  // The link lives in four keys that must change together: CoreOf reads back only customerId,
  // while clients may look at the nested object or the flag.
  p["customerId"] = id;
  p["customerName"] = name;
  p["customer"] = json::object{{"id", id}, {"name", name}};
  p["hasBindCustomer"] = true;
}

// Rebuilds the whole record from the row's seed on each call; nothing rendered is stored. The core
// is drawn first, so the values agree with those CoreOf gives to the search, and the patch goes on
// top at the end.
json::object Generate(const Dataset& d, std::size_t i) {
  const Row& row = d.products[i];
  Rng r(row.seed);
  Core core = DrawCore(d, i, r);
  json::object p{{"id", ProductId(i)},
                 {"name", core.name},
                 {"serialNumber", core.serialNumber},
                 {"type", core.type}};
  // Matches compares the templateId filter with this same fixed UUID, so the number 300 has to
  // stay equal in both places.
  p["templateId"] = d.UUIDFor(kSaltFixed, 300);
  p["templateName"] = "标准产品";
  // Only entries with conData 1 can hold a product. In the seeded catalogue that is six of eight;
  // adding another changes the range of the draw below and with it the entry seeded products get.
  std::vector<const Catalog*> types;
  for (const auto& c : d.catalogs) {
    if (c.conData == 1) types.push_back(&c);
  }
  if (!types.empty()) {
    const Catalog* cat = types[r.Below(types.size())];
    p["catalogId"] = cat->id;
    p["catalogName"] = cat->name;
  }
  if (core.customer) {
    BindCustomer(p, d.UUIDFor(kSaltCustomer, *core.customer), CustomerName(d, *core.customer));
  } else {
    // An unbound drawn product carries only the flag; the three customer keys are absent here,
    // whereas Create writes them as null.
    p["hasBindCustomer"] = false;
  }
  p["createTime"] = core.createTime;
  // Between one minute and one day after creation, so the update time is later than the drawn
  // creation time.
  p["updateTime"] = core.createTime + r.Between(60, 86400) * 1000;
  p["qrcodeId"] = fmt::format("QR{:010d}", r.Below(10000000000ULL));
  p["attribute"] = json::object{{"field_model", fmt::format("M-{:04d}", r.Below(10000))},
                                {"field_warranty_months", r.Pick(std::array{12, 24, 36})}};
  // The patch comes last because the values given to Create, such as name and serial number, exist
  // only there and have to replace the drawn ones.
  ApplyPatch(p, row.patch);
  return p;
}

// Gives the searchable part of a product by the cheaper of two ways. An untouched row needs only
// its first draws; a patched one is rendered in full, because the patch may hold another name,
// type, customer or time.
Core CoreOf(const Dataset& d, std::size_t i) {
  const Row& row = d.products[i];
  if (!row.patch.empty()) {
    json::object p = Generate(d, i);
    Core c;
    c.name = Text(p, "name");
    c.serialNumber = Text(p, "serialNumber");
    c.type = Text(p, "type");
    // The patch holds the customer as a UUID while Core holds an index, so the ID is translated
    // back. An ID that FindCustomer does not know leaves the product unbound for the filters.
    if (auto id = Text(p, "customerId"); !id.empty()) c.customer = FindCustomer(d, id);
    c.createTime = Integer(p, "createTime").value_or(0);
    return c;
  }
  Rng r(row.seed);
  return DrawCore(d, i, r);
}

// An empty string means that the field does not filter.
struct Filter {
  std::string keyword, name, serialNumber, type, customerId, templateId;
};

Filter FilterFrom(const json::value& b) {
  return Filter{Text(b, "keyword"), Text(b, "name"),       Text(b, "serialNumber"),
                Text(b, "type"),    Text(b, "customerId"), Text(b, "templateId")};
}

// All given filters must hold at once. The keyword may appear in either the name or the serial
// number, and the name filter accepts a part of the name; the other fields need the exact text.
bool Matches(const Dataset& d, const Core& c, const Filter& f) {
  if (!f.keyword.empty() && !ContainsFold(c.name, f.keyword) &&
      !ContainsFold(c.serialNumber, f.keyword)) {
    return false;
  }
  if (!f.name.empty() && !ContainsFold(c.name, f.name)) return false;
  if (!f.serialNumber.empty() && c.serialNumber != f.serialNumber) return false;
  if (!f.type.empty() && c.type != f.type) return false;
  if (!f.customerId.empty() &&
      (!c.customer || d.UUIDFor(kSaltCustomer, *c.customer) != f.customerId)) {
    return false;
  }
  if (!f.templateId.empty() && f.templateId != d.UUIDFor(kSaltFixed, 300)) return false;
  return true;
}

// Sorting needs all hits, so the search first collects their cores, then orders them, and only
// then hands them to the page. Full records are passed as a callback, which leaves it to the
// collector when to render one.
Reply SearchList(Call& c) {
  const auto& b = c.body;
  Filter f = FilterFrom(b);
  std::string sort = Text(b, "sortCondition");
  const auto* desc = Member(b, "isDescending");
  // Descending is the default: a missing or non-boolean isDescending counts as true, and only an
  // explicit false sorts upwards.
  bool descending = desc == nullptr || !desc->is_bool() || desc->get_bool();
  struct Hit {
    std::size_t index;
    Core core;
  };
  std::vector<Hit> hits;
  for (std::size_t i = 0; i < c.data.products.size(); ++i) {
    if (!Live(c.data.products, i)) continue;
    Core core = CoreOf(c.data, i);
    if (Matches(c.data, core, f)) hits.push_back(Hit{i, std::move(core)});
  }
  // Equal creation times fall back to the index, and so does an unknown sort key. Equal names or
  // serial numbers compare as equal, and the stable sort then leaves them in row order in both
  // directions.
  auto less = [&](const Hit& a, const Hit& z) {
    if (sort == "name") return a.core.name < z.core.name;
    if (sort == "serialNumber") return a.core.serialNumber < z.core.serialNumber;
    if (sort == "createTime" || sort.empty()) {
      if (a.core.createTime != z.core.createTime) return a.core.createTime < z.core.createTime;
    }
    return a.index < z.index;
  };
  std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& z) {
    // The arguments are swapped rather than the result negated. A negated comparison would call
    // equal elements less than each other, which std::stable_sort does not allow.
    return descending ? less(z, a) : less(a, z);
  });
  PageCollector page(BodyPage(b));
  for (const Hit& h : hits)
    page.Add([&] { return Generate(c.data, h.index); });
  return Ok(std::move(page).ContentPage());
}

Reply ListByCustomer(Call& c) {
  const auto& b = c.body;
  Filter f = FilterFrom(b);
  // Unlike the general search, this one refuses to run without a customer, and it answers with
  // code 1 where Create uses 400.
  if (f.customerId.empty()) return Failure(1, "customerId不能为空");
  PageCollector page(BodyPage(b));
  for (std::size_t i = 0; i < c.data.products.size(); ++i) {
    if (Live(c.data.products, i) && Matches(c.data, CoreOf(c.data, i), f))
      page.Add([&] { return Generate(c.data, i); });
  }
  return Ok(std::move(page).ListPage());
}

Reply FieldList(Call& c) {
  json::array defs{FieldDef("name", "产品名称", "text", 10, true, true),
                   FieldDef("serialNumber", "产品编号", "text", 20, true, true),
                   FieldDef("type", "产品类型", "select", 30, true, false,
                            {"空调设备", "冷链设备", "水处理设备", "电梯", "电气设备"}),
                   FieldDef("qrcodeId", "二维码", "text", 40, true),
                   FieldDef("field_model", "型号", "text", 100),
                   FieldDef("field_warranty_months", "质保月数", "number", 110)};
  // The flag must be exactly the text "true"; another spelling leaves the field out. Both optional
  // fields go to the end of the array, after those numbered 100 and 110.
  if (c.Query("relatedCustomerField") == "true") {
    defs.push_back(FieldDef("customer", "客户", "relationCustomer", 50, true));
  }
  if (c.Query("catalogFlag") == "true") {
    defs.push_back(FieldDef("catalogId", "产品类型（目录）", "cascader", 60, true));
  }
  return Ok(std::move(defs));
}

json::object CatalogEntry(const Catalog& c) {
  return json::object{{"id", c.id},
                      {"parentId", c.parentId},
                      {"name", c.name},
                      {"catalogName", c.name},
                      {"catalogNum", c.num},
                      {"conData", c.conData},
                      {"pathName", c.pathName},
                      {"orderId", c.orderId}};
}

// Pages through the entries in seeding order. The keyword looks in name and number, the name
// filter accepts a part, and the number must be equal.
Reply CatalogPageList(Call& c) {
  const auto& b = c.body;
  std::string keyword = Text(b, "keyWord"), name = Text(b, "catalogName"),
              num = Text(b, "catalogNum");
  auto conData = Integer(b, "conData");
  PageCollector page(BodyPage(b));
  for (const auto& cat : c.data.catalogs) {
    if (!keyword.empty() && !ContainsFold(cat.name, keyword) && !ContainsFold(cat.num, keyword)) {
      continue;
    }
    if (!name.empty() && !ContainsFold(cat.name, name)) continue;
    if (!num.empty() && cat.num != num) continue;
    // A negative conData switches the filter off like a missing one: -1 lists everything, 0 the
    // directories and 1 the types that hold products.
    if (conData && *conData >= 0 && cat.conData != *conData) continue;
    page.Add([&] { return CatalogEntry(cat); });
  }
  return Ok(std::move(page).ListPage());
}

Reply CatalogFieldSelect(Call&) {
  return Ok(json::array{FieldDef("field_catalog_brand", "品牌", "text", 10),
                        FieldDef("field_catalog_power", "额定功率", "number", 20),
                        FieldDef("field_catalog_energy", "能效等级", "select", 30, false, false,
                                 {"一级", "二级", "三级"})});
}

// All checks come before the push_back at the end, so a refused request leaves the list of
// products as it was.
Reply Create(Call& c) {
  const auto* body = c.body.if_object();
  if (body == nullptr) return Failure(400, "请求体必须是 JSON 对象");
  std::string name = Text(body->if_contains("name"));
  if (name.empty()) return Failure(400, "产品名称不能为空");
  // The index the new row will get. It fixes the ID and the default serial number, so no row may
  // be added between here and the push_back.
  std::size_t i = c.data.products.size();
  std::string serial = Text(body->if_contains("serialNumber"));
  if (serial.empty()) serial = ProductSerial(c.data, i);
  // Default serial numbers are checked too, since an earlier product may have been given that text
  // by hand. Only live rows count, so the number of a deleted product can be used again.
  for (std::size_t k = 0; k < c.data.products.size(); ++k) {
    if (Live(c.data.products, k) && CoreOf(c.data, k).serialNumber == serial) {
      return Failure(400, "产品编号已存在");
    }
  }
  Row row;
  // The seed still supplies what the body leaves out, for example the QR code ID, so the new
  // product renders as a full record.
  row.seed = c.data.NewSeed(kSaltProduct, i);
  auto& p = row.patch;
  p["name"] = name;
  p["serialNumber"] = serial;
  for (const char* k : {"type", "templateId", "createQrcode"}) {
    if (const auto* v = body->if_contains(k)) p[k] = *v;
  }
  std::string customerId = Text(body->if_contains("customerId"));
  if (!customerId.empty()) {
    auto ci = FindCustomer(c.data, customerId);
    if (!ci) return Failure(400, "客户不存在");
    BindCustomer(p, customerId, CustomerName(c.data, *ci));
  } else {
    // Generate may draw a customer from the seed. These nulls cover it, otherwise a product
    // created without a customer could show up bound to one.
    p["customerId"] = nullptr;
    p["customerName"] = nullptr;
    p["customer"] = nullptr;
    p["hasBindCustomer"] = false;
  }
  // A missing or zero catalogId is accepted and leaves the entry Generate draws; a positive one
  // must exist.
  if (auto cat = Unsigned(body->if_contains("catalogId")); cat && *cat > 0) {
    const Catalog* found = CatalogOf(c.data, *cat);
    if (found == nullptr) return Failure(400, "产品类型不存在");
    p["catalogId"] = found->id;
    p["catalogName"] = found->name;
  }
  if (const auto* a = body->if_contains("attribute"); a != nullptr && a->is_object()) {
    p["attribute"] = *a;
  }
  std::int64_t now = c.data.Now();
  p["createTime"] = now;
  p["updateTime"] = now;
  c.data.products.push_back(std::move(row));
  return Ok(json::object{{"id", ProductId(i)}, {"serialNumber", serial}});
}

}  // namespace

// Goes through CoreOf, so a reference shows the patched name and serial number. It stands outside
// the unnamed namespace because the work orders embed it.
json::object ProductRef(const Dataset& d, std::size_t i) {
  Core c = CoreOf(d, i);
  return json::object{{"id", ProductId(i)}, {"name", c.name}, {"serialNumber", c.serialNumber}};
}

namespace {

// The product catalogue (directories and types), and the rows.
void Seed(Dataset& d) {
  struct Entry {
    std::string_view name;
    int parent;  // index of the directory, -1 for a top-level entry
    int conData;
  };
  // A directory must stand before its children, because the loop looks the parent up among the
  // entries already added. IDs and numbers follow the position, so new entries belong at the end.
  static constexpr std::array<Entry, 8> kEntries = {{{"设备", -1, 0},
                                                     {"空调", 0, 1},
                                                     {"冷柜", 0, 1},
                                                     {"电气设备", 0, 1},
                                                     {"配件", -1, 0},
                                                     {"滤芯类", 4, 1},
                                                     {"电机类", 4, 1},
                                                     {"净水设备", 0, 1}}};
  for (std::size_t k = 0; k < kEntries.size(); ++k) {
    const Entry& e = kEntries[k];
    Catalog c;
    c.id = kCatalogIdBase + 2 * k;
    c.name = std::string(e.name);
    c.num = fmt::format("CAT-{}{:03d}", d.letter(), k + 1);
    c.conData = e.conData;
    c.orderId = static_cast<int>(k + 1);
    if (e.parent >= 0) {
      // The reference is read before the push_back below, which may move the elements. The path
      // grows from the parent's: the second entry becomes "设备/空调".
      const Catalog& parent = d.catalogs[static_cast<std::size_t>(e.parent)];
      c.parentId = parent.id;
      c.pathName = parent.pathName + "/" + c.name;
    } else {
      c.pathName = c.name;
    }
    d.catalogs.push_back(std::move(c));
  }
  d.products = d.SeedRows(kSaltProduct, d.seeded().products);
}

// Maps a group and an action to its handler; both texts together form the key a call has to name.
constexpr Handling kHandlers[] = {
    {"product-query", "search-list", SearchList},
    {"product-query", "product-list-by-customer", ListByCustomer},
    {"product-query", "field-list", FieldList},
    {"product-query", "catalog-page-list", CatalogPageList},
    {"product-query", "catalog-field-select", CatalogFieldSelect},
    {"product-mutation", "product-create", Create},
};

}  // namespace

// constinit makes the compiler insist on static initialization, so the module is ready before any
// code runs at start-up.
constinit const Module kProductModule{"product", Seed, kHandlers, {}};

}  // namespace qor::sandbox
