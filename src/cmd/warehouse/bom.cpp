/*
 * Builds the `bom` command tree: each subcommand binds its flags to a shared options struct, and
 * its callback turns them into a JSON body or a query for a service method. Search, create and
 * edit take a complete body from --data or --file in place of the quick flags. The quick edit, the
 * status change and the removal of components first read the stored row through fetchBomRow,
 * because what they send or print depends on it. Both delete commands check the confirmation
 * before they send. An id of 0 and an empty string count as a flag that was not given.
 */
#include "cmd/warehouse/bom.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>

#include "cmd/warehouse/methods.h"
#include "cmd/warehouse/shared.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/value_int.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/quick_search.h"
#include "kit/status.h"
#include "text/json.h"

namespace qor::cmd::warehouse {
namespace {

using dataformat::warehouse::Kind;

// Leaves the key out for an empty value, so an unset flag adds no filter. It also means that an
// explicit empty string cannot be sent this way.
void setText(boost::json::object& body, std::string_view key, const std::string& value) {
  if (!value.empty()) body[key] = value;
}

// The stored row of a BOM with its components (componentFlag).
Result<boost::json::object> fetchBomRow(cmdutil::Factory& f, std::int64_t id) {
  // Asks for page 1 with one row, filtered by the id, so the wanted BOM can only be the first
  // entry of the list. The search method serves here because the edit and the removal need the
  // components along with the header.
  auto body = kit::EncodeBody(boost::json::object{
      {"ids", boost::json::array{id}}, {"componentFlag", true}, {"pageNum", 1}, {"pageSize", 1}});
  if (!body) return std::unexpected(body.error());
  auto data = kit::CallMethod(f, kBomSearch, std::nullopt, *body);
  if (!data) return FailWrap(data.error(), "fetch current BOM state");
  auto v = text::ParseJSON(*data);
  if (!v || !v->is_object()) return Fail("unexpected BOM search response format");
  const auto* list = v->get_object().if_contains("list");
  // An id that matches nothing gives an empty list, which is reported as not found. A missing
  // list, or one that is not an array, ends in the same message.
  if (list == nullptr || !list->is_array() || list->get_array().empty())
    return Failf("BOM id {} not found", id);
  const auto& first = list->get_array().front();
  if (!first.is_object()) return Fail("unexpected BOM row format");
  // Returns a copy, since the parsed answer that `first` points into is destroyed when this
  // function ends.
  return first.get_object();
}

// The components of a stored row as an edit sends them back.
boost::json::array componentsOf(const boost::json::object& row) {
  // Each component is rebuilt from materialId, num and sortId, and its other stored keys are
  // dropped. A row without a component array gives an empty result rather than an error.
  boost::json::array out;
  const auto* list = row.if_contains("bomMaterialList");
  if (list == nullptr || !list->is_array()) return out;
  for (const auto& item : list->get_array()) {
    const auto* o = item.if_object();
    if (o == nullptr) continue;
    const auto* id = o->if_contains("materialId");
    // materialId is set in every rebuilt entry, as null if the stored one lacks it, so
    // runDeleteMaterials can call at() on it without an exception. num and sortId are copied only
    // where they are stored.
    boost::json::object e{{"materialId", id ? *id : boost::json::value()}};
    if (const auto* n = o->if_contains("num")) e["num"] = *n;
    if (const auto* s = o->if_contains("sortId")) e["sortId"] = *s;
    out.push_back(std::move(e));
  }
  return out;
}

// Flag values of the search. The defaults of Page and PageSize are sent too, so a search with no
// flags asks for page 1 with 10 rows.
struct SearchOptions {
  std::string Keyword, Sn, MaterialSn, MaterialName, MaterialProperty, Enabled, Remark;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

// The quick-flag builder that searchCmd hands to kit::Body. It is also where the choice words are
// checked and turned into numbers: --page 2 with --material-property spare gives
// {"pageNum":2,"pageSize":10,"materialProperty":2}.
Result<std::string> searchBody(const SearchOptions& o) {
  boost::json::object body{{"pageNum", o.Page}, {"pageSize", o.PageSize}};
  setText(body, "keyword", o.Keyword);
  setText(body, "sn", o.Sn);
  setText(body, "materialSn", o.MaterialSn);
  setText(body, "materialName", o.MaterialName);
  setText(body, "remark", o.Remark);
  // The service takes 1 for whole and 2 for spare. The match is exact, so "Whole" with a capital
  // fails, and an unset flag leaves the key out.
  if (const auto& p = o.MaterialProperty; !p.empty()) {
    if (p == "whole" || p == "1" || p == "整机")
      body["materialProperty"] = 1;
    else if (p == "spare" || p == "2" || p == "备件")
      body["materialProperty"] = 2;
    else
      return Fail("--material-property must be one of: whole, spare");
  }
  // Sends 1 for enabled, 0 for disabled and 2 for all. Asking for all is not the same request as
  // leaving the flag out, which sends no key.
  if (const auto& e = o.Enabled; !e.empty()) {
    if (e == "enabled" || e == "true" || e == "1")
      body["enabled"] = 1;
    else if (e == "disabled" || e == "false" || e == "0")
      body["enabled"] = 0;
    else if (e == "all" || e == "2")
      body["enabled"] = 2;
    else
      return Fail("--enabled must be one of: enabled, disabled, all");
  }
  return kit::EncodeBody(body);
}

// Flags are parsed after this function has returned, so the options live in a shared_ptr that the
// callback captures by value. The factory is captured by reference and must outlive the command.
CLI::App* searchCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<SearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search cloud warehouse BOM list");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--keyword", o->Keyword,
                      "keyword search (matches main material name or BOM sn)");
  cmdutil::StringFlag(cmd, f, "--sn", o->Sn, "BOM SN/编号");
  cmdutil::StringFlag(cmd, f, "--material-sn", o->MaterialSn, "main material SN/编号");
  cmdutil::StringFlag(cmd, f, "--material-name", o->MaterialName, "main material name");
  cmdutil::StringFlag(cmd, f, "--material-property", o->MaterialProperty,
                      "main material property: whole/spare (整机/备件)");
  // Keep this list, and the one for --enabled below, in step with the spellings that searchBody
  // accepts.
  cmdutil::AllowedValues(f, cmd, "--material-property",
                         {"whole", "spare", "整机", "备件", "1", "2"});
  cmdutil::StringFlag(cmd, f, "--enabled", o->Enabled, "enable status: enabled/disabled/all");
  cmdutil::AllowedValues(f, cmd, "--enabled",
                         {"enabled", "disabled", "all", "true", "false", "1", "0", "2"});
  cmdutil::StringFlag(cmd, f, "--remark", o->Remark, "remark, fuzzy match");
  cmdutil::IntFlag(cmd, f, "--page", o->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", o->PageSize, "page size");
  kit::AddSearchFlags(cmd, f, o->Search,
                      {.formatData = "format BOM rows with field labels and readable values",
                       .includeRaw = "include raw BOM rows when --format-data is set",
                       .data = "complete JSON body (overrides quick flags); use this to pass "
                               "componentFlag/labelQuery/etc."});
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    auto body = kit::Body(o->Search.Data, o->Search.File, kit::Blank::QuickWhenUnset,
                          [&] { return searchBody(*o); });
    // searchBody may reject a choice word, so the result is tested before the search is called.
    if (!body) return std::unexpected(body.error());
    return RunWarehouseSearch(f, o->Search, kBomSearch, *body, Kind::Bom, "fetch-all-warehouse-bom",
                              "获取所有云仓物料服务BOM");
  });
  return cmd;
}

