/*
 * Loads a configuration from a temporary directory and checks which profile is chosen and how a
 * missing token, profile or broken file is reported. The steps share one Factory and build on each
 * other: the token is set on the loaded profile after its absence was tested, and the config file
 * is broken last.
 */
#include "cmdutil/context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qor::cmdutil {
namespace {

TEST(LoadConfigContext, PicksProfileAndRequiresToken) {
  std::string dir = ::testing::TempDir() + "qor-ctx";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(dir + "/credentials.json") << R"({"tokens":{}})";
  std::ofstream(dir + "/config.json") << R"({"current_profile":"a","profiles":{"a":{},"b":{}}})";
  std::istringstream in;
  std::ostringstream out, err;
  Factory f(IOStreams{&in, &out, &err}, Environment({{"QOR_CLI_CONFIG", dir + "/config.json"},
                                                     {"QOR_CLI_CREDENTIAL_BACKEND", "file"},
                                                     {"HOME", dir}}));
  // An empty name falls back to current_profile, here "a"; a given name overrides it.
  auto ctx = LoadConfigContext(f, "");
  ASSERT_TRUE(ctx.has_value()) << ctx.error().message();
  EXPECT_EQ(ctx->profileName, "a");
  auto other = LoadConfigContext(f, "b");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->profileName, "b");
  auto noToken = RequireToken(&ctx->profile());
  ASSERT_FALSE(noToken.has_value());
  EXPECT_EQ(noToken.error().message(),
            "token is empty, run `qor-cli auth login` or `qor-cli auth token-import` first");
  // Blanks around a token do not make it count as empty.
  ctx->profile().Token = "  tok  ";
  EXPECT_TRUE(RequireToken(&ctx->profile()).has_value());
  auto noProfile = RequireToken(nullptr);
  ASSERT_FALSE(noProfile.has_value());
  EXPECT_TRUE(noProfile.error().message().starts_with("token is empty"))
      << noProfile.error().message();
  auto noBase = RequireBaseURL(nullptr);
  ASSERT_FALSE(noBase.has_value());
  EXPECT_EQ(noBase.error().message(), "profile is nil");

  // The same Factory reports the new contents, so an earlier successful load does not hide a file
  // that has since become unreadable.
  std::ofstream(dir + "/config.json") << "{broken";
  auto bad = LoadConfigContext(f, "");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message().rfind("parse config", 0), 0u) << bad.error().message();
}

}  // namespace
}  // namespace qor::cmdutil
