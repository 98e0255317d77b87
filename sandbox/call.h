// What a business endpoint sees of a request (Call), and the handler that answers it with a
// Reply (envelope.h).
#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "sandbox/envelope.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace json = boost::json;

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
