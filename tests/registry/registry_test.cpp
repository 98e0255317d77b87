/*
 * Checks how a tree of spec files becomes a list of service methods: what validation refuses and
 * how it words the error, how paths are joined, the order of the list, exact lookup and the JSON
 * form of a method. ListFromSpecs gives the whole list and LookupFromSpecs one method of it; on a
 * bad tree both report the same error. Results are kept per root between calls, so the test that
 * puts its own tree under the relative root "specs" calls ClearCache around its work.
 */
#include "registry/registry.h"

#include <gtest/gtest.h>

#include "spec/scratch_dir.h"
#include "text/json.h"

namespace qor::registry {
namespace {

using qor::testing::ChangeDir;
using qor::testing::FixtureDir;
using qor::testing::ScratchDir;

TEST(ListFromSpecs, RefusesBadFilesNamingFileAndMethod) {
  struct Case {
    std::string fixture;
    std::string want;  // with {} standing for the file's path
  };
  // Only the first {} is replaced by the path, and the {id} in one message is left alone because
  // it is not an empty pair. "Read" is refused for its capital letter, while the valid fixture
  // shows that "get", "JSON" and "None" pass in either case. %2e%2E is refused like "..", so
  // escaped dots count as dots whatever the case of their hex digits.
  std::vector<Case> cases = {
      {"unknown_http_method", "{} method forms: unsupported http method \"FETCH\""},
      {"missing_http_method", "{} method forms: unsupported http method \"\""},
      {"bad_safety", "{} method forms: unsupported safety level \"Read\""},
      {"bad_envelope", "{} method forms: unsupported envelope type \"soap\""},
      {"bad_output_format", "{} method forms: unsupported output format \"table\""},
      {"bad_raw_format", "{} method save: unsupported raw body format \"xml\""},
      {"bad_field_type", "{} method save body field count: unsupported field type \"integer\""},
      {"invalid_example",
       "{} method save raw_body example: invalid json: unexpected end of JSON input"},
      {"body_and_raw_body", "{} method save: body fields and raw_body cannot be declared together"},
      // A dot segment would climb out of the profile's base path; past "?" there are none.
      {"dot_segment_path",
       "{} method forms: path \"/../../../evil\" must not contain \".\" or \"..\" segments"},
      {"dot_segment_base_path",
       "{} method forms: path \"/gw/%2e%2E/x/{id}?back=..\" must not contain \".\" or \"..\" "
       "segments"},
      {"empty_service", "spec file {} is missing service or resource"},
      {"empty_resource", "spec file {} is missing service or resource"},
      {"wrong_kind", "parse spec file {}: line 6: key \"path\" expects text, found a list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string root = FixtureDir(c.fixture);
    // Errors name the file in the form ShownPath gives, so the expected path goes through it as
    // well.
    std::string file =
        qor::testing::ShownPath(root + (c.fixture == "wrong_kind" ? "/wrong.yaml" : "/m.yaml"));
    std::string want = c.want;
    want.replace(want.find("{}"), 2, file);
    auto list = ListFromSpecs(root);
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error().message(), want);
    // The lookup must fail with the loading error, not with "service method not found": the whole
    // tree is loaded and validated before a method is searched for, even when the fault lies in
    // another method.
    auto lookup = LookupFromSpecs(root, "paas", "app", "forms");
    ASSERT_FALSE(lookup.has_value());
    EXPECT_EQ(lookup.error().message(), want);
  }
}

TEST(ListFromSpecs, ValidatorErrorStaysTheCause) {
  auto list = ListFromSpecs(FixtureDir("bad_safety"));
  ASSERT_FALSE(list.has_value());
  // The outer message adds the file and the method; the validator's own text must still be
  // reachable as the cause.
  ASSERT_NE(list.error().cause(), nullptr);
  EXPECT_EQ(list.error().cause()->message(), "unsupported safety level \"Read\"");
}

TEST(ListFromSpecs, LenientCasesPass) {
  auto list = ListFromSpecs(FixtureDir("lenient"));
  ASSERT_TRUE(list.has_value()) << list.error().message();
  // The size is asserted first because at() throws on a shorter list.
  ASSERT_EQ((*list)->size(), 2u);
  EXPECT_EQ((*list)->at(0).Name, "load");
  EXPECT_EQ((*list)->at(0).Input.Query.at("id").Description, "shared");
  EXPECT_TRUE((*list)->at(1).Input.Body.at("name").Required);
}

TEST(ListFromSpecs, SortsJoinsAndSharesTheList) {
  std::string root = FixtureDir("valid");
  auto list = ListFromSpecs(root);
  ASSERT_TRUE(list.has_value()) << list.error().message();
  ASSERT_EQ((*list)->size(), 3u);
  std::vector<std::string> names;
  for (const auto& m : **list)
    names.push_back(m.Service + " " + m.Resource + " " + m.Name);
  // Sorting is by service, resource and name, not by file. The tree is read as account/AUTH.YML,
  // then app/app.yaml, yet the paas methods of the second file come before the user method of the
  // first.
  EXPECT_EQ(names, (std::vector<std::string>{"paas app forms", "paas app padded",
                                             "user auth token-import"}));
  EXPECT_EQ((*list)->at(0).Path, "/outside/pc/app/getAllForm");
  // The HTTP method keeps the spelling of the file; validation accepts "get" without changing it
  // to upper case.
  EXPECT_EQ((*list)->at(0).HTTPMethod, "get");
  EXPECT_EQ((*list)->at(0).SourcePath, qor::testing::ShownPath(root + "/app/app.yaml"));
  EXPECT_EQ((*list)->at(2).Path, "/outside/token-import");

  auto again = ListFromSpecs(root);
  ASSERT_TRUE(again.has_value());
  // Comparing addresses shows that the second call hands out the same list object, not an equal
  // copy.
  EXPECT_EQ(list->get(), again->get());
}

TEST(ListFromSpecs, DuplicatesAcrossFilesAreKept) {
  ScratchDir dir;
  // Both files declare the same service, resource and method. The list neither merges nor refuses
  // them, so it has two entries.
  std::string body = "service: s\nresource: r\nmethods: {m: {http_method: GET, path: /p}}\n";
  dir.write("a.yaml", body);
  dir.write("b/a.yaml", body);
  auto list = ListFromSpecs(dir.path().string());
  ASSERT_TRUE(list.has_value()) << list.error().message();
  EXPECT_EQ((*list)->size(), 2u);
}

TEST(LookupFromSpecs, ExactMatchOnly) {
  std::string root = FixtureDir("valid");
  auto found = LookupFromSpecs(root, "paas", "app", "forms");
  ASSERT_TRUE(found.has_value()) << found.error().message();
  EXPECT_EQ(found->Path, "/outside/pc/app/getAllForm");
  // The near misses differ by a capital letter or a leading space, and the third is a method this
  // tree does not hold. Nothing is trimmed or folded before comparing, and the message repeats the
  // name as given, so " forms" leaves two spaces in it.
  for (auto [service, resource, name] :
       {std::tuple{"Paas", "app", "forms"}, std::tuple{"paas", "app", " forms"},
        std::tuple{"label", "label-query", "list"}}) {
    auto r = LookupFromSpecs(root, service, resource, name);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(),
              fmt::format("service method not found: {} {} {}", service, resource, name));
  }
}

TEST(RegisteredMethod, JSONForm) {
  auto list = ListFromSpecs(FixtureDir("valid"));
  ASSERT_TRUE(list.has_value()) << list.error().message();
  // The path as a JSON string's content.
  std::string source;
  for (char c : qor::testing::ShownPath(FixtureDir("valid") + "/app/app.yaml")) {
    // A backslash in the path is doubled, as JSON writes it: C:\a becomes C:\\a. Without this the
    // comparison would fail where paths use backslashes.
    if (c == '\\') source += '\\';
    source += c;
  }
  // An empty summary, raw_body or output is still written, while query appears only for the method
  // that has one. Quotes inside the example are escaped.
  std::vector<std::string> want = {
      R"({"service":"paas","resource":"app","name":"forms","http_method":"get",)"
      R"("path":"/outside/pc/app/getAllForm","summary":"List forms","safety":"read",)"
      R"("source_path":")" +
          source +
          R"(","input":{"query":{"formName":{"flag":"name",)"
          R"("description":"filter by name"}},"raw_body":{}},"output":{}})",
      R"({"service":"paas","resource":"app","name":"padded","http_method":"POST",)"
      R"("path":"/outside/pc/app/padded","summary":"","safety":"write","source_path":")" +
          source +
          R"(","input":{"raw_body":{"flag":"payload","format":"JSON","example":"{\"a\": 1}"}},)"
          R"("output":{"envelope":"None"}})",
  };
  // Only the first two entries of the sorted list are compared, so want must follow that order. An
  // indent of 0 gives the compact one-line form.
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    auto text = qor::text::EncodeJSON(ToJSON((*list)->at(i)), {.indent = 0});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, want[i]);
  }
}

