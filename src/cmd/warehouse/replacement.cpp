/*
 * Builds the command tree for records that name one material as the replacement of another.
 * Commands that take flags bind them to a shared options object, and their run callbacks check the
 * values, build a JSON body or query and hand it to the kit and warehouse helpers. Create and edit
 * carry a record as a formValueList of fieldName and value pairs, made from quick flags or given
 * whole. An edit by quick flags first fetches the stored record and lays the flags over it.
 * Create, batch create and edit refuse a record that replaces a material by itself before they
 * send the write.
 */
#include "cmd/warehouse/replacement.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <map>
#include <memory>

#include "cmd/warehouse/methods.h"
#include "cmd/warehouse/shared.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/value_int.h"
#include "dataformat/warehouse/format.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/quick_search.h"
#include "kit/status.h"
#include "text/json.h"

namespace qor::cmd::warehouse {
namespace {

using dataformat::warehouse::Kind;

// Used by checkBody and checkBatch, so a single write and a batch refuse with the same words.
constexpr std::string_view kSelfMessage =
    "originalId and replaceId must not be equal (self-replacement is not a valid relationship)";

// The (originalId, replaceId) pair of a formValueList, when both convert to integers; the last
// convertible value of a repeated name counts.
bool selfReplaced(const boost::json::value& v) {
  const auto* o = v.if_object();
  // A value of another shape counts as no self-replacement and not as an error; this function
  // answers that one question and leaves the rest of the body unjudged.
  if (o == nullptr) return false;
  const auto* list = o->if_contains("formValueList");
  if (list == nullptr || !list->is_array()) return false;
  std::optional<std::int64_t> original, replace;
  for (const auto& item : list->get_array()) {
    const auto* e = item.if_object();
    if (e == nullptr) continue;
    const auto* name = e->if_contains("fieldName");
    const auto* value = e->if_contains("value");
    if (name == nullptr || !name->is_string() || value == nullptr) continue;
    auto n = dataformat::common::Int(*value);
    // A value that does not convert is skipped without clearing an earlier one. With originalId 5,
    // replaceId 5 and then a second replaceId that does not convert, the comparison is still 5
    // with 5 and the result is true.
    if (!n) continue;
    if (name->get_string() == "originalId") original = n;
    if (name->get_string() == "replaceId") replace = n;
  }
  // Both ids must be present before they are dereferenced, so a list that names only one of them
  // passes.
  return original && replace && *original == *replace;
}

Result<void> checkBody(const std::string& body) {
  auto v = text::ParseJSON(body);
  // Text that does not parse passes here as well, since only a self-replacement that can be read
  // from the body is refused.
  if (v && selfReplaced(*v)) return Fail(std::string(kSelfMessage));
  return {};
}

// An empty string or an OriginalID of zero means the filter was not given, and searchBody leaves
// it out. The page number and size go into each quick body, with 1 and 10 as their defaults.
struct SearchOptions {
  std::string ConditionType, Keyword, OriginalSN, OriginalName, ReplaceSN, ReplaceName;
  std::string CatalogIDs, Enabled, State;
  std::int64_t OriginalID = 0;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

void setText(boost::json::object& body, std::string_view key, const std::string& value) {
  if (!value.empty()) body[key] = value;
}

// Turns the flags into the codes the request uses. For example, --condition-type replace --enabled
// true --state expired gives pageNum 1, pageSize 10, conditionType 2, enable 1 and state 0.
Result<std::string> searchBody(const SearchOptions& o) {
  boost::json::object body{{"pageNum", o.Page}, {"pageSize", o.PageSize}};
  if (const auto& c = o.ConditionType; !c.empty()) {
    if (c == "original" || c == "1")
      body["conditionType"] = 1;
    else if (c == "replace" || c == "2")
      body["conditionType"] = 2;
    else
      return Fail("--condition-type must be one of: original, replace");
  }
  setText(body, "keyword", o.Keyword);
  // Zero doubles as not given, so it cannot be searched for as an id.
  if (o.OriginalID != 0) body["originalId"] = o.OriginalID;
  setText(body, "originalSN", o.OriginalSN);
  setText(body, "originalName", o.OriginalName);
  setText(body, "replaceSN", o.ReplaceSN);
  setText(body, "replaceName", o.ReplaceName);
  if (!o.CatalogIDs.empty()) {
    // The ids are sent as numbers in an array, so 3,5 becomes [3,5]. A list that cannot be read
    // fails with the flag's name in front of the cause.
    auto ids = ParseIntCSV(o.CatalogIDs);
    if (!ids) return FailWrap(ids.error(), "--catalog-ids");
    body["catalogIds"] = boost::json::array(ids->begin(), ids->end());
  }
  if (!o.Enabled.empty()) {
    auto b = ParseBool(o.Enabled);
    if (!b) return Fail("--enabled must be true or false");
    // A search sends enable as 1 or 0, while applyFlags stores it as a boolean for create and
    // edit.
    body["enable"] = *b ? 1 : 0;
  }
  if (const auto& s = o.State; !s.empty()) {
    // The codes do not follow the order of the words: active is 1, expired 0 and pending 2. The
    // bare digits are accepted too.
    if (s == "active" || s == "1")
      body["state"] = 1;
    else if (s == "expired" || s == "0")
      body["state"] = 0;
    else if (s == "pending" || s == "2")
      body["state"] = 2;
    else
      return Fail("--state must be one of: active, expired, pending");
  }
  return kit::EncodeBody(body);
}

CLI::App* searchCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<SearchOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "search", "Search cloud warehouse material replacement list");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--condition-type", o->ConditionType,
                      "keyword search scope: original/replace (matches original material / "
                      "replace material)");
  // These are the same words and digits that searchBody maps, so a new value has to be added in
  // both places. The same holds for --state below.
  cmdutil::AllowedValues(f, cmd, "--condition-type", {"original", "replace", "1", "2"});
  cmdutil::StringFlag(cmd, f, "--keyword", o->Keyword,
                      "keyword search, scoped by --condition-type");
  cmdutil::Int64Flag(cmd, f, "--original-id", o->OriginalID, "original (被替换) material id");
  cmdutil::StringFlag(cmd, f, "--original-sn", o->OriginalSN,
                      "original material SN/编号, fuzzy match");
  cmdutil::StringFlag(cmd, f, "--original-name", o->OriginalName,
                      "original material name, fuzzy match");
  cmdutil::StringFlag(cmd, f, "--replace-sn", o->ReplaceSN,
                      "replace (顶替) material SN/编号, fuzzy match");
  cmdutil::StringFlag(cmd, f, "--replace-name", o->ReplaceName,
                      "replace material name, fuzzy match");
  cmdutil::StringFlag(cmd, f, "--catalog-ids", o->CatalogIDs,
                      "comma-separated product catalog ids to filter by");
  cmdutil::StringFlag(cmd, f, "--enabled", o->Enabled, "enable status: true/false");
  cmdutil::StringFlag(cmd, f, "--state", o->State,
                      "validity state: active/expired/pending (生效中/已失效/未生效)");
  cmdutil::AllowedValues(f, cmd, "--state", {"active", "expired", "pending", "1", "0", "2"});
  cmdutil::IntFlag(cmd, f, "--page", o->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", o->PageSize, "page size");
  kit::AddSearchFlags(
      cmd, f, o->Search,
      {.formatData = "format replacement rows with field labels and readable values",
       .includeRaw = "include raw replacement rows when --format-data is set"});
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    // The filters are read and checked only if kit::Body asks for the quick body, so they play no
    // part in a body given by --data or --file.
    auto body = kit::Body(o->Search.Data, o->Search.File, kit::Blank::QuickWhenUnset,
                          [&] { return searchBody(*o); });
    if (!body) return std::unexpected(body.error());
    return RunWarehouseSearch(f, o->Search, kReplacementSearch, *body, Kind::Replacement,
                              "fetch-all-warehouse-replacement", "获取所有云仓物料替换记录");
  });
  return cmd;
}

