/*
 * Builds the product commands and the requests behind them. Commands that take a body follow one
 * path: flags fill a shared options object, a body function turns it into JSON text unless --data
 * or --file supplies the text, and the run function makes the call. The customer list, product
 * search and catalog list show their answer through a table view, while create passes its answer
 * on without one. The field listings have no options or run function here and are described as
 * data to kit::AddQueryLeaf.
 */
#include "cmd/product/commands.h"

#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <memory>

#include "cmd/product/methods.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/product/tables.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/leaf.h"
#include "kit/table_view.h"

namespace qor::cmd::product {

namespace {

// The common start of the paged bodies; callers add their filters to the returned object. Page and
// size go in as given, with no range check here.
boost::json::object pageBody(int page, int pageSize) {
  return boost::json::object{{"pageNum", page}, {"pageSize", pageSize}};
}

void addPageFlags(CLI::App* cmd, cmdutil::Factory& f, int& page, int& pageSize) {
  cmdutil::IntFlag(cmd, f, "--page", page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", pageSize, "page size");
}

void addDataFlags(CLI::App* cmd, cmdutil::Factory& f, std::string& data, std::string& file) {
  cmdutil::StringFlag(cmd, f, "--data", data, kDataHelp);
  cmdutil::StringFlag(cmd, f, "--file", file, kFileHelp);
}

// Gives CatalogTable the signature that kit::ShowTable takes, an optional view inside a Result. It
// is passed to ShowTable directly, where the other two tables go through kit::ObjectTable.
Result<std::optional<dataformat::common::ListView>> catalogView(const boost::json::value& data) {
  return dataformat::product::CatalogTable(data);
}

}  // namespace

Result<std::string> ListLinkCustomerBody(const ListLinkCustomerOptions& opts) {
  // This rule belongs to the flag-built body. A body given by --data or --file does not pass
  // through here, so it may be sent without --customer-id.
  if (opts.CustomerID.empty()) return Fail("--customer-id is required");
  boost::json::object body = pageBody(opts.Page, opts.PageSize);
  // Set directly and not through SetText, since the check above has already ruled out an empty
  // value.
  body["customerId"] = opts.CustomerID;
  kit::SetText(body, "keyword", opts.Keyword);
  kit::SetText(body, "name", opts.Name);
  kit::SetText(body, "serialNumber", opts.SerialNumber);
  kit::SetText(body, "type", opts.Type);
  kit::SetText(body, "templateId", opts.TemplateID);
  return kit::EncodeBody(body);
}

Result<void> runListLinkCustomer(const ListLinkCustomerOptions& opts, cmdutil::Factory& f) {
  // The flags are turned into a body only when neither --data nor --file gives one, so flag errors
  // such as a missing customer id cannot block a full body.
  auto body = kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset,
                        [&] { return ListLinkCustomerBody(opts); });
  if (!body) return std::unexpected(body.error());
  // The result of the call goes to ShowTable without being unwrapped, so a failed call is handled
  // there and not here. The nullopt means that the request has no query parameters; all input is
  // in the body.
  return kit::ShowTable(f, kit::CallMethod(f, kListByCustomerMethod, std::nullopt, *body),
                        kit::ObjectTable(dataformat::product::CustomerProductTable));
}

CLI::App* productListLinkCustomerCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<ListLinkCustomerOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "list-link-customer", "List products by customer",
      "Query the product list for a given customer ID.\n\nUse --data or --file to pass the full "
      "JSON body (overrides all other flags).");
  cmdutil::StringFlag(cmd, f, "--customer-id", opts->CustomerID, "customer ID (required)");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "product name");
  cmdutil::StringFlag(cmd, f, "--serial-number", opts->SerialNumber, "product serial number");
  cmdutil::StringFlag(cmd, f, "--type", opts->Type, "product type");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "product template ID");
  addPageFlags(cmd, f, opts->Page, opts->PageSize);
  addDataFlags(cmd, f, opts->Data, opts->File);
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>&) {
    return runListLinkCustomer(*opts, f);
  });
  return cmd;
}

// With no flags at all the body still holds four members: "pageNum" 1, "pageSize" 10,
// "sortCondition" "createTime" and "isDescending" true. Here the customer id is an optional
// filter, unlike in ListLinkCustomerBody.
Result<std::string> SearchBody(const SearchOptions& opts) {
  boost::json::object body = pageBody(opts.Page, opts.PageSize);
  kit::SetText(body, "keyword", opts.Keyword);
  kit::SetText(body, "name", opts.Name);
  kit::SetText(body, "serialNumber", opts.SerialNumber);
  kit::SetText(body, "type", opts.Type);
  kit::SetText(body, "customerId", opts.CustomerID);
  kit::SetText(body, "templateId", opts.TemplateID);
  // Sort field and direction are sent on every flag-built search, so the order comes from the
  // option defaults when the user names none.
  body["sortCondition"] = opts.Sort;
  body["isDescending"] = opts.Desc;
  return kit::EncodeBody(body);
}

Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f) {
  auto body =
      kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset, [&] { return SearchBody(opts); });
  if (!body) return std::unexpected(body.error());
  return kit::ShowTable(f, kit::CallMethod(f, kSearchMethod, std::nullopt, *body),
                        kit::ObjectTable(dataformat::product::ProductSearchTable));
}

