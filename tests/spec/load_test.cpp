/*
 * Checks how spec files under a root are found, ordered, parsed and cached, and when the built-in
 * catalogue stands in for them. LoadDir hands out a shared list that is kept per root for the
 * process, so tests call ClearCache before a load that must see the disk as it is now. ReadRoot
 * and LoadFile are called directly for the uncached root and the single file. Trees come from
 * fixtures or from a ScratchDir, and ChangeDir makes the relative root "specs" point into such a
 * scratch tree.
 */
#include "spec/load.h"

#ifndef _WIN32
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "spec/scratch_dir.h"

namespace qor::spec {
namespace {

using qor::testing::ChangeDir;
using qor::testing::FixtureDir;
using qor::testing::ScratchDir;
using qor::testing::ShownPath;

TEST(LoadDir, ReadsSpecFilesOfTheTreeInPathOrder) {
  ClearCache();
  std::string root = FixtureDir("valid");
  auto files = LoadDir(root);
  ASSERT_TRUE(files.has_value()) << files.error().message();
  ASSERT_EQ((*files)->size(), 2u);  // notes.json and README.md are not spec files
  // The extension is matched without regard to case, so AUTH.YML counts, and "account" sorts
  // before "app".
  EXPECT_EQ((*files)->at(0).Path, ShownPath(fmt::format("{}/account/AUTH.YML", root)));
  EXPECT_EQ((*files)->at(1).Path, ShownPath(fmt::format("{}/app/app.yaml", root)));
  const File& app = (*files)->at(1).Spec;
  EXPECT_EQ(app.BasePath, "/outside/pc/app/");
  ASSERT_EQ(app.Methods.count("padded"), 1u);  // stored under the trimmed name
  EXPECT_EQ(app.Methods.at("padded").Path, "/padded");

  // A root written differently reports paths as walked from it.
  auto again = ReadRoot(fmt::format(" {}/./ ", root));
  ASSERT_TRUE(again.has_value()) << again.error().message();
  // The spaces around the root and its "/./" are gone from the reported path.
  EXPECT_EQ(again->at(0).Path, ShownPath(fmt::format("{}/account/AUTH.YML", root)));
}

TEST(LoadDir, CachesEachRootForTheProcess) {
  ClearCache();
  ScratchDir dir;
  dir.write("a.yaml", "service: s\nresource: r\n");
  auto first = LoadDir(dir.path().string());
  ASSERT_TRUE(first.has_value()) << first.error().message();
  dir.write("b.yaml", "service: s\nresource: r2\n");
  // The trailing slash makes this another spelling of the same root. It must find the cached
  // entry, so b.yaml, written after the first load, is not seen until ClearCache.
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
  // Spellings that reduce to "specs" fall back to the catalogue. A blank root is an error of its
  // own, and another missing root is reported as the caller wrote it, with its "./".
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
    // Both routes are tried, with the cache cleared before each, so that the cached one has to do
    // its own loading as well.
    for (bool cached : {false, true}) {
      ClearCache();
      Result<LoadedFiles> files;
      if (cached) {
        auto shared = LoadDir(c.root);
        // LoadDir's result holds a pointer to the list, hence the two dereferences; the list is
        // copied so that both routes give the same type.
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
      // The size of the built-in catalogue: adding or removing one of its files means changing
      // this number.
      ASSERT_EQ(files->size(), 27u);
      // The path prefix tells catalogue files from files read from disk.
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
  EXPECT_EQ((*files)->at(0).Path, ShownPath("specs/only.yml"));

  // The directory has to go first, as a plain file cannot be created under the same name.
  std::filesystem::remove_all(dir.path() / "specs");
  dir.write("specs", "not a directory");
  // "specs" was cached by the load above, and without this the old list would be returned in place
  // of the error.
  ClearCache();
  auto notDir = LoadDir("specs");
  ASSERT_FALSE(notDir.has_value());
  // Something named "specs" exists, so the catalogue does not step in: the fallback is for a
  // missing root, not for an unusable one.
  EXPECT_EQ(notDir.error().message(), "spec root is not a directory: specs");
}

TEST(LoadDir, FirstBadFileEndsTheLoading) {
  struct Case {
    std::string fixture;
    std::string file;
    std::string wantCause;
  };
  // Each cause carries its position in the file. A key given twice is refused with both lines
  // named, so neither value wins silently.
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
              fmt::format("parse spec file {}: {}", ShownPath(root + "/" + c.file), c.wantCause));
    ASSERT_NE(files.error().cause(), nullptr);
  }
}

TEST(LoadFile, ReadErrors) {
  auto missing = LoadFile("/nonexistent/x.yaml");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "read spec file /nonexistent/x.yaml: no such file or directory");

