/*
 * Decides from the service's response object how a write ended and picks out the event id. The
 * outcome owns the decoded answer, and the message, status and id are read from that stored copy.
 */
#include "cmd/event/mutation.h"

#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"

namespace qor::cmd::event {
namespace {

namespace common = dataformat::common;

// Only a real JSON boolean counts: the text "true" or the number 1 gives false.
bool isTrue(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v != nullptr && v->is_bool() && v->get_bool();
}

}  // namespace

std::string EventIDOfAnswer(const boost::json::object& answer) {
  const auto& data = common::ValueAt(answer, "data");
  if (const auto* o = data.if_object())
    return common::String(common::FirstNonEmpty(*o, {"eventId", "id"}));
  if (data.is_string()) {
    std::string text = common::String(data);
    auto slash = text.rfind('/');
    // A trailing slash would leave an empty id, so "/event/view/" comes back whole.
    if (slash == std::string::npos || slash + 1 == text.size()) return text;
    return text.substr(slash + 1);
  }
  return {};
}

Result<MutationOutcome> classifyEventMutationResponse(std::string_view answer) {
  auto decoded = common::DecodeGeneric(answer);
  if (!decoded) return FailWrap(decoded.error(), "parse response");
  if (!decoded->is_object()) return Fail("unexpected response format");
  MutationOutcome out;
  out.Response = std::move(decoded->get_object());
  const auto& o = out.Response;
  out.Message = common::String(common::ValueAt(o, "message"));
  out.Success =
      isTrue(o, "success") || isTrue(o, "succ") || common::Int(common::ValueAt(o, "status")) == 0;
  // The approval signs are looked at only without success, so Success and ApprovalPending are
  // never both true.
  if (!out.Success) {
    auto code = common::Int(common::ValueAt(o, "errorCode"));
    out.ApprovalPending = code == 10003 || code == 10004 ||
                          out.Message.find("needwait") != std::string::npos ||
                          out.Message.find("获取高级审批配置失败") != std::string::npos;
  }
  if (out.Success || out.ApprovalPending) out.EventID = EventIDOfAnswer(o);
  return out;
}

}  // namespace qor::cmd::event
