// The request journal and the fault table of the admin interface.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "errors/error.h"

namespace qor::sandbox {

namespace json = boost::json;

// The requests the sandbox answered, oldest first, at most `limit` of them.
class Journal {
 public:
  explicit Journal(std::size_t limit) : limit_(limit) {}
  // Stores an entry, adding its sequence number under "seq"; drops the oldest beyond the limit.
  void Record(json::object entry);
  json::array Entries() const;
  void Clear() { entries_.clear(); }

 private:
  std::size_t limit_;
  std::int64_t next_ = 1;
  std::deque<json::object> entries_;
};

// A planned fault for the next `remaining` requests of a path.
struct Fault {
  std::int64_t id = 0;
  std::string path;    // exact path, or a prefix when it ends with "*"
  std::string method;  // empty for any method
  std::int64_t remaining = 1;
  std::int64_t delayMs = 0;
  int status = 0;    // 0 keeps the real status
  std::string body;  // "", "malformed", "truncated" or "empty"
};

class Faults {
 public:
  // Adds a fault from its JSON description {"path", "method", "count", "delayMs", "status",
  // "body"}. Fails with a message naming the offending member.
  Result<Fault> Add(const json::value& spec);
  // The fault for a request, if one applies; counts the use and forgets used-up faults.
  std::optional<Fault> Take(std::string_view method, std::string_view path);
  json::array List() const;
  void Clear() { faults_.clear(); }

 private:
  std::int64_t next_ = 1;
  std::vector<Fault> faults_;
};

json::object FaultJSON(const Fault& f);

}  // namespace qor::sandbox