// Serves the detail command and the view after a create or edit. The first passes on the user's
// choice of formatData, the other two pass true.
Result<void> showReplacement(cmdutil::Factory& f, bool formatData, std::int64_t id,
                             const std::string& fields) {
  return ShowDetail(f, formatData, kReplacementDetail, {{"id", {std::to_string(id)}}},
                    Kind::Replacement, fields);
}

// Shared by two commands: ID is the replacement record's id in detail but the original material's
// id in by-original. IncludeRaw is bound and read by by-original alone.
struct DetailOptions {
  std::int64_t ID = 0;
  bool FormatData = false;
  bool IncludeRaw = false;
  std::string Fields;
};

CLI::App* detailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DetailOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "detail", "Get a material replacement record's detail by id");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--id", o->ID, "replacement record id (required, integer)");
  kit::AddDetailViewFlags(cmd, f, o->FormatData, o->Fields, "replacement");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    // Zero is the default of a flag not given, so an explicit --id 0 is refused with the same
    // message.
    if (o->ID == 0) return Fail("--id is required");
    return showReplacement(f, o->FormatData, o->ID, o->Fields);
  });
  return cmd;
}

CLI::App* byOriginalCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DetailOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "by-original",
      "List currently-valid replacement candidates for one original material, in priority order");
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--original-id", o->ID, "original (被替换) material id (required)");
  cmdutil::BoolFlag(cmd, f, "--format-data", o->FormatData,
                    "format replacement rows with field labels and readable values");
  cmdutil::StringFlag(cmd, f, "--fields", o->Fields,
                      "fields to include when --format-data is set, comma separated");
  cmdutil::BoolFlag(cmd, f, "--include-raw", o->IncludeRaw,
                    "include raw replacement rows when --format-data is set");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    if (o->ID == 0) return Fail("--original-id is required");
    // This command offers only three of the search settings, so it copies them into a fresh
    // SearchFlags and leaves the others at their defaults for RunSearch.
    kit::SearchFlags flags;
    flags.FormatData = o->FormatData;
    flags.Fields = o->Fields;
    flags.IncludeRaw = o->IncludeRaw;
    auto fields = dataformat::warehouse::ParseFieldList(o->Fields);
    // Captures the field list and the options by value, so the formatter does not depend on the
    // local variables of this callback.
    auto format = [fields, o](const boost::json::value& data) {
      return Result<dataformat::common::ListView>(dataformat::warehouse::FormatDecodedSearch(
          Kind::Replacement, data, fields, o->IncludeRaw));
    };
    // The material id goes out as a query value and the body stays empty, unlike search, which
    // puts its filters into the body.
    return kit::RunSearch(f, {.flags = flags,
                              .method = kReplacementByOriginal,
                              .body = "",
                              .paging = WarehousePages("", ""),
                              .query = client::QueryValues{{"originalId", {std::to_string(o->ID)}}},
                              .format = format});
  });
  return cmd;
}

