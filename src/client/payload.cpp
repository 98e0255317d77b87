#include "client/payload.h"

#include <algorithm>
#include <vector>

#include "text/json.h"

namespace qor::client {

void SortKeysInPlace(boost::json::value& value) {
  if (auto* a = value.if_array()) {
    for (auto& e : *a)
      SortKeysInPlace(e);
    return;
  }
  auto* o = value.if_object();
  if (o == nullptr) return;
  for (auto& kv : *o)
    SortKeysInPlace(kv.value());
  auto byKey = [](const boost::json::key_value_pair& a, const boost::json::key_value_pair& b) {
    return a.key() < b.key();
  };
  if (std::is_sorted(o->begin(), o->end(), byKey)) return;
  std::vector<boost::json::key_value_pair*> order;
  order.reserve(o->size());
  for (auto& kv : *o)
    order.push_back(&kv);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
  boost::json::object sorted(o->storage());
  sorted.reserve(order.size());
  for (auto* kv : order)
    sorted.emplace(kv->key(), std::move(kv->value()));
  *o = std::move(sorted);
}

Result<std::string> PayloadBytes(boost::json::value decoded, const EnvelopeUnwrapper& unwrap) {
  boost::json::value payload;
  if (unwrap && decoded.is_object()) {
    auto r = unwrap(std::move(decoded.get_object()));
    if (!r) return std::unexpected(r.error());
    payload = std::move(*r);
  } else {
    payload = std::move(decoded);
  }
  if (payload.is_null()) return std::string("null");
  SortKeysInPlace(payload);
  return text::EncodeCompact(payload);
}

}  // namespace qor::client
