/*
 * Wraps a reply in the JSON shape of its route's envelope; only the kind Data counts as success,
 * and the shapes with a status or code then report 0 whatever the reply holds.
 */
#include "sandbox/envelope.h"

namespace qor::sandbox {

json::value Envelop(Envelope envelope, std::string_view path, const Reply& reply) {
  bool ok = reply.kind == Reply::Kind::Data;
  switch (envelope) {
    case Envelope::kUser:
      return json::object{{"status", ok ? 0 : reply.code},
                          {"success", ok},
                          {"message", ok ? "success" : reply.message},
                          {"data", reply.value}};
    case Envelope::kNone:
      if (ok) return reply.value;
      // This failure shape has no payload member, so a value given to Failure is dropped here,
      // while the other two shapes pass it on.
      return json::object{{"status", reply.code}, {"succ", false}, {"message", reply.message}};
    case Envelope::kCommon:
    default: {
      // The search-engine services put the payload under "result", the others under "data".
      bool search = path.starts_with("/api/elasticsearch/");
      json::object o{{"success", ok},
                     {"code", ok ? 0 : reply.code},
                     {"message", ok ? "success" : reply.message}};
      o[search ? "result" : "data"] = reply.value;
      return o;
    }
  }
}

}  // namespace qor::sandbox