// The group gets no run callback of its own here; it holds the two subcommands, which each call
// their method with no query and an empty body.
CLI::App* fieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group =
      cmdutil::AddCommand(parent, f, "field", "Get material replacement field definitions");
  CLI::App* list = cmdutil::AddCommand(*group, f, "list",
                                       "Get material replacement list-page field definitions");
  cmdutil::SetRun(list, f, [&f](const std::vector<std::string>&) {
    return kit::InvokeMethod(f, kReplacementFieldList, std::nullopt, "");
  });
  CLI::App* save = cmdutil::AddCommand(
      *group, f, "save-fields", "Get material replacement create/edit form field definitions");
  cmdutil::SetRun(save, f, [&f](const std::vector<std::string>&) {
    return kit::InvokeMethod(f, kReplacementSaveFields, std::nullopt, "");
  });
  return group;
}

// The record's values a write sends, by field name.
using Fields = std::map<std::string, boost::json::value>;

// material_write.cpp has a type of the same name in the same outer namespace, and the unnamed
// namespaces keep the two apart. Edit binds ID, create binds OriginalID and ReplaceID, and both
// bind the strings.
struct WriteOptions : WriteTail {
  std::int64_t ID = 0;
  std::int64_t OriginalID = 0;
  std::int64_t ReplaceID = 0;
  std::string CatalogIDs, EffectiveDate, ExpirationDate, Permanently, Remark, Enable;
};

