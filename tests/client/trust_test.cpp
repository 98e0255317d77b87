// The certificate authorities of SSL_CERT_FILE, CURL_CA_BUNDLE and SSL_CERT_DIR, against a real
// TLS server on 127.0.0.1 whose certificate a private authority signed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "support/cli.h"
#include "support/paths.h"
#include "support/signed_in.h"

namespace qor::client {
namespace {

using qor::testing::RunCLI;
using qor::testing::SignedInHome;

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
// The name is relative to the TLS fixtures folder and may be a directory: "cadir" goes through
// here as well as the .pem files.
std::string fixture(const std::string& name) {
  return qor::testing::SourceDir() + "/tests/client/fixtures/tls/" + name;
}

// An HTTPS server on 127.0.0.1 with the private authority's certificate.
class TLSServer {
 public:
  // SSLServer loads the certificate and key while it is constructed. A failed load does not throw;
  // it shows in is_valid(), which is why the test asserts valid() before anything else.
  TLSServer() : server_(fixture("server.pem").c_str(), fixture("server.key").c_str()) {
    server_.Get("/x", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"a":1})", "application/json");
    });
    // Binding before the thread starts means port_ is known, and the socket is listening, when the
    // constructor returns. A client that connects before the thread runs waits in the backlog
    // instead of being refused.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop() has to come first: join() waits for the listen loop to end, and a std::thread that is
  // still joinable when destroyed terminates the program.
  ~TLSServer() {
    server_.stop();
    thread_.join();
  }
  bool valid() const { return server_.is_valid() && port_ > 0; }
  std::string BaseURL() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  int port_ = -1;
  std::thread thread_;
};
#endif

TEST(TrustStore, PrivateAuthorityFromTheEnvironment) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
  GTEST_SKIP() << "the test's TLS server is cpp-httplib with OpenSSL, which this build's "
                  "cpp-httplib (the Windows one) lacks";
#else
  TLSServer server;
  ASSERT_TRUE(server.valid());
  SignedInHome home(server.BaseURL());
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string> > vars;
    bool wantOK;
    std::string wantErr;  // a text standard error holds when the run fails
  };
  const std::string unverified = "SSL certificate problem";
  // The mixed cases tell adding from replacing. A wrong SSL_CERT_FILE with a right SSL_CERT_DIR
  // succeeds, so both count; a wrong SSL_CERT_FILE with a right CURL_CA_BUNDLE fails, so the
  // bundle is ignored once the file is set. The padded bundle path shows that surrounding spaces
  // are trimmed.
  std::vector<Case> cases = {
      {"system store only", {}, false, unverified},
      {"SSL_CERT_FILE", {{"SSL_CERT_FILE", fixture("ca.pem")}}, true, ""},
      // Each run takes its own environment: nothing stays trusted from the run before.
      {"system store again", {}, false, unverified},
      {"CURL_CA_BUNDLE", {{"CURL_CA_BUNDLE", fmt::format(" {} ", fixture("ca.pem"))}}, true, ""},
      {"SSL_CERT_DIR", {{"SSL_CERT_DIR", fixture("cadir")}}, true, ""},
      {"an unrelated authority", {{"SSL_CERT_FILE", fixture("other-ca.pem")}}, false, unverified},
      {"file, then directory",
       {{"SSL_CERT_FILE", fixture("other-ca.pem")}, {"SSL_CERT_DIR", fixture("cadir")}},
       true,
       ""},
      {"SSL_CERT_FILE before CURL_CA_BUNDLE",
       {{"SSL_CERT_FILE", fixture("other-ca.pem")}, {"CURL_CA_BUNDLE", fixture("ca.pem")}},
       false,
       unverified},
      {"blank values", {{"SSL_CERT_FILE", " "}, {"SSL_CERT_DIR", ""}}, false, unverified},
      {"a missing file",
       {{"SSL_CERT_FILE", "/nonexistent/ca.pem"}},
       false,
       "(SSL_CERT_FILE=\"/nonexistent/ca.pem\" cannot be read as a certificate bundle)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys::Environment env = home.Env();
    for (const auto& [k, v] : c.vars)
      env.Set(k, v);
    auto r = RunCLI({"-o", "raw", "api", "call", "--service", "task", "--path", "/x"}, env);
    if (c.wantOK) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "{\"a\":1}\n");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      // The opening names the request exactly; the cause is looked for anywhere in the text, so
      // wording around it may change.
      EXPECT_TRUE(r.err.starts_with("Error: request failed: GET \"" + server.BaseURL() + "/x\""))
          << r.err;
      EXPECT_NE(r.err.find(c.wantErr), std::string::npos) << r.err;
    }
  }
#endif
}

}  // namespace
}  // namespace qor::client