struct DetailOptions {
  std::int64_t BomID = 0;
  bool FormatData = false;
  std::string Fields;
};

// Shared by `detail` and by the follow-up view of create and edit, which pass formatData as true.
// This method expects the id as text under the query key bomId.
Result<void> showBom(cmdutil::Factory& f, bool formatData, std::int64_t id,
                     const std::string& fields) {
  return ShowDetail(f, formatData, kBomDetail, {{"bomId", {std::to_string(id)}}}, Kind::Bom,
                    fields);
}

CLI::App* detailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DetailOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "detail", "Get cloud warehouse BOM header detail by id");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--bom-id", o->BomID, "BOM id (required, integer)");
  kit::AddDetailViewFlags(cmd, f, o->FormatData, o->Fields, "BOM");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    if (o->BomID == 0) return Fail("--bom-id is required");
    return showBom(f, o->FormatData, o->BomID, o->Fields);
  });
  return cmd;
}

// A MaxLevel of 0 means that no depth limit is sent.
struct MaterialsOptions {
  std::int64_t BomID = 0;
  std::string Keyword;
  int MaxLevel = 0;
};

CLI::App* materialsCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<MaterialsOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "materials",
      "Get a BOM's component material tree (组成物料，多级 children，原始 JSON 输出)");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--bom-id", o->BomID, "BOM id (required, integer)");
  cmdutil::StringFlag(cmd, f, "--keyword", o->Keyword, "filter component materials by keyword");
  cmdutil::IntFlag(cmd, f, "--max-level", o->MaxLevel, "limit the tree depth returned");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    if (o->BomID == 0) return Fail("--bom-id is required");
    // The method takes its input as query parameters with an empty body: --bom-id 7 --max-level 2
    // sends bomId=7 and maxLevel=2. Filters that are not set are left out of the query.
    client::QueryValues query{{"bomId", {std::to_string(o->BomID)}}};
    if (!o->Keyword.empty()) query["keyword"] = {o->Keyword};
    if (o->MaxLevel != 0) query["maxLevel"] = {std::to_string(o->MaxLevel)};
    return kit::InvokeMethod(f, kBomMaterials, query, "");
  });
  return cmd;
}

