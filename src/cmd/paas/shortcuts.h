// The quick form commands that call one endpoint each: `paas template-fields`, `paas flow-log`,
// `paas flow-buttons` and `paas form-share`.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

struct TemplateFieldsOptions {
  std::string TemplateBizID;
  bool ExcludeConnectOption = false;
  bool ExcludeConnectOptionGiven = false;  // sent only when given on the command line
};

// Fails with "--template-biz-id is required" (after the sign-in check) or the request's error.
Result<void> runTemplateFields(const TemplateFieldsOptions& opts, cmdutil::Factory& f);
CLI::App* paasTemplateFieldsCmd(CLI::App& parent, cmdutil::Factory& f);

// The flags of flow-log and flow-buttons: a form record, or a process instance.
struct FlowOptions {
  std::string ContentBizID;
  std::string ProcessorInstanceID;
  std::string NodeInstanceID;  // flow-buttons only
  std::string FormTemplateID;  // flow-buttons only
};

// Fail (after the sign-in check) with "--content-biz-id or --processor-instance-id is required"
// or "--content-biz-id and --processor-instance-id cannot be used together", or with the
// request's error.
Result<void> runFlowLog(const FlowOptions& opts, cmdutil::Factory& f);
Result<void> runFlowButtons(const FlowOptions& opts, cmdutil::Factory& f);
CLI::App* paasFlowLogCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* paasFlowButtonsCmd(CLI::App& parent, cmdutil::Factory& f);

struct FormShareOptions {
  std::string Data;
  std::string File;
  bool ConfirmWrite = false;
  bool DryRun = false;
};

// Creates an outer share link from the JSON payload, or with --dry-run prints the planned
// request. Fails (after the sign-in check) with "form-share requires --confirm-write or
// --dry-run", the body file's errors, "--data or --file is required", "payload must be valid
// json: %w", or the request's error.
Result<void> runFormShare(const FormShareOptions& opts, cmdutil::Factory& f);
CLI::App* paasFormShareCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
