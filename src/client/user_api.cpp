/*
 * Calls the account service and turns its JSON answers into typed records. Methods that fetch one
 * record pass their query or body to typedCall, which sends the request, reads the shared
 * envelope, decodes "data" through the decode overload for the record type and turns a nonzero
 * status into a service error. CheckToken and doLogin run similar steps themselves, since one
 * reads a map of flags and the other picks its record type by status. The envelope's success flag
 * is read but does not decide the outcome; the status does.
 */
#include "client/user_api.h"

#include <boost/json.hpp>
#include <limits>

#include "client/answer_errors.h"
#include "text/json.h"

namespace qor::client {
namespace {

namespace json = boost::json;

const char* kindName(const json::value& v) {
  switch (v.kind()) {
    case json::kind::null:
      return "null";
    case json::kind::bool_:
      return "bool";
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
      return "number";
    case json::kind::string:
      return "string";
    case json::kind::array:
      return "array";
    case json::kind::object:
      return "object";
  }
  return "value";
}

// A string under openSso in a payload gives: cannot use string as bool for "data.openSso".
Error typeError(const std::string& path, const json::value& got, std::string_view want) {
  return Error(fmt::format("cannot use {} as {} for \"{}\"", kindName(got), want, path));
}

std::string join(const std::string& parent, std::string_view key) {
  // The envelope is read with an empty parent, so its keys stay bare ("status"), while payload
  // keys become "data.token".
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

// Reads the members of one JSON object into record fields. A missing or null member leaves
// the field as it is; a member of another type fails.
class Fields {
 public:
  // Keeps a reference to obj, so the object must outlive the reader; the path is owned.
  Fields(const json::object& obj, std::string path) : obj_(obj), path_(std::move(path)) {}

  Result<void> Str(std::string_view key, std::string& out) const {
    const json::value* v = obj_.if_contains(key);
    if (v == nullptr || v->is_null()) return {};
    if (!v->is_string()) return std::unexpected(typeError(join(path_, key), *v, "string"));
    out = std::string(v->get_string());
    return {};
  }

  Result<void> Bool(std::string_view key, bool& out) const {
    const json::value* v = obj_.if_contains(key);
    if (v == nullptr || v->is_null()) return {};
    if (!v->is_bool()) return std::unexpected(typeError(join(path_, key), *v, "bool"));
    out = v->get_bool();
    return {};
  }

  // Integers stay exact; a fraction, an exponent form or a value beyond the 64-bit range fails.
  Result<void> Int(std::string_view key, std::int64_t& out) const {
    const json::value* v = obj_.if_contains(key);
    if (v == nullptr || v->is_null()) return {};
    if (v->is_int64()) {
      out = v->get_int64();
      return {};
    }
    // Boost.JSON parses a positive integer as uint64 once it exceeds the int64 range, so
    // 9223372036854775808 fails this test and ends in the number error below; the test admits
    // smaller values that were built as unsigned.
    if (v->is_uint64() &&
        v->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      out = static_cast<std::int64_t>(v->get_uint64());
      return {};
    }
    // Fractions and exponent forms arrive as doubles, so even 3.0 is refused and quoted in the
    // message instead of being converted.
    if (v->is_number()) {
      return Failf("cannot use number {} as integer for \"{}\"",
                   text::EncodeJSON(*v, {0}).value_or(""), join(path_, key));
    }
    return std::unexpected(typeError(join(path_, key), *v, "integer"));
  }

  const json::value* Get(std::string_view key) const { return obj_.if_contains(key); }
  std::string Path(std::string_view key) const { return join(path_, key); }

 private:
  const json::object& obj_;
  std::string path_;
};

// Runs the reads in order and stops at the first failure.
template <class... R>
Result<void> all(R&&... results) {
  // The reads are arguments, so they have all run before this body starts; the fold picks the
  // leftmost failure and skips the rest. Fields read beside a failing one may therefore already be
  // set.
  Result<void> out;
  (void)((results ? true : (out = std::unexpected(results.error()), false)) && ...);
  return out;
}

Result<const json::object*> asObject(const json::value& v, const std::string& path) {
  if (v.is_object()) return &v.get_object();
  return std::unexpected(typeError(path.empty() ? std::string("(root)") : path, v, "object"));
}

// The decode overloads differ in the record type alone, which lets typedCall and decodeRaw pick
// one by their T. Members the answer lacks keep the value the record came in with, so callers pass
// a fresh record.
Result<void> decode(const json::object& o, const std::string& path, ExclusiveAccount& r) {
  Fields f(o, path);
  return all(f.Str("domain", r.Domain), f.Str("tenantId", r.TenantID), f.Bool("openSso", r.OpenSSO),
             f.Str("authorizeUrl", r.AuthorizeURL), f.Bool("international", r.International));
}

Result<void> decode(const json::object& o, const std::string& path, CLIAuthPrepare& r) {
  Fields f(o, path);
  return all(f.Str("requestId", r.RequestID), f.Str("authorizeUrl", r.AuthorizeURL),
             f.Int("expiresIn", r.ExpiresIn), f.Int("interval", r.Interval));
}

Result<void> decode(const json::object& o, const std::string& path, CLIAuthPoll& r) {
  Fields f(o, path);
  return all(f.Str("requestId", r.RequestID), f.Str("state", r.State), f.Str("token", r.Token),
             f.Str("qorVersion", r.QorVersion), f.Str("qorEnv", r.QorEnv),
             f.Str("userId", r.UserID), f.Str("displayName", r.DisplayName),
             f.Str("tenantId", r.TenantID), f.Str("tenantName", r.TenantName),
             f.Str("language", r.Language), f.Int("expiresIn", r.ExpiresIn));
}

Result<void> decode(const json::object& o, const std::string& path, TenantChoice& r) {
  Fields f(o, path);
  return all(f.Str("logoUrl", r.LogoURL), f.Str("tenantName", r.TenantName),
             f.Str("tempCode", r.TempCode), f.Bool("currentLoginTenant", r.CurrentLoginTenant));
}

Result<void> decodeTenantList(const Fields& f, std::vector<TenantChoice>& out) {
  const json::value* v = f.Get("tenantList");
  if (v == nullptr || v->is_null()) return {};
  std::string path = f.Path("tenantList");
  if (!v->is_array()) return std::unexpected(typeError(path, *v, "array"));
  // A missing or null list has returned by now and leaves out untouched; an empty array empties
  // it.
  out.clear();
  std::size_t i = 0;
  for (const json::value& item : v->get_array()) {
    std::string itemPath = fmt::format("{}[{}]", path, i++);
    TenantChoice choice;
    // A null item becomes a choice with default fields, so list positions still match the
    // answer's.
    if (!item.is_null()) {
      auto obj = asObject(item, itemPath);
      if (!obj) return std::unexpected(obj.error());
      if (auto ok = decode(**obj, itemPath, choice); !ok) return ok;
    }
    out.push_back(std::move(choice));
  }
  return {};
}

Result<void> decode(const json::object& o, const std::string& path, SwitchTenantInfo& r) {
  Fields f(o, path);
  // The list decoder returns the same Result<void> as the field reads, so its failure is picked up
  // in the same way.
  return all(decodeTenantList(f, r.TenantList), f.Str("tempToken", r.TempToken),
             f.Bool("isMulti", r.IsMulti));
}

Result<void> decode(const json::object& o, const std::string& path, LoginSuccess& r) {
  Fields f(o, path);
  return all(f.Str("token", r.Token), f.Str("qorVersion", r.QorVersion), f.Str("userId", r.UserID),
             f.Str("qorEnv", r.QorEnv), f.Str("language", r.Language));
}

Result<void> decode(const json::object& o, const std::string& path, LoginSelectTenant& r) {
  Fields f(o, path);
  return all(decodeTenantList(f, r.TenantList), f.Str("tempToken", r.TempToken));
}

// The members every account-service answer shares.
struct Envelope {
  std::int64_t Status = 0;
  bool Success = false;
  std::string Message;
  // Points into the answer, so an envelope must not outlive the json::value it was read from.
  const json::value* Data = nullptr;  // null when absent or JSON null
  // doLogin needs the difference: an absent member fails decoding, a null one gives an empty
  // record.
  bool HasData = false;               // whether the member is present at all
};

Result<Envelope> readEnvelope(const json::value& answer) {
  Envelope env;
  // The defaults give status 0 and no data, so typedCall then fails with its empty message and
  // CheckToken returns false.
  if (answer.is_null()) return env;  // an empty 2xx body
  auto obj = asObject(answer, "");
  if (!obj) return std::unexpected(obj.error());
  Fields f(**obj, "");
  if (auto ok = all(f.Int("status", env.Status), f.Bool("success", env.Success),
                    f.Str("message", env.Message));
      !ok) {
    return std::unexpected(ok.error());
  }
  if (const json::value* d = f.Get("data")) {
    env.HasData = true;
    if (!d->is_null()) env.Data = d;
  }
  return env;
}

// Sends one request and returns the typed payload of its envelope.
template <class T>
Result<T> typedCall(HTTPClient& client, const Context& ctx, std::string_view method,
                    std::string_view path, const QueryValues& query, const json::value* body,
                    std::string_view emptyMessage) {
  // Has to outlive env, whose Data pointer leads into it.
  json::value answer;
  if (auto ok = client.RequestJSON(ctx, method, path, query, {}, body, &answer); !ok) {
    return std::unexpected(ok.error());
  }
  auto env = readEnvelope(answer);
  if (!env) return FailWrap(env.error(), "decode response");
  T record;
  bool hasRecord = false;
  if (env->Data != nullptr) {
    auto obj = asObject(*env->Data, "data");
    if (!obj) return FailWrap(obj.error(), "decode response");
    // The payload is decoded before the status is looked at, so a misshapen "data" is reported as
    // a decode failure even when the status is nonzero.
    if (auto ok = decode(**obj, "data", record); !ok)
      return FailWrap(ok.error(), "decode response");
    hasRecord = true;
  }
  // A nonzero status wins over a missing payload, so emptyMessage is used for status 0 with data
  // absent or null.
  if (env->Status != 0) return Fail(ServiceError("user", env->Status, env->Message));
  if (!hasRecord) return Fail(std::string(emptyMessage));
  return record;
}

// Decodes the undecoded "data" text of a login answer into a record; "" (no member) fails as
// an unexpected end of input, "null" gives an empty record.
template <class T>
Result<std::shared_ptr<T>> decodeRaw(const std::string& data, std::string_view context) {
  if (data.empty()) return FailWrap(Error("unexpected end of JSON input"), context);
  auto v = text::ParseJSON(data);
  if (!v) return FailWrap(v.error(), context);
  auto record = std::make_shared<T>();
  // The record comes back allocated with default fields, so callers get a non-null pointer here
  // too.
  if (v->is_null()) return record;
  auto obj = asObject(*v, "data");
  if (!obj) return FailWrap(obj.error(), context);
  if (auto ok = decode(**obj, "data", *record); !ok) return FailWrap(ok.error(), context);
  return record;
}

}  // namespace

json::value TenantChoice::ToJSON() const {
  json::object o;
  o["logoUrl"] = LogoURL;
  o["tenantName"] = TenantName;
  o["tempCode"] = TempCode;
  o["currentLoginTenant"] = CurrentLoginTenant;
  return o;
}

// tenantId and code are written even when empty, while an empty ua or deviceId is left out, so the
// service sees it as absent, not blank.
json::value SSOLoginRequest::ToJSON() const {
  json::object o;
  o["tenantId"] = TenantID;
  o["code"] = Code;
  if (!UA.empty()) o["ua"] = UA;
  if (!DeviceID.empty()) o["deviceId"] = DeviceID;
  return o;
}

json::value MultiLoginRequest::ToJSON() const {
  json::object o;
  o["tempCode"] = TempCode;
  o["tempCodeKey"] = TempCodeKey;
  return o;
}

// Writes the same pair as MultiLoginRequest with the password added; an empty password is still
// written as a member.
json::value SwitchTenantRequest::ToJSON() const {
  json::object o;
  o["tempCode"] = TempCode;
  o["tempCodeKey"] = TempCodeKey;
  o["password"] = Password;
  return o;
}

// The last argument to typedCall is the error text for status 0 without data, so an empty answer
// fails instead of giving a blank config.
Result<ExclusiveAccount> UserAPI::GetExclusiveAccountByOrgCode(const Context& ctx,
                                                               std::string_view orgCode) {
  QueryValues query{{"orgCode", {std::string(orgCode)}}};
  return typedCall<ExclusiveAccount>(Client, ctx, "GET", "/outside/exclusive/config/orgCode", query,
                                     nullptr, "user api returned empty exclusive account config");
}

Result<ExclusiveAccount> UserAPI::GetExclusiveAccountByDomain(const Context& ctx) {
  return typedCall<ExclusiveAccount>(Client, ctx, "GET", "/outside/exclusive/config/domain", {},
                                     nullptr, "user api returned empty exclusive account config");
}

Result<ExclusiveAccount> UserAPI::GetRecommendedOAuth2Config(const Context& ctx) {
  return typedCall<ExclusiveAccount>(Client, ctx, "GET", "/outside/sso/oauth2/prepare", {}, nullptr,
                                     "user api returned empty oauth2 prepare config");
}

Result<CLIAuthPrepare> UserAPI::PrepareCLIAuthSession(const Context& ctx) {
  // An empty object, so the POST is given a body where the GET calls pass nullptr.
  json::value body = json::object();
  return typedCall<CLIAuthPrepare>(Client, ctx, "POST", "/outside/auth/session/prepare", {}, &body,
                                   "user api returned empty cli auth prepare payload");
}

// Asks once and returns; waiting and repeating are left to the caller, who gets the state in the
// record.
Result<CLIAuthPoll> UserAPI::PollCLIAuthSession(const Context& ctx, std::string_view requestID) {
  QueryValues query{{"requestId", {std::string(requestID)}}};
  return typedCall<CLIAuthPoll>(Client, ctx, "GET", "/outside/auth/session/poll", query, nullptr,
                                "user api returned empty cli auth poll payload");
}

Result<SwitchTenantInfo> UserAPI::GetSwitchTenantInfo(const Context& ctx) {
  return typedCall<SwitchTenantInfo>(Client, ctx, "GET", "/outside/multi/is", {}, nullptr,
                                     "user api returned empty switch tenant info");
}

Result<bool> UserAPI::CheckToken(const Context& ctx, std::string_view token) {
  QueryValues query{{"token", {std::string(token)}}};
  json::value answer;
  if (auto ok = Client.RequestJSON(ctx, "GET", "/outside/checkToken", query, {}, nullptr, &answer);
      !ok) {
    return std::unexpected(ok.error());
  }
  auto env = readEnvelope(answer);
  if (!env) return FailWrap(env.error(), "decode response");
  TokenCheckEnvelope check;
  check.Status = env->Status;
  check.Success = env->Success;
  check.Message = env->Message;
  if (env->Data != nullptr) {
    auto obj = asObject(*env->Data, "data");
    if (!obj) return FailWrap(obj.error(), "decode response");
    std::map<std::string, bool> data;
    for (const auto& member : **obj) {
      if (member.value().is_null()) {
        data[std::string(member.key())] = false;
        continue;
      }
      // The test covers members besides "valid": {"valid": true, "note": "x"} fails for
      // "data.note".
      if (!member.value().is_bool()) {
        return FailWrap(typeError("data." + std::string(member.key()), member.value(), "bool"),
                        "decode response");
      }
      data[std::string(member.key())] = member.value().get_bool();
    }
    check.Data = std::move(data);
  }
  if (check.Status != 0) return Fail(ServiceError("user", check.Status, check.Message));
  // Status 0 with no data means not valid and is no error, unlike in typedCall.
  if (!check.Data) return false;
  auto it = check.Data->find("valid");
  return it != check.Data->end() && it->second;
}

// Posts a login whose payload type depends on the status: 0 gives LoginSuccess,
// kStatusSelectTenant gives LoginSelectTenant, and other values become a service error. The raw
// envelope is built before that choice and handed out with either result.
Result<LoginResult> UserAPI::doLogin(const Context& ctx, std::string_view path,
                                     const json::value& request) {
  json::value answer;
  if (auto ok = Client.RequestJSON(ctx, "POST", path, {}, {}, &request, &answer); !ok) {
    return std::unexpected(ok.error());
  }
  auto env = readEnvelope(answer);
  if (!env) return FailWrap(env.error(), "decode response");
  auto raw = std::make_shared<UserRawEnvelope>();
  raw->Status = env->Status;
  raw->Success = env->Success;
  raw->Message = env->Message;
  if (env->HasData) {
    // Encodes the payload back to text so that Raw holds its own copy and does not point into
    // answer, which dies with this call.
    auto text =
        env->Data == nullptr ? Result<std::string>("null") : text::EncodeJSON(*env->Data, {0});
    if (!text) return FailWrap(text.error(), "decode response");
    raw->Data = std::move(*text);
  }
  LoginResult result;
  result.Raw = raw;
  if (raw->Status == 0) {
    auto success = decodeRaw<LoginSuccess>(raw->Data, "decode login success payload");
    if (!success) return std::unexpected(success.error());
    result.Success = std::move(*success);
    return result;
  }
  // This status is nonzero yet no failure: the login goes on with a tenant choice, so it is tested
  // before the error return.
  if (raw->Status == kStatusSelectTenant) {
    auto select = decodeRaw<LoginSelectTenant>(raw->Data, "decode tenant selection payload");
    if (!select) return std::unexpected(select.error());
    result.TenantSelect = std::move(*select);
    return result;
  }
  return Fail(ServiceError("user", raw->Status, raw->Message));
}

}  // namespace qor::client
