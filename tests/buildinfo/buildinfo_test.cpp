/*
 * Checks how build times are shortened for display, how the build summary line is put together,
 * and that the version fits the form a package version needs.
 */
#include "buildinfo/buildinfo.h"

#include <gtest/gtest.h>

#include <regex>

#include "buildinfo/version.h"

namespace qor::buildinfo {
namespace {

TEST(FormatBuildTime, Layouts) {
  // A UTC offset is dropped, not applied: 09:23:04+08:00 stays 09:23:04. Text that lacks the full
  // form down to the seconds comes back as it is.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"2026-08-14T09:23:04Z", "2026-08-14 09:23:04"},
      {" 2026-08-14T09:23:04+08:00 ", "2026-08-14 09:23:04"},
      {"2026-08-14 09:23:04.123", "2026-08-14 09:23:04"},
      {"not a date", "not a date"},
      {"2026-08-14T09:23", "2026-08-14T09:23"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(FormatBuildTime(in), want);
  }
}

TEST(Info, SummaryWithAndWithoutDate) {
  Info i{.Name = "qor-cli", .Version = "1.0.0", .Date = "2026-08-14 09:23:04"};
  EXPECT_EQ(i.Summary(), "qor-cli 1.0.0 (2026-08-14 09:23:04)");
  // A blank date counts as none, so the parentheses go too.
  i.Date = " ";
  EXPECT_EQ(i.Summary(), "qor-cli 1.0.0");
#ifdef _WIN32
  EXPECT_EQ(Current().Platform, "windows/amd64");
#else
  EXPECT_EQ(Current().Platform, "linux/amd64");
#endif
  EXPECT_EQ(Current().BuildEnv, "prod");
}

// The version doubles as the package version: a digit first, no blank and no hyphen.
TEST(Current, VersionIsTheRecordedPackageVersion) {
  EXPECT_EQ(Current().Version, RecordedVersion());
  EXPECT_TRUE(std::regex_match(Current().Version, std::regex("[0-9][A-Za-z0-9.+~]*")))
      << Current().Version;
}

}  // namespace
}  // namespace qor::buildinfo
