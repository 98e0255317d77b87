/*
 * Declares the flags that creating and updating an event have in common and turns their text into
 * pieces of a JSON body. The add functions tie each flag to a string in EventFieldFlags and check
 * nothing themselves. The parse and set functions read such strings later, when a body is built.
 * They share no state beyond the flags and objects passed in, so the order in which a body is put
 * together is up to the caller.
 */
#include "cmd/event/event_fields.h"

#include <charconv>
#include <utility>

#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "kit/json_body.h"
#include "text/quote.h"

namespace qor::cmd::event {

void addPartyFlags(CLI::App* cmd, cmdutil::Factory& f, EventFieldFlags& flags,
                   const std::string& levelHelp, const std::string& linkmanPhoneHelp) {
  cmdutil::StringFlag(cmd, f, "--level", flags.Level, levelHelp);
  cmdutil::StringFlag(cmd, f, "--customer-id", flags.CustomerID, "customer ID");
  cmdutil::StringFlag(cmd, f, "--customer-name", flags.CustomerName, "customer name");
  cmdutil::StringFlag(cmd, f, "--linkman-id", flags.LinkmanID, "contact person ID");
  cmdutil::StringFlag(cmd, f, "--linkman-name", flags.LinkmanName, "contact person name");
  cmdutil::StringFlag(cmd, f, "--linkman-phone", flags.LinkmanPhone, linkmanPhoneHelp);
}

void addAddressFlags(CLI::App* cmd, cmdutil::Factory& f, EventFieldFlags& flags) {
  cmdutil::StringFlag(cmd, f, "--address-id", flags.AddressID, "address ID");
  cmdutil::StringFlag(cmd, f, "--country", flags.Country, "address country");
  cmdutil::StringFlag(cmd, f, "--province", flags.Province, "address province");
  cmdutil::StringFlag(cmd, f, "--city", flags.City, "address city");
  cmdutil::StringFlag(cmd, f, "--district", flags.District, "address district");
  cmdutil::StringFlag(cmd, f, "--detail-address", flags.DetailAddress, "detailed address");
  cmdutil::StringFlag(cmd, f, "--latitude", flags.Latitude, "address latitude");
  cmdutil::StringFlag(cmd, f, "--longitude", flags.Longitude, "address longitude");
}

void addPlanAndBodyFlags(CLI::App* cmd, cmdutil::Factory& f, EventFieldFlags& flags) {
  cmdutil::StringFlag(cmd, f, "--plan-start-time", flags.PlanStartTime,
                      "planned start time (millisecond epoch timestamp)");
  cmdutil::StringFlag(cmd, f, "--plan-end-time", flags.PlanEndTime,
                      "planned end time (millisecond epoch timestamp)");
  cmdutil::StringFlag(cmd, f, "--custom-fields", flags.CustomFields,
                      "custom fields JSON merged into attribute, e.g. "
                      "'{\"field_xxx\":\"value\"}'");
  cmdutil::StringFlag(cmd, f, "--data", flags.Data, "complete JSON body (overrides quick flags)");
  cmdutil::StringFlag(cmd, f, "--file", flags.File, "JSON body file path (highest priority)");
}

Result<boost::json::object> parseCustomFieldsJSON(std::string_view text) {
  // Text of nothing but whitespace counts as no custom fields, so callers get an object they can
  // add to without a special case.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return boost::json::object();
  auto parsed = kit::ParseObject(text);
  if (!parsed) return FailWrap(parsed.error(), "invalid --custom-fields JSON");
  return parsed;
}

Result<std::int64_t> parseEpochMillis(std::string_view flag, std::string_view value) {
  std::string_view digits = value;
  // std::from_chars accepts a leading minus but not a plus, so one plus is dropped by hand. The
  // check below then rejects "+-5", which would otherwise pass as -5.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  std::string cause;
  // Syntax is tested before range. On overflow from_chars still consumes the whole run of digits,
  // so "99999999999999999999" is out of range, while "99999999999999999999x" leaves a character
  // over and is invalid syntax. "12a" and a lone "+" fail here too.
  if (digits.empty() || (!value.empty() && value.front() == '+' && digits.front() == '-') ||
      end != digits.data() + digits.size() ||
      (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    cause = "invalid syntax";
  } else if (ec == std::errc::result_out_of_range) {
    cause = "value out of range";
  } else {
    return n;
  }
  return Fail(std::string("invalid ") + std::string(flag) +
              " (must be millisecond epoch): parsing " + text::Quote(value) + ": " + cause);
}

// Must cover the same fields as setAddressFlags: quickBody calls that one only if this returns
// true, so a field missing here would be lost when given alone.
bool anyAddressFlag(const EventFieldFlags& flags) {
  for (const std::string* v :
       {&flags.AddressID, &flags.Country, &flags.Province, &flags.City, &flags.District,
        &flags.DetailAddress, &flags.Latitude, &flags.Longitude}) {
    if (!v->empty()) return true;
  }
  return false;
}

void setAddressFlags(boost::json::object& address, const EventFieldFlags& flags) {
  // Some body keys differ from the flag names: --district becomes "dist" and --detail-address
  // becomes "address". Values stay text, coordinates included, and keys already in address are
  // left alone where the flag is empty.
  const std::pair<const char*, const std::string*> keys[] = {
      {"id", &flags.AddressID},      {"country", &flags.Country},
      {"province", &flags.Province}, {"city", &flags.City},
      {"dist", &flags.District},     {"address", &flags.DetailAddress},
      {"latitude", &flags.Latitude}, {"longitude", &flags.Longitude},
  };
  for (const auto& [key, v] : keys)
    if (!v->empty()) address[key] = *v;
}

Result<boost::json::object> givenBody(std::string_view text) {
  auto body = kit::ParseObject(text);
  if (!body) return FailWrap(body.error(), "parse request body");
  // Tests for the key alone, so an "attribute" that is present, even as null, is kept as given;
  // {"templateId":"t1"} gains an empty one.
  if (!body->contains("attribute")) (*body)["attribute"] = boost::json::object();
  return body;
}

}  // namespace qor::cmd::event
