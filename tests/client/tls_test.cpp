// TLS peers are always verified: a server with a certificate nobody vouches for is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "client/http_client.h"
#include "support/child_process.h"

namespace qor::client {
namespace {

TEST(HTTPClient, RefusesUnverifiedTLSPeer) {
#ifdef _WIN32
  GTEST_SKIP() << "the TLS server of this test is the Linux openssl program";
#endif
  if (!std::filesystem::exists("/usr/bin/openssl")) GTEST_SKIP() << "openssl not installed";
  auto dir = std::filesystem::temp_directory_path() /
             ("qor-tls-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  std::string gen =
      "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
      "-nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
      "-keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(gen.c_str()), 0);

  // Port 0: the server takes a free port and names it in a line once it listens
  // ("ACCEPT 127.0.0.1:<port>"), so reading up to that line waits for it.
  std::vector<std::string> args = {
      "/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert, "-key", key, "-www"};
  qor::testing::Pipe lines;
  ASSERT_TRUE(qor::testing::MakePipe(lines));
  qor::testing::ChildSpec spec;
  spec.argv = args;
  spec.out = qor::testing::Stream::Fd(lines.write);
  auto server = qor::testing::Child::Start(spec);
  qor::testing::CloseFd(lines.write);
  ASSERT_TRUE(server.has_value());
  const std::string mark = "ACCEPT 127.0.0.1:";
  std::string printed, line;
  for (char c = 0; ::read(lines.read, &c, 1) == 1;) {
    printed += c;
    if (c != '\n') {
      line += c;
    } else if (line.starts_with(mark)) {
      break;
    } else {
      line.clear();
    }
  }
  int port = line.starts_with(mark) ? std::atoi(line.c_str() + mark.size()) : 0;

  HTTPClient client = NewHTTPClient("https://127.0.0.1:" + std::to_string(port), "secret");
  auto r = client.doJSON(Background().WithTimeout(std::chrono::seconds(20)), "GET", "/x", {}, {},
                         {}, nullptr);
  server->Kill();
  server->Wait();
  qor::testing::CloseFd(lines.read);  // open until now: the server may write more lines
  std::filesystem::remove_all(dir);
  ASSERT_GT(port, 0) << printed;

  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().message().starts_with("request failed: GET \"https://127.0.0.1:"))
      << r.error().message();
  EXPECT_NE(r.error().message().find("certificate"), std::string::npos) << r.error().message();
}

}  // namespace
}  // namespace qor::client
