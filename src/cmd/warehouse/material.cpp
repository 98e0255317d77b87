/*
 * Builds the `material` command tree: flags fill a shared options struct, and the callback checks
 * them, encodes a request and sends it to a service method. The batch and status commands hang
 * under `update`, not beside it. Batch updates and deletes must pass a confirmation check before
 * they go to SendOrPreview, whereas a status change is sent at once. Batch also inspects the field
 * names however the body was given, because one value is written to all the listed materials.
 */
#include "cmd/warehouse/material.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>

#include "cmd/warehouse/methods.h"
#include "cmd/warehouse/shared.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/warehouse/tables.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/quick_search.h"
#include "kit/status.h"
#include "text/json.h"
#include "text/quote.h"

namespace qor::cmd::warehouse {
namespace {

using dataformat::warehouse::Kind;

// MaterialStatus is text so that an unset flag differs from false. The other text filters go to
// the service as typed.
struct SearchOptions {
  std::string Keyword, Sn, Name, Property, Type, Standard, Unit, SnManage, ForSale, MaterialStatus;
  std::string CreateTimeStart, CreateTimeEnd;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

// An empty value adds no key, so flags that were not given do not narrow the search.
void setText(boost::json::object& body, std::string_view key, const std::string& value) {
  if (!value.empty()) body[key] = value;
}

// Builds the body from the quick flags; paging is included even when it was not set. For --name
// pump --material-status true the result is
// {"pageNum":1,"pageSize":10,"name":"pump","materialStatus":true}.
Result<std::string> searchBody(const SearchOptions& o) {
  boost::json::object body{{"pageNum", o.Page}, {"pageSize", o.PageSize}};
  setText(body, "keyword", o.Keyword);
  setText(body, "sn", o.Sn);
  setText(body, "name", o.Name);
  setText(body, "property", o.Property);
  setText(body, "type", o.Type);
  setText(body, "standard", o.Standard);
  setText(body, "unit", o.Unit);
  setText(body, "snManage", o.SnManage);
  setText(body, "forSale", o.ForSale);
  // This filter is sent as a JSON boolean, so the text is parsed first and anything ParseBool
  // refuses stops the search.
  if (!o.MaterialStatus.empty()) {
    auto b = ParseBool(o.MaterialStatus);
    if (!b) return Fail("--material-status must be true or false");
    body["materialStatus"] = *b;
  }
  setText(body, "createTimeStart", o.CreateTimeStart);
  setText(body, "createTimeEnd", o.CreateTimeEnd);
  return kit::EncodeBody(body);
}

// A body from --data or --file takes the place of everything searchBody would build, paging
// included.
Result<void> runSearch(const SearchOptions& o, cmdutil::Factory& f) {
  auto body = kit::Body(o.Search.Data, o.Search.File, kit::Blank::QuickWhenUnset,
                        [&] { return searchBody(o); });
  if (!body) return std::unexpected(body.error());
  return RunWarehouseSearch(f, o.Search, kMaterialSearch, *body, Kind::Material,
                            "fetch-all-warehouse-material", "获取所有云仓物料");
}

// The callback shares ownership of the options, because parsing fills them only after this
// function has returned.
CLI::App* searchCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<SearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search cloud warehouse material list");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--keyword", o->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--sn", o->Sn, "material SN/编号");
  cmdutil::StringFlag(cmd, f, "--name", o->Name, "material name");
  cmdutil::StringFlag(cmd, f, "--property", o->Property, "material property");
  cmdutil::StringFlag(cmd, f, "--type", o->Type, "material type");
  cmdutil::StringFlag(cmd, f, "--standard", o->Standard, "spec/standard");
  cmdutil::StringFlag(cmd, f, "--unit", o->Unit, "unit");
  cmdutil::StringFlag(cmd, f, "--sn-manage", o->SnManage, "SN management flag: 是/否");
  cmdutil::StringFlag(cmd, f, "--for-sale", o->ForSale, "for-sale flag: 是/否");
  cmdutil::StringFlag(cmd, f, "--material-status", o->MaterialStatus, "enable status: true/false");
  cmdutil::StringFlag(cmd, f, "--create-time-start", o->CreateTimeStart,
                      "create time range start (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss)");
  cmdutil::StringFlag(cmd, f, "--create-time-end", o->CreateTimeEnd, "create time range end");
  cmdutil::IntFlag(cmd, f, "--page", o->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", o->PageSize, "page size");
  kit::AddSearchFlags(cmd, f, o->Search,
                      {.formatData = "format material rows with field labels and readable values",
                       .includeRaw = "include raw material rows when --format-data is set"});
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runSearch(*o, f); });
  return cmd;
}

struct DetailOptions {
  std::int64_t ID = 0;
  bool FormatData = false;
  std::string Fields;
};

CLI::App* detailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DetailOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "detail", "Get cloud warehouse material detail by id");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--id", o->ID, "material id (required, integer)");
  kit::AddDetailViewFlags(cmd, f, o->FormatData, o->Fields, "material");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    // 0 is the default and so marks a missing flag; it is refused before any call is made.
    if (o->ID == 0) return Fail("--id is required");
    return ShowDetail(f, o->FormatData, kMaterialDetail, {{"id", {std::to_string(o->ID)}}},
                      Kind::Material, o->Fields);
  });
  return cmd;
}