TEST(JoinPath, Forms) {
  // Whatever slashes the two sides bring, one joins them: "/outside/pc/app///" and "/getAllForm"
  // meet at a single slash. Spaces around the path are trimmed, an empty path adds no trailing
  // slash, and when nothing is left the result is "/".
  std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/outside/pc/app/", "getAllForm", "/outside/pc/app/getAllForm"},
      {"/outside/pc/app///", "/getAllForm", "/outside/pc/app/getAllForm"},
      {"", "", "/"},
      {"/outside", "", "/outside"},
      {"/outside", " token-import ", "/outside/token-import"},
      {"", "x", "/x"},
      {"///", "", "/"},
  };
  for (const auto& [base, path, want] : cases) {
    SCOPED_TRACE(base + "|" + path);
    EXPECT_EQ(joinPath(base, path), want);
  }
}

TEST(ListFromSpecs, SpecsDirectoryReplacesTheCatalogue) {
  ScratchDir dir;
  // Declared after dir, so the old working directory is restored before the scratch directory is
  // removed.
  ChangeDir cd(dir.path());
  dir.write("specs/one.yaml",
            "service: task\nresource: task-query\nmethods:\n"
            "  only: {http_method: GET, path: /only}\n");
  // The cache lasts for the process, and another test may already have loaded the root "specs".
  ClearCache();
  auto list = ListFromSpecs("specs");
  ASSERT_TRUE(list.has_value()) << list.error().message();
  ASSERT_EQ((*list)->size(), 1u);
  // The service and resource exist in the file on disk, so a result here could only have come from
  // another source mixed into the list.
  auto gone = LookupFromSpecs("specs", "task", "task-query", "detail");
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().message(), "service method not found: task task-query detail");
  // Keeps later tests in this process from getting the one-method list for "specs".
  ClearCache();
}

}  // namespace
}  // namespace qor::registry
