/*
 * Keeps two in-memory lists for the sandbox: a bounded journal of answered requests and a table of
 * planned faults. Add checks a JSON description and stores a Fault; Take then finds the first
 * stored fault that fits a request and uses up one of its remaining turns. Both classes number
 * their items from a counter that Clear does not reset, so numbers keep rising after a clear.
 */
#include "sandbox/journal.h"

#include "sandbox/values.h"

namespace qor::sandbox {

void Journal::Record(json::object entry) {
  json::object withSeq;
  // Boost.JSON keeps insertion order, so seq leads the stored object, ahead of the entry's own
  // members.
  withSeq["seq"] = next_++;
  for (auto& [k, v] : entry)
    withSeq[k] = std::move(v);
  entries_.push_back(std::move(withSeq));
  while (entries_.size() > limit_)
    entries_.pop_front();
}

json::array Journal::Entries() const {
  json::array out;
  for (const auto& e : entries_)
    out.push_back(e);
  return out;
}

json::object FaultJSON(const Fault& f) {
  return json::object{{"id", f.id},           {"path", f.path},
                      {"method", f.method},   {"remaining", f.remaining},
                      {"delayMs", f.delayMs}, {"status", f.status},
                      {"body", f.body}};
}

Result<Fault> Faults::Add(const json::value& spec) {
  if (!spec.is_object()) return Fail("fault must be a JSON object");
  Fault f;
  f.path = Text(spec, "path");
  if (f.path.empty() || f.path.front() != '/') return Fail("fault path must begin with \"/\"");
  f.method = Text(spec, "method");
  for (auto& ch : f.method)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto count = Integer(spec, "count");
  // Member tells a missing count from a bad one: a missing count becomes 1, while one that is
  // present but 0 or gives no integer fails.
  if (Member(spec, "count") != nullptr && (!count || *count < 1)) {
    return Fail("fault count must be a positive integer");
  }
  f.remaining = count.value_or(1);
  auto delay = Integer(spec, "delayMs");
  if (Member(spec, "delayMs") != nullptr && (!delay || *delay < 0 || *delay > 600000)) {
    return Fail("fault delayMs must be between 0 and 600000");
  }
  f.delayMs = delay.value_or(0);
  auto status = Integer(spec, "status");
  if (Member(spec, "status") != nullptr && (!status || *status < 100 || *status > 599)) {
    return Fail("fault status must be an HTTP status between 100 and 599");
  }
  f.status = static_cast<int>(status.value_or(0));
  f.body = Text(spec, "body");
  if (f.body != "" && f.body != "malformed" && f.body != "truncated" && f.body != "empty") {
    return Fail("fault body must be one of malformed, truncated, empty");
  }
  if (f.delayMs == 0 && f.status == 0 && f.body.empty()) {
    return Fail("fault needs a delayMs, a status or a body");
  }
  // Taken only after the last check, so a rejected description uses up no id.
  f.id = next_++;
  faults_.push_back(f);
  return f;
}

std::optional<Fault> Faults::Take(std::string_view method, std::string_view path) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    bool pathHit = it->path.ends_with('*')
                       ? path.starts_with(std::string_view(it->path).substr(0, it->path.size() - 1))
                       : path == it->path;
    if (!pathHit || (!it->method.empty() && it->method != method)) continue;
    // Copied before the decrement, so the count includes this use: a fault with count 2 is
    // returned with remaining 2, then with 1, and the second use erases it.
    Fault f = *it;
    if (--it->remaining <= 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

json::array Faults::List() const {
  json::array out;
  for (const auto& f : faults_)
    out.push_back(FaultJSON(f));
  return out;
}

}  // namespace qor::sandbox