// Used by both create and edit. The base supplies Data, File, FormatData and Fields; create has no
// --id flag, so ID stays 0 there.
struct WriteOptions : WriteTail {
  std::int64_t ID = 0;
  std::int64_t MaterialID = 0;
  std::string Remark;
};

const RecordNames kBomNames{.title = "BOM", .inText = "BOM"};

// Builds a body with the header alone, since components can be given only through --data or
// --file. For --material-id 5 --remark x the result is {"bomInfo":{"materialId":5,"remark":"x"}}.
Result<std::string> createQuickBody(const WriteOptions& o) {
  if (o.MaterialID == 0) return Fail("--material-id is required (or use --data/--file)");
  boost::json::object info{{"materialId", o.MaterialID}};
  setText(info, "remark", o.Remark);
  return kit::EncodeBody(boost::json::object{{"bomInfo", std::move(info)}});
}

Result<void> runCreate(const WriteOptions& o, cmdutil::Factory& f) {
  auto body =
      kit::Body(o.Data, o.File, kit::Blank::QuickWhenUnset, [&] { return createQuickBody(o); });
  if (!body) return std::unexpected(body.error());
  // The callback receives the id of the new BOM and shows it formatted. Its second argument is not
  // needed for a BOM and is left unnamed.
  return SendCreate(
      f, kBomCreate, *body, kBomNames, o.FormatData,
      [&](std::int64_t id, const std::string&) { return showBom(f, true, id, o.Fields); });
}

