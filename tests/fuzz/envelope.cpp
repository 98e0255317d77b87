// The envelope decoders: an answer is encoded in one pass (EncodeAnswer) and its payload picked
// by each service's envelope (none, the account service's, the common one of every business
// module). The result must be what decoding the answer into a document, unwrapping it and
// writing it with sorted keys gives, or the same error.
#include <string>

#include "check.h"
#include "client/answer.h"
#include "client/api_client.h"
#include "client/envelope.h"
#include "client/payload.h"
#include "errors/payloads.h"
#include "text/json.h"

namespace {

namespace json = boost::json;

// The payload the slow way: the whole document, unwrapped, written compactly with sorted keys.
qor::Result<std::string> expectedPayload(const json::value& doc,
                                         const qor::client::EnvelopeUnwrapper& unwrap) {
  if (!doc.is_object()) return qor::text::EncodeCompact(qor::text::SortedKeys(doc));
  auto payload = qor::client::UnwrapValue(unwrap, doc.get_object());
  if (!payload) return std::unexpected(payload.error());
  return qor::text::EncodeCompact(qor::text::SortedKeys(*payload));
}

void checkEnvelope(std::string_view body, const json::value& doc,
                   const qor::client::EnvelopeUnwrapper& unwrap) {
  auto encoded = qor::client::EncodeAnswer(body);
  QOR_FUZZ_CHECK(encoded.has_value());
  QOR_FUZZ_CHECK(encoded->isObject == doc.is_object());
  if (doc.is_object() && unwrap) {
    // The shallow members decide as the whole document does.
    auto fromShallow = unwrap(encoded->shallow);
    auto fromDoc = unwrap(doc.get_object());
    QOR_FUZZ_CHECK(fromShallow.has_value() == fromDoc.has_value());
    if (fromShallow) QOR_FUZZ_CHECK(*fromShallow == *fromDoc);
  }
  auto got = qor::client::PayloadBytes(std::move(*encoded), unwrap);
  auto want = expectedPayload(doc, unwrap);
  QOR_FUZZ_CHECK(got.has_value() == want.has_value());
  if (!got) {
    QOR_FUZZ_CHECK_EQ(got.error().message(), want.error().message());
    const auto* apiError = qor::FindCause<qor::APIError>(got.error());
    QOR_FUZZ_CHECK(apiError != nullptr);
    QOR_FUZZ_CHECK(got.error().message().starts_with(apiError->service + " api error ["));
    return;
  }
  QOR_FUZZ_CHECK_EQ(*got, *want);
  QOR_FUZZ_CHECK(qor::text::ValidateJSON(*got).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body = qor::fuzz::Text(data, size);
  auto doc = qor::text::ParseJSON(body);
  if (!doc) {
    // Both readers refuse the same answers.
    // The one-pass encoder stops at the first fault it meets, which may be a number beyond
    // the range of a double before the syntax error.
    auto encoded = qor::client::EncodeAnswer(body);
    QOR_FUZZ_CHECK(!encoded.has_value());
    if (!encoded.error().message().starts_with("json: unsupported value: ")) {
      QOR_FUZZ_CHECK_EQ(encoded.error().message(), doc.error().message());
    }
    return 0;
  }
  if (auto whole = qor::text::EncodeCompact(*doc); !whole) {
    // A number beyond the range of a double: the one-pass encoder fails as the writer does.
    auto encoded = qor::client::EncodeAnswer(body);
    QOR_FUZZ_CHECK(!encoded.has_value());
    QOR_FUZZ_CHECK_EQ(encoded.error().message(), whole.error().message());
    return 0;
  }

  checkEnvelope(body, *doc, nullptr);
  for (const auto& [service, def] : qor::client::ServiceTable()) {
    checkEnvelope(body, *doc, def.Unwrap);
  }
  // Numbers read from an envelope never fail, whatever their kind.
  if (doc->is_object()) {
    for (std::string_view key : {"code", "status"}) {
      (void)qor::client::EnvelopeNumber(doc->get_object().if_contains(key));
    }
  }
  return 0;
}
