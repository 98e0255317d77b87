// A temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/make_temp_dir.h"
#include "support/paths.h"
#include "sys/read_file.h"

namespace qor::config::testing {

class TempDir {
 public:
  TempDir() {
    path_ = qor::testing::MakeTempDir("qor-config-");
    if (path_.empty()) std::abort();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of name (which may hold "/") below the directory, as the program shows it.
  std::string file(const std::string& name) const {
    return qor::testing::ShownPath(path_ + "/" + name);
  }

 private:
  std::string path_;
};

// The content of the file at path; empty when it cannot be read.
inline std::string readAll(const std::string& path) {
  auto content = sys::ReadFile(path);
  return content ? std::move(*content) : std::string();
}

// Parent directories are made first, because ofstream creates a file but no directory.
inline void writeAll(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline bool exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// Whether files have POSIX permission bits here (Windows has access lists instead, and reports
// every writable file as 0666).
constexpr bool kPermissionBits =
#ifdef _WIN32
    false;
#else
    true;
#endif

inline unsigned permissions(const std::string& path) {
  struct stat st {};
  // 0 stands for a failed stat, and also for a file whose mode bits are all clear.
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The names in dir, sorted.
inline std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  // directory_iterator gives entries in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qor::config::testing