// Sets the fields the optional flags give.
Result<void> applyFlags(Fields& fields, const WriteOptions& o) {
  // A flag replaces the whole field, so --catalog-ids 3,5 overwrites a stored list and does not
  // add to it. Empty counts as not given throughout this function, so an empty --remark leaves the
  // stored remark in place.
  if (!o.CatalogIDs.empty()) {
    auto ids = ParseIntCSV(o.CatalogIDs);
    if (!ids) return FailWrap(ids.error(), "--catalog-ids");
    fields["catalogIds"] = boost::json::array(ids->begin(), ids->end());
  }
  if (!o.EffectiveDate.empty()) fields["effectiveDate"] = o.EffectiveDate;
  if (!o.ExpirationDate.empty()) fields["expirationDate"] = o.ExpirationDate;
  // The booleans are kept as text in the options so that not given, true and false can be told
  // apart; a plain bool would lose the first case.
  if (!o.Permanently.empty()) {
    auto b = ParseBool(o.Permanently);
    // A failure here can leave earlier flags already written to the map, so a caller must drop the
    // map on error, as both callers do.
    if (!b) return Fail("--permanently must be true or false");
    fields["isPermanently"] = *b;
  }
  if (!o.Remark.empty()) fields["remark"] = o.Remark;
  if (!o.Enable.empty()) {
    auto b = ParseBool(o.Enable);
    if (!b) return Fail("--enable must be true or false");
    fields["enable"] = *b;
  }
  return {};
}

// A std::map is walked in key order and holds a name once, so the list is sorted by field name
// whatever the order of insertion: originalId, replaceId and remark come out as originalId,
// remark, replaceId.
boost::json::array formValues(const Fields& fields) {
  boost::json::array list;
  for (const auto& [name, value] : fields)
    list.push_back(boost::json::object{{"fieldName", name}, {"value", value}});
  return list;
}

// The stored fields of a record, materials by their ids.
Fields storedFields(const boost::json::object& vo) {
  Fields fields;
  // The detail may hold a material as an object, while a write sends the plain id, so an object
  // with id 7 is reduced to 7. An object without an id gives null, and a value that is not an
  // object is kept as it is.
  for (std::string_view key : {"originalId", "replaceId"}) {
    const auto* v = vo.if_contains(key);
    if (v == nullptr) continue;
    if (const auto* o = v->if_object()) {
      const auto* id = o->if_contains("id");
      fields[std::string(key)] = id ? *id : boost::json::value();
    } else {
      fields[std::string(key)] = *v;
    }
  }
  // Absent and null values are left out, so such a field is sent only if a flag sets it. No quick
  // flag sets catalogId or priority; they are copied so that an edit sends them back unchanged.
  for (std::string_view key : {"catalogId", "catalogIds", "effectiveDate", "expirationDate",
                               "priority", "remark", "enable", "isPermanently"}) {
    const auto* v = vo.if_contains(key);
    if (v != nullptr && !v->is_null()) fields[std::string(key)] = *v;
  }
  return fields;
}

const RecordNames kReplacementNames{.title = "Replacement record", .inText = "replacement record"};

// The body of a create that the quick flags make.
Result<std::string> createQuickBody(const WriteOptions& o) {
  // The two ids are checked here and not when the flags are parsed, because a body from --data or
  // --file makes them unnecessary.
  if (o.OriginalID == 0) return Fail("--original-id is required (or use --data/--file)");
  if (o.ReplaceID == 0) return Fail("--replace-id is required (or use --data/--file)");
  if (o.OriginalID == o.ReplaceID)
    return Fail(
        "--original-id and --replace-id must not be equal (self-replacement is not a valid "
        "relationship)");
  // With --original-id 1 --replace-id 2 --enable true the list becomes enable true, originalId 1,
  // replaceId 2. applyFlags touches neither id, so the comparison above still holds for the
  // finished body.
  Fields fields{{"originalId", o.OriginalID}, {"replaceId", o.ReplaceID}};
  if (auto ok = applyFlags(fields, o); !ok) return std::unexpected(ok.error());
  return kit::EncodeBody(boost::json::object{{"formValueList", formValues(fields)}});
}

