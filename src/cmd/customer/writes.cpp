/*
 * Builds the JSON bodies that create or update a customer, sends them and prints the answer. Each
 * command binds its flags to a shared options struct, and its run callback hands that struct to
 * runCreate or runUpdate. Both take a body given whole when there is one and otherwise build it
 * from the quick flags. A create from quick flags may first ask the service about the serial
 * number; an update makes one call and needs the customer's id in the query too. Errors come back
 * as Result values, and one met while preparing the body stops the run before the write is sent.
 */
#include "cmd/customer/writes.h"

#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <memory>

#include "cmd/customer/methods.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/value_text.h"
#include "kit/body.h"
#include "kit/json_body.h"
#include "kit/status.h"
#include "text/quote.h"

namespace qor::cmd::customer {

namespace {

// Sets "attribute" from --attr when it is given.
Result<void> setAttr(boost::json::object& body, const std::string& attr) {
  // An empty flag counts as not given, so "attribute" stays out of the body instead of going out
  // as an empty object.
  if (attr.empty()) return {};
  auto obj = kit::FlagObject(attr, "attr");
  // A value that cannot be read as an object fails the whole body, so no request goes out with the
  // custom fields silently missing.
  if (!obj) return std::unexpected(obj.error());
  body["attribute"] = std::move(*obj);
  return {};
}

// The flags a create from quick flags needs before anything is asked of the service.
Result<void> requireCreateFlags(const CreateOptions& opts) {
  if (opts.Name.empty()) return Fail("--name is required");
  // One contact is enough: --lm-phone alone passes, and so do both together, but --lm-name does
  // not count as a contact.
  if (opts.LmPhone.empty() && opts.LmEmail.empty()) {
    return Fail("at least one of --lm-phone or --lm-email is required");
  }
  return {};
}

// Shared by create and update submit, so the two describe --attr alike.
constexpr const char* kAttrHelp =
    "custom field values as JSON object, e.g. '{\"industry\":\"tech\"}'";

}  // namespace

Result<std::string> CreateBody(const CreateOptions& opts) {
  // runCreate has already checked these flags when it gets here; the check is repeated so that a
  // direct caller of CreateBody gets the same errors.
  if (auto ok = requireCreateFlags(opts); !ok) return std::unexpected(ok.error());
  // The name is known to be non-empty here and is set directly, while the rest pass through
  // SetText, which leaves empty ones out. With only --name Acme and --lm-phone 123 the body is
  // {"name":"Acme","lmPhone":"123"}.
  boost::json::object body{{"name", opts.Name}};
  kit::SetText(body, "lmPhone", opts.LmPhone);
  kit::SetText(body, "lmEmail", opts.LmEmail);
  kit::SetText(body, "lmName", opts.LmName);
  kit::SetText(body, "serialNumber", opts.SerialNumber);
  kit::SetText(body, "customerManager", opts.ManagerID);
  if (auto r = setAttr(body, opts.Attr); !r) return std::unexpected(r.error());
  return kit::EncodeBody(body);
}

Result<void> CheckCustomerUnique(cmdutil::Factory& f, std::string_view fieldName,
                                 const std::string& value) {
  client::QueryValues query{
      {"id", {""}}, {"fieldName", {std::string(fieldName)}}, {"value", {value}}};
  auto data = kit::CallMethod(f, kUniqueCheckMethod, query, "");
  if (!data) return {};  // the check is advisory: the create call decides
  auto decoded = dataformat::common::DecodeGeneric(*data);
  // An answer that is no JSON object says nothing about the value, so it passes just as a failed
  // call does.
  if (!decoded || !decoded->is_object()) return {};
  const auto* err = decoded->get_object().if_contains("error");
  // A missing "error" and a null one both mean that the value is free.
  if (err == nullptr || err->is_null()) return {};
  // A non-null error with an empty text still means taken, so a default wording (已存在, "already
  // exists") keeps the message complete: customer serialNumber "A-1" 已存在 (use --force to skip this
  // check).
  std::string why = dataformat::common::String(*err);
  if (why.empty()) why = "已存在";
  return Fail("customer " + std::string(fieldName) + " " + text::Quote(value) + " " + why +
              " (use --force to skip this check)");
}

Result<void> runCreate(const CreateOptions& opts, cmdutil::Factory& f) {
  // The quick flags' body is built in a callback, so that the flag checks and the extra call to
  // the service are left out when --data or --file supplies the body.
  auto body =
      kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset, [&]() -> Result<std::string> {
        // The required flags, then the uniqueness check, then the body with
        // --attr.
        if (auto ok = requireCreateFlags(opts); !ok) {
          return std::unexpected(ok.error());
        }
        // Without a serial number there is nothing to ask about, so the call is saved as well as
        // under --force.
        if (!opts.Force && !opts.SerialNumber.empty()) {
          auto ok = CheckCustomerUnique(f, "serialNumber", opts.SerialNumber);
          if (!ok) return std::unexpected(ok.error());
        }
        // --attr is parsed only here, so a malformed one is reported after the serial number has
        // passed its check.
        return CreateBody(opts);
      });
  if (!body) return std::unexpected(body.error());
  // The create sends no query: nullopt stands where the update passes the customer's id.
  return kit::InvokeMethod(f, kCreateMethod, std::nullopt, *body);
}