// The edit body of fetch-then-merge: the stored header and components with the flags' changes.
Result<std::string> editQuickBody(const WriteOptions& o, cmdutil::Factory& f) {
  // This check sits in the quick path, so an edit with a complete body is not forced to name --id
  // as well.
  if (o.ID == 0) return Fail("--id is required (or use --data/--file)");
  kit::PrintStatus(f, "⏳ Fetching current BOM state...");
  auto row = fetchBomRow(f, o.ID);
  if (!row) return std::unexpected(row.error());
  // The stored values go in first and the flags are written over them, so this order has to stay.
  // With a stored materialId of 5 and remark "a", --remark b yields materialId 5 and remark "b".
  boost::json::object info;
  if (const auto* m = row->if_contains("materialId")) info["materialId"] = *m;
  if (const auto* r = row->if_contains("remark")) info["remark"] = *r;
  // A null catalog link is left out, whereas materialId and remark are copied back even when they
  // are null.
  if (const auto* c = row->if_contains("relationProductCatalog"); c && !c->is_null())
    info["relationProductCatalog"] = *c;
  if (o.MaterialID != 0) info["materialId"] = o.MaterialID;
  // An empty --remark counts as not given, so the stored remark stays and the quick path cannot
  // clear it.
  if (!o.Remark.empty()) info["remark"] = o.Remark;
  // The components go back together with the header, so that a change of the remark, for example,
  // does not lose them.
  return kit::EncodeBody(boost::json::object{
      {"id", o.ID}, {"bomInfo", std::move(info)}, {"materialList", componentsOf(*row)}});
}

// The builder passed to kit::Body may itself call the service, because editQuickBody fetches the
// stored row. o.ID can still be 0 when SendEdit is reached, namely when the user gave a complete
// body without --id.
Result<void> runEdit(const WriteOptions& o, cmdutil::Factory& f) {
  auto body = kit::Body(
      o.Data, o.File, kit::Blank::QuickWhenUnset, [&] { return editQuickBody(o, f); },
      WithIDOf(o.ID));
  if (!body) return std::unexpected(body.error());
  return SendEdit(f, kBomEdit, *body, kBomNames, o.FormatData, o.ID,
                  [&](std::int64_t id) { return showBom(f, true, id, o.Fields); });
}

CLI::App* createCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<WriteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "create", "Create a cloud warehouse BOM");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--material-id", o->MaterialID,
                     "main material id this BOM is for (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--remark", o->Remark, "remark");
  // Binds the body and view flags to the WriteTail base of the same options object, which is where
  // runCreate reads them.
  AddWriteTail(
      cmd, f, *o,
      "complete JSON body (overrides quick flags); required to submit component materials, "
      "e.g. '{\"bomInfo\":{\"materialId\":1},\"materialList\":[{\"materialId\":2,\"num\":1}]}'",
      "JSON body file path (highest priority)", "fetch and format the created BOM after success");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runCreate(*o, f); });
  return cmd;
}

// Status is kept as text so that a missing flag can be told from false.
struct StatusOptions {
  std::int64_t ID = 0;
  std::string Status;
};

// The service method only flips the state, so the wanted state is compared with the stored one and
// the call is made only if they differ. All input is checked before the row is fetched.
Result<void> runStatus(const StatusOptions& o, cmdutil::Factory& f) {
  if (o.ID == 0) return Fail("--id is required");
  if (o.Status.empty()) return Fail("--status is required (true/false)");
  auto want = ParseBool(o.Status);
  if (!want) return Fail("--status must be true or false");
  auto row = fetchBomRow(f, o.ID);
  if (!row) return std::unexpected(row.error());
  const auto* enabled = row->if_contains("enabled");
  // Only a JSON true counts as enabled; a missing key or a value of another type reads as
  // disabled.
  bool now = enabled != nullptr && enabled->is_bool() && enabled->get_bool();
  std::string_view word = *want ? "enabled" : "disabled";
  // Stopping here makes the command repeatable. A second run with --status true finds the BOM
  // enabled and returns success, where another toggle would switch it off again.
  if (now == *want) {
    kit::PrintStatus(f, fmt::format("✓ BOM {} is already {}", o.ID, word));
    return {};
  }
  // The body names the BOM but not the wanted state, which is why the comparison above has to come
  // first.
  auto body = kit::EncodeBody(boost::json::object{{"id", o.ID}});
  if (!body) return std::unexpected(body.error());
  auto data = kit::CallMethod(f, kBomToggle, std::nullopt, *body);
  if (!data) return std::unexpected(data.error());
  kit::PrintStatus(f, fmt::format("✓ BOM {} {}", o.ID, word));
  return cmdutil::PrintRawJSON(f.io, *data);
}

