/*
 * Feeds literal answers to classifyEventMutationResponse and checks whether each is read as
 * success, as waiting for approval or as an error, and which event id and message come out.
 */
#include "cmd/event/mutation.h"

#include <gtest/gtest.h>

namespace qor::cmd::event {
namespace {

TEST(EventMutationResponse, Classify) {
  struct Case {
    std::string answer;
    bool success, pending;
    std::string message, eventID, wantErr;
  };
  // The cases fix which key wins. "eventId" goes before "id", and data that is a plain string is
  // itself the id. A true "succ" outweighs a false "success", but status 1 outweighs "succ". Error
  // code 10004 or "needwait" within the message means pending, while 10005 does not. Messages are
  // trimmed.
  std::vector<Case> cases = {
      {R"({"success":true,"data":{"eventId":"E1","id":"X"}})", true, false, "", "E1", ""},
      {R"({"succ":true,"success":false,"data":"/event/view/"})", true, false, "", "/event/view/",
       ""},
      {R"({"status":0,"data":"abc"})", true, false, "", "abc", ""},
      {R"({"status":"0","succ":"true","data":{"id":7}})", true, false, "", "7", ""},
      {R"({"status":1,"succ":"true","message":"no"})", false, false, "no", "", ""},
      {R"({"errorCode":"10004","data":{"eventId":"E4"}})", false, true, "", "E4", ""},
      {R"({"message":" x needwait y ","data":[1]})", false, true, "x needwait y", "", ""},
      {R"({"errorCode":10005,"data":{"eventId":"E5"}})", false, false, "", "", ""},
      {"{", false, false, "", "", "parse response: "},
      {"", false, false, "", "", "unexpected response format"},
      {"[]", false, false, "", "", "unexpected response format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto r = classifyEventMutationResponse(c.answer);
    // Expected errors are compared by prefix, since the parser's own text follows "parse response:
    // ".
    if (!c.wantErr.empty()) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message().rfind(c.wantErr, 0), 0u) << r.error().message();
      continue;
    }
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->Success, c.success);
    EXPECT_EQ(r->ApprovalPending, c.pending);
    EXPECT_EQ(r->Message, c.message);
    EXPECT_EQ(r->EventID, c.eventID);
  }
}

}  // namespace
}  // namespace qor::cmd::event
