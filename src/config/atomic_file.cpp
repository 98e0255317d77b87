#include "config/atomic_file.h"

#include <cerrno>

#include <fmt/format.h>

#include "sys/read_file.h"

namespace qor::config {

namespace {

#if defined(_WIN32)
// Both separators are taken; a joined path goes on with the one the directory uses, a backslash
// when it has none.
constexpr const char* kSeparators = "/\\";

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

char separatorOf(std::string_view dir) {
  return dir.find('\\') == std::string_view::npos && dir.find('/') != std::string_view::npos ? '/'
                                                                                             : '\\';
}
#else
constexpr const char* kSeparators = "/";

bool isSeparator(char c) {
  return c == '/';
}

char separatorOf(std::string_view) {
  return '/';
}
#endif

}  // namespace

std::string dirName(std::string_view path) {
  auto slash = path.find_last_of(kSeparators);
  if (slash == std::string_view::npos) return ".";
  std::string_view dir = path.substr(0, slash);
  while (dir.size() > 1 && isSeparator(dir.back()))
    dir.remove_suffix(1);
  return dir.empty() ? std::string(1, path[slash]) : std::string(dir);
}

std::string baseName(std::string_view path) {
  auto slash = path.find_last_of(kSeparators);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  if (isSeparator(dir.back())) return fmt::format("{}{}", dir, name);
  return fmt::format("{}{}{}", dir, separatorOf(dir), name);
}

Result<std::optional<std::string>> readFileIfExists(const std::string& path) {
  auto content = sys::ReadRegularFile(path, sys::kOwnFileLimit);
  if (content) return std::optional<std::string>(std::move(*content));
  const auto* why = content.error().payload<sys::FileError>();
  if (why != nullptr && why->Op == "open" && why->Code == ENOENT) {
    return std::optional<std::string>();
  }
  return std::unexpected(content.error());
}

}  // namespace qor::config
