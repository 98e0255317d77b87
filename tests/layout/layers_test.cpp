// The layers of src/: a folder includes only folders of the layers below its own, so a lower
// folder never includes a higher one and no two folders include each other. The order is
// written here, once; a new folder takes its place in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/paths.h"

namespace qor {
namespace {

// From the top layer down; folders in one layer never include each other.
const std::vector<std::vector<std::string>> kLayers = {
    {"cmd"},
    {"oauthlogin"},
    {"auth"},
    {"execlog", "kit"},
    {"cmdutil", "core"},
    {"client", "dataformat", "registry"},
    {"output", "config", "validate", "buildinfo", "spec"},
    {"text", "sys"},
    {"errors"},
};

std::map<std::string, std::size_t> layerOf() {
  std::map<std::string, std::size_t> layer;
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    for (const std::string& folder : kLayers[i])
      layer[folder] = i;
  }
  return layer;
}

// One include of a project header from another folder of src/.
struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string folder;  // the included header's folder
};

// The includes of files below src/<folder> that name a header in another folder of src/.
std::vector<Include> includesLeaving(const std::filesystem::path& src, const std::string& folder) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"/]+)/[^"]+")re");
  std::vector<Include> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      const std::string to = m[1].str();
      if (to == folder || !std::filesystem::is_directory(src / to)) continue;
      found.push_back({std::filesystem::relative(entry.path(), src).string(), line, to});
    }
  }
  return found;
}

TEST(Layers, EveryFolderOfSrcHasItsLayer) {
  const std::filesystem::path src = std::filesystem::path(testing::SourceDir()) / "src";
  const auto layer = layerOf();
  for (const auto& entry : std::filesystem::directory_iterator(src)) {
    if (!entry.is_directory()) continue;
    EXPECT_TRUE(layer.contains(entry.path().filename().string()))
        << "src/" << entry.path().filename().string() << " is in no layer of " << __FILE__;
  }
  for (const auto& [folder, i] : layer)
    EXPECT_TRUE(std::filesystem::is_directory(src / folder)) << "no folder src/" << folder;
}

TEST(Layers, IncludesPointDown) {
  const std::filesystem::path src = std::filesystem::path(testing::SourceDir()) / "src";
  const auto layer = layerOf();
  for (const auto& [folder, own] : layer) {
    if (!std::filesystem::is_directory(src / folder)) continue;
    for (const Include& inc : includesLeaving(src, folder)) {
      auto it = layer.find(inc.folder);
      if (it == layer.end()) continue;  // EveryFolderOfSrcHasItsLayer names it
      EXPECT_GT(it->second, own) << "src/" << inc.file << ":" << inc.line << " includes "
                                 << inc.folder << "/, which is not below " << folder << "/";
    }
  }
}

// The business modules' commands stand side by side: none includes another's.
TEST(Layers, ModuleCommandsIncludeNoOtherModule) {
  const std::filesystem::path cmd = std::filesystem::path(testing::SourceDir()) / "src" / "cmd";
  const std::set<std::string> shared = {"root"};  // builds the tree from every group
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"cmd/([^"/]+)/[^"]+")re");
  for (const auto& group : std::filesystem::directory_iterator(cmd)) {
    const std::string name = group.path().filename().string();
    if (!group.is_directory() || shared.contains(name)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(group.path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string text;
      int line = 0;
      while (std::getline(in, text)) {
        ++line;
        std::smatch m;
        if (!std::regex_search(text, m, kInclude) || m[1].str() == name) continue;
        ADD_FAILURE() << "src/cmd/" << name << "/" << entry.path().filename().string() << ":"
                      << line << " includes cmd/" << m[1].str() << "/";
      }
    }
  }
}

}  // namespace
}  // namespace qor
