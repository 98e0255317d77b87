#include "buildinfo/buildinfo.h"

#include <fmt/format.h>

#include <boost/json.hpp>
#include <cctype>
#include <regex>

#include "qor/build_settings.h"

namespace qor::buildinfo {
namespace {

std::string trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::string lower(std::string s) {
  for (auto& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string FormatBuildTime(const std::string& setting) {
  std::string s = trim(setting);
  // 2026-08-14T09:23:04Z, 2026-08-14 09:23:04, with optional fraction and offset.
  static const std::regex re(
      R"(^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}:\d{2})(\.\d+)?(Z|[+-]\d{2}:?\d{2})?$)");
  std::smatch m;
  if (std::regex_match(s, m, re)) return m[1].str() + " " + m[2].str();
  return s;
}

std::string Info::Summary() const {
  if (!trim(Date).empty()) return fmt::format("{} {} ({})", Name, Version, Date);
  return fmt::format("{} {}", Name, Version);
}

boost::json::value Info::ToJSON() const {
  boost::json::object o;
  o["name"] = Name;
  o["version"] = Version;
  if (!Date.empty()) o["date"] = Date;
  o["build_env"] = BuildEnv;
  o["toolchain_version"] = ToolchainVersion;
  o["platform"] = Platform;
  return o;
}

const Info& Current() {
  static const Info info = [] {
    Info i;
    i.Name = "qor-cli";
    i.Version = trim(QOR_SETTING_VERSION);
    if (i.Version.empty()) i.Version = "dev";
    i.Date = trim(FormatBuildTime(QOR_SETTING_BUILD_TIME));
    std::string env = lower(trim(QOR_SETTING_BUILD_ENV));
    i.BuildEnv = (env == "test" || env == "testing") ? "test" : "prod";
    i.ToolchainVersion = QOR_SETTING_TOOLCHAIN;
    i.Platform = QOR_SETTING_PLATFORM;
    return i;
  }();
  return info;
}

}  // namespace qor::buildinfo
