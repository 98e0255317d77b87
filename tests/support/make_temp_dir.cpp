#include "support/make_temp_dir.h"

#include <filesystem>

#ifdef _WIN32
#include <random>
#else
#include <cstdlib>
#endif

namespace qor::testing {

std::string MakeTempDir(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
#ifdef _WIN32
  // No mkdtemp: create_directory refuses a name that exists, so a random name is tried until
  // one is new.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i)
      name += kChars[rng() % (sizeof kChars - 1)];
    std::filesystem::path dir = base / name;
    if (std::filesystem::create_directory(dir, ec)) return dir.string();
  }
  return {};
#else
  std::string templ = (base / (prefix + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr) return {};
  return templ;
#endif
}

}  // namespace qor::testing