// A body given whole, once checkBody passes it.
Result<std::string> checkedBody(std::string&& body) {
  if (auto ok = checkBody(body); !ok) return std::unexpected(ok.error());
  return std::move(body);
}

Result<void> runCreate(const WriteOptions& o, cmdutil::Factory& f) {
  // checkedBody covers bodies given whole. The quick body does not depend on it, because
  // createQuickBody compares the two ids itself.
  auto body = kit::Body(
      o.Data, o.File, kit::Blank::QuickWhenUnset, [&] { return createQuickBody(o); }, checkedBody);
  if (!body) return std::unexpected(body.error());
  return SendCreate(
      f, kReplacementCreate, *body, kReplacementNames, o.FormatData,
      [&](std::int64_t id, const std::string&) { return showReplacement(f, true, id, o.Fields); });
}

// The edit body of fetch-then-merge: the stored form values with the flags' changes.
Result<std::string> editQuickBody(const WriteOptions& o, cmdutil::Factory& f) {
  // Refused before the status line and the fetch, so a missing id costs no request.
  if (o.ID == 0) return Fail("--id is required (or use --data/--file)");
  kit::PrintStatus(f, "⏳ Fetching current replacement record state...");
  auto data = kit::CallMethod(f, kReplacementDetail,
                              client::QueryValues{{"id", {std::to_string(o.ID)}}}, "");
  if (!data) return FailWrap(data.error(), "fetch replacement detail");
  auto v = text::ParseJSON(*data);
  if (!v || !v->is_object()) return Fail("unexpected replacement detail response format");
  // The record sits inside replacementVO in the detail response. If it is missing the edit stops,
  // since a body built from the flags alone would lack the stored values.
  const auto* vo = v->get_object().if_contains("replacementVO");
  if (vo == nullptr || !vo->is_object()) return Fail("replacementVO not found in response");
  Fields fields = storedFields(vo->get_object());
  // Applied after the stored fields are loaded, so the flags win. Record 9 with originalId 1,
  // replaceId 2 and remark a, edited with --remark b, is sent as id 9 with originalId 1, remark b
  // and replaceId 2.
  if (auto ok = applyFlags(fields, o); !ok) return std::unexpected(ok.error());
  return kit::EncodeBody(boost::json::object{{"id", o.ID}, {"formValueList", formValues(fields)}});
}

Result<void> runEdit(const WriteOptions& o, cmdutil::Factory& f) {
  auto body = kit::Body(
      o.Data, o.File, kit::Blank::QuickWhenUnset, [&] { return editQuickBody(o, f); },
      WithIDOf(o.ID));
  if (!body) return std::unexpected(body.error());
  // The last argument of kit::Body, which runCreate uses for checkedBody, is taken by WithIDOf
  // here. The check therefore runs on the finished body, which also covers ids that came from the
  // stored record.
  if (auto ok = checkBody(*body); !ok) return ok;
  return SendEdit(f, kReplacementEdit, *body, kReplacementNames, o.FormatData, o.ID,
                  [&](std::int64_t id) { return showReplacement(f, true, id, o.Fields); });
}

struct BatchOptions {
  std::string Data, File;
};

// Refuses a batch whose i-th record replaces a material by itself.
Result<void> checkBatch(const std::string& body) {
  auto v = text::ParseJSON(body);
  // A body without a readable valueList array passes, as there are no records to compare.
  if (!v || !v->is_object()) return {};
  const auto* list = v->get_object().if_contains("valueList");
  if (list == nullptr || !list->is_array()) return {};
  const auto& items = list->get_array();
  // The index counts from zero and the first offending record ends the loop. For records with the
  // id pairs (1, 2) and (3, 3) the error begins with valueList[1].
  for (std::size_t i = 0; i < items.size(); ++i)
    if (selfReplaced(items[i])) return Failf("valueList[{}]: {}", i, kSelfMessage);
  return {};
}

