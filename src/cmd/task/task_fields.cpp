/*
 * Binds command-line flags to one flat struct of strings and turns the filled strings into JSON
 * pieces of a request body. Values stay text on this way, and the builders copy a value only when
 * its string is not empty. The flags are bound while a command is being built, and the struct is
 * read when it runs. A separate number parser serves callers that need an integer instead of text.
 */
#include "cmd/task/task_fields.h"

#include <charconv>
#include <initializer_list>
#include <utility>

#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "text/json.h"

namespace qor::cmd::task {

void addPartyFlags(CLI::App* cmd, cmdutil::Factory& f, TaskFieldFlags& flags,
                   const TaskFieldHelp& help) {
  // The flags write into the struct's own members when the command line is parsed, so the caller
  // must keep the struct alive until the run is over. taskUpdateSubmitCmd does this with a
  // shared_ptr held by its run callback.
  cmdutil::StringFlag(cmd, f, "--customer-id", flags.CustomerID, help.customerID);
  cmdutil::StringFlag(cmd, f, "--customer-name", flags.CustomerName, "customer name");
  cmdutil::StringFlag(cmd, f, "--linkman-id", flags.LinkmanID, help.linkmanID);
  cmdutil::StringFlag(cmd, f, "--linkman-name", flags.LinkmanName, "contact person name");
  cmdutil::StringFlag(cmd, f, "--linkman-phone", flags.LinkmanPhone, "contact person phone");
  cmdutil::StringFlag(cmd, f, "--province", flags.Province, "address province");
  cmdutil::StringFlag(cmd, f, "--city", flags.City, "address city");
  cmdutil::StringFlag(cmd, f, "--district", flags.District, "address district");
  cmdutil::StringFlag(cmd, f, "--detail-address", flags.DetailAddress, "detailed address");
  cmdutil::StringFlag(cmd, f, "--country", flags.Country, "address country");
  cmdutil::StringFlag(cmd, f, "--latitude", flags.Latitude, "address latitude");
  cmdutil::StringFlag(cmd, f, "--longitude", flags.Longitude, "address longitude");
}

void addWorkFlags(CLI::App* cmd, cmdutil::Factory& f, TaskFieldFlags& flags,
                  const TaskFieldHelp& help) {
  cmdutil::StringFlag(cmd, f, "--level", flags.Level, "priority level (e.g., high, medium, low)");
  cmdutil::StringFlag(cmd, f, "--service-type", flags.ServiceType, "service type");
  cmdutil::StringFlag(cmd, f, "--service-content", flags.ServiceContent, "service content");
  cmdutil::StringFlag(cmd, f, "--description", flags.Description, "task description");
  cmdutil::StringFlag(cmd, f, "--plan-time", flags.PlanTime, "planned completion time (timestamp)");
  cmdutil::StringFlag(cmd, f, "--plan-start-time", flags.PlanStartTime,
                      "planned start time (timestamp)");
  cmdutil::StringFlag(cmd, f, "--plan-end-time", flags.PlanEndTime, "planned end time (timestamp)");
  cmdutil::StringFlag(cmd, f, "--engineer-qualification", flags.EngineerQualification,
                      "engineer qualification requirement");
  cmdutil::StringFlag(cmd, f, "--provider-qualification", flags.ProviderQualification,
                      "service provider qualification requirement");
  cmdutil::StringFlag(cmd, f, "--estimated-mileage", flags.EstimatedMileage, "estimated mileage");
  cmdutil::StringFlag(cmd, f, "--flow", flags.Flow, "workflow identifier");
  cmdutil::StringFlag(cmd, f, "--event-id", flags.EventID, help.eventID);
  cmdutil::StringFlag(cmd, f, "--event-no", flags.EventNo, "event number");
  // Kept as text so that an unset flag can be told from an explicit 0: parseDecimal gives nothing
  // for empty text and 0 for "0".
  cmdutil::StringFlag(cmd, f, "--tick", flags.Tick, "send SMS flag (1=yes, 0=no)");
  cmdutil::CompletionValues(f, cmd, "--tick", {"1", "0"});
  // Only bound here, not parsed, so malformed JSON is reported by the run function and not while
  // flags are read.
  cmdutil::StringFlag(cmd, f, "--custom-fields", flags.CustomFields,
                      "custom fields JSON merged into task.attribute, e.g. "
                      "'{\"field_xxx\":\"value\"}'");
  cmdutil::StringFlag(cmd, f, "--data", flags.Data, "complete JSON body (overrides quick flags)");
  cmdutil::StringFlag(cmd, f, "--file", flags.File, "JSON body file path (highest priority)");
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  // std::from_chars accepts a minus sign but no plus, so one leading plus is cut off by hand: "+5"
  // becomes "5" and gives 5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would be cut to "-5" and read as a number. "++5" needs no test,
    // since from_chars refuses the plus that is left.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end test refuses trailing text: "12ab" stops at the "a" with n = 12 and no error code. The
  // error code covers text that does not start with a number, such as "abc" or " 5", and overflow,
  // such as 9223372036854775808, one past the largest value.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

void setWorkFields(boost::json::object& task, const TaskFieldFlags& flags) {
  // Holds pointers to the flags, so no text is copied until one is found set. Two keys are longer
  // than their members' names: "serviceProviderQualification" and "taskEstimatedMileage".
  const std::pair<const char*, const std::string*> fields[] = {
      {"level", &flags.Level},
      {"serviceType", &flags.ServiceType},
      {"serviceContent", &flags.ServiceContent},
      {"description", &flags.Description},
      {"planTime", &flags.PlanTime},
      {"planStartTime", &flags.PlanStartTime},
      {"planEndTime", &flags.PlanEndTime},
      {"engineerQualification", &flags.EngineerQualification},
      {"serviceProviderQualification", &flags.ProviderQualification},
      {"taskEstimatedMileage", &flags.EstimatedMileage},
  };
  for (const auto& [key, value] : fields) {
    // An empty flag leaves a key already in task untouched, which lets buildUpdateBody fill in
    // stored values first and lay the flags over them here.
    if (!value->empty()) task[key] = *value;
  }
}

namespace {

// The object of the given keys whose flags are not empty, each with its flag's text; nothing
// when every flag is empty.
std::optional<boost::json::object> givenMembers(
    std::initializer_list<std::pair<const char*, const std::string*>> members) {
  boost::json::object o;
  for (const auto& [key, value] : members) {
    if (!value->empty()) o[key] = *value;
  }
  // Returning nothing, not an empty object, lets the caller leave the whole part out of the body.
  if (o.empty()) return std::nullopt;
  return o;
}

}  // namespace

std::optional<boost::json::object> createCustomer(const TaskFieldFlags& flags) {
  // With only --customer-name Ann the result is {"name":"Ann"}, with no "id" key.
  return givenMembers({{"id", &flags.CustomerID}, {"name", &flags.CustomerName}});
}

std::optional<boost::json::object> createAddress(const TaskFieldFlags& flags) {
  // These are the create body's keys. An update writes the district under "dist" and the detailed
  // address under "address", so this object does not fit there.
  return givenMembers({{"country", &flags.Country},
                       {"province", &flags.Province},
                       {"city", &flags.City},
                       {"district", &flags.District},
                       {"detailAddress", &flags.DetailAddress},
                       {"latitude", &flags.Latitude},
                       {"longitude", &flags.Longitude}});
}

std::optional<boost::json::object> createLinkman(const TaskFieldFlags& flags) {
  return givenMembers(
      {{"id", &flags.LinkmanID}, {"name", &flags.LinkmanName}, {"phone", &flags.LinkmanPhone}});
}

}  // namespace qor::cmd::task
