/*
 * Looks up a method in the example specs, builds its URL from the client's service table and calls
 * it on a sandbox server started in the same process. The spec, the table and the server's route
 * must therefore agree for the requests to arrive. A token has to be fetched first, since the
 * business calls carry it as a header.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include "client/api_client.h"
#include "registry/registry.h"
#include "sandbox/server.h"
#include "support/paths.h"
#include "text/json.h"

namespace qor::sandbox {
namespace {

namespace json = boost::json;

// The tag groups are served where the example spec directory declares them, one set per
// business type, filtered by the tag name.
TEST(SandboxLabels, ServesTheExampleSpecMethod) {
  auto method = registry::LookupFromSpecs(qor::testing::SourceDir() + "/examples/specs", "label",
                                          "label-query", "list");
  ASSERT_TRUE(method.has_value()) << method.error().message();
  auto service = client::ServiceTable().find("label");
  ASSERT_NE(service, client::ServiceTable().end());
  std::string path = registry::joinPath(service->second.BasePath, method->Path);

  Options o;
  // Port 0 lets the system pick a free port, which server.port() reports after Start.
  o.port = 0;
  o.execLogSecret = "secret-for-tests-1";
  Server server(std::move(o));
  ASSERT_TRUE(server.Start().has_value());
  httplib::Client client("127.0.0.1", server.port());
  auto tokenAnswer = client.Post("/__sandbox/tokens", "{}", "application/json");
  ASSERT_TRUE(tokenAnswer);
  auto token = text::ParseJSON(tokenAnswer->body);
  ASSERT_TRUE(token.has_value());
  httplib::Headers h{{"token", std::string(token->at("token").as_string())}};

  struct Case {
    std::string body;
    std::string wantGroups;  // the group names, then each group's tag count
  };
  // An empty keyword keeps even a group with zero tags, but "保内" leaves one group with its single
  // matching tag. An unknown business type gives an empty list, not an error.
  std::vector<Case> cases = {
      {R"({"bizType":"TASK","appId":"TASK","keyword":"","pageNum":1,"pageSize":1000})",
       "紧急程度:3 服务类型:2 回访:0 "},
      {R"({"bizType":"TASK","keyword":"保内","pageNum":1,"pageSize":1000})", "服务类型:1 "},
      {R"({"bizType":"PRODUCT_LIST","pageNum":1,"pageSize":1})", "产品状态:2 "},
      {R"({"bizType":"WAREHOUSE","pageNum":1,"pageSize":10})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = client.Post(path.c_str(), h, c.body, "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    auto v = text::ParseJSON(r->body);
    ASSERT_TRUE(v.has_value());
    // Flattens the answer to "name:count " pieces in server order, so the expected strings end in
    // a space.
    std::string got;
    for (const auto& g : v->at("data").at("list").as_array()) {
      got += std::string(g.at("groupName").as_string()) + ":" +
             std::to_string(g.at("labelList").as_array().size()) + " ";
    }
    EXPECT_EQ(got, c.wantGroups);
  }
  // The message text is what counts here; the HTTP status is left unchecked.
  auto noType = client.Post(path.c_str(), h, "{}", "application/json");
  ASSERT_TRUE(noType);
  EXPECT_NE(noType->body.find("bizType不能为空"), std::string::npos) << noType->body;
}

}  // namespace
}  // namespace qor::sandbox
