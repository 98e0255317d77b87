// Spare parts: the catalogue of parts, warehouse stock, personal holdings of engineers and
// their stock-change and usage records. Most of these endpoints answer without envelope.
#include <algorithm>
#include <cstdio>
#include <set>

#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/modules/modules.h"
#include "sandbox/names.h"
#include "sandbox/paging.h"
#include "sandbox/picks.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

// Ids are a fixed base plus an index, so they need no storage and can be turned back into the
// index. All five bases lie above 2^53, where a double can no longer hold every integer, yet below
// 2^63, so they also fit a signed 64-bit number.
constexpr std::uint64_t kPartIdBase = 1152921504606846977ULL;  // 2^60 + 1
constexpr std::uint64_t kRepertoryIdBase = 7205759403792793601ULL;
constexpr std::uint64_t kStockIdBase = 8070450532247928833ULL;
constexpr std::uint64_t kHoldingIdBase = 8502796096475496449ULL;
constexpr std::uint64_t kRecordIdBase = 8935141660703064065ULL;

std::uint64_t PartId(std::size_t i) {
  return kPartIdBase + static_cast<std::uint64_t>(i);
}

// Undoes PartId. The comparison with the base has to come before the subtraction, which would
// otherwise wrap round to a huge index. An absent id, one below the base and a row that Live turns
// down all give nothing, so callers need only one check.
std::optional<std::size_t> FindPart(const Dataset& d, std::optional<std::uint64_t> id) {
  if (!id || *id < kPartIdBase) return std::nullopt;
  auto i = static_cast<std::size_t>(*id - kPartIdBase);
  if (!Live(d.parts, i)) return std::nullopt;
  return i;
}

// Builds the whole part from the row's seed on each call; the row itself supplies only the seed
// and the patch. The draws come from one sequence, so adding, removing or reordering one changes
// every value drawn after it, for each part.
json::object Generate(const Dataset& d, std::size_t i) {
  Rng r(d.parts[i].seed);
  std::string_view base = r.Pick(names::kPartNames);
  json::object p{{"id", PartId(i)},
                 {"serialNumber", fmt::format("SP{}{:06d}", d.letter(), i + 1)},
                 {"name", fmt::format("{} {}{:02d}", base, "型号", r.Below(100))},
                 {"type", r.Pick(names::kPartTypes)},
                 {"standard", fmt::format("规格-{}", r.Between(10, 99))},
                 {"unit", r.Pick(names::kUnits)}};
  // Prices are worked out in whole cents and divided by 100 last. The 3/2 markup uses integer
  // division, which drops half a cent: 501 cents gives a costPrice of 5.01 and, from 1503 / 2 =
  // 751, a salePrice of 7.51.
  std::int64_t costCents = r.Between(500, 500000);
  p["salePrice"] = static_cast<double>(costCents * 3 / 2) / 100.0;
  p["costPrice"] = static_cast<double>(costCents) / 100.0;
  p["description"] = fmt::format("<p>适用于{}</p>", r.Pick(names::kProductNames));
  p["enable"] = r.Chance(90) ? 1 : 0;
  json::array types;
  for (const auto& c : d.catalogs) {
    // The draw happens only for catalogs with conData 1, because && stops early. The number of
    // such catalogs therefore also decides which draw createTime gets below.
    if (c.conData == 1 && r.Chance(30)) {
      types.push_back(json::object{{"catalogId", c.id}, {"catalogName", c.name}});
    }
  }
  p["productTypeList"] = std::move(types);
  p["createTime"] = SeedTime(r);
  // The patch is applied after all generated members are in place, so that its values are the ones
  // that remain.
  ApplyPatch(p, d.parts[i].patch);
  return p;
}