CLI::App* editCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<WriteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "edit",
                                      "Edit a cloud warehouse BOM header (fetch-then-merge "
                                      "preserves component materials and product catalog links)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--id", o->ID, "BOM id to edit (required without --data/--file)");
  cmdutil::Int64Flag(cmd, f, "--material-id", o->MaterialID,
                     "change the main material id (re-triggers the one-active-BOM-per-material "
                     "uniqueness check)");
  cmdutil::StringFlag(cmd, f, "--remark", o->Remark, "remark");
  AddWriteTail(cmd, f, *o,
               "complete JSON body (overrides quick flags; no fetch-then-merge is performed)",
               "JSON body file path (highest priority; no fetch-then-merge is performed)",
               "fetch and format the updated BOM after success");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runEdit(*o, f); });

  // Nested as `edit status` with an options object of its own, so its --id fills s->ID and not the
  // ID of the edit command.
  auto s = std::make_shared<StatusOptions>();
  CLI::App* status = cmdutil::AddCommand(
      *cmd, f, "status",
      "Set a BOM's enabled/disabled state (wraps the backend's toggle-only endpoint "
      "deterministically)");
  cmdutil::DeclareEffect(f, status, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, status);
  cmdutil::Int64Flag(status, f, "--id", s->ID, "BOM id (required)");
  cmdutil::StringFlag(status, f, "--status", s->Status,
                      "true = enable, false = disable (required)");
  cmdutil::SetRun(status, f, [s, &f](const std::vector<std::string>&) { return runStatus(*s, f); });
  return cmd;
}

// IDs holds the raw comma-separated text. It is parsed in the callback, where a bad list can be
// reported under the name of its flag.
struct DeleteOptions {
  std::string IDs;
  kit::WriteFlags Safety;
};

// MaterialIDs lists materialId values of the components to take out, again as raw text.
struct DeleteMaterialsOptions {
  std::int64_t BomID = 0;
  std::string MaterialIDs;
  kit::WriteFlags Safety;
};

// Reads the stored BOM before the confirmation check, so that the user can be told when the
// removal would take the whole BOM with it. A BOM that cannot be fetched stops the command before
// anything is sent.
Result<void> runDeleteMaterials(const DeleteMaterialsOptions& o, cmdutil::Factory& f) {
  if (o.BomID == 0) return Fail("--bom-id is required");
  if (o.MaterialIDs.empty()) return Fail("--material-ids is required");
  auto ids = ParseIntCSV(o.MaterialIDs);
  if (!ids) return FailWrap(ids.error(), "--material-ids");
  auto row = fetchBomRow(f, o.BomID);
  if (!row) return std::unexpected(row.error());
  boost::json::array components = componentsOf(*row);
  // Counts the components that would be left. With stored components 2, 3 and 4, removing 2,3
  // leaves one and gives no warning, while removing 2,3,4 leaves none. A materialId that does not
  // read as an integer is not counted.
  std::size_t remaining = 0;
  for (const auto& c : components) {
    auto id = dataformat::common::Int(c.as_object().at("materialId"));
    if (id && std::find(ids->begin(), ids->end(), *id) == ids->end()) ++remaining;
  }
  // A BOM that has no components to begin with gives no warning. The message comes before the
  // confirmation check, so it is shown even if that check then refuses.
  if (remaining == 0 && !components.empty())
    kit::PrintStatus(f,
                     "⚠ this removes all remaining component materials — the entire BOM header "
                     "will be cascade-deleted");
  // Returning here ends the command before the removal is built or sent.
  if (auto ok = RequireDestructiveConfirmation(o.Safety, "delete materials"); !ok) return ok;
  auto body = kit::EncodeBody(boost::json::object{
      {"id", o.BomID}, {"materialIdList", boost::json::array(ids->begin(), ids->end())}});
  if (!body) return std::unexpected(body.error());
  // The number in the message is the count of ids asked for; it is not taken from the service's
  // answer.
  return SendOrPreview(
      f, kBomDeleteMaterial, *body, o.Safety,
      fmt::format("✓ Removed {} component material(s) from BOM {}", ids->size(), o.BomID));
}

