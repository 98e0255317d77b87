#include "client/redact.h"

#include <gtest/gtest.h>

namespace qor::client {
namespace {

TEST(RedactURL, MasksSecretValuesAndKeepsTheRest) {
  struct Case {
    std::string in;
    std::string want;
  };
  std::vector<Case> cases = {
      {"http://127.0.0.1:9/api/user/outside/checkToken?token=biz-0123456789",
       "http://127.0.0.1:9/api/user/outside/checkToken?token=***"},
      // Every secret the account client sends, in a query or a fragment.
      {"https://h/p?requestId=r-1&orgCode=acme", "https://h/p?requestId=***&orgCode=acme"},
      {"https://h/cb?code=c-1&state=T1", "https://h/cb?code=***&state=T1"},
      {"https://h/p?password=pw&tempCode=c&tempCodeKey=k&tempToken=t",
       "https://h/p?password=***&tempCode=***&tempCodeKey=***&tempToken=***"},
      {"https://h/cb#access_token=a&state=s&id_token=i",
       "https://h/cb#access_token=***&state=s&id_token=***"},
      {"https://h/p?refresh_token=r&client_secret=s&secret=x&api_key=k",
       "https://h/p?refresh_token=***&client_secret=***&secret=***&api_key=***"},
      // Keys in any letter case or escaped; ";" separates pairs too; a key repeated.
      {"http://h/?TOKEN=a;Token=b&to%6Ben=c&token=d",
       "http://h/?TOKEN=***;Token=***&to%6Ben=***&token=***"},
      // Names that only resemble a secret stay, as do empty values and bare keys.
      {"http://h/?tokenType=bearer&mytoken=x&codes=1",
       "http://h/?tokenType=bearer&mytoken=x&codes=1"},
      {"http://h/?token=&code", "http://h/?token=&code"},
      // The password of the user information goes; the user name stays.
      {"https://ann:pw%40x@h:8443/p?a=1", "https://ann:***@h:8443/p?a=1"},
      {"https://ann@h/p", "https://ann@h/p"},
      {"http://h/a@b:c/p", "http://h/a@b:c/p"},
      // Text that is no URL passes as it is, queries pasted without a scheme included.
      {"not a url", "not a url"},
      {"cb?code=c-1&state=s", "cb?code=***&state=s"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RedactURL(c.in), c.want);
  }
}

}  // namespace
}  // namespace qor::client
