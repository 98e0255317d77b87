// The configuration file's JSON form.
#include "config/file.h"
#include "config/json_fields.h"
#include "text/json.h"

namespace qor::config {

namespace {

// Ties a JSON key to the Profile member that holds it, so that decoding and encoding walk the same
// table. A key added there belongs in kProfileKeys too, or keepKeys would also keep its old value
// as an unknown key.
struct ProfileField {
  const char* key;
  std::string Profile::*member;
};

// The written fields in file order; Token is read from old files but never written.
constexpr ProfileField kWrittenFields[] = {
    {"name", &Profile::Name},
    {"environment", &Profile::Environment},
    {"domain", &Profile::Domain},
    {"token_ref", &Profile::TokenRef},
    {"token_store", &Profile::TokenStore},
    {"tenant_id", &Profile::TenantID},
    {"tenant_name", &Profile::TenantName},
    {"user_id", &Profile::UserID},
    {"display_name", &Profile::DisplayName},
    {"language", &Profile::Language},
    {"device_id", &Profile::DeviceID},
    {"last_login_at", &Profile::LastLoginAt},
};

// Every key this version knows, in file order: the written fields with "token" (read only) where
// the profile record has it.
constexpr std::string_view kProfileKeys[] = {
    "name",        "environment", "domain",        "token",   "token_ref",
    "token_store", "tenant_id",   "tenant_name",   "user_id", "display_name",
    "language",    "device_id",   "last_login_at",
};
constexpr std::string_view kFileKeys[] = {"current_profile", "profiles"};

// Absent or null fields stay empty strings, and the first field of a wrong type ends the decode
// with its full path, such as "profiles.work.domain".
Result<Profile> decodeProfile(const boost::json::object& obj, const std::string& name) {
  Profile p;
  std::string where = "profiles." + name;
  if (auto r = readStringField(obj, "token", where, p.Token); !r) return Fail(r.error());
  for (const ProfileField& f : kWrittenFields) {
    if (auto r = readStringField(obj, f.key, where, p.*f.member); !r) return Fail(r.error());
  }
  // Since "token" is among the known keys, only a marker of it is kept, not its value; an old
  // token therefore does not return to the file through keptKeys.
  p.keptKeys = keepKeys(obj, kProfileKeys);
  return p;
}

}  // namespace

Result<File> decodeFile(std::string_view json) {
  // Numbers as written: the unknown keys are written back as they were read.
  auto doc = text::ParseJSONExact(json);
  if (!doc) return Fail(doc.error());
  File file;
  if (doc->is_null()) return file;
  if (!doc->is_object()) return Fail(typeError("", *doc, "an object"));
  const boost::json::object& root = doc->as_object();
  file.keptKeys = keepKeys(root, kFileKeys);
  if (auto r = readStringField(root, "current_profile", "", file.CurrentProfile); !r) {
    return Fail(r.error());
  }
  if (const boost::json::value* profiles = root.if_contains("profiles")) {
    if (!profiles->is_null()) {
      if (!profiles->is_object()) return Fail(typeError("profiles", *profiles, "an object"));
      for (const auto& [key, value] : profiles->as_object()) {
        std::string name(key);
        if (value.is_null()) {
          // A null profile keeps its name with no value, so encodeFile can write null again and
          // not an empty object.
          file.Profiles[name] = std::nullopt;
          continue;
        }
        if (!value.is_object()) return Fail(typeError("profiles." + name, value, "an object"));
        auto p = decodeProfile(value.as_object(), name);
        if (!p) return Fail(p.error());
        file.Profiles[name] = std::move(*p);
      }
    }
  }
  return file;
}

Result<std::string> encodeFile(const File& file) {
  boost::json::object root;
  // Written even when empty, unlike the string fields of a profile.
  root["current_profile"] = file.CurrentProfile;
  boost::json::object profiles;
  for (const auto& [name, profile] : file.Profiles) {  // std::map: ascending key order
    if (!profile) {
      profiles[name] = nullptr;
      continue;
    }
    boost::json::object p;
    for (const ProfileField& f : kWrittenFields) {
      const std::string& v = (*profile).*f.member;
      // Leaving out an empty value loses nothing, as a missing key decodes to the same empty
      // string.
      if (!v.empty()) p[f.key] = v;
    }
    // Puts unknown keys back in place: if the profile was read as name, x, domain, with x unknown,
    // the fields name and domain are written as name, x, domain again.
    profiles[name] = placeKeys(profile->keptKeys, kProfileKeys, std::move(p));
  }
  root["profiles"] = std::move(profiles);
  // The top level gets the same treatment, so unknown keys beside "profiles" survive as well.
  auto out = text::EncodeJSON(placeKeys(file.keptKeys, kFileKeys, std::move(root)));
  if (!out) return Fail(out.error());
  *out += '\n';
  return out;
}

}  // namespace qor::config