// An ID of 0 means that no material is excluded from the check.
struct CheckOptions {
  std::string FieldName, FieldValue;
  std::int64_t ID = 0;
};

// Asks the service whether a value is already taken. For an edit, the material's own id is sent
// along so that its current value does not count as a duplicate: --field-name sn --field-value A1
// --id 9 sends {"fieldName":"sn","fieldValue":"A1","id":9}.
Result<void> runCheck(const CheckOptions& o, cmdutil::Factory& f) {
  if (o.FieldName.empty()) return Fail("--field-name is required");
  if (o.FieldValue.empty()) return Fail("--field-value is required");
  boost::json::object body{{"fieldName", o.FieldName}, {"fieldValue", o.FieldValue}};
  if (o.ID != 0) body["id"] = o.ID;
  auto text = kit::EncodeBody(body);
  if (!text) return std::unexpected(text.error());
  return kit::InvokeMethod(f, kMaterialRepeatCheck, std::nullopt, *text);
}

// Only `list` and `check` get a run callback; `field` itself just groups them.
CLI::App* fieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "field", "Get cloud warehouse material fields");
  CLI::App* list =
      cmdutil::AddCommand(*group, f, "list", "Get cloud warehouse material field definitions");
  cmdutil::SetRun(list, f, [&f](const std::vector<std::string>&) {
    return kit::InvokeMethod(f, kMaterialFieldList, std::nullopt, "");
  });
  auto o = std::make_shared<CheckOptions>();
  CLI::App* check = cmdutil::AddCommand(
      *group, f, "check",
      "Check whether a field value is unique before create/update (字段唯一校验)");
  cmdutil::KeepFlagOrder(f, check);
  cmdutil::StringFlag(check, f, "--field-name", o->FieldName,
                      "field name to check, e.g. sn (required)");
  cmdutil::StringFlag(check, f, "--field-value", o->FieldValue, "candidate value (required)");
  cmdutil::Int64Flag(check, f, "--id", o->ID,
                     "material id to exclude from the check (pass the current id when "
                     "pre-checking an edit)");
  cmdutil::SetRun(check, f, [o, &f](const std::vector<std::string>&) { return runCheck(*o, f); });
  return group;
}

// The fields batch updates apply; the service ignores any other.
constexpr std::string_view kBatchWhitelist[] = {
    "sn",           "name",         "property",  "snManage", "unit",     "forSale", "costPrice",
    "depositPrice", "channelPrice", "salePrice", "images",   "standard", "type",    "description"};

// Value and ValueJSON both carry the new value, and a ValueJSON that is not empty wins. Data and
// File replace all the quick flags.
struct BatchOptions {
  std::string IDs, Field, Value, ValueJSON, Data, File;
  kit::WriteFlags Safety;
};

