// Build information: fixed when the program is built.
#pragma once

#include <boost/json/value.hpp>
#include <string>

namespace qor::buildinfo {

struct Info {
  std::string Name;              // "name": always "qor-cli"
  std::string Version;           // "version": the version setting, or "dev"
  std::string Date;              // "date" (omitted when empty): build time as 2006-01-02 15:04:05
  std::string BuildEnv;          // "build_env": "test" or "prod"
  std::string ToolchainVersion;  // "toolchain_version"
  std::string Platform;          // "platform": os/arch

  // "qor-cli 1.0.0 (2026-08-14 09:23:04)", or "qor-cli 1.0.0" without a date.
  std::string Summary() const;
  // The record with its JSON keys, in field order.
  boost::json::value ToJSON() const;
};

// The build information of this executable.
const Info& Current();

// The build time setting as "YYYY-MM-DD HH:MM:SS" (the wall clock of the text); a value that
// is no date and time passes through unchanged.
std::string FormatBuildTime(const std::string& setting);

}  // namespace qor::buildinfo