CLI::App* createCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<WriteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "create",
                                      "Create a cloud warehouse material replacement record");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--original-id", o->OriginalID,
                     "original (被替换) material id (required without --data/--file)");
  cmdutil::Int64Flag(cmd, f, "--replace-id", o->ReplaceID,
                     "replace (顶替) material id (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--catalog-ids", o->CatalogIDs,
                      "comma-separated applicable product catalog ids");
  cmdutil::StringFlag(cmd, f, "--effective-date", o->EffectiveDate,
                      "effective date (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss)");
  cmdutil::StringFlag(cmd, f, "--expiration-date", o->ExpirationDate,
                      "expiration date (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss); omit and set "
                      "--permanently=true for a permanent replacement");
  cmdutil::StringFlag(cmd, f, "--permanently", o->Permanently,
                      "true = permanently valid (no expiration), false = has an expiration date");
  cmdutil::StringFlag(cmd, f, "--remark", o->Remark, "remark");
  cmdutil::StringFlag(cmd, f, "--enable", o->Enable, "enable status: true/false");
  AddWriteTail(cmd, f, *o, "complete JSON body (overrides quick flags)",
               "JSON body file path (highest priority)",
               "fetch and format the created replacement record after success");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runCreate(*o, f); });

  // The batch command hangs under create but has its own options object, so its --data and --file
  // are separate from those of create.
  auto b = std::make_shared<BatchOptions>();
  CLI::App* batch = cmdutil::AddCommand(
      *cmd, f, "batch", "Batch-create material replacement records (--data/--file only)");
  cmdutil::DeclareEffect(f, batch, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, batch);
  cmdutil::StringFlag(batch, f, "--data", b->Data,
                      "complete {valueList,sortList} JSON body, e.g. "
                      "'{\"valueList\":[{\"formValueList\":[{\"fieldName\":\"originalId\","
                      "\"value\":1},{\"fieldName\":\"replaceId\",\"value\":2}]}]}'");
  cmdutil::StringFlag(batch, f, "--file", b->File, "JSON body file path (highest priority)");
  cmdutil::SetRun(batch, f, [b, &f](const std::vector<std::string>&) -> Result<void> {
    // A batch has no quick flags to build a body from, so one of the two sources must be given.
    if (b->Data.empty() && b->File.empty()) return Fail("--data or --file is required");
    auto body = kit::Body(b->Data, b->File, kit::Blank::Missing);
    if (!body) return std::unexpected(body.error());
    // The whole batch is checked before the request, so one self-replacement keeps all of its
    // records from being sent.
    if (auto ok = checkBatch(*body); !ok) return ok;
    return kit::InvokeMethod(f, kReplacementCreateBatch, std::nullopt, *body);
  });
  return cmd;
}

struct EnableOptions {
  std::int64_t ID = 0;
  std::string Enable;
};