// Both ways of giving input fill the same three variables: the body text, the names of the fields
// to change and the number of ids. The checks after the branch rely on them, so any new input path
// must set all three.
Result<void> runBatch(const BatchOptions& o, cmdutil::Factory& f) {
  std::string body;
  std::vector<std::string> fields;
  std::size_t count = 0;
  // There are two layers to test: the outer result carries a failure to obtain the body, and the
  // inner value tells whether one was given at all.
  auto given = kit::GivenBody(o.Data, o.File, kit::Blank::QuickWhenUnset);
  if (!given) return std::unexpected(given.error());
  if (*given) {
    // The text is sent as the user wrote it; the parsed copy serves only for the checks. It is
    // parsed from `body` because the move has taken the string out of `given`.
    body = std::move(**given);
    auto parsed = kit::ParseObject(body);
    if (!parsed) return FailWrap(parsed.error(), "parse request body");
    const auto* ids = parsed->if_contains("idList");
    const auto* updates = parsed->if_contains("updateMap");
    if (ids == nullptr || !ids->is_array())
      return Fail("parse request body: idList must be a list of integers");
    // Boost.JSON keeps an integer too large for int64 as uint64, so both kinds are accepted. An id
    // written as text, such as "3", is refused.
    for (const auto& id : ids->get_array())
      if (!id.is_int64() && !id.is_uint64())
        return Fail("parse request body: idList must be a list of integers");
    if (updates == nullptr || !updates->is_object())
      return Fail("parse request body: updateMap must be an object");
    count = ids->get_array().size();
    // Collects every key, since a complete body may change several fields at once while the quick
    // flags name just one.
    for (const auto& member : updates->get_object())
      fields.emplace_back(member.key());
  } else {
    if (o.IDs.empty()) return Fail("--ids is required (or use --data/--file)");
    if (o.Field.empty()) return Fail("--field is required (or use --data/--file)");
    auto ids = ParseIntCSV(o.IDs);
    if (!ids) return FailWrap(ids.error(), "--ids");
    // The value starts as the text of --value, so --value 5 sends the string "5" and --value-json
    // 5 sends the number. With neither flag the field is set to an empty string.
    boost::json::value value(o.Value);
    if (!o.ValueJSON.empty()) {
      auto parsed = text::ParseJSON(o.ValueJSON);
      if (!parsed) return FailWrap(parsed.error(), "invalid --value-json");
      value = std::move(*parsed);
    }
    boost::json::array idList(ids->begin(), ids->end());
    boost::json::object updateMap{{o.Field, std::move(value)}};
    auto text = kit::EncodeBody(
        boost::json::object{{"idList", std::move(idList)}, {"updateMap", std::move(updateMap)}});
    if (!text) return std::unexpected(text.error());
    body = std::move(*text);
    count = ids->size();
    fields.push_back(o.Field);
  }
  // One sn for several materials would give them all the same number.
  if (count > 1 && std::find(fields.begin(), fields.end(), "sn") != fields.end()) {
    // With --ids 3,4 and --field sn the command stops here, while a single id goes on. The test
    // comes before the confirmation check, so confirming does not override it.
    return Failf(
        "refusing batch-update of field \"sn\" across {} materials: the server applies the SAME "
        "sn to every id with no per-id uniqueness check, which guarantees duplicate SNs; update "
        "each material individually via `warehouse material update --id <id> --sn <value>` "
        "instead",
        count);
  }
  // Refusal ends the command before the field warnings and before anything is sent.
  if (auto ok = RequireDestructiveConfirmation(o.Safety, "batch-update"); !ok) return ok;
  const auto& known = dataformat::warehouse::Columns(Kind::Material);
  for (const auto& field : fields) {
    bool listed = std::find(std::begin(kBatchWhitelist), std::end(kBatchWhitelist), field) !=
                  std::end(kBatchWhitelist);
    // Warns only about names that the column table knows and the whitelist lacks; a name missing
    // from both passes without a word. The request still goes out unchanged. The error stream may
    // be null, so it is tested before use.
    if (known.Find(field) != nullptr && !listed && f.io.err != nullptr) {
      *f.io.err << "⚠ field " << text::Quote(field)
                << " is a known system field but is NOT in the batchUpdate whitelist; the server "
                   "will silently ignore this change\n";
    }
  }
  return SendOrPreview(f, kMaterialBatchUpdate, body, o.Safety,
                       fmt::format("✓ Batch-updated {} material(s)", count));
}

