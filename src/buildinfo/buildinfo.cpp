/*
 * Assembles the build record and renders it as text or JSON. Current fills one shared Info from
 * the build settings and the recorded version, passing the build time through FormatBuildTime;
 * Summary and ToJSON then only read its fields.
 */
#include "buildinfo/buildinfo.h"

#include <fmt/format.h>

#include <boost/json.hpp>
#include <cctype>

#include "buildinfo/version.h"
#include "qor/build_settings.h"
#include "text/ascii.h"

namespace qor::buildinfo {

std::string FormatBuildTime(const std::string& setting) {
  std::string s(text::TrimASCIISpace(setting));
  // 2026-08-14T09:23:04Z or 2026-08-14 09:23:04, with optional fraction and offset.
  auto digits = [&](std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < from + n; ++i) {
      // A position past the end counts as no digit, so the zone checks below cannot read beyond
      // the text.
      if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
  };
  // Only the layout is tested, not whether month, day or hour are in range.
  bool shape = s.size() >= 19 && digits(0, 4) && s[4] == '-' && digits(5, 2) && s[7] == '-' &&
               digits(8, 2) && (s[10] == 'T' || s[10] == ' ') && digits(11, 2) && s[13] == ':' &&
               digits(14, 2) && s[16] == ':' && digits(17, 2);
  if (!shape) return s;
  std::size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits(i, 1)) return s;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
      ++i;
  }
  std::string_view zone = std::string_view(s).substr(i);
  // For "+08:00" at i = 19, the digits are looked for at 20-21 and 23-24, with the colon at 22.
  bool zoneOK = zone.empty() || zone == "Z" ||
                ((zone[0] == '+' || zone[0] == '-') &&
                 ((zone.size() == 6 && zone[3] == ':' && digits(i + 1, 2) && digits(i + 4, 2)) ||
                  (zone.size() == 5 && digits(i + 1, 4))));
  if (!zoneOK) return s;
  // Fraction and offset are dropped without conversion: "2026-08-14T09:23:04.5+08:00" gives
  // "2026-08-14 09:23:04".
  return s.substr(0, 10) + " " + s.substr(11, 8);
}

std::string Info::Summary() const {
  if (!text::TrimASCIISpace(Date).empty()) return fmt::format("{} {} ({})", Name, Version, Date);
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
  // The static is initialized once, on the first call, even with several threads, and the returned
  // reference stays valid afterwards.
  static const Info info = [] {
    Info i;
    i.Name = "qor-cli";
    i.Version = text::TrimASCIISpace(RecordedVersion());
    if (i.Version.empty()) i.Version = "dev";
    const std::string date = FormatBuildTime(QOR_SETTING_BUILD_TIME);
    i.Date = text::TrimASCIISpace(date);
    std::string env = text::ToLowerASCII(text::TrimASCIISpace(QOR_SETTING_BUILD_ENV));
    // Any other setting, an empty one included, counts as "prod".
    i.BuildEnv = (env == "test" || env == "testing") ? "test" : "prod";
    i.ToolchainVersion = QOR_SETTING_TOOLCHAIN;
    i.Platform = QOR_SETTING_PLATFORM;
    return i;
  }();
  return info;
}

}  // namespace qor::buildinfo