CLI::App* deleteCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DeleteOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "delete", "Soft-delete BOMs in batch (--yes required)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Destructive);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--ids", o->IDs, "comma-separated BOM ids (required)");
  AddSafetyFlags(cmd, f, o->Safety);
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    // The list is parsed before the confirmation check, so a malformed id is reported first and
    // nothing is sent in either case.
    if (o->IDs.empty()) return Fail("--ids is required");
    auto ids = ParseIntCSV(o->IDs);
    if (!ids) return FailWrap(ids.error(), "--ids");
    if (auto ok = RequireDestructiveConfirmation(o->Safety, "delete"); !ok) return ok;
    // For --ids 3,4 the body is {"idList":[3,4]}.
    auto body = kit::EncodeBody(
        boost::json::object{{"idList", boost::json::array(ids->begin(), ids->end())}});
    if (!body) return std::unexpected(body.error());
    return SendOrPreview(f, kBomDelete, *body, o->Safety,
                         fmt::format("✓ Deleted {} BOM(s)", ids->size()));
  });

  // `delete materials` has its own options, so its safety flags are stored in m->Safety, apart
  // from those of the batch delete.
  auto m = std::make_shared<DeleteMaterialsOptions>();
  CLI::App* materials = cmdutil::AddCommand(
      *cmd, f, "materials",
      "Remove specific component materials from a BOM (--yes required; removing all remaining "
      "components cascades to deleting the whole BOM)");
  cmdutil::DeclareEffect(f, materials, cmdutil::Effect::Destructive);
  cmdutil::KeepFlagOrder(f, materials);
  cmdutil::Int64Flag(materials, f, "--bom-id", m->BomID, "BOM id (required)");
  cmdutil::StringFlag(materials, f, "--material-ids", m->MaterialIDs,
                      "comma-separated component material ids to remove (required)");
  AddSafetyFlags(materials, f, m->Safety);
  cmdutil::SetRun(materials, f,
                  [m, &f](const std::vector<std::string>&) { return runDeleteMaterials(*m, f); });
  return cmd;
}

struct RevertOptions {
  std::int64_t ID = 0;
  std::string RecordID;
};

// Declared as a write and not as destructive, and it runs without a confirmation check, since it
// brings a BOM back.
CLI::App* revertCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<RevertOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "revert", "Undo a BOM's soft delete");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--id", o->ID, "BOM id to restore (required)");
  cmdutil::StringFlag(cmd, f, "--record-id", o->RecordID,
                      "optional audit/operate-record id to correlate this revert with");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    if (o->ID == 0) return Fail("--id is required");
    // Both values travel in the query with an empty body; recordId is added only when the user
    // gave one.
    client::QueryValues query{{"id", {std::to_string(o->ID)}}};
    if (!o->RecordID.empty()) query["recordId"] = {o->RecordID};
    return kit::InvokeMethod(f, kBomRevert, query, "");
  });
  return cmd;
}

}  // namespace

// Each call attaches its subcommand to cmd, so the returned pointers can be dropped. A new
// subcommand has to be called from here to be reachable.
CLI::App* warehouseBomCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "bom", "Query cloud warehouse BOMs (云仓物料服务BOM)");
  searchCmd(*cmd, f);
  detailCmd(*cmd, f);
  materialsCmd(*cmd, f);
  createCmd(*cmd, f);
  editCmd(*cmd, f);
  deleteCmd(*cmd, f);
  revertCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::warehouse
