/*
 * Finds the payload in a decoded service answer, or turns a refusal into an error with the
 * service, number and message. The unwrap functions only read the object and say where the payload
 * lies; UnwrapValue acts on that and moves the value out. Error numbers pass through
 * EnvelopeNumber for the value and EnvelopeNumberText for the wording, which can differ only at
 * the two 64-bit limits.
 */
#include "client/envelope.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "client/answer_errors.h"
#include "text/json.h"
#include "text/json_number.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

// A missing message, or one that is not text, gives the empty string, so building an error never
// depends on it.
std::string trimmedMessage(const boost::json::object& o) {
  const boost::json::value* m = o.if_contains("message");
  if (m == nullptr || !m->is_string()) return "";
  return std::string(text::TrimSpace(std::string_view(m->get_string())));
}

// Only the JSON boolean counts: 1 or "true" is not success.
bool isTrue(const boost::json::object& o, std::string_view key) {
  const boost::json::value* v = o.if_contains(key);
  return v != nullptr && v->is_bool() && v->get_bool();
}

Unwrapped memberOrNull(const boost::json::object& o, std::string_view key) {
  return o.contains(key) ? Unwrapped::Of(std::string(key)) : Unwrapped::Null();
}

}  // namespace

namespace {

// The value of a number as a double: a kept literal (beyond the range of a double, or an
// integer beyond 64 bits) read as the nearest double, infinity or zero. Nothing for a value
// that is no number.
std::optional<double> numberAsDouble(const boost::json::value& v) {
  // Integers held as int64 or uint64 also end here, so EnvelopeNumber handles those kinds first.
  if (!v.is_double()) return std::nullopt;
  double d = v.get_double();
  if (auto literal = text::NumberLiteral(d))
    return std::strtod(std::string(*literal).c_str(), nullptr);
  return d;
}

}  // namespace

long long EnvelopeNumber(const boost::json::value* v) {
  using limits = std::numeric_limits<long long>;
  if (v == nullptr) return 0;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    std::uint64_t u = v->get_uint64();
    return u > static_cast<std::uint64_t>(limits::max()) ? limits::max()
                                                         : static_cast<long long>(u);
  }
  if (auto value = numberAsDouble(*v)) {
    double d = std::trunc(*value);
    if (std::isnan(d)) return 0;
    // The constant rounds to 2^63 as a double, one past the largest long long. With >= that value
    // clamps too; casting it would be undefined. The lower limit is exact.
    if (d >= 9223372036854775807.0) return limits::max();
    if (d <= -9223372036854775808.0) return limits::min();
    return static_cast<long long>(d);
  }
  return 0;
}

std::string EnvelopeNumberText(const boost::json::value* v) {
  long long n = EnvelopeNumber(v);
  // A value at either limit may be a clamped one, so only then is the number itself written out. v
  // is not null past this point, since null gives 0.
  if (n != std::numeric_limits<long long>::max() && n != std::numeric_limits<long long>::min()) {
    return std::to_string(n);
  }
  std::string text;
  if (!text::AppendJSONNumber(text, *v)) return std::to_string(n);
  // An integral double is written in full; the written text is what the service sent.
  return text;
}

Result<Unwrapped> unwrapCommonData(std::string_view service, const boost::json::object& envelope) {
  if (!envelope.contains("success") && !envelope.contains("succ")) return Unwrapped::Whole();
  if (isTrue(envelope, "success") || isTrue(envelope, "succ")) {
    // A null "result" does not hide "data": {"success":true,"result":null,"data":5} yields "data".
    if (auto* r = envelope.if_contains("result"); r != nullptr && !r->is_null()) {
      return Unwrapped::Of("result");
    }
    return memberOrNull(envelope, "data");
  }
  const boost::json::value* from = envelope.if_contains("code");
  // {"success":false,"code":0,"status":403} reports 403. A "code" sent as text also reads as 0 and
  // falls through to "status".
  if (EnvelopeNumber(from) == 0) from = envelope.if_contains("status");
  return Fail(ServiceError(std::string(service), EnvelopeNumber(from), EnvelopeNumberText(from),
                           trimmedMessage(envelope)));
}

Result<Unwrapped> unwrapUser(const boost::json::object& envelope) {
  const boost::json::value* from = envelope.if_contains("status");
  long long status = EnvelopeNumber(from);
  if (status != 0 && status != kUserStatusChooseTenant) {
    return Fail(ServiceError("user", status, EnvelopeNumberText(from), trimmedMessage(envelope)));
  }
  return memberOrNull(envelope, "data");
}

EnvelopeUnwrapper CommonEnvelope(std::string service) {
  return [service = std::move(service)](const boost::json::object& envelope) {
    return unwrapCommonData(service, envelope);
  };
}

Result<boost::json::value> UnwrapValue(const EnvelopeUnwrapper& unwrap,
                                       boost::json::object envelope) {
  if (!unwrap) return boost::json::value(std::move(envelope));
  // Runs before any move, because the unwrapper needs the object intact.
  auto where = unwrap(envelope);
  if (!where) return std::unexpected(where.error());
  switch (where->kind) {
    case Unwrapped::Kind::Whole:
      return boost::json::value(std::move(envelope));
    case Unwrapped::Kind::Null:
      return boost::json::value(nullptr);
    case Unwrapped::Kind::Member:
      break;
  }
  auto it = envelope.find(where->member);
  if (it == envelope.end()) return boost::json::value(nullptr);
  return std::move(it->value());
}

}  // namespace qor::client