// Declared as a write, yet it carries the safety flags because runBatch asks for the same
// confirmation as a delete.
CLI::App* batchCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<BatchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "batch", "Batch-set one field across multiple materials (--yes required)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--ids", o->IDs,
                      "comma-separated material ids (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--field", o->Field,
                      "field name to set, e.g. property (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--value", o->Value, "new value as a string");
  cmdutil::StringFlag(cmd, f, "--value-json", o->ValueJSON,
                      "new value as JSON (for non-string values), overrides --value");
  cmdutil::StringFlag(cmd, f, "--data", o->Data,
                      "complete {idList,updateMap} JSON body (overrides quick flags)");
  cmdutil::StringFlag(cmd, f, "--file", o->File, "JSON body file path (highest priority)");
  AddSafetyFlags(cmd, f, o->Safety);
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runBatch(*o, f); });
  return cmd;
}

struct StatusOptions {
  std::string IDs, Status;
};

// Unlike the BOM toggle, this method is told the wanted state, so no stored row is read and a
// repeated run sends the same request. For --ids 3,4 --status false the body is
// {"ids":[3,4],"status":false}.
Result<void> runStatus(const StatusOptions& o, cmdutil::Factory& f) {
  if (o.IDs.empty()) return Fail("--ids is required");
  if (o.Status.empty()) return Fail("--status is required (true/false)");
  auto ids = ParseIntCSV(o.IDs);
  if (!ids) return FailWrap(ids.error(), "--ids");
  auto status = ParseBool(o.Status);
  if (!status) return Fail("--status must be true or false");
  auto text = kit::EncodeBody(boost::json::object{
      {"ids", boost::json::array(ids->begin(), ids->end())}, {"status", *status}});
  if (!text) return std::unexpected(text.error());
  auto data = kit::CallMethod(f, kMaterialUpdateStatus, std::nullopt, *text);
  if (!data) return std::unexpected(data.error());
  // Reached only after the call succeeded. The number is the count of ids sent, and the service's
  // own answer follows it.
  kit::PrintStatus(
      f, fmt::format("✓ {} material(s) {}", ids->size(), *status ? "enabled" : "disabled"));
  return cmdutil::PrintRawJSON(f.io, *data);
}

CLI::App* statusCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<StatusOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "status", "Enable/disable materials in batch");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--ids", o->IDs, "comma-separated material ids (required)");
  cmdutil::StringFlag(cmd, f, "--status", o->Status, "true = enable, false = disable (required)");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runStatus(*o, f); });
  return cmd;
}

struct DeleteOptions {
  std::string IDs;
  kit::WriteFlags Safety;
};

// Checks the list first and the confirmation second, so a typing mistake shows up before the user
// is asked to confirm.
Result<void> runDelete(const DeleteOptions& o, cmdutil::Factory& f) {
  if (o.IDs.empty()) return Fail("--ids is required");
  auto ids = ParseIntCSV(o.IDs);
  if (!ids) return FailWrap(ids.error(), "--ids");
  if (auto ok = RequireDestructiveConfirmation(o.Safety, "delete"); !ok) return ok;
  // This method takes a bare array such as [3,4], where batch and status wrap their ids in an
  // object.
  auto text = kit::EncodeBody(boost::json::array(ids->begin(), ids->end()));
  if (!text) return std::unexpected(text.error());
  return SendOrPreview(f, kMaterialDelete, *text, o.Safety,
                       fmt::format("✓ Deleted {} material(s)", ids->size()));
}

CLI::App* deleteCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DeleteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "delete",
                                      "Soft-delete materials in batch (--yes required; blocked by "
                                      "in-stock inventory or BOM references)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Destructive);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--ids", o->IDs, "comma-separated material ids (required)");
  AddSafetyFlags(cmd, f, o->Safety);
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runDelete(*o, f); });
  return cmd;
}

}  // namespace

CLI::App* warehouseMaterialCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "material", "Query cloud warehouse materials (云仓物料)");
  searchCmd(*cmd, f);
  detailCmd(*cmd, f);
  fieldCmd(*cmd, f);
  warehouseMaterialCreateCmd(*cmd, f);
  // The pointer is kept because batch and status are attached to it, giving `material update
  // batch` and `material update status`. The update command therefore has to be created before
  // those two.
  CLI::App* update = warehouseMaterialUpdateCmd(*cmd, f);
  batchCmd(*update, f);
  statusCmd(*update, f);
  deleteCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::warehouse
