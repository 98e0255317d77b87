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

// Takes a decoded answer object (moved in, so the payload is moved out rather than copied) and
// returns the payload, possibly null, or an APIError.
using EnvelopeUnwrapper = std::function<Result<boost::json::value>(boost::json::object)>;

// The account service's status asking the user to choose a tenant: a payload, not an error.
inline constexpr long long kUserStatusChooseTenant = 2014;

// A number read out of an envelope ("code", "status"): a JSON number truncated toward zero
// (clamped to the 64-bit range), anything else (missing, null, text, boolean) 0.
long long EnvelopeNumber(const boost::json::value* v);

// The common envelope of the business services. An object with neither "success" nor "succ"
// is no envelope and is the payload itself. With "success" or "succ" the boolean true, the
// payload is "result" when present and not null, otherwise "data" (null when missing). Any
// other flag fails with APIError{service, "code" (or "status" when that is 0), trimmed
// "message" text}: "<service> api error [<code>]: <message>".
Result<boost::json::value> unwrapCommonData(std::string_view service, boost::json::object envelope);

// The account service's envelope: "status" 0 or 2014 gives "data" (null when missing); any
// other status fails with APIError{"user", status, trimmed "message" text}.
Result<boost::json::value> unwrapUser(boost::json::object envelope);

// unwrapCommonData bound to a service name.
EnvelopeUnwrapper CommonEnvelope(std::string service);

}  // namespace qor::client