CLI::App* productSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared with the run callback below, because the flags keep references to these fields after
  // this function returns.
  auto opts = std::make_shared<SearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "search", "Search product list",
      "Query the product list from Elasticsearch.\n\nUse --data or --file to pass the full JSON "
      "body (overrides all other flags).");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "product name");
  cmdutil::StringFlag(cmd, f, "--serial-number", opts->SerialNumber, "product serial number");
  cmdutil::StringFlag(cmd, f, "--type", opts->Type, "product type");
  cmdutil::StringFlag(cmd, f, "--customer-id", opts->CustomerID, "filter by customer ID");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "filter by template ID");
  cmdutil::StringFlag(cmd, f, "--sort", opts->Sort, "sort field");
  cmdutil::BoolFlag(cmd, f, "--desc", opts->Desc, "descending order");
  addPageFlags(cmd, f, opts->Page, opts->PageSize);
  addDataFlags(cmd, f, opts->Data, opts->File);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runSearch(*opts, f); });
  return cmd;
}

// Checks the name first and parses --attr last, so a missing name is reported even when --attr is
// broken too. Either error stops the request before it is sent.
Result<std::string> CreateBody(const CreateOptions& opts) {
  if (opts.Name.empty()) return Fail("--name is required");
  boost::json::object body{{"name", opts.Name}};
  kit::SetText(body, "serialNumber", opts.SerialNumber);
  kit::SetText(body, "type", opts.Type);
  kit::SetText(body, "customerId", opts.CustomerID);
  // Derived from the same field as "customerId", so the two members cannot disagree. With
  // --customer-id C7 the body has "customerId" "C7" and "hasBindCustomer" true; without it there
  // is no "customerId" and the flag is false.
  body["hasBindCustomer"] = !opts.CustomerID.empty();
  kit::SetText(body, "templateId", opts.TemplateID);
  // The default 0 stands for not given, so --catalog-id 0 or a negative id is left out just as if
  // the flag were absent, while 5 sends "catalogId" 5.
  if (opts.CatalogID > 0) body["catalogId"] = opts.CatalogID;
  body["createQrcode"] = opts.CreateQrcode;
  if (!opts.Attr.empty()) {
    // The parsed object is nested under "attribute" and not merged into the body. Given
    // {"name":"x"}, it yields a member of "attribute" and leaves the product's own "name" as it
    // was.
    auto attr = kit::FlagObject(opts.Attr, "attr");
    if (!attr) return std::unexpected(attr.error());
    // Moved because the parsed value is not needed again, which saves copying a nested tree.
    body["attribute"] = std::move(*attr);
  }
  return kit::EncodeBody(body);
}

Result<void> runCreate(const CreateOptions& opts, cmdutil::Factory& f) {
  auto body =
      kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset, [&] { return CreateBody(opts); });
  if (!body) return std::unexpected(body.error());
  // Uses InvokeMethod and not ShowTable, since create has no table view for its answer.
  return kit::InvokeMethod(f, kCreateMethod, std::nullopt, *body);
}

CLI::App* productCreateCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<CreateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "create", "Create a new product",
      "Create a new product.\n\nUse --attr to pass custom field values as a JSON object, e.g.:\n  "
      "--attr '{\"color\":\"red\",\"size\":\"large\"}'\n\nUse --data or --file to pass the full "
      "JSON body (overrides all other flags).");
  // Marks the command as one that writes. No other command in these product functions makes this
  // declaration, so a new command that changes data needs its own.
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "product name (required)");
  cmdutil::StringFlag(cmd, f, "--serial-number", opts->SerialNumber, "product serial number");
  cmdutil::StringFlag(cmd, f, "--type", opts->Type, "product type");
  cmdutil::StringFlag(cmd, f, "--customer-id", opts->CustomerID, "associated customer ID");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "product template ID");
  cmdutil::Int64Flag(cmd, f, "--catalog-id", opts->CatalogID, "product catalog/category ID");
  cmdutil::BoolFlag(cmd, f, "--create-qrcode", opts->CreateQrcode,
                    "auto-create QR code when creating");
  cmdutil::StringFlag(cmd, f, "--attr", opts->Attr,
                      "custom field values as JSON object, e.g. '{\"color\":\"red\"}'");
  addDataFlags(cmd, f, opts->Data, opts->File);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runCreate(*opts, f); });
  return cmd;
}

