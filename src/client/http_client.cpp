/*
 * Sends one request through libcurl and gives back the body of a 2xx answer or an error.
 * RequestJSON encodes its value and hands it to doJSON, which reaches send through doRaw; doStream
 * calls send directly with a consumer. send checks the settings and headers, loads libcurl, opens
 * transfer_ on first use and then loops once per hop. One deadline spans the whole loop, and a
 * followed redirect edits the same request for the next pass. transfer_ stays with the client for
 * later requests.
 */
#include "client/http_client.h"

#include <utility>
#include <vector>

#include "buildinfo/buildinfo.h"
#include "client/answer_errors.h"
#include "client/curl_api.h"
#include "client/redact.h"
#include "client/transfer.h"
#include "errors/payloads.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

// The characters HTTP allows in a method or header name: ASCII letters, digits and the punctuation
// listed here. Spaces, colons, control characters and bytes above 0x7F are refused.
bool isTokenChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool validToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isTokenChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// A header value libcurl can send as it stands: no control characters but tab.
bool validHeaderValue(std::string_view v, bool allowTab) {
  for (char ch : v) {
    // Where char is signed, bytes above 0x7F would be negative and fail the c < 0x20 test, so
    // UTF-8 text would be refused without this cast.
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && !(allowTab && c == '\t')) || c == 0x7F) return false;
  }
  return true;
}

// The headers of one request in the order first set. Names are compared without regard to ASCII
// case, so as long as entries go in through Set a name occurs once, and "content-type" from a
// caller replaces "Content-Type".
struct HeaderList {
  std::vector<std::pair<std::string, std::string>> items;
  // Sets name to value, replacing an earlier value of the same name (any capitalisation).
  void Set(std::string_view name, std::string_view value) {
    for (auto& [n, v] : items) {
      if (text::EqualFoldASCII(n, name)) {
        v = value;
        return;
      }
    }
    items.emplace_back(name, value);
  }
  void Remove(std::string_view name) {
    std::erase_if(items, [&](const auto& kv) { return text::EqualFoldASCII(kv.first, name); });
  }
  bool Has(std::string_view name) const {
    for (const auto& kv : items)
      if (text::EqualFoldASCII(kv.first, name)) return true;
    return false;
  }
};

// An origin as messages name it: scheme://host:port, an IPv6 host in brackets.
std::string originText(const Origin& o) {
  bool v6 = o.host.find(':') != std::string::npos;
  return fmt::format("{}://{}{}{}:{}", o.scheme, v6 ? "[" : "", o.host, v6 ? "]" : "", o.port);
}

// Whole seconds print as seconds, anything else as milliseconds: 45000 gives "45s", 1500 gives
// "1500ms".
std::string formatDuration(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) return fmt::format("{}s", d.count() / 1000);
  return fmt::format("{}ms", d.count());
}

// Other 3xx statuses, such as 304, are not followed and end as a status error in send.
bool isRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A URL as error messages show it: quoted, with its secrets masked. Every URL of a message
// passes through here, so a token in a query never reaches the screen or a log.
std::string shownURL(std::string_view url) {
  return text::QuoteJSONString(RedactURL(url));
}

Error requestFailed(std::string_view method, std::string_view url, std::string_view detail) {
  return Error(fmt::format("request failed: {} {}: {}", method, shownURL(url), detail));
}

}  // namespace

std::string ClientVersion() {
  return buildinfo::Current().Version;
}

HTTPClient::HTTPClient() = default;
// Defined here, where Transfer is a complete type; unique_ptr needs that to destroy it, and the
// header only declares the class.
HTTPClient::~HTTPClient() = default;
HTTPClient::HTTPClient(const HTTPClient& other)
    : BaseURL(other.BaseURL), Token(other.Token), Timeout(other.Timeout) {}
HTTPClient& HTTPClient::operator=(const HTTPClient& other) {
  if (this != &other) {
    BaseURL = other.BaseURL;
    Token = other.Token;
    Timeout = other.Timeout;
    // Drops the handle opened under the old settings; the next send opens a fresh one.
    transfer_.reset();
  }
  return *this;
}
HTTPClient::HTTPClient(HTTPClient&&) noexcept = default;
HTTPClient& HTTPClient::operator=(HTTPClient&&) noexcept = default;

HTTPClient NewHTTPClient(std::string_view baseURL, std::string_view token) {
  HTTPClient c;
  // Spaces go first, since a slash followed by a space is not yet trailing. send puts the "/"
  // before the path back.
  c.BaseURL = std::string(text::TrimTrailingSlashes(text::TrimSpace(baseURL)));
  c.Token = std::string(text::TrimSpace(token));
  return c;
}

