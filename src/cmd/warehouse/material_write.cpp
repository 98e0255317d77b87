// `warehouse material create` and `update`: the quick flags become form values; an update first
// fetches the stored material and sends every stored value back with the flags' changes.
#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/warehouse/material.h"
#include "cmd/warehouse/methods.h"
#include "cmd/warehouse/shared.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/warehouse/form_values.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/status.h"
#include "text/json.h"

namespace qor::cmd::warehouse {
namespace {

using dataformat::warehouse::FormValueEntry;
using dataformat::warehouse::Kind;

struct WriteOptions : WriteTail {
  std::int64_t ID = 0;
  // Bound by both commands; create adds no flags for the id, the catalog ids or the files to
  // delete, so those members keep their defaults there. The base supplies Data, File, FormatData
  // and Fields.
  MaterialQuickFlags Quick;
  std::string ProductCatalogIDs;
  // Keeps an empty --product-catalog-ids apart from an absent one, which the string alone cannot
  // do.
  bool ProductCatalogIDsGiven = false;
  std::string DeleteFiles;
};

// The entries with the quick flags applied (metas give new entries their type) and the custom
// fields merged.
Result<std::vector<FormValueEntry>> applyFlags(std::vector<FormValueEntry> entries,
                                               std::span<const dataformat::common::FieldMeta> metas,
                                               const MaterialQuickFlags& quick) {
  // Both flag sources are parsed before the entries change, so a bad --material-status or
  // --custom-fields ends the command with nothing merged.
  auto overrides = MaterialOverrides(quick);
  if (!overrides) return std::unexpected(overrides.error());
  auto custom = MaterialCustomFields(quick);
  if (!custom) return std::unexpected(custom.error());
  // Overrides go in first and custom fields second, so the second merge works on entries that
  // already hold the quick flags' values.
  entries = dataformat::warehouse::ApplyQuickFlagOverrides(std::move(entries), metas, *overrides);
  return dataformat::warehouse::MergeCustomFields(std::move(entries), *custom);
}

// value_from uses the conversion defined for FormValueEntry, and the order of the vector is kept.
// No entries give an empty array.
boost::json::array listOf(const std::vector<FormValueEntry>& entries) {
  boost::json::array list;
  for (const auto& e : entries)
    list.push_back(boost::json::value_from(e));
  return list;
}

const RecordNames kMaterialNames{.title = "Material", .inText = "material"};

// The new or changed material as a formatted detail read shows it.
Result<void> showMaterial(cmdutil::Factory& f, const WriteOptions& o, std::int64_t id) {
  return ShowDetail(f, true, kMaterialDetail, {{"id", {std::to_string(id)}}}, Kind::Material,
                    o.Fields);
}

// Starts from no entries, so the list holds just what the flags add: --sn A1 --name Bolt hands the
// pairs sn=A1 and name=Bolt to the override step. The field types come from the material columns
// of the data format, so unlike an update this sends no field list request.
Result<std::string> createQuickBody(const WriteOptions& o) {
  const auto& metas = dataformat::warehouse::Columns(Kind::Material).All();
  auto entries = applyFlags({}, metas, o.Quick);
  if (!entries) return std::unexpected(entries.error());
  if (entries->empty())
    return Fail(
        "at least one field flag (e.g. --sn/--name) or --custom-fields is required (or use "
        "--data/--file)");
  return kit::EncodeBody(boost::json::object{{"formValueList", listOf(*entries)}});
}

Result<void> runCreate(const WriteOptions& o, cmdutil::Factory& f) {
  // The quick body is passed as a callback, so its error about missing flags arises only if
  // kit::Body asks for that body, not for a user who gave --data or --file.
  auto body =
      kit::Body(o.Data, o.File, kit::Blank::QuickWhenUnset, [&] { return createQuickBody(o); });
  if (!body) return std::unexpected(body.error());
  return SendCreate(f, kMaterialCreate, *body, kMaterialNames, o.FormatData,
                    [&](std::int64_t id, const std::string&) { return showMaterial(f, o, id); });
}

// The update body of fetch-then-merge: the stored form values with the flags' changes.
Result<std::string> mergedBody(const WriteOptions& o, cmdutil::Factory& f) {
  // Zero is the value of an --id that was not given. It is refused before the status line and both
  // requests.
  if (o.ID == 0) return Fail("--id is required (or use --data/--file)");
  kit::PrintStatus(f, "⏳ Fetching current material state...");
  auto fields = kit::CallMethod(f, kMaterialFieldList, std::nullopt, "");
  if (!fields) return FailWrap(fields.error(), "fetch material fields");
  // The metas are needed first: they tell BuildFormValueListFromDetail which fields to take from
  // the detail, and applyFlags uses them again for the types of new entries.
  auto metas = dataformat::warehouse::ParseMaterialFieldMetas(*fields);
  if (metas.empty())
    return Fail(
        "material field list returned no fields; refusing to update without a complete field "
        "set (would risk silently wiping unlisted system fields)");
  auto detail =
      kit::CallMethod(f, kMaterialDetail, client::QueryValues{{"id", {std::to_string(o.ID)}}}, "");
  if (!detail) return FailWrap(detail.error(), "fetch material detail");
  auto stored = text::ParseJSON(*detail);
  // Text that does not parse and valid JSON of another shape, such as an array, end in the same
  // error. The get_object call below relies on this check.
  if (!stored || !stored->is_object()) return Fail("unexpected material detail response format");
  // The stored values are the base and the flags are laid over them. With a stored name Bolt and
  // unit pcs, --name Nut changes the name, and the unit goes back as it was stored.
  auto entries =
      applyFlags(dataformat::warehouse::BuildFormValueListFromDetail(metas, stored->get_object()),
                 metas, o.Quick);
  if (!entries) return std::unexpected(entries.error());
  boost::json::object body{{"id", o.ID}, {"formValueList", listOf(*entries)}};
  // Tests the marker and not the text, so an empty value still reaches ParseIntCSV, while without
  // the flag the key is absent from the body. A value of 3,5 becomes the array [3,5].
  if (o.ProductCatalogIDsGiven) {
    auto ids = ParseIntCSV(o.ProductCatalogIDs);
    if (!ids) return FailWrap(ids.error(), "--product-catalog-ids");
    body["productCatalogIdList"] = boost::json::array(ids->begin(), ids->end());
  }
  // The text is parsed so that [11,12] is nested as a JSON array and not sent as a quoted string.
  // Bad JSON is reported after the two fetches but before the update is sent.
  if (!o.DeleteFiles.empty()) {
    auto files = text::ParseJSON(o.DeleteFiles);
    if (!files) return FailWrap(files.error(), "invalid --delete-files JSON");
    body["deleteFiles"] = std::move(*files);
  }
  return kit::EncodeBody(body);
}

Result<void> runUpdate(const WriteOptions& o, cmdutil::Factory& f) {
  // Fetching and merging happen inside the callback, so a body given whole stands for itself and
  // takes no values from the stored material.
  auto body = kit::Body(
      o.Data, o.File, kit::Blank::QuickWhenUnset, [&] { return mergedBody(o, f); }, WithIDOf(o.ID));
  if (!body) return std::unexpected(body.error());
  return SendEdit(f, kMaterialUpdate, *body, kMaterialNames, o.FormatData, o.ID,
                  [&](std::int64_t id) { return showMaterial(f, o, id); });
}

}  // namespace

// Shared by create and update, so both offer the same flags. The flags write into the fields of q,
// which must therefore live until the command has run; both callers keep it in a shared_ptr.
void AddMaterialQuickFlags(CLI::App* cmd, cmdutil::Factory& f, MaterialQuickFlags& q) {
  cmdutil::StringFlag(cmd, f, "--sn", q.Sn, "material SN/编号");
  cmdutil::StringFlag(cmd, f, "--name", q.Name, "material name");
  cmdutil::StringFlag(cmd, f, "--property", q.Property, "material property");
  cmdutil::StringFlag(cmd, f, "--unit", q.Unit, "unit");
  cmdutil::StringFlag(cmd, f, "--type", q.Type, "material type");
  cmdutil::StringFlag(cmd, f, "--standard", q.Standard, "spec/standard");
  cmdutil::StringFlag(cmd, f, "--description", q.Description, "description");
  cmdutil::StringFlag(cmd, f, "--sale-price", q.SalePrice, "终端销售价");
  cmdutil::StringFlag(cmd, f, "--cost-price", q.CostPrice, "成本价");
  cmdutil::StringFlag(cmd, f, "--deposit-price", q.DepositPrice, "押金价");
  cmdutil::StringFlag(cmd, f, "--channel-price", q.ChannelPrice, "渠道价");
  cmdutil::StringFlag(cmd, f, "--sn-manage", q.SnManage, "SN management flag: 是/否");
  cmdutil::StringFlag(cmd, f, "--for-sale", q.ForSale, "for-sale flag: 是/否");
  cmdutil::StringFlag(cmd, f, "--material-status", q.MaterialStatus, "enable status: true/false");
  cmdutil::StringFlag(cmd, f, "--custom-fields", q.CustomFields,
                      "custom fields JSON merged as isSystem=0 entries, e.g. "
                      "'{\"custom_a\":\"value\"}'");
}

// The pairs come out in the fixed order of the calls below, not in the order typed: --sale-price
// 12.50 --sn A1 gives sn "A1", then salePrice "12.50". Prices stay strings, so their digits go on
// exactly as typed.
Result<std::vector<std::pair<std::string, boost::json::value>>> MaterialOverrides(
    const MaterialQuickFlags& q) {
  std::vector<std::pair<std::string, boost::json::value>> out;
  auto text = [&](std::string_view field, const std::string& value) {
    // Empty counts as not given, so --name with an empty string cannot blank a stored name.
    if (!value.empty()) out.emplace_back(std::string(field), boost::json::value(value));
  };
  text("sn", q.Sn);
  text("name", q.Name);
  text("property", q.Property);
  text("unit", q.Unit);
  text("type", q.Type);
  text("standard", q.Standard);
  text("description", q.Description);
  text("salePrice", q.SalePrice);
  text("costPrice", q.CostPrice);
  text("depositPrice", q.DepositPrice);
  text("channelPrice", q.ChannelPrice);
  text("snManage", q.SnManage);
  text("forSale", q.ForSale);
  if (!q.MaterialStatus.empty()) {
    // The test on b asks whether the text could be read, and *b is the value, so false is accepted
    // and becomes a JSON false.
    auto b = ParseBool(q.MaterialStatus);
    if (!b) return Fail("--material-status must be true or false");
    out.emplace_back("materialStatus", *b);
  }
  return out;
}

Result<boost::json::object> MaterialCustomFields(const MaterialQuickFlags& q) {
  // An absent flag is an empty object and not an error, so applyFlags can merge the result without
  // a special case.
  if (q.CustomFields.empty()) return boost::json::object{};
  auto o = kit::ParseObject(q.CustomFields);
  if (!o) return FailWrap(o.error(), "invalid --custom-fields JSON");
  // Dereferencing the result gives an lvalue, so without the move the whole object would be
  // copied.
  return std::move(*o);
}

CLI::App* warehouseMaterialCreateCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The run callback reads these options after this function has returned, so it holds the
  // shared_ptr by value. The factory is captured by reference and must outlive the command.
  auto o = std::make_shared<WriteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "create", "Create a cloud warehouse material");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  AddMaterialQuickFlags(cmd, f, o->Quick);
  AddWriteTail(cmd, f, *o, "complete JSON body (overrides quick flags)",
               "JSON body file path (highest priority)",
               "fetch and format the created material after success");
  cmdutil::SetRun(cmd, f, [o, &f](const std::vector<std::string>&) { return runCreate(*o, f); });
  return cmd;
}

CLI::App* warehouseMaterialUpdateCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto o = std::make_shared<WriteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "update",
      "Update a cloud warehouse material (fetch-then-merge to avoid wiping unlisted system "
      "fields)");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::Int64Flag(cmd, f, "--id", o->ID,
                     "material id to update (required without --data/--file)");
  AddMaterialQuickFlags(cmd, f, o->Quick);
  CLI::Option* catalogs = cmdutil::StringFlag(
      cmd, f, "--product-catalog-ids", o->ProductCatalogIDs,
      "comma-separated product catalog ids to set (only sent when this flag is explicitly "
      "passed; pass an empty string to clear all)");
  cmdutil::StringFlag(cmd, f, "--delete-files", o->DeleteFiles,
                      "JSON array of attachment ids to delete (irreversible; only sent when "
                      "explicitly set)");
  AddWriteTail(cmd, f, *o,
               "complete JSON body (overrides quick flags; no fetch-then-merge is performed)",
               "JSON body file path (highest priority; no fetch-then-merge is performed)",
               "fetch and format the updated material after success");
  cmdutil::SetRun(cmd, f, [o, catalogs, &f](const std::vector<std::string>&) {
    // The count is known only once the command line has been parsed, so it is read here and not
    // while the command is being built.
    o->ProductCatalogIDsGiven = catalogs->count() > 0;
    return runUpdate(*o, f);
  });
  return cmd;
}

}  // namespace qor::cmd::warehouse
