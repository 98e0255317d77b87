#include "cmd/customer/search.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/customer/methods.h"
#include "cmdutil/command.h"
#include "dataformat/customer/tables.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/leaf.h"
#include "kit/table_view.h"

namespace qor::cmd::customer {

namespace {

// Starts the body of both searches. The numbers go out as given, without a range check; the
// defaults yield {"pageNum":1,"pageSize":10}.
boost::json::object pageBody(int page, int pageSize) {
  return boost::json::object{{"pageNum", page}, {"pageSize", pageSize}};
}

// The strings are filled when the command line is parsed, after this function has returned, so
// callers pass members of options that the run callback keeps alive.
void addDataFlags(CLI::App* cmd, cmdutil::Factory& f, std::string& data, std::string& file) {
  cmdutil::StringFlag(cmd, f, "--data", data, kDataHelp);
  cmdutil::StringFlag(cmd, f, "--file", file, kFileHelp);
}

// The same lifetime rule holds for page and pageSize as for the strings of addDataFlags. The
// values they hold at this point are the defaults from the options struct.
void addPageFlags(CLI::App* cmd, cmdutil::Factory& f, int& page, int& pageSize) {
  cmdutil::IntFlag(cmd, f, "--page", page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", pageSize, "page size");
}

}  // namespace

Result<std::string> ListBody(const ListOptions& opts) {
  boost::json::object body = pageBody(opts.Page, opts.PageSize);
  kit::SetText(body, "keyword", opts.Keyword);
  // 0 stands for "no filter", so --status 0 sends no "status" member; --status 1 sends "status":1.
  if (opts.Status != 0) body["status"] = opts.Status;
  kit::SetText(body, "serialNumber", opts.SerialNumber);
  kit::SetText(body, "customerManager", opts.CustomerManager);
  kit::SetText(body, "lmPhone", opts.LmPhone);
  kit::SetText(body, "lmEmail", opts.LmEmail);
  // The two times are passed on as typed; their format is not checked here.
  kit::SetText(body, "createTimeStart", opts.CreateTimeStart);
  kit::SetText(body, "createTimeEnd", opts.CreateTimeEnd);
  return kit::EncodeBody(body);
}

Result<void> runList(const ListOptions& opts, cmdutil::Factory& f) {
  auto body =
      kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset, [&] { return ListBody(opts); });
  if (!body) return std::unexpected(body.error());
  return kit::ShowTable(f, kit::CallMethod(f, kSearchMethod, std::nullopt, *body),
                        kit::ObjectTable(dataformat::customer::CustomerSearchTable));
}

CLI::App* customerListCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared ownership is needed because the callback runs long after this function returns: it
  // holds a copy of the pointer, which keeps the bound flag targets alive.
  auto opts = std::make_shared<ListOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "list", "Search customer list",
      "Search the customer list with filtering options.\n\nReturns paginated customers with id, "
      "name, serial number, contact info, manager, and status.\n\nUse --data or --file to pass "
      "the full JSON body (overrides all other flags).");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword,
                      "keyword search (name, serial number, etc.)");
  addPageFlags(cmd, f, opts->Page, opts->PageSize);
  cmdutil::IntFlag(cmd, f, "--status", opts->Status, "customer status filter (1=active)");
  cmdutil::StringFlag(cmd, f, "--serial-number", opts->SerialNumber, "customer serial number");
  cmdutil::StringFlag(cmd, f, "--customer-manager", opts->CustomerManager,
                      "customer manager user ID");
  cmdutil::StringFlag(cmd, f, "--lm-phone", opts->LmPhone, "contact phone");
  cmdutil::StringFlag(cmd, f, "--lm-email", opts->LmEmail, "contact email");
  cmdutil::StringFlag(cmd, f, "--create-time-start", opts->CreateTimeStart,
                      "create time start (ISO 8601)");
  cmdutil::StringFlag(cmd, f, "--create-time-end", opts->CreateTimeEnd,
                      "create time end (ISO 8601)");
  // These two bypass the quick flags above: when either supplies a body, ListBody is not used and
  // the flag values are not merged into it.
  addDataFlags(cmd, f, opts->Data, opts->File);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runList(*opts, f); });
  return cmd;
}

