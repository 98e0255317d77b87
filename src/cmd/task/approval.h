// Reading the service's answer to a pre-check (may this order be created, may it be allotted)
// before a write: the answer may ask for an approval first, or say that the check failed.
#pragma once

#include <string_view>

#include <boost/json.hpp>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace qor::cmd::task {

// How one check's answer is read.
struct ApprovalCheck {
  // Whether the answer asks for approval.
  bool (*needsApproval)(const boost::json::object& answer);
  // The line printed above the answer when it does.
  std::string_view notice;
  // The error when the answer says the check failed: "<failed>: <message>", or `unsuccess`
  // when the answer has no text message.
  std::string_view failed;
  std::string_view unsuccess;
};

// Reads the check's answer (JSON text): an answer that is not a JSON object lets the write go
// on. One that asks for approval gets the notice and the answer written on the output stream,
// and the write stops without error. Otherwise its boolean "succ" must be true. Returns whether
// the write goes on; fails with the check's failure errors or the writer's.
Result<bool> readApprovalAnswer(cmdutil::Factory& f, std::string_view answer,
                                const ApprovalCheck& check);

// Whether the answer's `key` is the boolean true.
bool isTrue(const boost::json::object& answer, std::string_view key);

inline constexpr std::string_view kApprovalRequired =
    "⚠️  Approval required. Please check the following information:";

}  // namespace qor::cmd::task
