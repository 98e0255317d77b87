#include "spec/load.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "spec/scratch_dir.h"

namespace qor::spec {
namespace {

using qor::testing::ChangeDir;
using qor::testing::FixtureDir;
using qor::testing::ScratchDir;

TEST(LoadDir, ReadsSpecFilesOfTheTreeInPathOrder) {
  ClearCache();
  std::string root = FixtureDir("valid");
  auto files = LoadDir(root);
  ASSERT_TRUE(files.has_value()) << files.error().message();
  ASSERT_EQ((*files)->size(), 2u);  // notes.json and README.md are not spec files
  EXPECT_EQ((*files)->at(0).Path, fmt::format("{}/account/AUTH.YML", root));
  EXPECT_EQ((*files)->at(1).Path, fmt::format("{}/app/app.yaml", root));
  const File& app = (*files)->at(1).Spec;
  EXPECT_EQ(app.BasePath, "/outside/pc/app/");
  ASSERT_EQ(app.Methods.count("padded"), 1u);  // stored under the trimmed name
  EXPECT_EQ(app.Methods.at("padded").Path, "/padded");

  // A root written differently reports paths as walked from it.
  auto again = ReadRoot(fmt::format(" {}/./ ", root));
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(again->at(0).Path, fmt::format("{}/account/AUTH.YML", root));
}

TEST(LoadDir, CachesEachRootForTheProcess) {
  ClearCache();
  ScratchDir dir;
  dir.write("a.yaml", "service: s\nresource: r\n");
  auto first = LoadDir(dir.path().string());
  ASSERT_TRUE(first.has_value()) << first.error().message();
  dir.write("b.yaml", "service: s\nresource: r2\n");
  auto second = LoadDir(fmt::format("{}/", dir.path().string()));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(first->get(), second->get());
  EXPECT_EQ((*second)->size(), 1u);
  ClearCache();
  auto third = LoadDir(dir.path().string());
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ((*third)->size(), 2u);
}

TEST(LoadDir, FallsBackToTheCatalogueOnlyForAMissingSpecsRoot) {
  ScratchDir dir;
  ChangeDir cd(dir.path());
  struct Case {
    std::string root;
    std::string wantError;  // empty: the built-in catalogue
  };
  std::vector<Case> cases = {
      {"specs", ""},
      {" ./specs/ ", ""},
      {"x/../specs", ""},
      {"", "spec root is empty"},
      {" \t", "spec root is empty"},
      {"myspecs", "stat specs root myspecs: no such file or directory"},
      {"./myspecs", "stat specs root ./myspecs: no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    for (bool cached : {false, true}) {
      ClearCache();
      Result<LoadedFiles> files;
      if (cached) {
        auto shared = LoadDir(c.root);
        files = shared ? Result<LoadedFiles>(**shared) : std::unexpected(shared.error());
      } else {
        files = ReadRoot(c.root);
      }
      if (!c.wantError.empty()) {
        ASSERT_FALSE(files.has_value());
        EXPECT_EQ(files.error().message(), c.wantError);
        continue;
      }
      ASSERT_TRUE(files.has_value()) << files.error().message();
      ASSERT_EQ(files->size(), 27u);
      for (const auto& f : *files)
        EXPECT_TRUE(f.Path.starts_with("embedded/specs/")) << f.Path;
    }
  }
}

TEST(LoadDir, ASpecsDirectoryOrFileReplacesTheCatalogue) {
  ScratchDir dir;
  ChangeDir cd(dir.path());

  dir.write("specs/only.yml", "service: s\nresource: r\nmethods: {m: {http_method: GET}}\n");
  ClearCache();
  auto files = LoadDir("specs");
  ASSERT_TRUE(files.has_value()) << files.error().message();
  ASSERT_EQ((*files)->size(), 1u);
  EXPECT_EQ((*files)->at(0).Path, "specs/only.yml");

  std::filesystem::remove_all(dir.path() / "specs");
  dir.write("specs", "not a directory");
  ClearCache();
  auto notDir = LoadDir("specs");
  ASSERT_FALSE(notDir.has_value());
  EXPECT_EQ(notDir.error().message(), "spec root is not a directory: specs");
}

TEST(LoadDir, FirstBadFileEndsTheLoading) {
  struct Case {
    std::string fixture;
    std::string file;
    std::string wantCause;
  };
  std::vector<Case> cases = {
      {"broken_yaml", "broken.yaml",
       "line 6, column 10: mapping values are not allowed in this context"},
      {"wrong_kind", "wrong.yaml", "line 6: key \"path\" expects text, found a list"},
      {"duplicate_keys", "m.yaml", "line 7: mapping key \"path\" already defined at line 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    ClearCache();
    std::string root = FixtureDir(c.fixture);
    auto files = LoadDir(root);
    ASSERT_FALSE(files.has_value());
    EXPECT_EQ(files.error().message(),
              fmt::format("parse spec file {}/{}: {}", root, c.file, c.wantCause));
    ASSERT_NE(files.error().cause(), nullptr);
  }
}

TEST(LoadFile, ReadErrors) {
  auto missing = LoadFile("/nonexistent/x.yaml");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "read spec file /nonexistent/x.yaml: no such file or directory");

  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "d.yaml");
  std::string path = (dir.path() / "d.yaml").string();
  auto isDir = LoadFile(path);
  ASSERT_FALSE(isDir.has_value());
  EXPECT_EQ(isDir.error().message(), fmt::format("read spec file {}: is a directory", path));
}

TEST(LoadDir, UnreadableSubdirectoryIsAWalkError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ScratchDir dir;
  dir.write("sub/a.yaml", "service: s\nresource: r\n");
  ::chmod((dir.path() / "sub").c_str(), 0);
  ClearCache();
  auto files = LoadDir(dir.path().string());
  ::chmod((dir.path() / "sub").c_str(), 0755);
  ASSERT_FALSE(files.has_value());
  EXPECT_TRUE(files.error().message().starts_with("walk specs: ")) << files.error().message();
}

}  // namespace
}  // namespace qor::spec