CLI::App* productFieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "field", "Get product fields");
  // The leaf is described by designated initializers, which C++ requires in the order of the
  // struct's members, so a new entry cannot go just anywhere. Each flag row pairs a command-line
  // name with the parameter it fills, for example --from-setting with "isFromSetting".
  kit::AddQueryLeaf(
      *group, f,
      {.name = "list",
       .help = "Get product form field definitions",
       .description = "Get product form field definitions (template fields).\n\nReturns the list "
                      "of field definitions for the product form,\nincluding field names, display "
                      "names, types, and required status.",
       .service = kFieldListMethod.service,
       .resource = kFieldListMethod.resource,
       .method = kFieldListMethod.name,
       .flags = {{"--from-setting", "fetch fields as shown in settings page", "isFromSetting",
                  kit::Param::BoolAlways},
                 {"--related-customer", "include related customer field", "relatedCustomerField",
                  kit::Param::BoolAlways},
                 {"--catalog-flag", "include catalog/category fields", "catalogFlag",
                  kit::Param::BoolAlways}},
       .view = kit::FieldDefinitionsTable(),
       .keepFlagOrder = true});
  return group;
}

Result<std::string> CatalogListBody(const CatalogListOptions& opts) {
  boost::json::object body = pageBody(opts.Page, opts.PageSize);
  // The catalog list spells this member "keyWord" with a capital W, while the product searches
  // above use "keyword". The two are not interchangeable.
  kit::SetText(body, "keyWord", opts.Keyword);
  kit::SetText(body, "catalogName", opts.Name);
  kit::SetText(body, "catalogNum", opts.Num);
  // Tests whether the flag was given and not its value, because 0 is a real choice (directory) and
  // a test such as the one for "catalogId" would drop it. --con-data 0 sends "conData" 0, and no
  // flag sends no member.
  if (opts.ConDataGiven) body["conData"] = opts.ConData;
  return kit::EncodeBody(body);
}

Result<void> runCatalogList(const CatalogListOptions& opts, cmdutil::Factory& f) {
  auto body = kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset,
                        [&] { return CatalogListBody(opts); });
  if (!body) return std::unexpected(body.error());
  // The same flow as the other lists, but catalogView already has the full view signature and
  // needs no wrapper.
  return kit::ShowTable(f, kit::CallMethod(f, kCatalogListMethod, std::nullopt, *body),
                        catalogView);
}

// Builds two levels: `list` directly under the group, and a `field` group with its own `list`.
CLI::App* productCatalogCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "catalog", "Manage product catalog types");
  auto opts = std::make_shared<CatalogListOptions>();
  CLI::App* list = cmdutil::AddCommand(
      *group, f, "list", "Query product catalog type list",
      "Query the product catalog/type list with pagination.\n\nUse --data or --file to pass the "
      "full JSON body (overrides all other flags).");
  cmdutil::StringFlag(list, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(list, f, "--name", opts->Name, "catalog type name");
  cmdutil::StringFlag(list, f, "--num", opts->Num, "catalog type number");
  // The option handle is kept because the value alone cannot tell whether the user gave the flag.
  // The option belongs to the command, so the raw pointer held by the callback is good as long as
  // the command exists.
  CLI::Option* conData =
      cmdutil::IntFlag(list, f, "--con-data", opts->ConData, "filter by type: 0=directory, 1=type");
  cmdutil::CompletionValues(f, list, "--con-data", {"0", "1"});
  addPageFlags(list, f, opts->Page, opts->PageSize);
  addDataFlags(list, f, opts->Data, opts->File);
  cmdutil::KeepFlagOrder(f, list);
  cmdutil::SetRun(list, f, [opts, conData, &f](const std::vector<std::string>&) {
    // Must be read here, inside the callback: the count is known only after parsing, and
    // CatalogListBody relies on it to decide about "conData".
    opts->ConDataGiven = conData->count() > 0;
    return runCatalogList(*opts, f);
  });

  CLI::App* field = cmdutil::AddCommand(*group, f, "field", "Manage product catalog type fields");
  // A listing without flags: neither flags nor a long description is set, so those members of the
  // leaf keep their defaults.
  kit::AddQueryLeaf(*field, f,
                    {.name = "list",
                     .help = "Get product catalog type custom field definitions",
                     .service = kCatalogFieldMethod.service,
                     .resource = kCatalogFieldMethod.resource,
                     .method = kCatalogFieldMethod.name,
                     .view = kit::FieldDefinitionsTable()});
  return group;
}

}  // namespace qor::cmd::product