Result<void> HTTPClient::RequestJSON(const Context& ctx, std::string_view method,
                                     std::string_view path, const QueryValues& query,
                                     const Headers& headers, const boost::json::value* request,
                                     boost::json::value* dest) {
  std::string body;
  // No request means an empty body, which send treats as no body at all. A request holding JSON
  // null is different: it is sent as the text null.
  if (request != nullptr) {
    auto encoded = text::EncodeCompact(*request);
    if (!encoded) return FailWrap(encoded.error(), "marshal request body");
    body = std::move(*encoded);
  }
  return doJSON(ctx, method, path, query, headers, body, dest);
}

Result<void> HTTPClient::doJSON(const Context& ctx, std::string_view method, std::string_view path,
                                const QueryValues& query, const Headers& headers,
                                std::string_view body, boost::json::value* dest) {
  auto answer = doRaw(ctx, method, path, query, headers, body);
  if (!answer) return std::unexpected(answer.error());
  // Without a dest the body is not parsed, so a 2xx answer that is not JSON still succeeds.
  if (dest != nullptr && !answer->empty()) {
    auto decoded = text::ParseJSON(*answer);
    if (!decoded) return FailWrap(decoded.error(), "decode response");
    std::string().swap(*answer);  // free the text before the caller works on the value
    *dest = std::move(*decoded);
  }
  return {};
}

Result<std::string> HTTPClient::doRaw(const Context& ctx, std::string_view method,
                                      std::string_view path, const QueryValues& query,
                                      const Headers& headers, std::string_view body) {
  return send(ctx, method, path, query, headers, body, nullptr);
}

Result<void> HTTPClient::doStream(const Context& ctx, std::string_view method,
                                  std::string_view path, const QueryValues& query,
                                  const Headers& headers, std::string_view body,
                                  BodyConsumer& consumer) {
  auto sent = send(ctx, method, path, query, headers, body, &consumer);
  // Only the outcome is passed on; the body has gone to the consumer, so the returned string is
  // dropped.
  if (!sent) return std::unexpected(sent.error());
  return {};
}

