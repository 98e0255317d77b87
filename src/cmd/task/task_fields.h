// The flags `task create submit` and `task update submit` share (customer, contact, address,
// the order's own fields, custom fields and the whole-body flags) and the pieces of a request
// body built from them.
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

namespace qor::cmd::task {

// Every value is the flag's text as given; empty means not given.
struct TaskFieldFlags {
  std::string CustomerID;
  std::string CustomerName;
  std::string LinkmanID;
  std::string LinkmanName;
  std::string LinkmanPhone;
  std::string Province;
  std::string City;
  std::string District;
  std::string DetailAddress;
  std::string Country;
  std::string Latitude;
  std::string Longitude;
  std::string Level;
  std::string ServiceType;
  std::string ServiceContent;
  std::string Description;
  std::string PlanTime;
  std::string PlanStartTime;
  std::string PlanEndTime;
  std::string EngineerQualification;
  std::string ProviderQualification;
  std::string EstimatedMileage;
  std::string Flow;
  std::string EventID;
  std::string EventNo;
  std::string Tick;
  std::string CustomFields;
  std::string Data;
  std::string File;
};

// The help texts that differ between the commands.
struct TaskFieldHelp {
  std::string customerID;
  std::string linkmanID;
  std::string eventID;
};

// Binds --customer-id, --customer-name, the three --linkman-* flags and the seven address
// flags, in this order.
void addPartyFlags(CLI::App* cmd, cmdutil::Factory& f, TaskFieldFlags& flags,
                   const TaskFieldHelp& help);

// Binds --level through --flow, then --event-id, --event-no, --tick, --custom-fields, --data and
// --file, in this order.
void addWorkFlags(CLI::App* cmd, cmdutil::Factory& f, TaskFieldFlags& flags,
                  const TaskFieldHelp& help);

// text read as a decimal integer with an optional sign; nothing when it is not one (or does not
// fit 64 bits). Never fails.
std::optional<std::int64_t> parseDecimal(std::string_view text);

// Sets in task each of "level", "serviceType", "serviceContent", "description", "planTime",
// "planStartTime", "planEndTime", "engineerQualification", "serviceProviderQualification" and
// "taskEstimatedMileage" whose flag is given, as its text.
void setWorkFields(boost::json::object& task, const TaskFieldFlags& flags);

// The create body's parts, each present only when one of its flags is given, and then with the
// keys of the flags given (texts; a flag not given leaves its key out): "customer" {"id",
// "name"}, "address" {"country", "province", "city", "district", "detailAddress", "latitude",
// "longitude"} and "linkman" {"id", "name", "phone"}.
std::optional<boost::json::object> createCustomer(const TaskFieldFlags& flags);
std::optional<boost::json::object> createAddress(const TaskFieldFlags& flags);
std::optional<boost::json::object> createLinkman(const TaskFieldFlags& flags);

}  // namespace qor::cmd::task
