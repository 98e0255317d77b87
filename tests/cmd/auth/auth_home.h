// A home directory with its configuration, the account service on a test server, and runs of
// the program against both: the setting of the auth command tests.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/temp_dir.h"
#include "support/TestServer.h"
#include "support/cli.h"

namespace qor::cmd::auth::testing {

// The account service's path prefix.
inline const std::string kUser = "/api/user/outside";

struct AuthHome {
  config::testing::TempDir dir;
  test::TestServer server;
  std::string configName = "config.json";           // the configuration file, below dir
  bool execLog = false;                             // runs report to the execution log
  std::vector<std::string> opened;                  // the pages the program asked a browser to open
  std::function<void(const std::string&)> browser;  // plays the browser when set
  bool terminal = false;                            // standard input is a terminal
  bool inputFails = false;                          // standard input reports a read error
  std::string baseURL;  // the service's base URL; the test server's when empty
  // The standard error of the run in progress (the browser reads the callback port from it).
  const std::ostringstream* err = nullptr;

  std::string configPath() const { return dir.file(configName); }

  qor::testing::RunResult run(const std::vector<std::string>& args, const std::string& input = "") {
    std::map<std::string, std::string> vars = {
        {"HOME", dir.path()},
        {"QOR_CLI_CONFIG", configPath()},
        {"QOR_CLI_CREDENTIAL_BACKEND", "file"},
        {"QOR_CLI_API_BASE_URL", baseURL.empty() ? server.BaseURL() : baseURL}};
    if (!execLog) vars["QOR_CLI_EXECLOG_DISABLE"] = "1";
    return qor::testing::RunCLI(
        args, sys::Environment(std::move(vars)), input, "qor-cli", [this](cmdutil::Factory& f) {
          f.loginPollInterval = std::chrono::milliseconds(10);
          f.io.inIsTerminal = terminal;
          if (inputFails) f.io.in->setstate(std::ios::badbit);
          err = dynamic_cast<const std::ostringstream*>(f.io.err);
          f.openBrowser = [this](const std::string& url) -> qor::Result<void> {
            opened.push_back(url);
            if (browser) browser(url);
            return {};
          };
        });
  }
};

}  // namespace qor::cmd::auth::testing
