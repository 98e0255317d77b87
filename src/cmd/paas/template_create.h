// `paas template create` (a body from flags or given whole, and the method its --biz-id
// chooses) and `paas template delete`.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/write_guard.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

struct TemplateCreateOptions {
  std::string Name;
  std::string AppID;
  std::string BizID;
  int CommonTemplate = 0;
  std::string Module;
  std::string DisplayNameLanguage;
  std::string Data;
  std::string File;
  kit::WriteFlags Write;
};

// The body of the flags: "displayName", "appId", "isCommonTemplate", and "bizId", "module",
// "displayNameLanguage" (decoded JSON) when given; keys in ascending order. Fails with "name
// and app-id are required when --data/--file are not provided" or "parse
// display-name-language: %w".
Result<std::string> TemplateCreateBody(const TemplateCreateOptions& opts);

// The body (--file/--data, else the flags), then the checked call of "template create-custom"
// when --biz-id is given, else "template create".
Result<void> runTemplateCreate(const TemplateCreateOptions& opts, cmdutil::Factory& f);
CLI::App* paasTemplateCreateCmd(CLI::App& parent, cmdutil::Factory& f);

struct TemplateDeleteOptions {
  std::string TemplateBizID;
  kit::WriteFlags Write;
};

// Fails with "template-biz-id is required" before anything else; then the checked call.
Result<void> runTemplateDelete(const TemplateDeleteOptions& opts, cmdutil::Factory& f);
CLI::App* paasTemplateDeleteCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