CLI::App* customerCreateCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The flags write into this struct when the command line is parsed, after this function has
  // returned. The run callback holds a copy of the shared pointer, which keeps the struct alive
  // until then; f is held by reference and must outlive the command.
  auto opts = std::make_shared<CreateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "create", "Create a new customer",
      "Create a new customer.\n\nBefore creating, the system checks whether the customer name "
      "already exists.\nUse --force to skip the uniqueness check.\n\nUse --attr to pass custom "
      "field values as a JSON object, e.g.:\n  --attr "
      "'{\"industry\":\"tech\",\"level\":\"VIP\"}'\n\nUse --data or --file to pass the full JSON "
      "body (overrides all other flags).");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "customer name (required, max 50 chars)");
  cmdutil::StringFlag(cmd, f, "--lm-phone", opts->LmPhone,
                      "contact phone number (lm-phone or lm-email required)");
  cmdutil::StringFlag(cmd, f, "--lm-email", opts->LmEmail,
                      "contact email (lm-phone or lm-email required)");
  cmdutil::StringFlag(cmd, f, "--lm-name", opts->LmName, "contact person name");
  cmdutil::StringFlag(cmd, f, "--serial-number", opts->SerialNumber, "customer serial number");
  cmdutil::StringFlag(cmd, f, "--manager-id", opts->ManagerID, "manager user ID");
  cmdutil::StringFlag(cmd, f, "--attr", opts->Attr, kAttrHelp);
  cmdutil::BoolFlag(cmd, f, "--force", opts->Force, "skip customer name uniqueness check");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, kDataHelp);
  cmdutil::StringFlag(cmd, f, "--file", opts->File, kFileHelp);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runCreate(*opts, f); });
  return cmd;
}

Result<std::string> UpdateBody(const UpdateOptions& opts) {
  // There are three outcomes: an error, a body given whole, or an empty optional, which means that
  // the quick flags are to be used.
  auto given = kit::GivenBody(opts.Data, opts.File, kit::Blank::QuickWhenUnset);
  if (!given) return std::unexpected(given.error());
  if (*given) {
    // Without --id the text is passed on as it stands, unparsed. If it is not a JSON object, the
    // run fails later, in UpdateCustomerID, with the message about the missing id.
    if (opts.ID.empty()) return std::move(**given);
    // --id wins over the body's own id: {"id":"a","name":"n"} with --id b is sent with "id":"b".
    // The body is parsed and encoded again for this, and the other quick flags are not read.
    auto obj = kit::ParseObject(**given);
    if (!obj) return FailWrap(obj.error(), "parse request body");
    (*obj)["id"] = opts.ID;
    return kit::EncodeBody(*obj);
  }
  if (opts.ID.empty()) return Fail("--id is required (or use --data/--file)");
  boost::json::object body{{"id", opts.ID}};
  kit::SetText(body, "name", opts.Name);
  kit::SetText(body, "serialNumber", opts.SerialNumber);
  kit::SetText(body, "customerManager", opts.ManagerID);
  kit::SetText(body, "lmName", opts.LmName);
  kit::SetText(body, "lmPhone", opts.LmPhone);
  kit::SetText(body, "lmEmail", opts.LmEmail);
  // The address flags are gathered in an object of their own, attached only when at least one is
  // set. --city X alone gives "customerAddress":{"adCity":"X"}; with none, the member is absent
  // rather than empty. Latitude and longitude are passed on as text, without a range check.
  boost::json::object address;
  kit::SetText(address, "adCountry", opts.Country);
  kit::SetText(address, "adProvince", opts.Province);
  kit::SetText(address, "adCity", opts.City);
  kit::SetText(address, "adDist", opts.District);
  kit::SetText(address, "adAddress", opts.Address);
  kit::SetText(address, "adStreet", opts.Street);
  kit::SetText(address, "adLatitude", opts.Latitude);
  kit::SetText(address, "adLongitude", opts.Longitude);
  if (!address.empty()) body["customerAddress"] = std::move(address);
  if (auto r = setAttr(body, opts.Attr); !r) return std::unexpected(r.error());
  return kit::EncodeBody(body);
}