// Builds on the same page members as ListBody. The customer ID is an optional filter here, so an
// empty one is left out instead of being refused.
Result<std::string> LinkmanSearchBody(const LinkmanSearchOptions& opts) {
  boost::json::object body = pageBody(opts.Page, opts.PageSize);
  kit::SetText(body, "customerId", opts.CustomerID);
  kit::SetText(body, "keyword", opts.Keyword);
  kit::SetText(body, "name", opts.Name);
  kit::SetText(body, "phone", opts.Phone);
  // As with the status filter, 0 means "not asked", so the flags cannot search for contacts whose
  // "isMain" is 0; a whole body can.
  if (opts.IsMain != 0) body["isMain"] = opts.IsMain;
  return kit::EncodeBody(body);
}

Result<void> runLinkmanSearch(const LinkmanSearchOptions& opts, cmdutil::Factory& f) {
  auto body = kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset,
                        [&] { return LinkmanSearchBody(opts); });
  if (!body) return std::unexpected(body.error());
  return kit::ShowTable(f, kit::CallMethod(f, kLinkmanSearchMethod, std::nullopt, *body),
                        kit::ObjectTable(dataformat::customer::LinkmanTable));
}

// Returns the "linkman" group, not the "search" command under it. The flags and the callback
// belong to "search", so the group itself runs nothing from here.
CLI::App* customerLinkmanCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "linkman", "Linkman operations for customers");
  auto opts = std::make_shared<LinkmanSearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      *group, f, "search", "Search linkman list by customer",
      "Search the linkman (contact person) list, optionally filtered by customer ID.\n\nUse "
      "--data or --file to pass the full JSON body (overrides all other flags).");
  cmdutil::StringFlag(cmd, f, "--customer-id", opts->CustomerID, "customer ID to filter linkman");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "linkman name");
  cmdutil::StringFlag(cmd, f, "--phone", opts->Phone, "phone number");
  cmdutil::IntFlag(cmd, f, "--is-main", opts->IsMain, "is main contact (1=yes)");
  addPageFlags(cmd, f, opts->Page, opts->PageSize);
  addDataFlags(cmd, f, opts->Data, opts->File);
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runLinkmanSearch(*opts, f); });
  return group;
}

CLI::App* customerAddressCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "address", "Address operations for customers");
  kit::AddQueryLeaf(
      *group, f,
      {.name = "list",
       .help = "List addresses for a customer",
       .description = "Query the address list for a given customer ID.",
       .service = kAddressListMethod.service,
       .resource = kAddressListMethod.resource,
       .method = kAddressListMethod.name,
       .flags = {{"--customer-id", "customer ID (required)", "customerId"},
                 {"--page", "page number (starts at 1)", "pageNum", kit::Param::IntAlways, 1},
                 {"--page-size", "page size", "pageSize", kit::Param::IntAlways, 10}},
       .required = {"customerId"},
       .requiredMessage = "--customer-id is required",
       .view = kit::ObjectTable(dataformat::customer::AddressTable)});
  return group;
}

CLI::App* customerFieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "field", "Get customer fields");
  kit::AddQueryLeaf(*group, f,
                    {.name = "list",
                     .help = "Get customer form field definitions",
                     .service = kFieldListMethod.service,
                     .resource = kFieldListMethod.resource,
                     .method = kFieldListMethod.name,
                     .flags = {{"--from-setting", "fetch fields as shown in settings page",
                                "isFromSetting", kit::Param::BoolAlways}},
                     .view = kit::FieldDefinitionsTable()});
  return group;
}

}  // namespace qor::cmd::customer