  ScratchDir dir;
  // A directory with a spec file's name exists and can be found, so the failure has to come from
  // reading it.
  std::filesystem::create_directories(dir.path() / "d.yaml");
  std::string path = (dir.path() / "d.yaml").string();
  auto isDir = LoadFile(path);
  ASSERT_FALSE(isDir.has_value());
  EXPECT_EQ(isDir.error().message(), fmt::format("read spec file {}: is a directory", path));
}

#ifndef _WIN32
// A chain of directories below root whose full path is longer than a path may be (PATH_MAX),
// built and removed one level at a time through descriptors, as no single path can name the
// deepest levels.
class TooDeepTree {
 public:
  explicit TooDeepTree(const std::filesystem::path& root) {
    int fd = ::open(root.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    // Each round keeps the current level's descriptor in parents_, makes one directory in it and
    // steps down. A level adds 201 characters, the slash and the name: with a root of 20
    // characters and a PATH_MAX of 4096, 21 levels are made and the path reaches 4241. If a level
    // cannot be made or opened, fd becomes -1 and the loop ends.
    for (std::size_t length = root.string().size(); fd >= 0 && length <= PATH_MAX;
         length += 1 + kName.size()) {
      parents_.push_back(fd);
      fd = ::mkdirat(fd, kName.c_str(), 0755) == 0
               ? ::openat(fd, kName.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC)
               : -1;
    }
    // The deepest descriptor is not in parents_, so it is closed here. built_ then tests only the
    // number, which closing does not change.
    if (fd >= 0) ::close(fd);
    built_ = fd >= 0;
  }
  ~TooDeepTree() {
    // Goes from the deepest level up, because AT_REMOVEDIR removes only an empty directory. Each
    // parent's descriptor is needed to remove its child and is closed right after.
    for (auto it = parents_.rbegin(); it != parents_.rend(); ++it) {
      ::unlinkat(*it, kName.c_str(), AT_REMOVEDIR);
      ::close(*it);
    }
  }
  // A copy would remove the levels and close the same descriptors a second time.
  TooDeepTree(const TooDeepTree&) = delete;
  TooDeepTree& operator=(const TooDeepTree&) = delete;

  bool built() const { return built_; }

 private:
  // 200 characters stay below the usual limit of 255 for one name, so it is the whole path that is
  // too long and not a single part of it.
  inline static const std::string kName = std::string(200, 'd');
  std::vector<int> parents_;
  bool built_ = false;
};
#endif

// A directory that cannot be walked fails the load. (Taking the permission to read it away
// would not do: permissions do not bind root, and CI runs the tests as root.)
TEST(LoadDir, UnwalkableSubdirectoryIsAWalkError) {
#ifdef _WIN32
  GTEST_SKIP() << "builds a tree deeper than PATH_MAX through POSIX directory descriptors";
#else
  ScratchDir dir;
  dir.write("a.yaml", "service: s\nresource: r\n");
  // Declared after dir, so the deep levels are removed before ScratchDir removes the rest by path.
  // The valid a.yaml beside them shows that a failed walk gives no partial list.
  TooDeepTree deep(dir.path());
  ASSERT_TRUE(deep.built());
  ClearCache();
  auto files = LoadDir(dir.path().string());
  ASSERT_FALSE(files.has_value());
  const std::string& msg = files.error().message();
  // The depth at which the walk gives up is left open, so only the start and the end of the
  // message are checked. The output on failure is cut because the path runs to thousands of
  // characters.
  EXPECT_TRUE(msg.starts_with("walk specs: " + dir.path().string() + "/ddd")) << msg.substr(0, 300);
  EXPECT_TRUE(msg.ends_with(": file name too long")) << msg.substr(msg.size() - 100);
#endif
}

// A spec tree reads only the files it holds: a link to a file elsewhere fails the walk, one to a
// file inside the tree is read.
TEST(LoadDir, FileLinkOutOfTheTreeIsAWalkError) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows, and Wine shows them as their "
                  "targets";
#endif
  ScratchDir outside;
  outside.write("evil.yaml", "service: task\nresource: r\n");
  struct Case {
    std::string name;
    std::string target;  // of the link specs/b.yaml; relative to the spec root when not absolute
    std::string wantError;
  };
  // The relative link works because both scratch directories have the same parent. In the third
  // case b.yaml points at c.lnk, which lies inside the tree but leads out of it, so the chain has
  // to be followed to its end.
  std::vector<Case> cases = {
      {"absolute link out", (outside.path() / "evil.yaml").string(),
       "walk specs: {root}/b.yaml: symbolic link leads outside the spec root"},
      {"relative link out", "../" + outside.path().filename().string() + "/evil.yaml",
       "walk specs: {root}/b.yaml: symbolic link leads outside the spec root"},
      {"link to a link out", "c.lnk",
       "walk specs: {root}/b.yaml: symbolic link leads outside the spec root"},
      {"link inside", "sub/a.yaml", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("sub/a.yaml", "service: s\nresource: r\n");
    // c.lnk is present in every case. Where b.yaml points inside, the load still succeeds, so a
    // link out of the tree without a spec file's name does not fail the walk.
    std::filesystem::create_symlink(outside.path() / "evil.yaml", dir.path() / "c.lnk");
    std::filesystem::create_symlink(c.target, dir.path() / "b.yaml");
    ClearCache();
    auto files = LoadDir(dir.path().string());
    if (c.wantError.empty()) {
      ASSERT_TRUE(files.has_value()) << files.error().message();
      ASSERT_EQ((*files)->size(), 2u);
      // "b.yaml" sorts before "sub/a.yaml", so the front entry is the one read through the link.
      EXPECT_EQ((*files)->front().Spec.Service, "s");
      continue;
    }
    ASSERT_FALSE(files.has_value());
    std::string want = c.wantError;
    want.replace(want.find("{root}"), 6, dir.path().string());
    EXPECT_EQ(files.error().message(), want);
  }
}

}  // namespace
}  // namespace qor::spec
