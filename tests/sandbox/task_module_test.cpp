// The stand-in's work orders: the value shapes the formatted views read, and the checks that
// guard creation and allotment.
#include <httplib.h>

#include <gtest/gtest.h>

#include <set>

#include "sandbox/server.h"
#include "text/json.h"

namespace qor::sandbox {
namespace {

namespace json = boost::json;

// Starts a server for each test and signs in once, so tests can use Call without handling tokens.
// Setup must succeed up to the last line, as Call sends headers_ with each request.
class TaskModule : public ::testing::Test {
 protected:
  void SetUp() override {
    Options o;
    o.port = 0;
    // The 1000 work orders fit the page size of 1000 used below, so one search sees them all.
    // Likewise the 60 customers fit a page of 100.
    o.sizes = DataSizes{1000, 5, 60, 11, 7, 8};
    o.execLogSecret = "secret-for-tests-2";
    server_ = std::make_unique<Server>(std::move(o));
    auto started = server_->Start();
    ASSERT_TRUE(started.has_value()) << started.error().message();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    auto token = client_->Post("/__sandbox/tokens", "{}", "application/json");
    ASSERT_TRUE(token);
    headers_ = {{"token", std::string(text::ParseJSON(token->body)->at("token").as_string())}};
  }

  // The payload of a business answer ("data", or "result" of a search).
  json::value Call(const std::string& method, const std::string& path,
                   const std::string& body = "") {
    auto r = method == "GET" ? client_->Get(path.c_str(), headers_)
                             : client_->Post(path.c_str(), headers_, body, "application/json");
    if (!r) return nullptr;
    auto v = text::ParseJSON(r->body);
    // A failed transfer or a body that is not an object gives JSON null, on which the caller's
    // at() throws.
    if (!v || !v->is_object()) return nullptr;
    // EXPECT is needed here because ASSERT returns without a value, which does not compile in a
    // function returning json::value. A refused call is therefore reported, and its payload still
    // returned.
    EXPECT_TRUE(v->at("success").as_bool()) << r->body;
    const auto& o = v->as_object();
    // A "result" wins over "data"; if both are missing, at() throws.
    return o.contains("result") ? o.at("result") : o.at("data");
  }

  // Finds a type's ID by its display name, so the tests do not depend on generated IDs. The caller
  // must name the right list, as enabled and disabled types are kept apart; an unknown name gives
  // an empty string.
  std::string TypeID(const std::string& list, const std::string& name) {
    // Kept in a variable because the loop refers into it; iterating over the temporary directly
    // could leave the reference dangling.
    json::value types = Call("GET", "/task/type");
    for (const auto& t : types.at(list).as_array()) {
      if (t.at("name") == name.c_str()) return std::string(t.at("id").as_string());
    }
    return "";
  }