Result<std::string> HTTPClient::send(const Context& ctx, std::string_view method,
                                     std::string_view path, const QueryValues& query,
                                     const Headers& headers, std::string_view body,
                                     BodyConsumer* consumer) {
  if (BaseURL.empty()) return Fail("base url is empty");

  std::string url = BaseURL;
  if (path.empty() || path.front() != '/') url.push_back('/');
  url += path;
  if (std::string q = EncodeQuery(query); !q.empty()) {
    url.push_back('?');
    url += q;
  }
  std::string verb = method.empty() ? std::string("GET") : std::string(method);
  // The verb goes into the request line as it stands, so "GET /x" or a line break must not pass.
  if (!validToken(verb))
    return Failf("create request: invalid method {}", text::QuoteJSONString(verb));

  // Headers are checked before anything is loaded or sent: libcurl passes header text on
  // verbatim, so a line break in a value would inject headers of its own.
  HeaderList list;
  list.Set("Accept", "application/json");
  list.Set("QOR-Cli-Version", ClientVersion());
  if (!body.empty()) list.Set("Content-Type", "application/json");
  // Token is a public field and may be set without NewHTTPClient, so it is trimmed again; a blank
  // one sends no header.
  std::string_view token = text::TrimSpace(Token);
  if (!token.empty()) {
    if (!validHeaderValue(token, false)) {
      return Fail(requestFailed(verb, url, "invalid header field value for \"token\""));
    }
    list.Set("token", token);
  }
  // Callers' headers come last and so win over the ones set above, the token included. A blank
  // value is skipped before any check: it neither removes a default nor causes an error.
  for (const auto& [name, value] : headers) {
    if (text::TrimSpace(value).empty()) continue;
    if (!validToken(name)) {
      return Fail(requestFailed(
          verb, url, fmt::format("invalid header field name {}", text::QuoteJSONString(name))));
    }
    if (!validHeaderValue(value, true)) {
      return Fail(requestFailed(
          verb, url,
          fmt::format("invalid header field value for {}", text::QuoteJSONString(name))));
    }
    list.Set(name, value);
  }

  auto api = LoadCurlAPI();
  if (!api) return Fail(requestFailed(verb, url, api.error().message()));
  // Kept for the whole loop: each redirect target is compared with this origin.
  auto first = ParseOrigin(**api, url);
  if (!first) {
    return Failf("create request: parse {}: {}", shownURL(url), first.error().message());
  }
  if (first->scheme != "http" && first->scheme != "https") {
    return Fail(requestFailed(
        verb, url,
        fmt::format("unsupported protocol scheme {}", text::QuoteJSONString(first->scheme))));
  }
  // Opened once and reused by later requests on this client. A copied or moved-from client has
  // none and opens its own here.
  if (!transfer_) {
    auto t = Transfer::Open(**api);
    if (!t) return Fail(t.error());
    transfer_ = std::move(*t);
  }

  // Fixed once before the loop, so redirects share the time left instead of starting a new limit.
  // With a 45 s Timeout and a context ending in 10 s, contextFirst is true and the request stops
  // after 10 s; a tie also counts as the context's.
  const auto clientDeadline = Context::Clock::now() + Timeout;
  const bool contextFirst = ctx.Deadline() && *ctx.Deadline() <= clientDeadline;
  TransferRequest req;
  req.method = verb;
  req.url = url;
  req.hasBody = !body.empty();
  req.body = body;
  req.deadline = contextFirst ? *ctx.Deadline() : clientDeadline;
  req.ctx = &ctx;
  req.consumer = consumer;

  // No end condition: each pass either returns or prepares the next hop and continues. redirects
  // counts the hops already followed.
  for (int redirects = 0;; ++redirects) {
    // Rebuilt on each pass, because a redirect may have removed Content-Type from the list.
    req.headerLines.clear();
    for (const auto& [name, value] : list.items)
      req.headerLines.push_back(name + ": " + value);
    // No "Expect: 100-continue" round trip, and no form content type on a bodiless POST.
    req.headerLines.push_back("Expect:");
    // To libcurl, a name with a colon and no value means leaving that header out.
    if (!list.Has("Content-Type")) req.headerLines.push_back("Content-Type:");

    auto answer = transfer_->Perform(req);
    if (!answer) {
      const TransferFailure& f = answer.error();
      // Tested before the other causes, so a reader's own stop is not reported as a cancelled or
      // timed-out request.
      if (f.consumerStopped) return Fail(Wrap(Error("stopped by its reader"), "read response"));
      std::string detail = f.detail;
      // Cancelling outranks a timeout when both hold, and replaces libcurl's own wording.
      if (f.aborted || ctx.Cancelled()) {
        detail = "context canceled";
      } else if (f.timedOut) {
        detail = contextFirst
                     ? "context deadline exceeded"
                     : fmt::format("client timeout of {} exceeded", formatDuration(Timeout));
      }
      // A connection that was refused or broke off, or the client's own time limit, may do
      // better on another try; a cancelled run or a reader that stopped will not.
      bool transient = f.transient && !f.aborted && !ctx.Cancelled() && !f.consumerStopped &&
                       !(f.timedOut && contextFirst);
      // Once the headers are in, the failure belongs to reading the answer and names no URL;
      // before that it names the method and URL of the current hop, which may differ from the
      // first.
      Error failed = f.afterHeaders ? Wrap(Error(detail), "read response")
                                    : requestFailed(req.method, req.url, detail);
      // The message stays as it is; only the payload marking the failure as worth another try is
      // added.
      if (transient) failed = Error::WithPayload(failed.message(), qor::TransientFailure{});
      return Fail(std::move(failed));
    }

    // A redirect status without a target falls through to the status check below and becomes a
    // status error.
    if (isRedirect(answer->status) && !answer->redirectURL.empty()) {
      // Checked before following: redirects 0 to 9 pass, and a further redirect answer after ten
      // hops fails.
      if (redirects == kMaxRedirects) {
        return Fail(requestFailed(req.method, req.url,
                                  fmt::format("stopped after {} redirects", kMaxRedirects)));
      }
      auto next = ParseOrigin(**api, answer->redirectURL);
      if (!next) {
        return Fail(
            requestFailed(req.method, req.url,
                          fmt::format("failed to parse Location header {}: {}",
                                      shownURL(answer->redirectURL), next.error().message())));
      }
      if (next->scheme != "http" && next->scheme != "https") {
        return Fail(requestFailed(
            req.method, answer->redirectURL,
            fmt::format("unsupported protocol scheme {}", text::QuoteJSONString(next->scheme))));
      }
      // Only redirects within the origin of the first request are followed: the body, the
      // query and every header may hold secrets (a password, a code, a token), and none of
      // them may reach another scheme, host or port.
      if (!(*next == *first)) {
        return Fail(requestFailed(req.method, req.url,
                                  fmt::format("redirect to another origin {} not followed",
                                              text::QuoteJSONString(originText(*next)))));
      }
      // 301, 302 and 303 turn any other method into a GET without body; 307 and 308 repeat
      // the request as it was.
      if (answer->status <= 303 && req.method != "GET" && req.method != "HEAD") {
        req.method = "GET";
      }
      // Separate from the method change, since a GET may carry a body as well. Content-Type leaves
      // with it, so the next pass suppresses that header.
      if (answer->status <= 303 && req.hasBody) {
        req.hasBody = false;
        req.body = {};
        list.Remove("Content-Type");
      }
      // Done last, because the error messages above still need both the current URL and the
      // redirect target.
      req.url = std::move(answer->redirectURL);
      continue;
    }

    if (answer->status < 200 || answer->status > 299) {
      return Fail(StatusError(static_cast<int>(answer->status),
                              std::string(text::TrimSpace(answer->body)),
                              std::move(answer->retryAfter)));
    }
    return std::move(answer->body);
  }
}

}  // namespace qor::client
