// What a business endpoint sees of a request (Call) and what it answers (Reply). The route's
// envelope turns a Reply into the HTTP body, so handlers never build envelopes themselves.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "sandbox/values.h"

namespace qor::sandbox {

namespace json = boost::json;

struct Reply {
  enum class Kind {
    Data,     // success: value is the payload
    Failure,  // the service refuses: code and message go into the envelope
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
inline Reply Failure(std::int64_t code, std::string message) {
  return Reply{Reply::Kind::Failure, nullptr, code, std::move(message), 200};
}
inline Reply Bare(json::value v) {
  return Reply{Reply::Kind::Bare, std::move(v), 0, "", 200};
}
inline Reply HTTPError(int status, std::string message) {
  return Reply{Reply::Kind::Status, nullptr, status, std::move(message), status};
}

// The signed-in user a token stands for.
struct Caller {
  std::string token;
  std::string account;
  std::string userId;
  std::string displayName;
  std::string tenantId;
};

class Dataset;
struct World;

struct Call {
  const httplib::Request& req;
  World& world;
  // The decoded JSON body; null when there is none or it is not JSON.
  const json::value& body;
  // The data set of the caller's tenant (of the first tenant for calls without token).
  Dataset& data;
  const Caller& caller;
  // The sandbox's own URL ("http://127.0.0.1:PORT"), for links it hands out.
  const std::string& baseURL;
  // The catalogue method answering (resource, method name and safety).
  std::string_view resource;
  std::string_view method;
  std::string_view safety;
  // Path parameters of the route ({name} segments), in order.
  std::vector<std::string> pathParams;

  // The first value of a query parameter ("" when absent).
  std::string Query(std::string_view key) const {
    std::string k(key);
    return req.has_param(k) ? req.get_param_value(k) : std::string();
  }
  // A query parameter read as a decimal integer; nothing when absent or not a number.
  std::optional<std::int64_t> QueryInt(std::string_view key) const {
    return HasQuery(key) ? IntegerOf(Query(key)) : std::nullopt;
  }
  bool HasQuery(std::string_view key) const { return req.has_param(std::string(key)); }
  // Every value of a query parameter, in order.
  std::vector<std::string> QueryAll(std::string_view key) const {
    std::vector<std::string> out;
    auto range = req.params.equal_range(std::string(key));
    for (auto it = range.first; it != range.second; ++it)
      out.push_back(it->second);
    return out;
  }
};

using Handler = Reply (*)(Call&);

}  // namespace qor::sandbox
