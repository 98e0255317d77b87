/*
 * Turns the text of a pre-check answer into one of three results: go on, stop, or fail. The tests
 * run in a fixed order, and the first that applies decides.
 */
#include "cmd/task/approval.h"

#include <ostream>
#include <string>

#include "cmdutil/body.h"
#include "kit/status.h"
#include "text/json.h"

namespace qor::cmd::task {

// A missing key, the text "true" and the number 1 all count as false.
bool isTrue(const boost::json::object& answer, std::string_view key) {
  const boost::json::value* v = answer.if_contains(key);
  return v != nullptr && v->is_bool() && v->get_bool();
}

Result<bool> readApprovalAnswer(cmdutil::Factory& f, std::string_view answer,
                                const ApprovalCheck& check) {
  auto decoded = text::ParseJSON(answer);
  if (!decoded || !decoded->is_object()) return true;
  const boost::json::object& o = decoded->get_object();
  // Tested before "succ", so an answer that asks for approval with "succ" false stops the write
  // without an error.
  if (check.needsApproval(o)) {
    kit::PrintStatus(f, check.notice);
    if (auto r = cmdutil::PrintRawJSON(f.io, std::string(answer)); !r) {
      return std::unexpected(r.error());
    }
    return false;
  }
  if (!isTrue(o, "succ")) {
    const boost::json::value* message = o.if_contains("message");
    // An empty message is treated like a missing one, so the error does not end in a bare colon.
    if (message != nullptr && message->is_string() && !message->get_string().empty()) {
      return Fail(std::string(check.failed) + ": " + std::string(message->get_string()));
    }
    // A failed check is never reported as success, even when it gives no reason.
    return Fail(std::string(check.unsuccess));
  }
  return true;
}

}  // namespace qor::cmd::task