// The members of a part that stock and holding rows repeat under "sparepart".
json::object Brief(const json::object& part) {
  json::object b;
  // costPrice and createTime are not in this list, so stock and holding rows do not show them.
  // KeywordHit and the type filter of StockSearch read name, serialNumber and type from this short
  // form, so those three must stay.
  for (const char* k : {"id", "serialNumber", "name", "type", "standard", "unit", "salePrice",
                        "enable", "description", "productTypeList"}) {
    if (const auto* v = part.if_contains(k)) b[k] = *v;
  }
  return b;
}

json::object RepertoryRef(const Repertory& r) {
  return json::object{{"id", r.id}, {"name", r.name}, {"type", r.type}};
}

// The stock rows of one part, one per warehouse that holds it.
json::array StockRows(const Dataset& d, std::size_t i) {
  json::array rows;
  json::object part = Generate(d, i);
  json::object brief = Brief(part);
  for (std::size_t k = 0; k < d.repertories.size(); ++k) {
    // Each pair of part and warehouse gets its own generator, seeded from both. The same row comes
    // out on every call, and one more warehouse at the end of the list leaves the existing rows as
    // they were.
    Rng r(Mix(d.parts[i].seed + k + 1));
    if (r.Below(3) == 0) continue;
    // Each part has a block of eight ids, one per warehouse index: part 2 in warehouse 3 gets the
    // base plus 19. Ids stay distinct while there are at most eight warehouses; Seed adds four.
    json::object row{{"id", kStockIdBase + i * 8 + k},
                     {"sparepartId", PartId(i)},
                     {"sparepart", brief},
                     {"repertory", RepertoryRef(d.repertories[k])},
                     {"repertoryCount", r.Between(0, 200)}};
    // Rows without this member have no safety level at all, which StockSearch treats differently
    // from a level of zero.
    if (r.Chance(70)) row["safetyStock"] = r.Between(5, 40);
    row["warring"] = r.Chance(10) ? 1 : 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Engineers who keep personal stock (service providers keep none).
std::vector<std::size_t> Holders(const Dataset& d) {
  std::vector<std::size_t> out;
  for (std::size_t u = 0; u < d.users.size(); ++u) {
    if (!d.users[u].serviceProvider) out.push_back(u);
  }
  return out;
}

// Decides from the part's seed and the user's index alone, so every endpoint agrees on who holds
// what without a stored table. The + 1 keeps user 0 from reducing the multiplier to nothing. It
// does not look at serviceProvider: callers either start from Holders or test that themselves.
bool Holds(const Dataset& d, std::size_t part, std::size_t user) {
  return Mix(d.parts[part].seed ^ (0x5bd1e995ULL * (user + 1))) % 3 == 0;
}

// Expects a pair that Holds has accepted, and does not check it again. The multiplier differs from
// the one in Holds, so the amounts come from another sequence than the yes or no.
json::object Holding(const Dataset& d, std::size_t i, std::size_t u, const json::object& brief) {
  Rng r(Mix(d.parts[i].seed ^ (0x27d4eb2dULL * (u + 1))));
  const User& user = d.users[u];
  // Each part has sixteen ids, one per user index, so part 3 and user 5 give the base plus 53. The
  // ids rely on user indexes below 16 to stay distinct.
  return json::object{{"id", kHoldingIdBase + i * 16 + u},
                      {"sparepartId", PartId(i)},
                      {"sparepart", brief},
                      {"userId", user.id},
                      {"staffId", user.staffId},
                      {"userName", user.name},
                      {"teamId", d.teams[user.team].id},
                      {"repertoryCount", r.Between(1, 30)},
                      {"applyBacking", r.Between(0, 2)},
                      {"unavailableNum", r.Between(0, 3)},
                      {"occupyNum", r.Between(0, 3)}};
}

// Stock-change (use = false) or usage (use = true) records of one holding.
json::array Records(const Dataset& d, std::size_t i, std::size_t u, const json::object& brief,
                    bool use) {
  static constexpr std::array<std::string_view, 3> kStockItems = {"申领到个人", "分配到个人",
                                                                  "备件退回"};
  static constexpr std::array<std::string_view, 2> kUseItems = {"工单使用", "工单退回"};
  json::array out;
  // The last term separates the two kinds of record, so the usage records of a holding are not a
  // copy of its stock changes.
  Rng r(Mix(d.parts[i].seed ^ (0x85ebca6bULL * (u + 1)) ^ (use ? 1 : 2)));
  const User& user = d.users[u];
  std::int64_t balance = r.Between(5, 20);
  for (std::size_t k = 0; k < 2; ++k) {
    std::int64_t variation = r.Between(1, 5);
    std::string_view item = use ? r.Pick(kUseItems) : r.Pick(kStockItems);
    // The item text alone decides the direction: these two lower the balance and the other three
    // raise it. A new item that takes stock away must be added here, or it will count as an
    // increase.
    bool out_ = item == "工单使用" || item == "备件退回";
    balance += out_ ? -variation : variation;
    // The number is the balance after the change: from 12, a withdrawal of 3 gives variation -3
    // and number 9. Each holding has four record ids, with k choosing the pair and use the place
    // within it; part 1, user 2, k = 1 and use = true give (16 + 2) * 4 + 2 + 1 = 75 above the
    // base.
    json::object rec{{"id", kRecordIdBase + (i * 16 + u) * 4 + k * 2 + (use ? 1 : 0)},
                     {"sparepartId", PartId(i)},
                     {"sparepart", brief},
                     {"item", item},
                     {"variation", out_ ? -variation : variation},
                     {"number", balance},
                     {"userId", user.id},
                     {"userName", user.name},
                     {"teamId", d.teams[user.team].id},
                     {"recordNo", fmt::format("R{}{:08d}", d.letter(), (i * 16 + u) * 4 + k)},
                     {"createTime", SeedTime(r)}};
    if (use) {
      // The lower limit of 1 gives the draw a range even when no tasks were seeded.
      std::size_t t =
          r.Below(static_cast<std::uint64_t>(std::max<std::int64_t>(1, d.seeded().tasks)));
      rec["taskNo"] = TaskNo(d, t);
      // Without a seeded customer to pick, both customer members are left out of the record.
      if (auto c = PickSeeded(r, d.seeded().customers)) {
        rec["customerName"] = CustomerName(d, *c);
        rec["customerNumber"] = CustomerSerial(d, *c);
      }
    } else {
      // Needs at least one warehouse, which Seed provides before any request can ask for records.
      const Repertory& rep = d.repertories[r.Below(d.repertories.size())];
      rec["sourceName"] = rep.name;
      rec["targetName"] = user.name;
      rec["propserName"] = user.name;
      rec["executorName"] = d.users[0].name;
      rec["remark"] = "例行申领";
    }
    out.push_back(std::move(rec));
  }
  return out;
}

// The page a body asks for: spare-part lists read a "pageSize" of 0 as everything.
PageRequest AllOrPage(const json::value& b) {
  return BodyPage(b, "pageNum", 10, true);
}

// The list form of every item, paged as the body asks.
json::object Paged(const json::array& all, const json::value& b) {
  PageCollector page(AllOrPage(b));
  page.AddAll(all);
  return std::move(page).ListPage();
}

// An empty keyword matches every part; otherwise a hit in either the name or the serial number is
// enough. It works on a full part as well as on the short form from Brief.
bool KeywordHit(const json::object& part, std::string_view keyword) {
  return keyword.empty() || ContainsFold(Text(part, "name"), keyword) ||
         ContainsFold(Text(part, "serialNumber"), keyword);
}

Reply Search(Call& c) {
  const auto& b = c.body;
  std::string keyword = Text(b, "keyWord"), name = Text(b, "name"), type = Text(b, "type"),
              enable = Text(b, "enable");
  PageCollector page(AllOrPage(b));
  for (std::size_t i = 0; i < c.data.parts.size(); ++i) {
    if (!Live(c.data.parts, i)) continue;
    // Without a filter the part need not be generated just to be tested. With one, it is generated
    // here and may be generated again for the page, with the same result because the seed is the
    // same.
    if (!keyword.empty() || !name.empty() || !type.empty() || !enable.empty()) {
      json::object p = Generate(c.data, i);
      if (!KeywordHit(p, keyword)) continue;
      if (!name.empty() && !ContainsFold(Text(p, "name"), name)) continue;
      if (!type.empty() && Text(p, "type") != type) continue;
      // Compared as text, since the body's value was read as text while the part holds the number
      // 1 or 0.
      if (!enable.empty() && Text(p, "enable") != enable) continue;
    }
    // Passes a function instead of a finished part, which leaves it to the collector when to build
    // one.
    page.Add([&] { return Generate(c.data, i); });
  }
  return Ok(std::move(page).ListPage());
}

Reply Detail(Call& c) {
  auto i = FindPart(c.data, Unsigned(c.Query("id")));
  if (!i) return Failure(1, "备件不存在");
  return Ok(Generate(c.data, *i));
}

// The answer is fixed and does not look at the dataset, so a member added to Generate does not
// appear here by itself.
Reply FieldList(Call&) {
  return Ok(json::array{
      FieldDef("serialNumber", "编号", "text", 10, true, true),
      FieldDef("name", "名称", "text", 20, true, true),
      FieldDef("type", "类型", "select", 30, true, false, {"配件", "耗材", "工具"}),
      FieldDef("standard", "规格", "text", 40, true), FieldDef("unit", "单位", "text", 50, true),
      FieldDef("salePrice", "销售价格", "number", 60, true),
      FieldDef("costPrice", "出库价格", "number", 70, true),
      FieldDef("description", "说明", "textarea", 80, true)});
}

Reply StockSearch(Call& c) {
  const auto& b = c.body;
  std::string keyword = Text(b, "keyWord"), type = Text(b, "type");
  auto repertoryId = Unsigned(Member(b, "repertoryId"));
  auto sparepartId = Unsigned(Member(b, "sparepartId"));
  bool missing = Integer(b, "isMissingPart").value_or(0) == 1;
  std::vector<std::string> repTypes = TextList(Member(b, "repertoryTypeList"));
  PageCollector page(AllOrPage(b));
  for (std::size_t i = 0; i < c.data.parts.size(); ++i) {
    if (!Live(c.data.parts, i)) continue;
    // Tested before StockRows, which would generate the part and all its rows only to have them
    // dropped.
    if (sparepartId && PartId(i) != *sparepartId) continue;
    for (auto& v : StockRows(c.data, i)) {
      const auto& row = v.as_object();
      const auto& part = row.at("sparepart").as_object();
      if (!KeywordHit(part, keyword)) continue;
      if (!type.empty() && Text(part, "type") != type) continue;
      const auto& rep = row.at("repertory");
      // Both sides are optional values, so a row whose id cannot be read counts as different. A
      // repertoryId that is absent from the body sets no condition.
      if (repertoryId && Unsigned(Member(rep, "id")) != repertoryId) continue;
      if (!repTypes.empty() &&
          std::find(repTypes.begin(), repTypes.end(), Text(rep, "type")) == repTypes.end()) {
        continue;
      }
      if (missing) {
        auto safety = Integer(row.if_contains("safetyStock"));
        // Keeps rows at or below their safety level: with a safetyStock of 12, a count of 12 stays
        // and 13 is dropped. Rows without a safetyStock are dropped too, as there is nothing to
        // fall short of.
        if (!safety || Integer(row.if_contains("repertoryCount")).value_or(0) > *safety) continue;
      }
      page.Add([&] { return v; });
    }
  }
  return Ok(std::move(page).ListPage());
}

Reply StockDistribution(Call& c) {
  // A path parameter takes precedence, and the query is read only when the path has none.
  auto id = Unsigned(c.pathParams.empty() ? c.Query("sparepartId") : c.pathParams.front());
  auto i = FindPart(c.data, id);
  if (!i) return Failure(1, "备件不存在");
  json::array warehouses, people;
  // Adds up warehouses and people together: 40 and 15 in two warehouses and 3 with one engineer
  // make 58.
  std::int64_t total = 0;
  for (const auto& v : StockRows(c.data, *i)) {
    const auto& rep = v.at("repertory");
    auto n = Integer(v, "repertoryCount").value_or(0);
    total += n;
    warehouses.push_back(json::object{{"repertoryId", rep.at("id")},
                                      {"repertoryName", rep.at("name")},
                                      {"repertoryType", rep.at("type")},
                                      {"count", n}});
  }
  json::object brief = Brief(Generate(c.data, *i));
  for (std::size_t u : Holders(c.data)) {
    if (!Holds(c.data, *i, u)) continue;
    json::object h = Holding(c.data, *i, u, brief);
    auto n = Integer(h, "repertoryCount").value_or(0);
    total += n;
    people.push_back(
        json::object{{"userId", h["userId"]}, {"userName", h["userName"]}, {"count", n}});
  }
  return Ok(json::object{{"sparepartId", PartId(*i)},
                         {"total", total},
                         {"repertoryList", std::move(warehouses)},
                         {"personalList", std::move(people)}});
}

// Empty texts, empty lists and absent values set no condition. ForEachHolding applies the
// conditions on person and part; items, from and to concern single records and are applied in
// RecordsMatching, so PersonalSearch does not use them.
struct PersonFilter {
  std::string userId, teamId, keyword;
  std::optional<std::uint64_t> sparepartId;
  std::vector<std::string> types, items;
  bool enabledOnly = false;
  std::optional<std::int64_t> from, to;
};

// Epoch milliseconds of "yyyy-MM-dd HH:mm:ss" (China Standard Time) or of a decimal epoch
// millisecond text; nothing for other texts.
std::optional<std::int64_t> TimeBound(std::string_view text) {
  if (auto n = IntegerOf(text)) return n;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // sscanf needs a terminated string, which a string_view does not promise, hence the copy.
  std::string t(text);
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) {
    return std::nullopt;
  }
  // Days from the civil date (Howard Hinnant's algorithm).
  y -= mo <= 2;
  // Years are counted from March here, which puts the leap day at the end. For 1970-01-01 08:00:00
  // the year becomes 1969, era is 4, yoe 369, doy 306 and doe 135080, so days is 584388 + 135080 -
  // 719468 = 0.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = static_cast<unsigned>((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  // Subtracting 8 hours turns China Standard Time into UTC, so 08:00:00 on day 0 gives exactly 0.
  // Times before 08:00 fall on the previous UTC day, which the signed arithmetic handles without a
  // special case.
  return ((days * 24 + h - 8) * 60 + mi) * 60000 + s * 1000LL;
}

PersonFilter PersonFilterFrom(const json::value& b) {
  PersonFilter f;
  f.userId = Text(b, "userId");
  f.teamId = Text(b, "teamId");
  f.keyword = Text(b, "keyWord");
  f.sparepartId = Unsigned(Member(b, "sparepartId"));
  f.types = TextList(Member(b, "typeList"));
  f.items = TextList(Member(b, "item"));
  // Only "1" sets a condition. Any other value, "0" included, lets enabled and disabled parts
  // through alike.
  f.enabledOnly = Text(b, "enable") == "1";
  f.from = TimeBound(Text(b, "timeStart"));
  f.to = TimeBound(Text(b, "timeEnd"));
  return f;
}

// Walks the holdings that pass the filter's person and part conditions.
template <class Fn>
void ForEachHolding(const Dataset& d, const PersonFilter& f, Fn fn) {
  std::vector<std::size_t> holders = Holders(d);
  for (std::size_t i = 0; i < d.parts.size(); ++i) {
    if (!Live(d.parts, i)) continue;
    if (f.sparepartId && PartId(i) != *f.sparepartId) continue;
    json::object part;
    for (std::size_t u : holders) {
      const User& user = d.users[u];
      if (!f.userId.empty() && user.id != f.userId) continue;
      if (!f.teamId.empty() && d.teams[user.team].id != f.teamId) continue;
      if (!Holds(d, i, u)) continue;
      // Generated at most once per part, and only when a holder has passed the cheaper tests
      // above; later holders of the same part reuse it.
      if (part.empty()) part = Generate(d, i);
      if (!KeywordHit(part, f.keyword)) continue;
      if (!f.types.empty() &&
          std::find(f.types.begin(), f.types.end(), Text(part, "type")) == f.types.end()) {
        continue;
      }
      if (f.enabledOnly && Text(part, "enable") != "1") continue;
      fn(i, u, Brief(part));
    }
  }
}

Reply PersonalSearch(Call& c) {
  PersonFilter f = PersonFilterFrom(c.body);
  PageCollector page(AllOrPage(c.body));
  std::set<std::size_t> distinct;
  std::int64_t units = 0;
  ForEachHolding(c.data, f, [&](std::size_t i, std::size_t u, const json::object& brief) {
    json::object h = Holding(c.data, i, u, brief);
    // The totals are taken outside page.Add, so they cover every match and not just the page asked
    // for. The count must also be read before h is moved away. One part held by two engineers with
    // 10 and 7 units gives "1" and "17".
    units += Integer(h, "repertoryCount").value_or(0);
    distinct.insert(i);
    page.Add([&] { return std::move(h); });
  });
  json::object out = std::move(page).ListPage();
  out["sparepartCountTotal"] = std::to_string(distinct.size());
  out["sparepartNumTotal"] = std::to_string(units);
  return Ok(std::move(out));
}

json::array RecordsMatching(const Dataset& d, const PersonFilter& f, bool use) {
  json::array all;
  ForEachHolding(d, f, [&](std::size_t i, std::size_t u, const json::object& brief) {
    for (auto& rec : Records(d, i, u, brief, use)) {
      if (!f.items.empty() &&
          std::find(f.items.begin(), f.items.end(), Text(rec, "item")) == f.items.end()) {
        continue;
      }
      auto t = Integer(rec, "createTime").value_or(0);
      // Both bounds are inclusive, and a bound that was absent or unreadable leaves its side open.
      if ((f.from && t < *f.from) || (f.to && t > *f.to)) continue;
      all.push_back(std::move(rec));
    }
  });
  return all;
}

Reply StockRecord(Call& c) {
  // The query carries the same filter the other record search takes as its body.
  json::object q;
  // Turns the query into a body-like object so that PersonFilterFrom and Paged can serve both
  // record searches. Only the names listed here, and item below, are carried over; keyWord,
  // typeList and enable in a query have no effect.
  for (const char* k :
       {"userId", "teamId", "sparepartId", "timeStart", "timeEnd", "pageNum", "pageSize"}) {
    if (c.HasQuery(k)) q[k] = c.Query(k);
  }
  json::array items;
  for (auto& it : c.QueryAll("item"))
    items.emplace_back(json::string(it));
  q["item"] = std::move(items);
  json::value filter(std::move(q));
  return Ok(Paged(RecordsMatching(c.data, PersonFilterFrom(filter), false), filter));
}

Reply UseRecord(Call& c) {
  return Ok(Paged(RecordsMatching(c.data, PersonFilterFrom(c.body), true), c.body));
}

Reply Users(Call& c) {
  std::string keyword = c.Query("keyword");
  std::vector<std::string> teams = TextList(nullptr);
  for (auto& t : c.QueryAll("tagIds")) {
    // tagIds may be repeated, and what TextList reads from each value is gathered into one list.
    // The entries are matched against team ids below.
    json::value v(t);
    for (auto& one : TextList(&v))
      teams.push_back(one);
  }
  std::int64_t limit = c.QueryInt("pageSize").value_or(50);
  json::array out;
  for (std::size_t u : Holders(c.data)) {
    const User& user = c.data.users[u];
    if (!ContainsFold(user.name, keyword)) continue;
    const Team& team = c.data.teams[user.team];
    if (!teams.empty() && std::find(teams.begin(), teams.end(), team.id) == teams.end()) continue;
    // Counts only users who passed both filters, so a limit of 2 returns the first two matches. A
    // limit of zero or less returns all of them; 50 applies when the query gives none.
    if (limit > 0 && static_cast<std::int64_t>(out.size()) >= limit) break;
    out.push_back(json::object{{"userId", user.id},
                               {"displayName", user.name},
                               {"staffId", user.staffId},
                               {"teamId", team.id},
                               {"teamName", team.name}});
  }
  return Ok(std::move(out));
}

Reply HoldingOf(Call& c) {
  std::string userId = Text(c.body, "userId");
  const User* user = c.data.FindUser(userId);
  if (user == nullptr) return Failure(400, "用户不存在");
  // Recovers the index from the pointer, which requires FindUser to return an element of d.users
  // itself and not a copy.
  auto u = static_cast<std::size_t>(user - c.data.users.data());
  json::array out;
  for (const auto& id : TextList(Member(c.body, "sparepartIds"))) {
    auto i = FindPart(c.data, Unsigned(id));
    // Unknown parts are skipped without an error, so the answer can be shorter than the request. A
    // known part that the user does not hold is still listed, with num 0.
    if (!i) continue;
    json::object part = Generate(c.data, *i);
    std::int64_t num = 0;
    // The serviceProvider test is needed because Holds would also accept some service providers,
    // whom the other personal lists leave out through Holders.
    if (!user->serviceProvider && Holds(c.data, *i, u)) {
      num = Integer(Holding(c.data, *i, u, Brief(part)), "repertoryCount").value_or(0);
    }
    out.push_back(json::object{{"sparepartId", PartId(*i)},
                               {"serialNumber", part["serialNumber"]},
                               {"name", part["name"]},
                               {"userId", user->id},
                               {"num", num}});
  }
  return Ok(std::move(out));
}

}  // namespace

