/*
 * Turns a service name into a client bound to that service's base path, and sends requests whose
 * answers are decoded while they arrive. The lookup in ServiceTable supplies the path and, unless
 * the raw variant was asked for, the envelope unwrapper. Do and DoItems hand a body consumer to
 * HTTPClient::doStream, sort out whether the transfer or the decoder failed, and only then take
 * the decoded result and apply Unwrap.
 */
#include "client/api_client.h"

#include <algorithm>

#include "client/answer.h"
#include "client/modules.h"
#include "client/payload.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

Result<APIClient> clientForService(std::string_view service, std::string_view baseURL,
                                   std::string_view token, bool unwrap) {
  std::string key = text::LowerTrimmed(service);
  const auto& table = ServiceTable();
  auto it = table.find(key);
  if (it == table.end()) {
    return Failf("unsupported service {}", text::QuoteJSONString(service));
  }
  // BasePath brings its own leading slash, as "/api/user" does, so one left at the end of the base
  // would be doubled.
  std::string_view base = text::TrimTrailingSlashes(text::TrimSpace(baseURL));
  APIClient c;
  c.Client =
      std::make_shared<HTTPClient>(NewHTTPClient(std::string(base) + it->second.BasePath, token));
  if (unwrap) c.Unwrap = it->second.Unwrap;
  return c;
}

}  // namespace

const std::map<std::string, ServiceDef>& ServiceTable() {
  static const std::map<std::string, ServiceDef> table = [] {
    std::map<std::string, ServiceDef> t;
    t["user"] = ServiceDef{"/api/user", unwrapUser};
    for (const ModuleDescriptor& m : Modules()) {
      ServiceDef def{m.BasePath, nullptr};
      // A module with any other envelope keeps an empty Unwrap, so its answers come back whole.
      if (m.Envelope == "common") def.Unwrap = CommonEnvelope(m.Name);
      t[m.Name] = std::move(def);
    }
    return t;
  }();
  return table;
}

Result<std::string> APIClient::Do(const Context& ctx, std::string_view method,
                                  std::string_view path, const QueryValues& query,
                                  std::string_view body) const {
  if (!Client) return Fail("http client is nil");
  // The answer is decoded as it arrives, so its text is never held beside the payload.
  AnswerEncoder encoder;
  auto sent = Client->doStream(ctx, method, path, query, {}, body, encoder);
  if (!sent) {
    // A decoder that rejects a piece stops the transfer, and doStream then says only that its
    // reader stopped; the useful reason is the one the encoder holds. Without a decoder failure
    // the transfer's error goes back unwrapped, so callers can still recognise an HTTP status
    // error.
    if (!encoder.Failed()) return std::unexpected(sent.error());
    return FailWrap(encoder.Finish().error(), "decode response");
  }
  // An empty answer decodes to nothing: the payload is null.
  if (encoder.Empty()) return std::string("null");
  auto encoded = encoder.Finish();
  if (!encoded) return FailWrap(encoded.error(), "decode response");
  return PayloadBytes(std::move(*encoded), Unwrap);
}

namespace {

// Hands the body to a JSONItemReader as it arrives.
class ItemConsumer : public BodyConsumer {
 public:
  explicit ItemConsumer(const text::JSONItemSink& take) : reader(take) {}
  bool Consume(std::string_view piece) override { return reader.Consume(piece); }
  // Public because DoItems asks it for Failed, Empty and Finish once the transfer is over.
  text::JSONItemReader reader;
};

}  // namespace

Result<boost::json::value> APIClient::DoItems(const Context& ctx, std::string_view method,
                                              std::string_view path, const QueryValues& query,
                                              std::string_view body,
                                              const text::JSONItemSink& take) const {
  if (!Client) return Fail("http client is nil");
  ItemConsumer consumer(take);
  auto sent = Client->doStream(ctx, method, path, query, {}, body, consumer);
  if (!sent) {
    if (!consumer.reader.Failed()) return std::unexpected(sent.error());
    return FailWrap(consumer.reader.Finish().error(), "decode response");
  }
  if (consumer.reader.Empty()) return boost::json::value(nullptr);
  auto answer = consumer.reader.Finish();
  if (!answer) return FailWrap(answer.error(), "decode response");
  // Only an object can be an envelope: a top-level array or scalar is returned as it stands even
  // when Unwrap is set.
  if (!answer->is_object() || !Unwrap) return std::move(*answer);
  return UnwrapValue(Unwrap, std::move(answer->get_object()));
}

Result<APIClient> ClientForServiceUnwrap(std::string_view service, std::string_view baseURL,
                                         std::string_view token) {
  return clientForService(service, baseURL, token, true);
}

Result<APIClient> ClientForServiceRaw(std::string_view service, std::string_view baseURL,
                                      std::string_view token) {
  return clientForService(service, baseURL, token, false);
}

}  // namespace qor::client
