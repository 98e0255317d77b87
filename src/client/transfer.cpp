#include "client/transfer.h"

#include <algorithm>
#include <limits>
#include <new>

#include "client/connections.h"
#include "client/huge_pages.h"
#include "client/trust.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

struct Sink {
  const CurlAPI* api;
  CURL* h;
  std::string* body;
  BodyConsumer* consumer = nullptr;
  bool outOfMemory = false;
  bool decided = false;      // whether the body goes to the consumer is known
  bool streaming = false;    // the body goes to the consumer
  bool errorAnswer = false;  // the status is outside 200..299: only the body's start is kept
  bool consumerStopped = false;
};

size_t onData(char* data, size_t size, size_t count, void* userdata) {
  auto* sink = static_cast<Sink*>(userdata);
  size_t n = size * count;
  if (!sink->decided) {
    // Data flows once the status line and headers are in.
    sink->decided = true;
    long status = 0;
    sink->api->easy_getinfo(sink->h, CURLINFO_RESPONSE_CODE, &status);
    sink->streaming = sink->consumer != nullptr && status >= 200 && status <= 299;
    sink->errorAnswer = status < 200 || status > 299;
  }
  if (sink->errorAnswer) {
    // An error page says what it has to say at its start: the rest is received and dropped, so
    // a huge one costs no memory.
    try {
      std::size_t room = kMaxErrorBody - std::min(sink->body->size(), kMaxErrorBody);
      sink->body->append(data, std::min(n, room));
    } catch (const std::bad_alloc&) {
      sink->outOfMemory = true;
      return 0;
    }
    return n;
  }
  if (sink->streaming) {
    try {
      if (sink->consumer->Consume(std::string_view(data, n))) return n;
      sink->consumerStopped = true;
    } catch (const std::bad_alloc&) {
      sink->outOfMemory = true;
    }
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  try {
    if (sink->body->empty()) {
      // Reserve what the answer announces (bounded, so a false length cannot exhaust memory
      // up front), with a quarter more: the payload is later written into this memory and may
      // come out a little longer. Pages not written to are never touched. Growth beyond the
      // reserve doubles as usual.
      curl_off_t announced = -1;
      sink->api->easy_getinfo(sink->h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      if (announced > 0) {
        constexpr curl_off_t kMaxReserve = curl_off_t{256} << 20;
        curl_off_t want = std::min(announced, kMaxReserve);
        sink->body->reserve(static_cast<size_t>(want + want / 4));
        AdviseHugePages(sink->body->data(), sink->body->capacity());
      }
    }
    sink->body->append(data, n);
  } catch (const std::bad_alloc&) {
    sink->outOfMemory = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  return n;
}

// Keeps the Retry-After header of the answer (of its last response, after any interim one).
size_t onHeader(char* data, size_t size, size_t count, void* userdata) {
  auto* retryAfter = static_cast<std::string*>(userdata);
  size_t n = size * count;
  std::string_view line(data, n);
  constexpr std::string_view kName = "retry-after:";
  if (line.starts_with("HTTP/")) {
    retryAfter->clear();
  } else if (line.size() > kName.size() &&
             text::EqualFoldASCII(line.substr(0, kName.size()), kName)) {
    *retryAfter = std::string(text::TrimSpace(line.substr(kName.size())));
  }
  return n;
}

int onProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* ctx = static_cast<const Context*>(userdata);
  return ctx != nullptr && ctx->Cancelled() ? 1 : 0;
}

}  // namespace

Result<Origin> ParseOrigin(const CurlAPI& api, const std::string& url) {
  CURLU* u = api.url();
  if (u == nullptr) return Fail("out of memory");
  std::unique_ptr<CURLU, void (*)(CURLU*)> guard(u, api.url_cleanup);
  CURLUcode rc = api.url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    if (api.url_strerror != nullptr) return Fail(api.url_strerror(rc));
    return Failf("invalid url (error {})", static_cast<int>(rc));
  }
  auto part = [&](CURLUPart what, unsigned flags) {
    char* s = nullptr;
    std::string out;
    if (api.url_get(u, what, &s, flags) == CURLUE_OK && s != nullptr) out = s;
    if (s != nullptr) api.free(s);
    return out;
  };
  Origin o;
  o.scheme = text::ToLowerASCII(part(CURLUPART_SCHEME, 0));
  o.host = text::ToLowerASCII(part(CURLUPART_HOST, 0));
  o.port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  return o;
}

Result<std::unique_ptr<Transfer>> Transfer::Open(const CurlAPI& api) {
  CURL* h = api.easy_init();
  if (h == nullptr) return Fail("create request: libcurl could not create a handle");
  return std::unique_ptr<Transfer>(new Transfer(api, h));
}

Transfer::~Transfer() {
  api_.easy_cleanup(h_);
}