Result<std::string> UpdateCustomerID(const UpdateOptions& opts, std::string_view body) {
  // UpdateBody has already written --id into the body, so the query and the body name the same
  // customer.
  if (!opts.ID.empty()) return opts.ID;
  // A parse error is dropped here and ends in the message below. Only a JSON string counts as an
  // id: {"id":"42"} gives 42, while {"id":42} fails.
  if (auto obj = kit::ParseObject(body)) {
    if (const auto* id = obj->if_contains("id"); id != nullptr && id->is_string()) {
      return std::string(id->get_string());
    }
  }
  return Fail("customer id is required (--id or include 'id' in --data/--file)");
}

Result<void> runUpdate(const UpdateOptions& opts, cmdutil::Factory& f) {
  auto body = UpdateBody(opts);
  if (!body) return std::unexpected(body.error());
  // The body has to be ready first, because without --id the customer's id is found only there.
  auto id = UpdateCustomerID(opts, *body);
  if (!id) return std::unexpected(id.error());
  // Printed once the body and the id are settled, so a mistake in the flags never shows a line
  // about an update under way. The success line below follows only when the call has returned
  // data.
  kit::PrintStatus(f, "✓ Updating customer...");
  auto data = kit::CallMethod(f, kUpdateMethod, client::QueryValues{{"id", {*id}}}, *body);
  if (!data) return std::unexpected(data.error());
  kit::PrintStatus(f, "✓ Customer updated successfully");
  return kit::PrintData(f, data);
}

CLI::App* customerUpdateCmd(CLI::App& parent, cmdutil::Factory& f) {
  // "update" only groups: the flags and the run callback belong to "submit" below it, yet the
  // group is what is returned to the caller.
  CLI::App* group = cmdutil::AddCommand(parent, f, "update", "Update a customer");
  auto opts = std::make_shared<UpdateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      *group, f, "submit", "Submit customer update",
      "Update an existing customer.\n\nRecommended: use --data or --file to provide the "
      "complete JSON body.\nQuick flags are convenient for updating a few fields, but omitted "
      "fields\nwill not be sent and may be cleared on the server side depending on backend "
      "behavior.\n\nUse --attr to pass custom field values as a JSON object, e.g.:\n  --attr "
      "'{\"industry\":\"tech\",\"level\":\"VIP\"}'\n\nUse --data or --file to pass the full JSON "
      "body (overrides all other flags).");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::StringFlag(cmd, f, "--id", opts->ID, "customer ID (UUID) to update (required)");
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "customer name");
  cmdutil::StringFlag(cmd, f, "--serial-number", opts->SerialNumber, "customer serial number");
  cmdutil::StringFlag(cmd, f, "--manager-id", opts->ManagerID, "manager user ID");
  cmdutil::StringFlag(cmd, f, "--lm-name", opts->LmName, "contact person name");
  cmdutil::StringFlag(cmd, f, "--lm-phone", opts->LmPhone, "contact phone number");
  cmdutil::StringFlag(cmd, f, "--lm-email", opts->LmEmail, "contact email");
  cmdutil::StringFlag(cmd, f, "--country", opts->Country, "address country");
  cmdutil::StringFlag(cmd, f, "--province", opts->Province, "address province");
  cmdutil::StringFlag(cmd, f, "--city", opts->City, "address city");
  cmdutil::StringFlag(cmd, f, "--district", opts->District, "address district");
  cmdutil::StringFlag(cmd, f, "--address", opts->Address, "detailed address");
  cmdutil::StringFlag(cmd, f, "--street", opts->Street, "address street");
  cmdutil::StringFlag(cmd, f, "--latitude", opts->Latitude, "address latitude");
  cmdutil::StringFlag(cmd, f, "--longitude", opts->Longitude, "address longitude");
  cmdutil::StringFlag(cmd, f, "--attr", opts->Attr, kAttrHelp);
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, kDataHelp);
  cmdutil::StringFlag(cmd, f, "--file", opts->File, kFileHelp);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runUpdate(*opts, f); });
  return group;
}

}  // namespace qor::cmd::customer
