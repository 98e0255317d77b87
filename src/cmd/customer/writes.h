// `customer create` and `customer update submit`: a customer from quick flags or a whole body.
#pragma once

#include <string>
#include <string_view>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::customer {

struct CreateOptions {
  std::string Name;
  std::string LmPhone;
  std::string LmEmail;
  std::string LmName;
  std::string SerialNumber;
  std::string ManagerID;
  std::string Attr;
  bool Force = false;
  std::string Data;
  std::string File;
};

// The body of the quick flags: "name" and the other members that are not empty, --attr as
// "attribute". Fails with "--name is required", "at least one of --lm-phone or --lm-email is
// required", "invalid --attr JSON: ..." or "marshal request body: ...".
Result<std::string> CreateBody(const CreateOptions& opts);

// Asks the service whether value of the customer field fieldName is free. Passes when the call
// fails or its answer has no non-null "error"; otherwise fails with "customer <field> "<value>"
// <error text, 已存在 when empty> (use --force to skip this check)".
Result<void> CheckCustomerUnique(cmdutil::Factory& f, std::string_view fieldName,
                                 const std::string& value);

// The body given whole (no checks), else: the required flags, the serial number's uniqueness
// check (unless --force), then the quick flags' body (--attr read there); then the create
// call, its data printed.
Result<void> runCreate(const CreateOptions& opts, cmdutil::Factory& f);
CLI::App* customerCreateCmd(CLI::App& parent, cmdutil::Factory& f);

struct UpdateOptions {
  std::string ID;
  std::string Name;
  std::string SerialNumber;
  std::string ManagerID;
  std::string LmName;
  std::string LmPhone;
  std::string LmEmail;
  std::string Country;
  std::string Province;
  std::string City;
  std::string District;
  std::string Address;
  std::string Street;
  std::string Latitude;
  std::string Longitude;
  std::string Attr;
  std::string Data;
  std::string File;
};

// The update body: the given one (its "id" set to --id when that is given; "parse request body:
// ..." when it is no object), else "id" and the non-empty quick flags, the address flags under
// "customerAddress" ("--id is required (or use --data/--file)"). Fails as CreateBody for --attr.
Result<std::string> UpdateBody(const UpdateOptions& opts);

// The customer an update names: --id, else the body's "id" when it is a text. Fails with
// "customer id is required (--id or include 'id' in --data/--file)".
Result<std::string> UpdateCustomerID(const UpdateOptions& opts, std::string_view body);

Result<void> runUpdate(const UpdateOptions& opts, cmdutil::Factory& f);
CLI::App* customerUpdateCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::customer
