// Answers a broken or hostile service may give: each ends in one clear error or the normal
// result, never a crash or a hang (a hang would run into the test's time limit).
#include <gtest/gtest.h>

#include <chrono>

#include "client/api_client.h"
#include "support/TestServer.h"

namespace qor::client {
namespace {

using namespace std::chrono_literals;
using test::TestServer;

// 100 MiB, far more than the server should build in memory for one answer.
constexpr std::size_t kHugeSize = 100u << 20;

// Streams an envelope whose result is a string of `size` letters, without holding it whole.
void hugeAnswer(const httplib::Request&, httplib::Response& res) {
  static const std::string head = R"({"success":true,"result":")";
  static const std::string tail = R"("})";
  // The length is announced up front, so it has to equal the bytes sent in total: opening, letters
  // and closing.
  const std::size_t total = head.size() + kHugeSize + tail.size();
  res.set_content_provider(
      total, "application/json", [total](size_t offset, size_t length, httplib::DataSink& sink) {
        static const std::string chunk(1 << 20, 'x');
        std::string out;
        // A call sends about 1 MiB at most. If the first call may use that much, it sends the 26
        // bytes of head and 1048576 - 26 = 1048550 letters.
        std::size_t end = std::min({total, offset + length, offset + chunk.size()});
        // One call may cross from head to letters or from letters to tail. The position is worked
        // out from what was appended, so each branch must add at least one byte or the loop would
        // not end.
        for (std::size_t at = offset; at < end;) {
          if (at < head.size()) {
            out += head.substr(at, end - at);
          } else if (at < head.size() + kHugeSize) {
            std::size_t n = std::min({end, head.size() + kHugeSize}) - at;
            out.append(chunk.data(), std::min(n, chunk.size()));
          } else {
            out += tail.substr(at - head.size() - kHugeSize);
          }
          at = offset + out.size();
        }
        return sink.write(out.data(), out.size());
      });
}

// Announces 1000 bytes, sends 20 and closes the connection.
void truncatedAnswer(const httplib::Request&, httplib::Response& res) {
  // The announced length is what makes the answer truncated: the client knows that more bytes are
  // due when the connection ends.
  res.set_content_provider(1000, "application/json",
                           [](size_t offset, size_t, httplib::DataSink& sink) {
                             if (offset > 0) return false;
                             std::string part = R"({"success":true,"re)";
                             sink.write(part.data(), part.size());
                             // Returning false after the write makes the server give up on the
                             // rest of the body.
                             return false;
                           });
}

TEST(APIClient, BadAnswers) {
  TestServer server;
  server.On("GET", "/task/html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><html><body>502 Bad Gateway</body></html>", "text/html");
  });
  server.On("GET", "/task/truncated", truncatedAnswer);
  // Complete as an HTTP body but cut off as JSON, so this fails in decoding, whereas the truncated
  // answer fails in reading.
  server.Reply("GET", "/task/cut-json", 200, R"({"success":true,"result":{"a":)");
  server.Reply("GET", "/task/empty", 200, "");
  server.Reply("GET", "/task/blank", 200, " \n");
  server.Reply("GET", "/task/utf8", 200,
               "{\"success\":true,\"result\":{\"name\":\"a\xff\xc3(b\"}}");
  // Has to be stopped by a nesting limit; recursing 100000 levels could exhaust the stack.
  server.Reply("GET", "/task/deep", 200, std::string(100000, '['));
  server.On("GET", "/task/huge", hugeAnswer);
  server.Hold("GET", "/task/silent");

  struct Case {
    std::string path;
    // An empty value marks a case that must fail. An empty prefix or end matches any message, so
    // rows can leave them out.
    std::string want{};        // payload on success
    std::string wantPrefix{};  // error message start
    std::string wantEnd{};     // error message end
  };
  std::vector<Case> cases = {
      {"/task/html", "", "decode response: invalid JSON: "},
      {"/task/truncated", "", "read response: ", "bytes remaining to read"},
      {"/task/cut-json", "", "decode response: unexpected end of JSON input"},
      {"/task/empty", "null"},
      {"/task/blank", "", "decode response: unexpected end of JSON input"},
      {"/task/utf8", R"({"name":"a\ufffd\ufffd(b"})"},
      {"/task/deep", "", "decode response: document nested too deeply"},
      {"/task/silent", "", "request failed: GET ", "context deadline exceeded"},
      {"/task/huge", "<huge>"},
  };
  auto client = ClientForServiceUnwrap("task", server.BaseURL(), "tok").value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The held request needs a short deadline, as nothing else ends it. The others get 30s, enough
    // for the huge body yet still an end to a hang.
    auto got = client.Do(Background().WithTimeout(c.path == "/task/silent" ? 300ms : 30s), "GET",
                         c.path, {}, {});
    if (c.path == "/task/silent") {
      // The client gave up while the service still held the request.
      auto held = server.WaitForRequests("GET", c.path, 1);
      ASSERT_EQ(held.size(), 1u);
      EXPECT_FALSE(held[0].answered);
    }

    if (!c.want.empty()) {
      ASSERT_TRUE(got.has_value()) << got.error().message();
      if (c.want == "<huge>") {
        // The payload is a JSON string, so its two quotes add 2 to the size.
        ASSERT_EQ(got->size(), kHugeSize + 2);
        // The search starts after the opening quote; the first character that isn't x must be the
        // closing quote at the very end.
        EXPECT_EQ(got->find_first_not_of('x', 1), got->size() - 1);
      } else {
        EXPECT_EQ(*got, c.want);
      }
      continue;
    }
    // Prints at most 200 characters, as an unexpected success could be very long.
    ASSERT_FALSE(got.has_value()) << got->substr(0, 200);
    const std::string& msg = got.error().message();
    EXPECT_TRUE(msg.starts_with(c.wantPrefix)) << msg;
    EXPECT_TRUE(msg.ends_with(c.wantEnd)) << msg;
    // Messages must stay short however large the body was, such as the 100000 brackets of the deep
    // answer.
    EXPECT_LT(msg.size(), 300u);
  }
}

}  // namespace
}  // namespace qor::client
