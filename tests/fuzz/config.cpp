// The configuration file decoder: whatever it accepts is normalised, encoded, decoded again and
// compared; the encoded text is stable, and the profiles resolve their base URLs without fault.
#include <sstream>
#include <string>

#include "check.h"
#include "config/file.h"
#include "text/json.h"
#include "text/utf8.h"

namespace {

// The file as it reads back from its encoding: tokens are never written.
// keptKeys marks where each known key stood with a null; which known keys a file holds changes
// with normalising (a legacy "token" goes, a "token_ref" comes), so only unknown keys compare.
void dropKnownKeyMarks(boost::json::object& kept) {
  for (auto it = kept.begin(); it != kept.end();) {
    it = it->value().is_null() ? kept.erase(it) : std::next(it);
  }
}

qor::config::File withoutTokens(qor::config::File f) {
  dropKnownKeyMarks(f.keptKeys);
  for (auto& [name, profile] : f.Profiles) {
    if (!profile) continue;
    profile->Token.clear();
    dropKnownKeyMarks(profile->keptKeys);
  }
  return f;
}

// Whether a profile of the encoded file holds a "token" key. Only a profile's own token is
// never written: an unknown key kept elsewhere may be called "token" (a top-level
// {"token":""}) or hold one.
bool anyProfileWritesToken(std::string_view encoded) {
  auto doc = qor::text::ParseJSON(encoded);
  QOR_FUZZ_CHECK(doc.has_value() && doc->is_object());
  const boost::json::value* profiles = doc->get_object().if_contains("profiles");
  if (profiles == nullptr || !profiles->is_object()) return false;
  for (const auto& [name, profile] : profiles->get_object()) {
    if (profile.is_object() && profile.get_object().contains("token")) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in = qor::fuzz::Text(data, size);
  auto file = qor::config::decodeFile(in);
  if (!file) {
    QOR_FUZZ_CHECK(!file.error().message().empty());
    return 0;
  }
  file->normalize();
  auto text = qor::config::encodeFile(*file);
  QOR_FUZZ_CHECK(text.has_value());
  QOR_FUZZ_CHECK(text->ends_with("\n"));
  QOR_FUZZ_CHECK(!anyProfileWritesToken(*text));

  auto back = qor::config::decodeFile(*text);
  QOR_FUZZ_CHECK(back.has_value());
  back->normalize();
  // Invalid UTF-8 is written as the escape \ufffd, which reads back as U+FFFD: from the
  // second writing on, the text is stable whatever the input.
  const bool validUTF8 = qor::text::ToValidUTF8(in) == in;
  if (validUTF8) QOR_FUZZ_CHECK(withoutTokens(*back) == withoutTokens(*file));
  auto again = qor::config::encodeFile(*back);
  QOR_FUZZ_CHECK(again.has_value());
  if (validUTF8) QOR_FUZZ_CHECK_EQ(*again, *text);
  auto third = qor::config::decodeFile(*again);
  QOR_FUZZ_CHECK(third.has_value());
  third->normalize();
  QOR_FUZZ_CHECK(*third == *back);

  // Normalising twice changes nothing.
  qor::config::File twice = *file;
  twice.normalize();
  QOR_FUZZ_CHECK(twice == *file);

  auto [name, active] = file->ActiveProfile("");
  QOR_FUZZ_CHECK(active != nullptr);
  QOR_FUZZ_CHECK(name == file->CurrentProfile);

  // Each profile's base URL and domain, without and with an override from the environment.
  qor::sys::Environment plain;
  qor::sys::Environment overridden({{"QOR_CLI_API_BASE_URL", std::string(in.substr(0, 64))}});
  int limit = 8;
  for (const auto& [key, profile] : file->Profiles) {
    if (!profile || --limit < 0) continue;
    for (const auto* env : {&plain, &overridden}) {
      std::ostringstream warnings;
      std::string base = profile->ResolvedBaseURL(*env, warnings);
      QOR_FUZZ_CHECK(!base.ends_with("/"));
      (void)profile->ResolvedDomain(*env, warnings);
    }
    (void)profile->ResolvedEnvironment();
  }
  return 0;
}