  std::unique_ptr<Server> server_;
  std::unique_ptr<httplib::Client> client_;
  httplib::Headers headers_;
};

TEST_F(TaskModule, WorkOrdersCarryEveryShapeTheViewsRead) {
  auto page =
      Call("POST", "/api/elasticsearch/outside/es/task/search", R"({"page":1,"pageSize":1000})");
  std::set<std::string> states;
  // Collects the name of each shape seen on at least one work order. No single order has to show
  // them all, but together they must cover the whole set.
  std::set<std::string> shapes;
  for (const auto& v : page.at("content").as_array()) {
    const auto& t = v.as_object();
    states.insert(std::string(t.at("state").as_string()));
    auto has = [&](const char* shape, bool present) {
      if (present) shapes.insert(shape);
    };
    // The presence test comes first in these helpers because at() throws on a missing key.
    auto object = [&](const char* key) { return t.contains(key) && t.at(key).is_object(); };
    auto list = [&](const char* key) {
      return t.contains(key) && t.at(key).is_array() && !t.at(key).as_array().empty();
    };
    has("paused", t.at("isPaused") == 1);
    has("customer and contact", object("customerEntity") && object("linkMan"));
    has("products", list("products"));
    has("synergies", list("synergies"));
    has("executor tags", list("executorTags"));
    has("people", object("createUser") && object("executorUser") && object("allotUser"));
    // Ten billion separates the two units: a present-day time is about 1,700,000,000 in seconds,
    // below the limit, and 1,700,000,000,000 in milliseconds, above it.
    has("epoch milliseconds", t.at("createTime").as_int64() > 10'000'000'000);
    has("epoch seconds",
        t.contains("acceptTime") && t.at("acceptTime").as_int64() < 10'000'000'000);
    const auto& quality = t.at("qualityEntity").as_object();
    has("date text",
        quality.contains("qualityStartTime") && quality.at("qualityStartTime").is_string());
    // No warranty is an empty object, not a missing key, so qualityEntity must be on every order
    // or the at() above throws.
    has("no warranty", quality.empty());
    has("html description", std::string_view(t.at("description").as_string()).starts_with("<p>"));
    has("fault library", object("esFaultLibrary"));
    has("duration seconds", t.contains("taskUsedTime") && t.contains("workUsedTime"));
    // Covers orders that have the readable duration but not the number, so a view cannot rely on
    // the number alone.
    has("duration text only", t.contains("workUsedTimeStr") && !t.contains("workUsedTime"));
    has("empty mileage", t.at("estimatedMileage") == "");
    has("flags", t.at("onceRefused") == 1);
    has("approval", list("approveInfoList"));
    const auto& attr = t.at("attribute").as_object();
    has("custom fields", attr.contains("field_contract_no") && attr.contains("isRepeatRepair"));
    has("flow node", attr.contains("lastPassedNodeStateName"));
    has("cascader",
        attr.contains("field_fault_region") && attr.at("field_fault_region").is_array());
    has("review", t.contains("isReviewed") && t.contains("esTaskEvaluateEntity"));
  }
  // Set equality works both ways: a state that never occurs and a state not listed here each fail
  // the test.
  EXPECT_EQ(states, (std::set<std::string>{"created", "allocated", "taskPool", "accepted",
                                           "processing", "finished", "refused", "costed", "closed",
                                           "offed", "paused", "unfinished", "exception", "draft"}));
  // 21 is the number of has() calls above, so a shape added there needs this number raised. The
  // lambda runs only on failure and prints the shapes that were found.
  EXPECT_EQ(shapes.size(), 21u) << [&] {
    std::string s;
    for (const auto& x : shapes)
      s += x + ";";
    return s;
  }();

  auto repair = TypeID("writeList", "维修工单");
  // The same type has separate field sets for the order and its receipt, chosen by tableName.
  auto fields = Call("GET", "/setting/taskType/getAllFields?typeId=" + repair +
                                "&tableName=task&isFromSetting=false");
  std::set<std::string> formTypes;
  for (const auto& f : fields.as_array())
    formTypes.insert(std::string(f.at("formType").as_string()));
  EXPECT_TRUE(formTypes.contains("select") && formTypes.contains("cascader") &&
              formTypes.contains("related_task") && formTypes.contains("datetime"));
  auto receipt = Call("GET", "/setting/taskType/getAllFields?typeId=" + repair +
                                 "&tableName=task_receipt&isFromSetting=false");
  EXPECT_FALSE(receipt.as_array().empty());
  auto common = Call("GET", "/setting/taskType/getCommon?tableName=all");
  EXPECT_EQ(common.at(0).at("isSystem"), 1);
  EXPECT_TRUE(common.at(0).at("setting").at("dataSource").is_array());

  auto init = Call("GET", "/api/task/outside/task/list/review/init");
  EXPECT_TRUE(init.at("evaluateConfig").at("useStarEvaluate").as_bool());
  EXPECT_TRUE(init.at("taskTypeList").at(0).at("flowSetting").at("review").is_object());
}

TEST_F(TaskModule, ChecksAskForApprovalWhereTheTenantRequiresIt) {
  const std::string install = TypeID("writeList", "安装工单");
  const std::string upkeep = TypeID("writeList", "保养工单");
  // Taken from the list of disabled types, to reach the refusal below.
  const std::string patrol = TypeID("notEnableList", "巡检工单");
  auto check = [&](const std::string& type) {
    return Call("POST", "/api/task/outside/pc/task/approve/checkCreateNeedApprove",
                R"({"task":{"templateId":")" + type + R"("}})");
  };
  EXPECT_EQ(check(install).at("needApprove"), false);
  EXPECT_EQ(check(upkeep).at("needApprove"), true);
  // The refusal sits inside the payload as succ false, while the outer success stays true;
  // otherwise the check in Call would fail.
  EXPECT_EQ(check(patrol).at("succ"), false);
  EXPECT_EQ(check(patrol).at("message"), "工单类型未启用");

  auto customers = Call("POST", "/api/elasticsearch/outside/es/customer/searchList",
                        R"({"pageNum":1,"pageSize":100})");
  std::string vip, plain;
  for (const auto& c : customers.at("list").as_array()) {
    // slot refers to one of the two strings, so the first customer of each kind is kept and later
    // ones are ignored.
    auto& slot = c.at("attribute").at("field_level") == "VIP" ? vip : plain;
    if (slot.empty()) slot = std::string(c.at("id").as_string());
  }
  ASSERT_FALSE(vip.empty());
  auto vipCheck = [&](const std::string& customer) {
    return Call("POST", "/api/app/outside/taskVipApprove/checkNeedVipApprove",
                R"({"action":"create","isCreateAndAllot":false,"createInfo":{"customer":{"id":")" +
                    customer + R"("}}})");
  };
  EXPECT_EQ(vipCheck(vip).at("needVipApprove"), true);
  EXPECT_EQ(vipCheck(plain).at("needVipApprove"), false);

  // A created order is found by the search and can be allotted; to a provider only with approval.
  auto created = Call(
      "POST", "/api/task/outside/pc/task/create",
      R"({"task":{"templateId":")" + install + R"(","templateName":"安装工单","attribute":{}}})");
  std::string id(created.at("id").as_string());
  // Searches by the new order's number, which shows that creation reaches the search data at once.
  auto found = Call("POST", "/api/elasticsearch/outside/es/task/search",
                    R"({"keyword":")" + std::string(created.at("taskNo").as_string()) + R"("})");
  EXPECT_EQ(found.at("content").at(0).at("id"), id.c_str());
  auto users = Call("POST", "/pc/task/select/user/search", R"({"taskId":")" + id + R"("})");
  EXPECT_TRUE(users.at("organizationList").at(0).at("user").at("userId").is_string());
  EXPECT_TRUE(users.at("spUserList").at(0).at("id").is_string());
  auto confirm = [&](const std::string& user) {
    return Call("POST", "/task/confirmAllotTo",
                R"({"taskId":")" + id + R"(","executorId":")" + user + R"("})");
  };
  // The refused allotment comes first on purpose: it must leave the order open, so that the next
  // call can still allot it to another user.
  EXPECT_EQ(confirm("uA008").at("errorCode"), "10003");
  EXPECT_EQ(confirm("uA003").at("succ"), true);
}

}  // namespace
}  // namespace qor::sandbox
