// The built-in catalogue against its documented facts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "registry/registry.h"
#include "spec/load.h"
#include "spec/scratch_dir.h"
#include "spec/spec_json.h"
#include "text/json.h"

namespace qor::registry {
namespace {

const MethodList& catalogue() {
  // The list is built on first use and then shared by the tests in this process. If reading or
  // registering fails, the failure is recorded and an empty list is returned, so the loops over it
  // have nothing to visit and the size check in Counts fails.
  static const MethodList list = [] {
    auto files = spec::ReadEmbedded();
    EXPECT_TRUE(files.has_value()) << files.error().message();
    if (!files) return MethodList{};
    auto methods = RegisterMethods(*files);
    EXPECT_TRUE(methods.has_value()) << methods.error().message();
    return methods ? std::move(*methods) : MethodList{};
  }();
  return list;
}

TEST(Catalogue, Counts) {
  const MethodList& list = catalogue();
  // A wrong size ends the test here, which also keeps front() below from being called on an empty
  // list.
  ASSERT_EQ(list.size(), 189u);
  std::map<std::string, int> http, safety, services;
  std::set<std::string> sources;
  for (const auto& m : list) {
    // A key not seen before starts at zero, so an unexpected HTTP method, safety level or service
    // becomes an extra map entry and breaks the comparison below.
    ++http[m.HTTPMethod];
    ++safety[m.Safety];
    ++services[m.Service];
    sources.insert(m.SourcePath);
    EXPECT_TRUE(m.SourcePath.starts_with(fmt::format("embedded/specs/{}/", m.Service)))
        << m.SourcePath;
    EXPECT_FALSE(m.Summary.empty()) << m.Name;
  }
  // Each of the three tallies adds up to the 189 methods, for example 85 + 103 + 1. Adding one
  // method therefore changes the total and one number in each tally.
  EXPECT_EQ(http, (std::map<std::string, int>{{"GET", 85}, {"POST", 103}, {"LOCAL", 1}}));
  EXPECT_EQ(safety,
            (std::map<std::string, int>{{"read", 113}, {"write", 65}, {"destructive", 11}}));
  EXPECT_EQ(services, (std::map<std::string, int>{{"customer", 8},
                                                  {"event", 8},
                                                  {"paas", 135},
                                                  {"part", 10},
                                                  {"product", 6},
                                                  {"task", 16},
                                                  {"user", 6}}));
  EXPECT_EQ(sources.size(), 27u);
  // Pins which method comes first, so a change in the order of the list is noticed even when the
  // counts stay the same.
  EXPECT_EQ(fmt::format("{} {} {}", list.front().Service, list.front().Resource, list.front().Name),
            "customer customer-mutation create");
}

TEST(Catalogue, EnvelopesAndFormats) {
  // An envelope of "none" and an empty envelope are different settings, so they are collected
  // apart.
  std::set<std::string> none, absent, raw;
  for (const auto& m : catalogue()) {
    std::string id = fmt::format("{} {}", m.Resource, m.Name);
    if (m.Output.Envelope == "none") none.insert(id);
    if (m.Output.Envelope.empty()) absent.insert(id);
    if (m.Output.Format == "raw") raw.insert(id);
    // Within the user service an envelope is either empty or "user". Elsewhere it is "paas",
    // "none" or empty, as the next check requires.
    if (m.Service == "user" && !m.Output.Envelope.empty()) {
      EXPECT_EQ(m.Output.Envelope, "user");
    }
    if (m.Service != "user" && m.Output.Envelope != "none" && !m.Output.Envelope.empty()) {
      EXPECT_EQ(m.Output.Envelope, "paas") << id;
    }
    // Apart from token-import, a method's format must be "raw" or "data". The raw ones are listed
    // by name at the end of the test.
    if (m.Name != "token-import" && m.Output.Format != "raw") {
      EXPECT_EQ(m.Output.Format, "data");
    }
  }
  // The exceptions are compared as complete sets, so a method that gains or loses the "none"
  // envelope has to be added or removed here.
  EXPECT_EQ(none,
            (std::set<std::string>{
                "customer-query address-list-by-customer", "customer-query unique-check",
                "event-mutation create", "event-mutation update", "part-query detail",
                "part-query search", "part-personal-query search",
                "part-personal-query stock-record", "part-personal-query use-record",
                "part-personal-query users", "part-repertory-query stock-distribution",
                "part-repertory-query stock-search", "product-query product-list-by-customer"}));
  EXPECT_EQ(absent,
            (std::set<std::string>{"product-mutation product-create", "auth token-import"}));
  EXPECT_EQ(raw, (std::set<std::string>{"auth check-token", "auth password-login", "auth sso-login",
                                        "auth switch-candidates", "auth switch-tenant"}));
}

TEST(Catalogue, RawBodiesAndPathParameters) {
  std::set<std::string> withParams, withoutExample;
  for (const auto& m : catalogue()) {
    std::string id = fmt::format("{} {}", m.Resource, m.Name);
    const spec::RawBodySpec& raw = m.Input.RawBody;
    if (raw.Enabled()) {
      EXPECT_EQ(raw.Format, "json") << id;
      EXPECT_FALSE(raw.Description.empty()) << id;
      // An example may be missing only for the methods listed after the loop. Where there is one,
      // it must parse as JSON.
      if (raw.Example.empty()) {
        withoutExample.insert(id);
      } else {
        EXPECT_TRUE(text::ParseJSON(raw.Example).has_value()) << id;
      }
    }
    for (const auto& [key, field] : m.Input.Query)
      EXPECT_FALSE(field.Description.empty()) << id;
    for (const auto& [key, field] : m.Input.Body)
      EXPECT_FALSE(field.Description.empty()) << id;
    if (m.Path.find('{') != std::string::npos) {
      withParams.insert(fmt::format("{} {}", id, m.Path));
      // Takes the name between the braces: for /partV2/category/stock/{sparepartId} the first cut
      // leaves "sparepartId}" and the second "sparepartId". Text after the closing brace, such as
      // /progress, is dropped as well.
      std::string param = m.Path.substr(m.Path.find('{') + 1);
      param = param.substr(0, param.find('}'));
      // A path parameter is declared among the query fields and must be required, since the path
      // is incomplete without it. The assertion comes before at(), which throws when the key is
      // absent.
      ASSERT_EQ(m.Input.Query.count(param), 1u) << id;
      EXPECT_TRUE(m.Input.Query.at(param).Required) << id;
    }
  }
  EXPECT_EQ(withoutExample, (std::set<std::string>{"customer-mutation create"}));
  EXPECT_EQ(
      withParams,
      (std::set<std::string>{
          "form batch-task-progress /outside/pc/formContent/batch/edit/task/{taskId}/progress",
          "part-repertory-query stock-distribution /partV2/category/stock/{sparepartId}"}));
}

TEST(Catalogue, LookupsThroughTheDefaultRoot) {
  qor::testing::ScratchDir dir;  // a working directory without "specs"
  // Declared after dir, so it is destroyed before the directory object whose path it was given.
  qor::testing::ChangeDir cd(dir.path());
  // Clearing the cache before and after keeps these lookups independent of results stored by other
  // tests, and the other way round.
  ClearCache();
  auto detail = LookupFromSpecs("specs", "task", "task-query", "detail");
  ASSERT_TRUE(detail.has_value()) << detail.error().message();
  EXPECT_EQ(detail->HTTPMethod, "GET");
  EXPECT_EQ(detail->Path, "/task/viewV2/init");
  // The lookup was given the root "specs", yet the record's path starts with embedded/, which
  // shows that the built-in copy answered.
  EXPECT_EQ(detail->SourcePath, "embedded/specs/task/task-query.yaml");
  auto forms = LookupFromSpecs("specs", "paas", "app", "forms");
  ASSERT_TRUE(forms.has_value());
  EXPECT_EQ(forms->Path, "/outside/pc/app/getAllForm");
  auto token = LookupFromSpecs("specs", "user", "auth", "token-import");
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(token->Path, "/outside/token-import");
  // There is no label service among those counted above, so the lookup must fail with a message
  // that repeats all three names.
  auto label = LookupFromSpecs("specs", "label", "label-query", "list");
  ASSERT_FALSE(label.has_value());
  EXPECT_EQ(label.error().message(), "service method not found: label label-query list");
  ClearCache();
}

TEST(Catalogue, EmbeddedRecordsMatchTheSourceTree) {
  auto embedded = spec::ReadEmbedded();
  ASSERT_TRUE(embedded.has_value());
  // The loop below goes from embedded records to files on disk, so a record missing from the
  // embedded side is noticed only by this count.
  ASSERT_EQ(embedded->size(), 27u);
  for (const auto& f : *embedded) {
    SCOPED_TRACE(f.Path);
    // Dropping the prefix turns embedded/specs/task/task-query.yaml into task/task-query.yaml,
    // which is then looked up under specs in the source tree.
    std::string rel = f.Path.substr(std::string_view("embedded/specs/").size());
    auto disk = spec::LoadFile(fmt::format("{}/specs/{}", qor::testing::SourceDir(), rel));
    ASSERT_TRUE(disk.has_value()) << disk.error().message();
    // Both specs are compared as JSON text, so differences in YAML comments or spacing do not
    // count and a failure prints the two contents.
    EXPECT_EQ(text::EncodeJSON(spec::ToJSON(f.Spec)).value(),
              text::EncodeJSON(spec::ToJSON(disk->Spec)).value());
  }
}

}  // namespace
}  // namespace qor::registry