CLI::App* editCmd(CLI::App& parent, cmdutil::Factory& f) {
  // No flags for the two material ids are added below, so OriginalID and ReplaceID stay zero in an
  // edit. The ids come from the stored record or from a body given whole.
  auto o = std::make_shared<WriteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "edit",
      "Edit a material replacement record's metadata (fetch-then-merge; quick flags cannot "
      "change which materials are involved — use --data for that)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--id", o->ID,
                     "replacement record id to edit (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--catalog-ids", o->CatalogIDs,
                      "comma-separated applicable product catalog ids");
  cmdutil::StringFlag(cmd, f, "--effective-date", o->EffectiveDate,
                      "effective date (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss)");
  cmdutil::StringFlag(cmd, f, "--expiration-date", o->ExpirationDate,
                      "expiration date (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss)");
  cmdutil::StringFlag(cmd, f, "--permanently", o->Permanently,
                      "true = permanently valid, false = has an expiration date");
  cmdutil::StringFlag(cmd, f, "--remark", o->Remark, "remark");
  cmdutil::StringFlag(cmd, f, "--enable", o->Enable, "enable status: true/false");
  AddWriteTail(
      cmd, f, *o,
      "complete JSON body (overrides quick flags; no fetch-then-merge is performed; this is "
      "the only way to change originalId/replaceId)",
      "JSON body file path (highest priority; no fetch-then-merge is performed)",
      "fetch and format the updated replacement record after success");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runEdit(*o, f); });

  // Separate from the options of edit, so --id and --enable of this subcommand do not share
  // storage with the flags of the same names on its parent.
  auto e = std::make_shared<EnableOptions>();
  CLI::App* enable = cmdutil::AddCommand(
      *cmd, f, "enable",
      "Set a replacement record's enabled/disabled state (direct call — the backend already "
      "accepts an explicit target value)");
  cmdutil::DeclareEffect(f, enable, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, enable);
  cmdutil::Int64Flag(enable, f, "--id", e->ID, "replacement record id (required)");
  cmdutil::StringFlag(enable, f, "--enable", e->Enable,
                      "true = enable, false = disable (required)");
  cmdutil::SetRun(enable, f, [e, &f](const std::vector<std::string>&) -> Result<void> {
    if (e->ID == 0) return Fail("--id is required");
    if (e->Enable.empty()) return Fail("--enable is required (true/false)");
    // Only asks whether the text can be read as a boolean, not which one it is, so false passes as
    // a target state.
    if (!ParseBool(e->Enable)) return Fail("--enable must be true or false");
    // The id and the target state travel in the query with an empty body. Nothing is fetched
    // first, because no other field of the record is sent.
    auto data = kit::CallMethod(
        f, kReplacementEnable,
        client::QueryValues{{"id", {std::to_string(e->ID)}}, {"enable", {e->Enable}}}, "");
    if (!data) return std::unexpected(data.error());
    // Reached only when the call succeeded, so the status line does not announce a change that
    // failed. The response then follows as raw JSON.
    kit::PrintStatus(f, fmt::format("✓ Replacement record {} enable={}", e->ID, e->Enable));
    return cmdutil::PrintRawJSON(f.io, *data);
  });
  return cmd;
}

struct DeleteOptions {
  std::string IDs;
  kit::WriteFlags Safety;
};

CLI::App* deleteCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<DeleteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "delete",
                                      "Soft-delete material replacement records in batch (--yes "
                                      "required)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Destructive);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--ids", o->IDs, "comma-separated replacement record ids (required)");
  AddSafetyFlags(cmd, f, o->Safety);
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) -> Result<void> {
    if (o->IDs.empty()) return Fail("--ids is required");
    // The list is parsed before the confirmation is checked, so a bad id is reported even when
    // --yes is missing.
    auto ids = ParseIntCSV(o->IDs);
    if (!ids) return FailWrap(ids.error(), "--ids");
    if (auto ok = RequireDestructiveConfirmation(o->Safety, "delete"); !ok) return ok;
    // The body is a bare array and not an object: 3,5 is sent as [3,5], and the success message
    // then counts 2 records.
    auto body = kit::EncodeBody(boost::json::array(ids->begin(), ids->end()));
    if (!body) return std::unexpected(body.error());
    return SendOrPreview(f, kReplacementDelete, *body, o->Safety,
                         fmt::format("✓ Deleted {} replacement record(s)", ids->size()));
  });
  return cmd;
}

}  // namespace

CLI::App* warehouseReplacementCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "replacement",
                                      "Query cloud warehouse material replacements (云仓物料替换)");
  // Each helper attaches its command to cmd through AddCommand, so the returned pointers are not
  // needed here.
  searchCmd(*cmd, f);
  detailCmd(*cmd, f);
  byOriginalCmd(*cmd, f);
  fieldCmd(*cmd, f);
  createCmd(*cmd, f);
  editCmd(*cmd, f);
  deleteCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::warehouse
