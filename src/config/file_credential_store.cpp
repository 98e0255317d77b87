/*
 * Keeps tokens in one JSON file that is read whole and written whole. A read goes from loadFile
 * through the decoder into a map keyed by reference, and a write goes from that map through the
 * encoder to an atomic file write. SaveToken and DeleteToken load once without the lock, to fail
 * or finish early, then take the lock and load again; only that second copy is edited and written.
 * The map holds just the two known fields of an entry, so other keys in the file do not survive a
 * rewrite.
 */
#include "config/file_credential_store.h"

#include "config/atomic_file.h"
#include "config/file_lock.h"
#include "config/json_fields.h"
#include "config/local_time.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/quote.h"

namespace qor::config {

namespace {

// A null document and a missing or null "entries" count as an empty store. A wrong type anywhere
// else fails the whole decode, so a change never writes back a partly read map.
Result<credentialFile> decodeCredentialFile(std::string_view json) {
  auto doc = text::ParseJSON(json);
  if (!doc) return Fail(doc.error());
  credentialFile out;
  if (doc->is_null()) return out;
  if (!doc->is_object()) return Fail(typeError("", *doc, "an object"));
  const boost::json::value* entries = doc->as_object().if_contains("entries");
  if (entries == nullptr || entries->is_null()) return out;
  if (!entries->is_object()) return Fail(typeError("entries", *entries, "an object"));
  for (const auto& [key, value] : entries->as_object()) {
    std::string ref(key);
    credentialEntry entry;
    // A null entry still gets its place in the map, with an empty token, so LoadToken returns an
    // empty string for it instead of TokenNotFound.
    if (!value.is_null()) {
      std::string where = "entries." + ref;
      if (!value.is_object()) return Fail(typeError(where, value, "an object"));
      const boost::json::object& obj = value.as_object();
      if (auto r = readStringField(obj, "token", where, entry.Token); !r) return Fail(r.error());
      if (auto r = readStringField(obj, "updated_at", where, entry.UpdatedAt); !r) {
        return Fail(r.error());
      }
    }
    out.Entries[ref] = std::move(entry);
  }
  return out;
}

Result<std::string> encodeCredentialFile(const credentialFile& data) {
  boost::json::object entries;
  for (const auto& [ref, entry] : data.Entries) {
    boost::json::object e;
    e["token"] = entry.Token;
    if (!entry.UpdatedAt.empty()) e["updated_at"] = entry.UpdatedAt;
    entries[ref] = std::move(e);
  }
  boost::json::object root;
  root["entries"] = std::move(entries);
  auto out = text::EncodeJSON(root);
  if (!out) return Fail(out.error());
  *out += '\n';
  return out;
}

}  // namespace

Result<credentialFile> fileCredentialStore::loadFile() const {
  // Trimming serves this check only; the path is used below exactly as given.
  if (text::TrimASCIISpace(path).empty()) return Fail("credential file path is empty");
  auto content = readFileIfExists(path);
  if (!content) return FailWrap(content.error(), "read credential file");
  // Must come before decoding, because empty text is not valid JSON.
  if (!*content || (*content)->empty()) return credentialFile{};
  auto data = decodeCredentialFile(**content);
  if (!data) return FailWrap(data.error(), "parse credential file " + path);
  return data;
}

Result<void> fileCredentialStore::writeFile(const credentialFile& data) const {
  if (auto r = makeDirs(dirName(path), 0700); !r)
    return FailWrap(r.error(), "create credential dir");
  auto json = encodeCredentialFile(data);
  if (!json) return FailWrap(json.error(), "marshal credential file");
  if (auto r = WriteFileAtomic(path, *json, 0600); !r) {
    return FailWrap(r.error(), "write credential file");
  }
  return {};
}

Result<void> fileCredentialStore::SaveToken(const std::string& ref, const std::string& token) {
  // The result is dropped: this load only makes an unreadable file fail before a directory or lock
  // file is created.
  if (auto data = loadFile(); !data) return Fail(data.error());
  // Acquire needs the directory of the lock file to exist, so this cannot be left to writeFile.
  if (auto r = makeDirs(dirName(path), 0700); !r)
    return FailWrap(r.error(), "create credential dir");
  auto lock = FileLock::Acquire(path + ".lock");
  if (!lock) return Fail(lock.error());
  auto data = loadFile();  // again, now that no other process can change it
  if (!data) return Fail(data.error());
  // A token stored already is left as it is, its time included: the file is not rewritten.
  if (auto it = data->Entries.find(ref); it != data->Entries.end() && it->second.Token == token)
    return {};
  data->Entries[ref] = {token, formatRFC3339Local(std::chrono::system_clock::now())};
  return writeFile(*data);
}

Result<std::string> fileCredentialStore::LoadToken(const std::string& ref) {
  auto data = loadFile();
  if (!data) return Fail(data.error());
  auto it = data->Entries.find(ref);
  if (it == data->Entries.end()) {
    return Fail(Error::WithPayload(fmt::format("credential ref {} was not found", text::Quote(ref)),
                                   TokenNotFound{}));
  }
  // Trimmed on reading only: a stored "abc\n" comes back as "abc", while SaveToken compares with
  // the untrimmed text.
  return std::string(text::TrimASCIISpace(it->second.Token));
}

Result<void> fileCredentialStore::DeleteToken(const std::string& ref) {
  auto data = loadFile();
  if (!data) return Fail(data.error());
  // Nothing to delete, so neither the lock file nor its directory is needed.
  if (data->Entries.empty()) return {};
  auto lock = FileLock::Acquire(path + ".lock");
  if (!lock) return Fail(lock.error());
  data = loadFile();  // again, now that no other process can change it
  if (!data) return Fail(data.error());
  if (data->Entries.empty()) return {};
  // An unknown ref removes nothing and is no error, though the file is still rewritten.
  data->Entries.erase(ref);
  return writeFile(*data);
}

}  // namespace qor::config