namespace {

// The warehouses, and the rows.
void Seed(Dataset& d) {
  // The position in this table sets the warehouse id and enters the seed and row id in StockRows.
  // New entries belong at the end, since reordering would give the warehouses other ids and other
  // stock.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kRepertories = {
      {{"中心备件库", "备件库"},
       {"不良品库", "不良品库"},
       {"区域备件库", "区域库"},
       {"其他备件库", "备件其他库"}}};
  for (std::size_t k = 0; k < kRepertories.size(); ++k) {
    d.repertories.push_back(Repertory{kRepertoryIdBase + k, std::string(kRepertories[k].first),
                                      std::string(kRepertories[k].second)});
  }
  d.parts = d.SeedRows(kSaltPart, d.seeded().parts);
}

// Ties each pair of group and name to its function. The name alone is not enough: "search" stands
// for parts in one group and for personal holdings in another.
constexpr Handling kHandlers[] = {
    {"part-query", "search", Search},
    {"part-query", "detail", Detail},
    {"part-query", "field-list", FieldList},
    {"part-repertory-query", "stock-search", StockSearch},
    {"part-repertory-query", "stock-distribution", StockDistribution},
    {"part-personal-query", "search", PersonalSearch},
    {"part-personal-query", "stock-record", StockRecord},
    {"part-personal-query", "use-record", UseRecord},
    {"part-personal-query", "users", Users},
    {"part-personal-query", "holding", HoldingOf},
};

}  // namespace

// constinit makes the compiler reject any initialiser that would need to run at startup, so other
// static objects can read the module whatever their order of construction.
constinit const Module kPartModule{"part", Seed, kHandlers, {}};

}  // namespace qor::sandbox
