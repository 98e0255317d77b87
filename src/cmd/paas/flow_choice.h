// The flow leaves that build their own request: `paas flow start` (a confirmed call with three
// ids in its query), and `paas flow log` and `paas flow buttons`, which choose between two
// methods by the ids they are given.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "kit/write_guard.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

struct FlowStartOptions {
  std::string AppID;
  std::string FormContentID;
  std::string FormTemplateID;
  kit::WriteFlags Write;
};

// Fails with "app-id, form-content-id and form-template-id are required" before anything else;
// then the checked call of "flow start" with the three ids as its query and no body.
Result<void> runFlowStart(const FlowStartOptions& opts, cmdutil::Factory& f);
CLI::App* paasFlowStartCmd(CLI::App& parent, cmdutil::Factory& f);

struct FlowTargetOptions {
  std::string ContentBizID;
  std::string ProcessorInstanceID;
  std::string NodeInstanceID;  // buttons only
  std::string FormTemplateID;  // buttons only
};

// The method and query of `flow log`: "flow log" with contentBizId when a content biz id is
// given, else "flow log-instance" with processorInstanceId. Fails with "content-biz-id or
// processor-instance-id is required".
Result<std::pair<kit::Method, client::QueryValues>> FlowLogCall(const FlowTargetOptions& opts);
// The same for `flow buttons`: "flow buttons" with contentBizId and nodeInstanceId (the
// template id is not sent), else "flow buttons-instance" with processorInstanceId,
// nodeInstanceId and formTemplateId; empty values are not sent.
Result<std::pair<kit::Method, client::QueryValues>> FlowButtonsCall(const FlowTargetOptions& opts);

CLI::App* flowLogCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* flowButtonsCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
