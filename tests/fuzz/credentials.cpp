// The credentials file decoder, through the file store as the program uses it: whatever it
// reads is written and read back unchanged, and the tokens it holds can be loaded, replaced and
// deleted. The files live in a scratch folder (in memory where /dev/shm exists).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "check.h"
#include "config/file_credential_store.h"
#include "sys/read_file.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one input, removed with everything in it when the input is done.
class ScratchDir {
 public:
  ScratchDir() {
#ifdef _WIN32
    // No mkdtemp: the process's id and a count make a name no other run uses at the same time.
    static int count = 0;
    path_ = (fs::temp_directory_path() /
             ("qor-fuzz-credentials-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
                .generic_string();
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (!fs::create_directory(path_, ec)) std::abort();
#else
    std::string base =
        fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    path_ = base + "/qor-fuzz-credentials-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr) std::abort();
#endif
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const {
    return path_;
  }

 private:
  std::string path_;
};

bool sameEntries(const qor::config::credentialFile& a, const qor::config::credentialFile& b) {
  if (a.Entries.size() != b.Entries.size()) return false;
  for (auto i = a.Entries.begin(), j = b.Entries.begin(); i != a.Entries.end(); ++i, ++j) {
    if (i->first != j->first || i->second.Token != j->second.Token ||
        i->second.UpdatedAt != j->second.UpdatedAt) {
      return false;
    }
  }
  return true;
}

std::string readAll(const std::string& path) {
  auto content = qor::sys::ReadFile(path);
  return content ? std::move(*content) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in = qor::fuzz::Text(data, size);
  const ScratchDir dir;
  const std::string inPath = dir.path() + "/credentials.json";
  const std::string outPath = dir.path() + "/written.json";
  {
    std::ofstream f(inPath, std::ios::binary | std::ios::trunc);
    f.write(in.data(), static_cast<std::streamsize>(in.size()));
    if (!f) std::abort();
  }

  qor::config::fileCredentialStore store(inPath);
  auto loaded = store.loadFile();
  if (!loaded) {
    QOR_FUZZ_CHECK(loaded.error().message().starts_with("parse credential file " + inPath + ": "));
    // A failed read leaves the file as it was.
    QOR_FUZZ_CHECK(readAll(inPath) == in);
    return 0;
  }

  // Written and read back: the same entries, and the same text when written again.
  qor::config::fileCredentialStore copy(outPath);
  QOR_FUZZ_CHECK(copy.writeFile(*loaded).has_value());
  std::string written = readAll(outPath);
  auto back = copy.loadFile();
  QOR_FUZZ_CHECK(back.has_value());
  // Invalid UTF-8 is written as the escape \ufffd, which reads back as U+FFFD: from the
  // second writing on, the text is stable whatever the input.
  const bool validUTF8 = qor::text::ToValidUTF8(in) == in;
  if (validUTF8) QOR_FUZZ_CHECK(sameEntries(*back, *loaded));
  QOR_FUZZ_CHECK(copy.writeFile(*back).has_value());
  const std::string rewritten = readAll(outPath);
  if (validUTF8) QOR_FUZZ_CHECK_EQ(rewritten, written);
  auto third = copy.loadFile();
  QOR_FUZZ_CHECK(third.has_value());
  QOR_FUZZ_CHECK(sameEntries(*third, *back));

  if (loaded->Entries.empty()) return 0;
  // The first reference: its token loads trimmed, can be replaced, and is gone once deleted,
  // while the other entries stay.
  const auto& [ref, entry] = *back->Entries.begin();
  auto token = copy.LoadToken(ref);
  QOR_FUZZ_CHECK(token.has_value());
  // Tokens are ASCII: only ASCII white space is trimmed (a U+2029 stays, and is refused where
  // the token is used).
  QOR_FUZZ_CHECK_EQ(*token, std::string(qor::text::TrimASCIISpace(std::string_view(entry.Token))));
  QOR_FUZZ_CHECK(copy.SaveToken(ref, "replaced").has_value());
  auto replaced = copy.LoadToken(ref);
  QOR_FUZZ_CHECK(replaced.has_value() && *replaced == "replaced");
  QOR_FUZZ_CHECK(copy.DeleteToken(ref).has_value());
  auto gone = copy.LoadToken(ref);
  QOR_FUZZ_CHECK(!gone.has_value());
  QOR_FUZZ_CHECK(gone.error().message().ends_with("was not found"));
  auto rest = copy.loadFile();
  QOR_FUZZ_CHECK(rest.has_value() && rest->Entries.size() == back->Entries.size() - 1);
  return 0;
}
