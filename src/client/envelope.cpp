/*
 * Finds the payload in a service's answer object, or turns the object into an API error. The
 * unwrappers only read the envelope and return a location: the whole object, one member or null.
 * UnwrapValue acts on that location for callers that hold the decoded answer, moving the payload
 * out.
 */
#include "client/envelope.h"

#include <cmath>
#include <limits>

#include "client/answer_errors.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

std::string trimmedMessage(const boost::json::object& o) {
  const boost::json::value* m = o.if_contains("message");
  if (m == nullptr || !m->is_string()) return "";
  return std::string(text::TrimSpace(std::string_view(m->get_string())));
}

bool isTrue(const boost::json::object& o, std::string_view key) {
  const boost::json::value* v = o.if_contains(key);
  // Only the boolean counts: the number 1 or the text "true" is not success.
  return v != nullptr && v->is_bool() && v->get_bool();
}

Unwrapped memberOrNull(const boost::json::object& o, std::string_view key) {
  return o.contains(key) ? Unwrapped::Of(std::string(key)) : Unwrapped::Null();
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
  if (v->is_double()) {
    double d = std::trunc(v->get_double());
    if (std::isnan(d)) return 0;
    // As a double this literal rounds up to 2^63, one more than the largest long long, so >=
    // catches each value whose cast would overflow.
    if (d >= 9223372036854775807.0) return limits::max();
    if (d <= -9223372036854775808.0) return limits::min();
    return static_cast<long long>(d);
  }
  return 0;
}

Result<Unwrapped> unwrapCommonData(std::string_view service, const boost::json::object& envelope) {
  if (!envelope.contains("success") && !envelope.contains("succ")) return Unwrapped::Whole();
  if (isTrue(envelope, "success") || isTrue(envelope, "succ")) {
    // A null result falls through to data: {"success":true,"result":null,"data":5} yields 5.
    if (auto* r = envelope.if_contains("result"); r != nullptr && !r->is_null()) {
      return Unwrapped::Of("result");
    }
    return memberOrNull(envelope, "data");
  }
  long long code = EnvelopeNumber(envelope.if_contains("code"));
  // {"succ":false,"status":403} has no code, which reads as 0, so the error carries 403.
  if (code == 0) code = EnvelopeNumber(envelope.if_contains("status"));
  return Fail(ServiceError(std::string(service), code, trimmedMessage(envelope)));
}

Result<Unwrapped> unwrapUser(const boost::json::object& envelope) {
  long long status = EnvelopeNumber(envelope.if_contains("status"));
  // A missing or non-numeric status reads as 0 and therefore counts as success.
  if (status != 0 && status != kUserStatusChooseTenant) {
    return Fail(ServiceError("user", status, trimmedMessage(envelope)));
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
  // The unwrapper must run before anything is moved out of envelope, since it reads the flags
  // there.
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
