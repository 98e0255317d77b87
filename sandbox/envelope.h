// What a business endpoint answers (Reply) and the envelopes that turn it into the HTTP body.
// A handler says only whether it succeeded; its route's envelope, taken from the catalogue,
// gives the answer its shape, so no module builds an envelope of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json.hpp>

namespace qor::sandbox {

namespace json = boost::json;

enum class Envelope {
  kCommon,  // {"success", "code", "message", "data"} ("result" on search-engine paths)
  kUser,    // {"status", "success", "message", "data"}
  kNone,    // the payload as it is; a failure is {"status", "succ", "message"}
};

struct Reply {
  enum class Kind {
    Data,     // success: value is the payload
    Failure,  // the service refuses: code and message (and value, when not null) go into the
              // envelope
    Bare,     // value is the whole body, sent without envelope
    Status,   // an HTTP error status with a small JSON body
  };
  Kind kind = Kind::Data;
  json::value value;
  std::int64_t code = 0;
  std::string message;
  int httpStatus = 200;
};

inline Reply Ok(json::value v) {
  return Reply{Reply::Kind::Data, std::move(v), 0, "", 200};
}
// A refusal with HTTP 200; data goes where the envelope carries its payload (the account
// service's tenant choice, status 2014, carries the tenant list).
inline Reply Failure(std::int64_t code, std::string message, json::value data = nullptr) {
  return Reply{Reply::Kind::Failure, std::move(data), code, std::move(message), 200};
}
inline Reply Bare(json::value v) {
  return Reply{Reply::Kind::Bare, std::move(v), 0, "", 200};
}
inline Reply HTTPError(int status, std::string message) {
  return Reply{Reply::Kind::Status, nullptr, status, std::move(message), status};
}

// The body of a Data or Failure reply in an envelope; path tells the search-engine answers
// (under "/api/elasticsearch/", payload in "result") from the others. Never fails.
json::value Envelop(Envelope envelope, std::string_view path, const Reply& reply);

}  // namespace qor::sandbox
