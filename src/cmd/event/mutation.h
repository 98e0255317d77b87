// Reading the answer of an event create or update. These methods have no envelope: the answer is
// the service's whole response object, whose status fields say whether the write succeeded, or
// (for a creation with an executor) that the event exists and only its assignment awaits
// approval.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::cmd::event {

struct MutationOutcome {
  bool Success = false;
  bool ApprovalPending = false;
  std::string Message;           // String of the answer's "message"
  std::string EventID;           // may be empty
  boost::json::object Response;  // the decoded answer
};

// Classifies the answer (JSON text): success when "success" or "succ" is the boolean true or
// "status" reads as the integer 0; else approval pending when "errorCode" reads as 10003 or
// 10004 or the message contains "needwait" or "获取高级审批配置失败"; else neither (a failure the
// caller reports with the message). The event id is read for success and pending
// (EventIDOfAnswer). Fails with "parse response: %w" for an answer that is no JSON and
// "unexpected response format" for one that is no object.
Result<MutationOutcome> classifyEventMutationResponse(std::string_view answer);

// The event id an answer names: for a "data" object the first non-empty String of its "eventId"
// and "id"; for a "data" text the part after its last "/" (the whole text when it has none or
// ends with one: /event/view/abc gives abc); else "". Never fails.
std::string EventIDOfAnswer(const boost::json::object& answer);

}  // namespace qor::cmd::event
