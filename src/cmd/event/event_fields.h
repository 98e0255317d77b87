// The flags `event create submit` and `event update submit` share (priority, customer, contact,
// address, plan times, custom fields and the whole-body flags) and the pieces of a request body
// built from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::event {

// Every value is the flag's text as given; empty means not given.
struct EventFieldFlags {
  std::string Level;
  std::string CustomerID;
  std::string CustomerName;
  std::string LinkmanID;
  std::string LinkmanName;
  std::string LinkmanPhone;
  std::string LinkmanEmail;  // create only
  std::string AddressID;
  std::string Country;
  std::string Province;
  std::string City;
  std::string District;
  std::string DetailAddress;
  std::string Latitude;
  std::string Longitude;
  std::string ExecutorID;    // create only
  std::string ExecutorName;  // create only
  std::string PlanStartTime;
  std::string PlanEndTime;
  std::string CustomFields;
  std::string Data;
  std::string File;
};

// Binds --level (with its help), --customer-id, --customer-name, --linkman-id, --linkman-name
// and --linkman-phone (with its help), in this order.
void addPartyFlags(CLI::App* cmd, cmdutil::Factory& f, EventFieldFlags& flags,
                   const std::string& levelHelp, const std::string& linkmanPhoneHelp);

// Binds --address-id, --country, --province, --city, --district, --detail-address, --latitude
// and --longitude, in this order.
void addAddressFlags(CLI::App* cmd, cmdutil::Factory& f, EventFieldFlags& flags);

// Binds --plan-start-time, --plan-end-time, --custom-fields, --data and --file, in this order.
void addPlanAndBodyFlags(CLI::App* cmd, cmdutil::Factory& f, EventFieldFlags& flags);

// The custom fields (parseCustomFieldsJSON): a blank text gives an empty object; otherwise it
// must be a JSON object. Fails with "invalid --custom-fields JSON: %w".
Result<boost::json::object> parseCustomFieldsJSON(std::string_view text);

// A plan time flag's value as epoch milliseconds: a base-10 64-bit integer (an optional sign,
// nothing else). Fails with "invalid <flag> (must be millisecond epoch): parsing \"<value>\":
// invalid syntax" (or "value out of range").
Result<std::int64_t> parseEpochMillis(std::string_view flag, std::string_view value);

// Whether any of the eight address flags was given.
bool anyAddressFlag(const EventFieldFlags& flags);

// Sets in address "id", "country", "province", "city", "dist", "address", "latitude" and
// "longitude", each as its flag's text, for each address flag given.
void setAddressFlags(boost::json::object& address, const EventFieldFlags& flags);

// A body given whole (kit::Body of --data/--file) as a JSON object, "attribute" set to an empty
// object when it has none. Fails with "parse request body: %w".
Result<boost::json::object> givenBody(std::string_view text);

}  // namespace qor::cmd::event
