// Test helpers: a temporary directory removed at the end of the test, and a working-directory
// change undone at the end of the scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/make_temp_dir.h"
#include "support/paths.h"

namespace qor::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string dir = MakeTempDir("qor-spec-");
    if (dir.empty()) ADD_FAILURE() << "cannot create a temporary directory";
    path_ = dir;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes rel (creating its directories) with the given content.
  void write(const std::string& rel, const std::string& content) const {
    std::filesystem::path p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

class ChangeDir {
 public:
  explicit ChangeDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ChangeDir() { std::filesystem::current_path(old_); }
  ChangeDir(const ChangeDir&) = delete;
  ChangeDir& operator=(const ChangeDir&) = delete;

 private:
  std::filesystem::path old_;
};

inline std::string FixtureDir(const std::string& name) {
  return ShownPath(SourceDir() + "/tests/spec/fixtures/" + name);
}

}  // namespace qor::testing
