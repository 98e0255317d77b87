// A temporary home for in-process runs: a configuration whose current profile "default" holds a
// token in the credentials file, and the environment that points a run at it and at a server.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "spec/scratch_dir.h"
#include "sys/iostreams.h"

namespace qor::testing {

class SignedInHome {
 public:
  // token empty: the profile exists but holds no token.
  explicit SignedInHome(const std::string& baseURL, const std::string& token = "tok-123")
      : baseURL_(baseURL) {
    std::string profile = R"({"current_profile":"default","profiles":{"default":{)";
    if (!token.empty()) profile += R"("token_ref":"ref-1","token_store":"file")";
    profile += "}}}";
    dir_.write(".config/qor-cli/config.json", profile);
    dir_.write(".config/qor-cli/credentials.json",
               R"({"entries":{"ref-1":{"token":")" + token + R"("}}})");
  }

  const std::filesystem::path& path() const { return dir_.path(); }
  std::string ConfigPath() const {
    return ShownPath((dir_.path() / ".config/qor-cli/config.json").string());
  }

  // Overwrites the configuration file (to break it, for instance).
  void WriteConfig(const std::string& content) const {
    dir_.write(".config/qor-cli/config.json", content);
  }

  sys::Environment Env() const {
    return sys::Environment({{"HOME", dir_.path().string()},
                             {"QOR_CLI_CONFIG", ConfigPath()},
                             {"QOR_CLI_CREDENTIAL_BACKEND", "file"},
                             {"QOR_CLI_EXECLOG_DISABLE", "1"},
                             {"QOR_CLI_API_BASE_URL", baseURL_}});
  }

 private:
  ScratchDir dir_;
  std::string baseURL_;
};

}  // namespace qor::testing