std::expected<TransferAnswer, TransferFailure> Transfer::Perform(const TransferRequest& req) {
  const CurlAPI& api = api_;
  TransferAnswer answer;
  TransferFailure failure;

  auto remaining =
      std::chrono::duration_cast<std::chrono::milliseconds>(req.deadline - Context::Clock::now());
  if (req.ctx != nullptr && req.ctx->Cancelled()) {
    failure.aborted = true;
    return std::unexpected(failure);
  }
  if (remaining.count() <= 0) {
    failure.timedOut = true;
    return std::unexpected(failure);
  }

  curl_slist* headers = nullptr;
  for (const auto& line : req.headerLines) {
    curl_slist* next = api.slist_append(headers, line.c_str());
    if (next == nullptr) {
      api.slist_free_all(headers);
      failure.detail = "out of memory";
      return std::unexpected(failure);
    }
    headers = next;
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerGuard(headers, api.slist_free_all);

  char errbuf[CURL_ERROR_SIZE] = {0};
  Sink sink{&api, h_, &answer.body, req.consumer};

  // reset keeps the handle's live connections, so the next request reuses them.
  api.easy_reset(h_);
  api.SetStr(h_, CURLOPT_URL, req.url.c_str());
  // The run's connections, or (outside a scope) the handle's own.
  api.SetPtr(h_, CURLOPT_SHARE, ConnectionScope::Current(api));
  api.SetLong(h_, CURLOPT_NOSIGNAL, 1L);
  if (api.versionNum >= 0x075500) {
    api.SetStr(h_, CURLOPT_PROTOCOLS_STR, "http,https");
    api.SetStr(h_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  } else {
    api.SetLong(h_, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    api.SetLong(h_, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
  }
  api.SetLong(h_, CURLOPT_FOLLOWLOCATION, 0L);
  ApplyTrustStore(api, h_);
  api.SetPtr(h_, CURLOPT_HTTPHEADER, headers);
  api.SetPtr(h_, CURLOPT_ERRORBUFFER, errbuf);
  api.SetPtr(h_, CURLOPT_WRITEFUNCTION, reinterpret_cast<const void*>(&onData));
  api.SetPtr(h_, CURLOPT_WRITEDATA, &sink);
  api.SetPtr(h_, CURLOPT_HEADERFUNCTION, reinterpret_cast<const void*>(&onHeader));
  api.SetPtr(h_, CURLOPT_HEADERDATA, &answer.retryAfter);
  api.SetPtr(h_, CURLOPT_XFERINFOFUNCTION, reinterpret_cast<const void*>(&onProgress));
  api.SetPtr(h_, CURLOPT_XFERINFODATA, req.ctx);
  api.SetLong(h_, CURLOPT_NOPROGRESS, 0L);
  long timeoutMs = remaining.count() > std::numeric_limits<long>::max()
                       ? std::numeric_limits<long>::max()
                       : static_cast<long>(remaining.count());
  api.SetLong(h_, CURLOPT_TIMEOUT_MS, timeoutMs);

  const std::string& m = req.method;
  if (m == "HEAD") {
    api.SetLong(h_, CURLOPT_NOBODY, 1L);
  } else if (!req.hasBody && m == "GET") {
    api.SetLong(h_, CURLOPT_HTTPGET, 1L);
  } else if (req.hasBody || m == "POST" || m == "PUT" || m == "PATCH") {
    // A body, or an empty one announced with "Content-Length: 0".
    api.SetOff(h_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    api.SetPtr(h_, CURLOPT_POSTFIELDS, req.body.data() != nullptr ? req.body.data() : "");
    if (m != "POST") api.SetStr(h_, CURLOPT_CUSTOMREQUEST, m.c_str());
  } else {
    api.SetStr(h_, CURLOPT_CUSTOMREQUEST, m.c_str());
  }

  CURLcode rc = api.easy_perform(h_);
  long status = 0;
  api.easy_getinfo(h_, CURLINFO_RESPONSE_CODE, &status);
  if (rc != CURLE_OK) {
    failure.afterHeaders = status != 0;
    failure.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    failure.aborted = rc == CURLE_ABORTED_BY_CALLBACK;
    failure.transient = rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT ||
                        rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR ||
                        rc == CURLE_GOT_NOTHING || rc == CURLE_PARTIAL_FILE;
    failure.consumerStopped = sink.consumerStopped;
    if (sink.outOfMemory) {
      failure.detail = "out of memory";
    } else {
      failure.detail = errbuf[0] != '\0' ? std::string(errbuf) : api.easy_strerror(rc);
      while (!failure.detail.empty() && failure.detail.back() == '\n')
        failure.detail.pop_back();
      failure.detail = ExplainTrustFailure(rc, std::move(failure.detail));
    }
    return std::unexpected(std::move(failure));
  }
  answer.status = status;
  char* location = nullptr;
  if (api.easy_getinfo(h_, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
    answer.redirectURL = location;
  }
  return answer;
}

}  // namespace qor::client
