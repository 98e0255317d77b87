// The service's answer envelopes: a JSON object that says whether the call succeeded and
// carries the payload, or an error code and message that become an APIError.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "errors/error.h"

namespace qor::client {

// What an envelope holds as payload: the whole answer, one of its members, or null.
struct Unwrapped {
  enum class Kind { Whole, Member, Null };
  Kind kind = Kind::Whole;
  std::string member;  // for Kind::Member

  static Unwrapped Whole() { return {}; }
  static Unwrapped Null() { return {Kind::Null, {}}; }
  static Unwrapped Of(std::string member) { return {Kind::Member, std::move(member)}; }
  bool operator==(const Unwrapped&) const = default;
};

// Decides from an answer object where its payload is, or fails with an APIError. It reads only
// the envelope's flags, numbers and texts; of array and object members only their presence and
// kind matter, so it may be given the answer with those members emptied.
using EnvelopeUnwrapper = std::function<Result<Unwrapped>(const boost::json::object&)>;

// The account service's status asking the user to choose a tenant: a payload, not an error.
inline constexpr long long kUserStatusChooseTenant = 2014;

// A number read out of an envelope ("code", "status"): a JSON number truncated toward zero
// (clamped to the 64-bit range; a kept literal read as the nearest double, so one beyond the
// range of a double clamps and one too small for it is 0), anything else (missing, null, text,
// boolean) 0.
long long EnvelopeNumber(const boost::json::value* v);

// The envelope number as an error message shows it: EnvelopeNumber's value in decimal, or, for
// a number past the 64-bit range, the number as the service wrote it. Never fails.
std::string EnvelopeNumberText(const boost::json::value* v);

// The common envelope of the business services. An object with neither "success" nor "succ"
// is no envelope: the payload is the whole object. With "success" or "succ" the boolean true,
// the payload is "result" when present and not null, otherwise "data" (null when missing). Any
// other flag fails with APIError{service, "code" (or "status" when that is 0), trimmed
// "message" text}: "<service> api error [<code>]: <message>".
Result<Unwrapped> unwrapCommonData(std::string_view service, const boost::json::object& envelope);

// The account service's envelope: "status" 0 or 2014 gives "data" (null when missing); any
// other status fails with APIError{"user", status, trimmed "message" text}.
Result<Unwrapped> unwrapUser(const boost::json::object& envelope);

// unwrapCommonData bound to a service name.
EnvelopeUnwrapper CommonEnvelope(std::string service);

// For callers holding a decoded answer: the payload value itself, moved out of envelope.
// Fails with the unwrapper's APIError.
Result<boost::json::value> UnwrapValue(const EnvelopeUnwrapper& unwrap,
                                       boost::json::object envelope);

}  // namespace qor::client
