#include "cmd/service/builtin_listing.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cmd/service/demo_spec.h"
#include "cmd/service/service.h"
#include "registry/registry.h"
#include "spec/load.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::service {
namespace {

using qor::testing::ChangeDir;
using qor::testing::RunCLI;
using qor::testing::ScratchDir;

// The position of the first byte where a and b differ (a's size when one is a prefix).
std::size_t firstDifference(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  return i;
}

// The texts rendered when the program was built are exactly what the run-time path writes for
// the parsed built-in catalogue: a stale or differently rendered text fails here.
TEST(BuiltInListing, SameBytesAsTheRunTimeListing) {
  std::set<std::pair<std::string, std::string>> formats;
  for (const RenderedListing& l : BuiltInListings())
    formats.emplace(l.ListFormat, l.OutputFormat);
  EXPECT_EQ(formats, (std::set<std::pair<std::string, std::string>>{
                         {"json", "json"}, {"json", "raw"}, {"json", "yaml"}, {"table", ""}}));

  auto files = spec::ReadEmbedded();
  ASSERT_TRUE(files.has_value());
  auto methods = registry::RegisterMethods(std::move(*files));
  ASSERT_TRUE(methods.has_value()) << methods.error().message();
  ASSERT_EQ(methods->size(), 189u);
  for (const RenderedListing& l : BuiltInListings()) {
    SCOPED_TRACE(std::string(l.ListFormat) + "/" + std::string(l.OutputFormat));
    std::ostringstream out;
    ASSERT_TRUE(WriteCatalogue(out, *methods, l.ListFormat, l.OutputFormat).has_value());
    std::string want = out.str();
    EXPECT_TRUE(want == l.Text) << "sizes " << want.size() << " and " << l.Text.size()
                                << ", first difference at byte " << firstDifference(want, l.Text);
  }
}

// `service catalog` prints a rendered text only for the built-in catalogue and the formats that
// were rendered; a specs directory, another root or the "table" output format is listed at run
// time. A stand-in set of texts shows which path a run took.
TEST(BuiltInListing, UsedOnlyForTheBuiltInCatalogue) {
  std::span<const RenderedListing> built = BuiltInListings();
  static constexpr RenderedListing kStandIn[] = {{"json", "raw", "raw listing\n"},
                                                 {"table", "", "column table\n"}};
  SetBuiltInListings(kStandIn);
  registry::ClearCache();
  ScratchDir work;
  work.write("other/task/demo.yaml", kDemoSpec);
  const std::string other = (work.path() / "other").string();
  struct Case {
    std::vector<std::string> args;
    bool withSpecsDir;
    std::string want;  // empty: listed at run time (a JSON listing of the demo spec or catalogue)
  };
  std::vector<Case> cases = {
      {{"-o", "raw", "service", "catalog"}, false, "raw listing\n"},
      {{"-o", "raw", "service", "catalog", "--spec-root", " ./specs/ "}, false, "raw listing\n"},
      {{"service", "catalog", "--format", " Table "}, false, "column table\n"},
      {{"-o", "yaml", "service", "catalog", "--format", "table"}, false, "column table\n"},
      {{"-o", "json", "service", "catalog"}, false, ""},
      {{"-o", "raw", "service", "catalog"}, true, ""},
      {{"-o", "raw", "service", "catalog", "--spec-root", other}, false, ""},
  };
  for (const auto& c : cases) {
    std::string trace = c.withSpecsDir ? "(specs directory)" : "";
    for (const auto& a : c.args)
      trace += " " + a;
    SCOPED_TRACE(trace);
    std::error_code ec;
    std::filesystem::remove_all(work.path() / "specs", ec);
    if (c.withSpecsDir) work.write("specs/task/demo.yaml", kDemoSpec);
    registry::ClearCache();
    ChangeDir cd(work.path());
    auto r = RunCLI(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    if (!c.want.empty()) {
      EXPECT_EQ(r.out, c.want);
    } else {
      EXPECT_NE(r.out, "raw listing\n");
      EXPECT_NE(r.out.find("\"http_method\""), std::string::npos) << r.out.substr(0, 200);
    }
  }
  {
    std::filesystem::remove_all(work.path() / "specs");
    ChangeDir cd(work.path());
    auto bad = RunCLI({"service", "catalog", "--format", "yaml"});
    EXPECT_EQ(bad.err, "Error: unsupported format \"yaml\"\n");
  }
  SetBuiltInListings(built);
  registry::ClearCache();
}

}  // namespace
}  // namespace qor::cmd::service
